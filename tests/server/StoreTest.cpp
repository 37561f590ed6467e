// The store on both databases: one suite, the same SQL, the same results.
#include <atomic>
#include <future>
#include <mutex>
#include <tuple>
#include <vector>

#include "server/storage/Schema.h"
#include "server/storage/StorageWorker.h"
#include "server/storage/Store.h"
#include "support/TestDatabase.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// store_ works on db_ over the test's own connection. Tests that start a StorageWorker give it the
// same url, so the worker opens a second connection and the two see each other's data only once it
// is committed.
class StoreSuite : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        KELO_SKIP_WITHOUT(GetParam());
        database_ = std::make_unique<TestDatabase>(GetParam());
        db_ = openDatabase(database_->url());
        upgradeSchema(*db_);
        // The schema has to be in place before the store is used. Ids come from a counter, id-1,
        // id-2 and so on, so no two are the same within a test.
        store_ = std::make_unique<Store>(*db_, [this] { return "id-" + std::to_string(++ids_); });
    }

    // Runs body in a transaction, as the storage workers do.
    template <typename Body>
    auto inTransaction(Body body) {
        // The result is kept in a variable until after the commit, so body has to return a value;
        // bodies with nothing to say return 0. A body must not throw, as the commit would then be
        // skipped and the transaction left open.
        db_->begin();
        auto result = body(*store_);
        db_->commit();
        return result;
    }

    // Holds the worker until the promise is kept, so the tasks submitted meanwhile queue up.
    static std::promise<void> hold(StorageWorker& worker) {
        // The task waits on a shared future, which can be copied along with the lambda, while a
        // plain future can only be moved. The caller has to fulfil the returned promise, since the
        // worker runs nothing else until then.
        std::promise<void> release;
        worker.submit([released = release.get_future().share()](Store&) {
            released.wait();
            return StorageOutcome{};
        }, [](std::optional<StorageOutcome>) {});
        return release;
    }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Store> store_;
    int ids_ = 0;
};

TEST_P(StoreSuite, TheSchemaIsVersionedAndUpgradesOnce) {
    EXPECT_EQ(schemaVersionOf(*db_), latestSchemaVersion());
    // A second upgrade of a current schema changes nothing and does not fail.
    upgradeSchema(*db_);
    EXPECT_EQ(schemaVersionOf(*db_), latestSchemaVersion());
    // A version one above the latest known stands for a database written by a newer program, which
    // an upgrade has to refuse and not touch.
    db_->run("UPDATE kelo_schema SET version = $1", {static_cast<std::int64_t>(latestSchemaVersion() + 1)});
    EXPECT_THROW(upgradeSchema(*db_), DatabaseError);
}

TEST_P(StoreSuite, DevicesAndAccountsFindTheirPlayers) {
    const SignedInPlayer first = inTransaction([](Store& s) { return s.signInDevice("phone", "LINUX", 1); });
    EXPECT_TRUE(first.newPlayer);
    EXPECT_EQ(first.displayName, "Player");
    const SignedInPlayer again = inTransaction([](Store& s) { return s.signInDevice("phone", "LINUX", 2); });
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_FALSE(again.newPlayer);
    // The same device gives the same player, but each sign-in raises the generation.
    EXPECT_GT(again.generation, first.generation);

    // An account new to the server joins the signed-in player, once.
    const SocialAccount ayse{"fb-ayse", "Ayse"};
    EXPECT_EQ(inTransaction([&](Store& s) { return s.signInSocial(ayse, first.playerId, 3); }).playerId, first.playerId);
    const SignedInPlayer tablet = inTransaction([](Store& s) { return s.signInDevice("tablet", "LINUX", 4); });
    // The tablet has a player of its own, yet the account is already bound to the first one. The
    // account wins, and the sign-in moves to that player.
    EXPECT_EQ(inTransaction([&](Store& s) { return s.signInSocial(ayse, tablet.playerId, 5); }).playerId, first.playerId);
    // A player bound to one account does not take another: that account gets a player of its own.
    const SignedInPlayer bora = inTransaction([&](Store& s) { return s.signInSocial({"fb-bora", "Bora"}, first.playerId, 6); });
    EXPECT_NE(bora.playerId, first.playerId);
    EXPECT_TRUE(bora.newPlayer);
    EXPECT_EQ(bora.displayName, "Bora");
}

TEST_P(StoreSuite, ThePlayersCopyIsKeptWholeAndNamesItsAccount) {
    const SignedInPlayer player = inTransaction([](Store& s) { return s.signInDevice("phone", "X", 1); });
    // A player who has stored nothing yet gives an empty object, not an error.
    EXPECT_EQ(store_->playerData(player.playerId), json::object());
    inTransaction([&](Store& s) {
        // The three parts are passed as JSON text. The name is passed beside them and does not
        // turn up in the copy read back.
        s.storePlayerData(player.playerId, R"({"fbId":"","gem":3})", R"({"lastLiveMillis":0})", R"({"level":2})",
                          std::string("Ayse"), 2);
        return 0;
    });
    json expected =
        json::parse(R"({"profileInfo":{"fbId":"","gem":3},"timeInfo":{"lastLiveMillis":0},"gameInfo":{"level":2}})");
    // The stored profile has no gsId: reading adds the player's own id to it. The rest has to come
    // back exactly as it was sent.
    expected["profileInfo"]["gsId"] = player.playerId;
    EXPECT_EQ(store_->playerData(player.playerId), expected);
    inTransaction([&](Store& s) { return s.signInSocial({"fb-1", "A"}, player.playerId, 3); });
    // Binding the account is enough to change fbId in the copy, although the stored profile still
    // holds the empty one and nothing was stored again.
    EXPECT_EQ(store_->playerData(player.playerId)["profileInfo"]["fbId"], "fb-1");
}

TEST_P(StoreSuite, LevelEntriesAndScoresNeverGoDown) {
    const std::string player = inTransaction([](Store& s) { return s.signInDevice("phone", "X", 1); }).playerId;
    // No report is best in everything: the second has the highest score, 900, but the fewest
    // stars, and the third has 3 stars with a score of only 100. The kept entry therefore joins
    // values of different reports, each field holding its own maximum.
    const LevelEntry reports[] = {{1, 3, 2, 500, 2}, {1, 3, 1, 900, 1}, {1, 3, 3, 100, 3}};
    for (const LevelEntry& entry : reports) inTransaction([&](Store& s) {
            s.storeLevelEntry(player, entry, 1);
            s.postScore(player, entry.mapId, entry.levelId, entry.score, 1);
            return 0;
        });
    const auto kept = store_->levelEntry(player, 1, 3);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stars, 3);
    EXPECT_EQ(kept->score, 900);
    EXPECT_EQ(kept->earnedGems, 3);
    // Three posts by one player make one line on the board, with the best score.
    ASSERT_EQ(store_->leaderboard(1, 3, 10).size(), 1u);
    EXPECT_EQ(store_->leaderboard(1, 3, 10)[0].score, 900);
    // Map and level exchanged: there is an entry for map 1, level 3, and none for map 3, level 1.
    EXPECT_FALSE(store_->levelEntry(player, 3, 1));
}

TEST_P(StoreSuite, EqualScoresRankByWhoReachedThemFirst) {
    std::vector<std::string> players;
    for (const char* device : {"a", "b", "c"})
        players.push_back(inTransaction([&](Store& s) { return s.signInDevice(device, "X", 1); }).playerId);
    // The 900 leads although it was posted after two of the others. Of the two at 700, players[2]
    // reached it at 10 and players[0] at 20, so players[2] ranks higher despite having signed in
    // last. Were the repeat at 40 to replace the 10, these two would change places.
    inTransaction([&](Store& s) {
        s.postScore(players[2], 1, 1, 700, 10);
        s.postScore(players[0], 1, 1, 700, 20);
        s.postScore(players[1], 1, 1, 900, 30);
        s.postScore(players[2], 1, 1, 700, 40);  // the same again: still reached at 10
        return 0;
    });
    const auto board = store_->leaderboard(1, 1, 10);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].playerId, players[1]);
    EXPECT_EQ(board[1].playerId, players[2]);
    EXPECT_EQ(board[2].playerId, players[0]);
}

TEST_P(StoreSuite, ContentChangesRaiseTheVersion) {
    EXPECT_EQ(store_->contentVersion(), 0);
    const json map = {{"mapId", 2}, {"levelList", json::array({{{"levelId", 1}, {"tag", "old"}}})}};
    // Each change returns the new version: 1 for the map, 2 for replacing level 1, 3 for adding
    // level 5.
    EXPECT_EQ(inTransaction([&](Store& s) { return s.putMap(2, map); }), 1);
    EXPECT_EQ(inTransaction([&](Store& s) { return s.putLevel(2, 1, {{"levelId", 1}, {"tag", "new"}}); }), 2);
    EXPECT_EQ(inTransaction([&](Store& s) { return s.putLevel(2, 5, {{"levelId", 5}}); }), 3);
    // There is no map 9 to put a level in: the result is empty and the version stays at 3.
    EXPECT_EQ(inTransaction([&](Store& s) { return s.putLevel(9, 1, {{"levelId", 1}}); }), std::nullopt);
    EXPECT_EQ(store_->contentVersion(), 3);
    // Level 1 was replaced in its place and level 5 added after it; the old tag is gone.
    EXPECT_EQ(store_->maps(), std::vector<json>({{{"mapId", 2},
                                                  {"levelList", json::array({{{"levelId", 1}, {"tag", "new"}},
                                                                             {{"levelId", 5}}})}}}));
}

TEST_P(StoreSuite, AuthorsAreKnownByADeviceOrTheirAccount) {
    const std::string phone = inTransaction([](Store& s) { return s.signInDevice("phone", "X", 1); }).playerId;
    const std::string other = inTransaction([](Store& s) { return s.signInDevice("other", "X", 1); }).playerId;
    inTransaction([&](Store& s) { return s.signInSocial({"fb-author", ""}, other, 2); });
    // The list may hold device ids and account ids side by side: a player is an author when one of
    // their own devices or their account is in it. Another player's device does not count, and an
    // empty list makes nobody an author.
    EXPECT_TRUE(store_->isAuthor(phone, {"phone"}));
    EXPECT_TRUE(store_->isAuthor(other, {"fb-author"}));
    EXPECT_FALSE(store_->isAuthor(other, {"phone"}));
    EXPECT_FALSE(store_->isAuthor(phone, {}));
}

TEST_P(StoreSuite, RememberedAnswersAreThePlayersOwnKeepTheirFieldsAndAreForgotten) {
    inTransaction([](Store& s) {
        s.rememberAnswer("p", "r-1", "fields-a", R"({"scriptData":{}})", 100);
        return 0;
    });
    const std::optional<Store::RememberedAnswer> remembered = store_->rememberedAnswer("p", "r-1");
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->fingerprint, "fields-a");
    EXPECT_EQ(remembered->answer, R"({"scriptData":{}})");
    // The same request id under another player finds nothing, because ids are chosen by clients
    // and two of them may pick the same.
    EXPECT_FALSE(store_->rememberedAnswer("q", "r-1"));
    // The answer was remembered at 100, which is before 101, so it goes. The result is the number
    // of answers forgotten.
    EXPECT_EQ(inTransaction([](Store& s) { return s.forgetAnswersBefore(101); }), 1);
    EXPECT_FALSE(store_->rememberedAnswer("p", "r-1"));
}

TEST_P(StoreSuite, OutsideTextIsDataNeverSql) {
    const std::string hostile = "x'); DROP TABLE players; --";
    const std::string player = inTransaction([&](Store& s) { return s.signInDevice(hostile, hostile, 1); }).playerId;
    // Finding the same player again shows that the text was stored unchanged, quote and all, and
    // that the players table is still there.
    EXPECT_EQ(inTransaction([&](Store& s) { return s.signInDevice(hostile, "X", 2); }).playerId, player);
    // The same text registered twice gives the same registration, even with another last argument.
    // The compiler may evaluate the two calls in either order; the comparison holds both ways.
    EXPECT_EQ(inTransaction([&](Store& s) { return s.registerPush(player, hostile, hostile, 1); }),
              inTransaction([&](Store& s) { return s.registerPush(player, hostile, "Y", 2); }));
}

// A batch whose one task fails commits the others: each is retried alone.
TEST_P(StoreSuite, OneFailingTaskDoesNotTakeItsBatchDown) {
    // Committed before the worker starts, so that the worker's own connection finds the player.
    const std::string player = inTransaction([](Store& s) { return s.signInDevice("phone", "X", 1); }).playerId;
    StorageWorker worker(database_->url(), [] { return std::string("w"); }, [](const std::string&) {}, 64);
    // The next tasks queue up and run as one batch.
    std::promise<void> release = hold(worker);
    // These are used by the callbacks through references and are destroyed before the worker,
    // which was declared earlier. The test must not end before all five callbacks have run.
    std::atomic<int> applied{0}, failed{0};
    std::promise<void> allDone;
    std::atomic<int> left{5};
    const auto done = [&](std::optional<StorageOutcome> outcome) {
        (outcome ? applied : failed)++;
        // Only one decrement reaches zero, so the promise is fulfilled once; a second set_value
        // would throw.
        if (--left == 0) allDone.set_value();
    };
    for (int level = 1; level <= 5; ++level) {
        // player and level are copied into the task, because it runs after the loop has moved on.
        worker.submit([player, level](Store& s) {
            s.storeLevelEntry(player, {1, level, 1, level * 100, 1}, 1);
            // Thrown after the write, so that there is something to undo. The task throws on each
            // run, so it fails in the batch and again when retried alone, while the other four
            // succeed on their retry.
            if (level == 3) throw DatabaseError("injected");
            return StorageOutcome{};
        }, done);
    }
    release.set_value();
    allDone.get_future().wait();
    EXPECT_EQ(applied, 4);
    EXPECT_EQ(failed, 1);
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(store_->levelEntry(player, 1, level).has_value(), level != 3) << level;
}

// A reader takes the reads queued first ahead of the others and answers each as soon as it is
// made: one that fails is answered alone, and no read is made twice.
TEST_P(StoreSuite, AReaderTakesReadsQueuedFirstAheadAndAnswersEachAsMade) {
    const std::string player = inTransaction([](Store& s) { return s.signInDevice("phone", "X", 1); }).playerId;
    StorageWorker reader(database_->url(), [] { return std::string("r"); }, [](const std::string&) {}, 64,
                         openDatabase, StorageWorker::Role::Reader);
    std::promise<void> release = hold(reader);
    // Events are noted on the reader's thread while the test's thread goes on submitting, so the
    // list is guarded.
    std::mutex mutex;
    std::vector<std::string> events;
    const auto note = [&](const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    };
    std::promise<void> allDone;
    std::atomic<int> left{4};
    // Makes a pair: the read itself and the callback for its outcome. Both run after this function
    // has returned, so name and the other arguments are copied; only what belongs to the test is
    // held by reference.
    const auto read = [&](const std::string& name, bool fails) {
        return std::make_pair(
            [&, player, name, fails](Store& s) {
                note("make " + name);
                if (fails) throw DatabaseError("injected");
                StorageOutcome outcome;
                outcome.answer = {{"gems", s.gems(player).value_or(-1)}};
                return outcome;
            },
            [&, name](std::optional<StorageOutcome> outcome) {
                note(name + (outcome ? " answered" : " failed"));
                if (--left == 0) allDone.set_value();
            });
    };
    // Submitted in the order a, b, c, first while the reader is held. Only the last asks to go
    // ahead, so it overtakes all three, and those keep their order.
    for (const auto& [name, fails, first] : {std::tuple{"a", false, false}, std::tuple{"b", true, false},
                                            std::tuple{"c", false, false}, std::tuple{"first", false, true}}) {
        auto [task, done] = read(name, fails);
        reader.submit(task, done, first);
    }
    release.set_value();
    allDone.get_future().wait();
    // Each "make" is followed at once by its own answer; answers held back until the end of a
    // batch would put all the "make" events in front. "make b" appears once: a failed read is not
    // tried again, unlike a failed write.
    EXPECT_EQ(events, (std::vector<std::string>{"make first", "first answered", "make a", "a answered", "make b",
                                                "b failed", "make c", "c answered"}));
}

INSTANTIATE_TEST_SUITE_P(, StoreSuite, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace keloserver::testing
