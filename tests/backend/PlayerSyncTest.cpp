// The merge of the backend's copy of the player into the local record, and the level reports
// with their confirmation.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "backend/PlayerSync.h"
#include "content/ZoFileUtils.h"
#include "engine/headless/Runtime.h"
#include "player/PlayerClock.h"
#include "player/PlayerCounts.h"
#include "sdk/backend/Message.h"
#include "support/RegressionInputs.h"

namespace {
using backendtest::BackendTest;
using nlohmann::json;

// Neither 0, the value of a stopped timer, nor 5000, the time the LifeTimer tests put on the
// clock, so a kept, a stopped and a restarted timer can be told apart.
constexpr std::int64_t kLocalTimer = 1000;

class PlayerSyncTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        connectReady();
    }

    static Player& local() { return *Player::getInstance(); }

    // The local record: `level` opened levels, bound to localFbId, 3 lives with a running timer.
    static void setLocal(int level, const std::string& localFbId) {
        // Only these fields are overwritten; stars and the map list keep what they held. That lets
        // a LevelReport test call this after its SetUp without losing its level entries, and it is
        // why loops call resetPlayer() first.
        local().edit([&](Player::Parts& parts) {
            parts.gameInfo.level = level;
            parts.gameInfo.lives = 3;
            parts.timeInfo.lastLiveMillis = kLocalTimer;
            parts.profileInfo.fbId = localFbId;
            parts.profileInfo.localFbId = localFbId;
            parts.profileInfo.displayName = "Local";
            parts.profileInfo.gem = 20;
        });
    }

    // The backend's copy; fbId nullptr leaves the key out.
    static json remoteCopy(int level, const char* fbId, const std::string& localFbId = "", int lives = 4) {
        // Lives, name and gems differ from the values setLocal() writes (4 against 3, "Remote"
        // against "Local", 77 against 20), so each check shows which side a part came from.
        PlayerGameInfo game;
        game.level = level;
        game.lives = lives;
        PlayerProfileInfo profile;
        profile.displayName = "Remote";
        profile.gem = 77;
        profile.gsId = "user-remote";
        profile.localFbId = localFbId;
        json profileJson = profile.createJsonObject();
        // Any "fbId" the profile wrote is taken out first, so nullptr yields a copy without the
        // key, while "" yields a key holding an empty string. The merge has to cope with both
        // forms.
        profileJson.erase("fbId");
        if (fbId) profileJson["fbId"] = fbId;
        // The timeInfo carries no usable timer, so a merge that read the life timer from the copy
        // could not end up with kLocalTimer.
        return {{"profileInfo", profileJson}, {"gameInfo", game.createJsonObject()}, {"timeInfo", {{"junk", true}}}};
    }

    // Counts from the start of the test and is never cleared, so tests with several merges compare
    // totals or differences. Level reports use another event key and are not included.
    std::vector<sdk::backend::ScriptedConnection::Sent> uploads() const {
        return service->sentOf(sdk::backend::kLogEventRequest, "updatePlayerAllData");
    }

    // Stored data that reads as null means that nothing has been written during the test.
    static bool saved() { return !ZoFileUtils::getPlayer().is_null(); }
    // Compares the whole record, so a save made before the last change of a merge fails here even
    // though saved() is true.
    static bool savedAsNow() { return ZoFileUtils::getPlayer() == local().createJsonObject(); }
};

// One merge and its outcome. In each row `replaced` and `uploaded` are opposites: the side that
// loses is brought up to date. `saved` goes with every replacement, and also with a local record
// that was kept but newly bound to an account.
struct MergeCase {
    std::string name;
    int localLevel;
    std::string localFbId;  // the account the device is bound to
    int remoteLevel;
    const char* remoteFbId;  // nullptr: the copy has no "fbId"
    std::string remoteLocalFbId;
    bool replaced, uploaded, saved;
    std::string fbId, localFbIdAfter;
};
// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class Merge : public PlayerSyncTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merge, TakesWholePartsFromOneSide) {
    const MergeCase& c = GetParam();
    setLocal(c.localLevel, c.localFbId);
    // updatePlayer() takes the copy as text, hence the dump(); parsing is thus part of what is
    // tested.
    server::updatePlayer(remoteCopy(c.remoteLevel, c.remoteFbId, c.remoteLocalFbId).dump());

    const PlayerProfileInfo& profile = local().profileInfo();
    if (c.replaced) {
        EXPECT_EQ(local().gameInfo().level, c.remoteLevel);
        EXPECT_EQ(local().gameInfo().lives, 4);
        EXPECT_EQ(profile.displayName, "Remote");
        EXPECT_EQ(profile.gem, 77);
        EXPECT_EQ(profile.gsId, "user-remote");
    } else {
        EXPECT_EQ(local().gameInfo().level, c.localLevel);
        EXPECT_EQ(local().gameInfo().lives, 3);
        EXPECT_EQ(profile.displayName, "Local");
        EXPECT_EQ(profile.gem, 20);
    }
    EXPECT_EQ(profile.fbId, c.fbId);
    EXPECT_EQ(profile.localFbId, c.localFbIdAfter);
    EXPECT_EQ(local().timeInfo().lastLiveMillis, kLocalTimer) << "the life timer never comes from the backend";

    const auto sent = uploads();
    // An ASSERT, because front() below must not be called on an empty list.
    ASSERT_EQ(sent.size(), c.uploaded ? 1u : 0u);
    if (c.uploaded) {
        const auto& fields = sent.front().request.getFields();
        // Each part travels as a string of JSON, not as a nested object. It is compared with the
        // record after the merge, so a fresh install that was just bound to "A" must already
        // upload that binding.
        EXPECT_EQ(fields.value("profileInfo", ""), profile.createJsonObject().dump());
        EXPECT_EQ(fields.value("timeInfo", ""), local().timeInfo().createJsonObject().dump());
        EXPECT_EQ(fields.value("gameInfo", ""), local().gameInfo().createJsonObject().dump());
    }
    EXPECT_EQ(saved(), c.saved);
    if (c.saved) {
        EXPECT_TRUE(savedAsNow());
    }
}

// The account is looked at before the level. With 12 local against 3 remote, a device bound to "A"
// keeps its record when the copy names no account, but loses it when the copy names "B". The names
// become test names, so they must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    PlayerSync, Merge,
    ::testing::Values(
        MergeCase{"DeviceAheadUploads", 12, "", 9, nullptr, "", false, true, false, "", ""},
        MergeCase{"BackendAheadReplaces", 9, "", 12, nullptr, "", true, false, true, "", ""},
        MergeCase{"TheDeviceWinsTies", 10, "", 10, nullptr, "", false, true, false, "", ""},
        MergeCase{"SameAccountDeviceAhead", 12, "A", 9, "A", "A", false, true, false, "A", "A"},
        MergeCase{"SameAccountBackendAhead", 9, "A", 12, "A", "A", true, false, true, "A", "A"},
        // A fresh install meeting account A is bound to it, and the binding is saved at once.
        MergeCase{"FreshInstallBindsAndUploadsWhenAhead", 3, "", 2, "A", "", false, true, true, "A", "A"},
        MergeCase{"FreshInstallTakesABackendAheadAndStaysBound", 2, "", 3, "A", "", true, false, true, "A", "A"},
        // Bound to A, signed in as B: B's record replaces the local one whatever the levels.
        MergeCase{"AccountSwitchReplacesEvenWhenTheDeviceIsAhead", 12, "A", 3, "B", "", true, false, true, "B", "B"},
        MergeCase{"AccountSwitchWithTheBackendAhead", 3, "A", 12, "B", "B", true, false, true, "B", "B"},
        // A copy whose fbId is "" names no account: no switch, the binding stays.
        MergeCase{"AnEmptyFbIdNamesNoAccount", 12, "A", 3, "", "", false, true, false, "A", "A"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerSyncTest, AMissingOrNullFbIdNamesNoAccountEither) {
    json absent = remoteCopy(3, nullptr);
    json null = absent;
    null["profileInfo"]["fbId"] = nullptr;
    for (const json& copy : {absent, null}) {
        // The second pass must not start from what the first one left behind.
        resetPlayer();
        setLocal(12, "A");
        server::updatePlayer(copy.dump());
        EXPECT_EQ(local().profileInfo().localFbId, "A");
        EXPECT_EQ(local().gameInfo().level, 12);
    }
    // One upload from each of the two passes: 12 against 3 keeps the device's record both times.
    EXPECT_EQ(uploads().size(), 2u);
}

// Equal levels, the stars decide; only a full tie leaves the device's record.
TEST_F(PlayerSyncTest, WithEqualLevelsTheCopyWithMoreStarsWins) {
    // Both sides are at level 5 in each case. 0 against 3 stars takes the copy and uploads
    // nothing; 3 against 0, and the tie at 2, keep the local record and upload it.
    struct {
        int localStars, remoteStars;
        bool replaced;
    } cases[] = {{0, 3, true}, {3, 0, false}, {2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.localStars) + " local stars, " + std::to_string(c.remoteStars) + " remote");
        resetPlayer();
        setLocal(5, "");
        local().edit([&](Player::Parts& parts) { parts.gameInfo.stars = c.localStars; });
        json copy = remoteCopy(5, nullptr);
        copy["gameInfo"]["stars"] = c.remoteStars;
        // Uploads of earlier cases are still in the list, so only the growth during this merge
        // counts.
        const size_t uploadsBefore = uploads().size();
        server::updatePlayer(copy.dump());
        EXPECT_EQ(local().gameInfo().stars, c.replaced ? c.remoteStars : c.localStars);
        EXPECT_EQ(local().profileInfo().displayName, c.replaced ? "Remote" : "Local");
        EXPECT_EQ(uploads().size() - uploadsBefore, c.replaced ? 0u : 1u);
    }
}

// `localTimer` is the timer before the merge and `timerAfter` the one expected once the lives of
// the copy have been taken over; 0 means that no timer runs.
struct TimerCase {
    std::string name;
    int remoteLives;
    std::int64_t localTimer, timerAfter;
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class LifeTimer : public PlayerSyncTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(LifeTimer, StaysLocalAndIsMadeToAgreeWithLivesThatCameIn) {
    const TimerCase& c = GetParam();
    // The clock function is shared by the whole process, so the previous one is kept and put back
    // right after the merge; otherwise later tests would see a clock frozen at 5000.
    const auto previous = playerclock::setNowFunction([] { return std::int64_t{5000}; });
    setLocal(2, "");
    local().edit([&](Player::Parts& parts) { parts.timeInfo.lastLiveMillis = c.localTimer; });
    // Level 9 against 2 makes the copy win in each case, so its lives always come in.
    server::updatePlayer(remoteCopy(9, nullptr, "", c.remoteLives).dump());
    playerclock::setNowFunction(previous);
    EXPECT_EQ(local().gameInfo().lives, c.remoteLives);
    EXPECT_EQ(local().timeInfo().lastLiveMillis, c.timerAfter);
    // The stored record must already hold the adjusted timer, so the timer has to be corrected
    // before the save.
    EXPECT_TRUE(savedAsNow());
}

// With 4 lives the running timer stays at 1000. With 5 no life is missing, so it goes to 0. With 2
// lives and no timer running, it starts at the current time, 5000.
INSTANTIATE_TEST_SUITE_P(PlayerSync, LifeTimer,
                         ::testing::Values(TimerCase{"RunningTimerKept", 4, kLocalTimer, kLocalTimer},
                                           TimerCase{"FullLivesStopTheTimer", 5, kLocalTimer, 0},
                                           TimerCase{"MissingLivesStartIt", 2, 0, 5000}),
                         [](const auto& info) { return info.param.name; });

struct BadCopyCase {
    std::string name;
    std::string text;
};
void PrintTo(const BadCopyCase& c, std::ostream* os) { *os << c.name; }

class UnreadableCopy : public PlayerSyncTest, public ::testing::WithParamInterface<BadCopyCase> {};

TEST_P(UnreadableCopy, IsLoggedAndChangesNothingOnEitherSide) {
    setLocal(4, "A");
    const json before = local().createJsonObject();
    // Created after the setup, so the count below covers only lines logged from here on.
    engine::headless::LogRecorder log;
    server::updatePlayer(GetParam().text);
    EXPECT_EQ(local().createJsonObject(), before);
    EXPECT_TRUE(uploads().empty());
    EXPECT_FALSE(saved());
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind() with position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(log.lines()[0].rfind("SYNC: ", 0), 0u) << log.lines()[0];
}

// Several of these copies would win if they were read halfway: level 30 beats the local 4, and "B"
// would be an account switch from "A". BadLevelEntry is sound down to an incomplete entry in its
// innermost list, so the whole copy has to be read before any part of the local record is touched.
INSTANTIATE_TEST_SUITE_P(
    PlayerSync, UnreadableCopy,
    ::testing::Values(BadCopyCase{"NotJson", "{\"profileInfo\": "}, BadCopyCase{"AnArray", "[1,2]"},
                      BadCopyCase{"ANumber", "42"},
                      BadCopyCase{"NoProfile", R"({"gameInfo":{"level":3,"stars":0,"lives":5,"maxLives":5}})"},
                      BadCopyCase{"NoGameInfo", R"({"profileInfo":{"displayName":"R","gem":1,"fbId":"B"}})"},
                      BadCopyCase{"GemNotANumber",
                                  R"({"profileInfo":{"displayName":"R","gem":"ten","fbId":"B"},)"
                                  R"("gameInfo":{"level":30,"stars":0,"lives":5,"maxLives":5}})"},
                      BadCopyCase{"LevelAsText",
                                  R"({"profileInfo":{"displayName":"R","gem":1},)"
                                  R"("gameInfo":{"level":"30","stars":0,"lives":5,"maxLives":5}})"},
                      BadCopyCase{"FbIdNotAString",
                                  R"({"profileInfo":{"displayName":"R","gem":1,"fbId":5},)"
                                  R"("gameInfo":{"level":30,"stars":0,"lives":5,"maxLives":5}})"},
                      BadCopyCase{"BadLevelEntry",
                                  R"({"profileInfo":{"displayName":"R","gem":1,"fbId":"B"},)"
                                  R"("gameInfo":{"level":30,"stars":0,"lives":5,"maxLives":5,)"
                                  R"("mapInfoList":[{"mapId":1,"collectedStars":0,"levelInfoList":[{"mapId":1}]}]}})"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerSyncTest, ACopyHoldingNothingMeansTheBackendHasNoRecordYetAndTheLocalOneGoesUp) {
    setLocal(4, "");
    const json before = local().createJsonObject();
    // A copy with neither profile nor game info counts as empty, even if it has a timeInfo. A copy
    // with just one of the two is refused instead, as in the NoProfile and NoGameInfo cases above.
    for (const char* text : {"{}", "null", R"({"profileInfo":null,"gameInfo":null})", R"({"timeInfo":{}})"}) {
        server::updatePlayer(text);
    }
    EXPECT_EQ(local().createJsonObject(), before);
    EXPECT_EQ(uploads().size(), 4u);
    // The local record did not change, so there is nothing to write, although it was uploaded four
    // times.
    EXPECT_FALSE(saved());
}

TEST_F(PlayerSyncTest, WithoutAReadyConnectionAnUploadIsSkippedAndTheRecordStays) {
    gs->setIsAuth(false);
    setLocal(12, "");
    server::updatePlayer(remoteCopy(9, nullptr).dump());
    // With 12 against 9 the device would normally upload. The check covers every request, so level
    // reports must be held back too.
    EXPECT_TRUE(service->sent.empty());
    EXPECT_EQ(local().gameInfo().level, 12);
}

// Answers kept as fuzz regressions: a copy holding counts at the top of the int range wins the
// merge (its level is higher) but comes in clamped, so the next award cannot overflow; an answer
// nested too deep is refused before anything of it is copied.
TEST_F(PlayerSyncTest, ACopyWithOverflowingCountsIsMergedClampedAndADeepOneIsRefused) {
    setLocal(4, "");
    const json overflow = json::parse(regressionInput("backend_answer", "overflow-player.json"));
    // The stored answer wraps the player in "scriptData"; updatePlayer() expects only the inner
    // object.
    server::updatePlayer(overflow["scriptData"].dump());
    EXPECT_EQ(local().gameInfo().level, playercounts::kMaxCount);
    EXPECT_EQ(local().profileInfo().gem, playercounts::kMaxCount);
    // A gem added at the limit must leave the count at the limit.
    local().addGem(1);
    EXPECT_EQ(local().profileInfo().gem, playercounts::kMaxCount);

    // The first half left the level at its maximum; this puts known values back before the
    // snapshot is taken.
    setLocal(4, "");
    const json before = local().createJsonObject();
    engine::headless::LogRecorder log;
    std::string deep = "{\"gameInfo\":";
    // The brackets are never closed, so the text is not valid JSON either. The expected log line
    // names the depth, so the limit of 64 must take effect before the missing end is noticed.
    for (int i = 0; i < 100000; ++i) deep += "[";
    server::updatePlayer(deep);
    EXPECT_EQ(log.count("JSON: [the backend's player data] nests deeper than 64 levels; refused"), 1u);
    EXPECT_EQ(local().createJsonObject(), before);
    // Covers both halves: the first copy replaced the local record and the second was refused, so
    // neither led to an upload.
    EXPECT_TRUE(uploads().empty());
}

// [SECTION] Level reports

class LevelReport : public PlayerSyncTest {
protected:
    // Adds level 3 of map 1 and level 1 of map 3. The ids mirror each other on purpose: code that
    // swaps level and map finds the other entry instead of none, and the tests notice. Map 3 has
    // to be added before findMap(3) can return it.
    void SetUp() override {
        PlayerSyncTest::SetUp();
        local().edit([](Player::Parts& parts) {
            PlayerGameInfo& game = parts.gameInfo;
            game.findMap(1)->addLevelInfo(std::make_unique<PlayerLevelInfo>(1, 3, 2, 900));
            game.mapInfoList.push_back(std::make_unique<PlayerMapInfo>(3));
            game.findMap(3)->addLevelInfo(std::make_unique<PlayerLevelInfo>(3, 1, 1, 100));
        });
        // getLevelInfo() takes the level first, while the PlayerLevelInfo constructor above takes
        // the map first.
        level3map1 = local().getLevelInfo(3, 1);
        level1map3 = local().getLevelInfo(1, 3);
    }
    // Not owned: both point into the local record and are valid only while its entries live. The
    // tests below therefore use merges that the device wins.
    const PlayerLevelInfo* level3map1 = nullptr;
    const PlayerLevelInfo* level1map3 = nullptr;
};

TEST_F(LevelReport, SendsTheEntryAsOneCompactTextAndTheConfirmationMarksItSynced) {
    server::updatePlayerLevel(*level3map1);
    // levelDataList is an array holding one string, and that string is itself JSON, hence the
    // escaped quotes. Its keys come out in alphabetical order because nlohmann::json sorts them.
    ASSERT_EQ(sentLines(),
              std::vector<std::string>{
                  R"(.LogEventRequest {"eventKey":"updatePlayerLevelData","levelDataList":)"
                  R"(["{\"earnedGems\":2,\"isSynced\":false,\"levelId\":3,\"mapId\":1,\"score\":900,\"stars\":2}"]})"});
    EXPECT_TRUE(service->sent.front().hasResponseCallback);

    service->answer(service->sent.front(), {{"scriptData", {{"levelId", 3}, {"mapId", 1}}}});
    EXPECT_FALSE(level3map1->isSynced) << "confirmed only inside the pump";
    runtime.frame();
    EXPECT_TRUE(level3map1->isSynced);
    EXPECT_FALSE(level1map3->isSynced) << "the level comes first, the map second";
    EXPECT_TRUE(savedAsNow());
}

// `error` chooses between a failed request and a normal answer; a null `answer` without it leaves
// the request open until it times out.
struct ConfirmationCase {
    std::string name;
    json answer;  // null: no answer, the request times out
    bool error;
};
void PrintTo(const ConfirmationCase& c, std::ostream* os) { *os << c.name; }

class ConfirmationThatMarksNothing : public LevelReport, public ::testing::WithParamInterface<ConfirmationCase> {};

TEST_P(ConfirmationThatMarksNothing, LeavesTheEntryUnsyncedAndSavesNothing) {
    const ConfirmationCase& c = GetParam();
    server::updatePlayerLevel(*level3map1);
    if (c.error) {
        service->fail(service->sent.front(), c.answer);
    } else if (!c.answer.is_null()) {
        service->answer(service->sent.front(), c.answer);
    }
    // One step past the time limit serves all cases: it delivers the scripted answer where there
    // is one and lets the unanswered request expire.
    runtime.step(GSHelper::kRequestTimeoutSeconds + 1.0);
    EXPECT_FALSE(level3map1->isSynced);
    // The mirrored entry is checked as well, so a confirmation applied to the wrong level does not
    // go unnoticed.
    EXPECT_FALSE(level1map3->isSynced);
    EXPECT_FALSE(saved());
}

// The answers that arrive without an error each miss one need: a level that exists locally, both
// ids, ids that are numbers, or the scriptData around them.
INSTANTIATE_TEST_SUITE_P(
    PlayerSync, ConfirmationThatMarksNothing,
    ::testing::Values(ConfirmationCase{"ErrorAnswer", {{"levelDataList", "INVALID"}}, true},
                      ConfirmationCase{"NoSuchLocalLevel", {{"scriptData", {{"levelId", 9}, {"mapId", 1}}}}, false},
                      ConfirmationCase{"NoMapId", {{"scriptData", {{"levelId", 3}}}}, false},
                      ConfirmationCase{"IdsAsText", {{"scriptData", {{"levelId", "3"}, {"mapId", "1"}}}}, false},
                      ConfirmationCase{"NoScriptData", {{"requestId", "x"}}, false},
                      ConfirmationCase{"TimeOut", nullptr, false}),
    [](const auto& info) { return info.param.name; });

// A report that failed goes again with the next sign-in's merge, in the order the levels were
// opened, until the backend confirms it; confirmed entries are not sent again.
TEST_F(LevelReport, EveryUnconfirmedEntryIsReportedAgainAfterEachMergeUntilConfirmed) {
    // A fresh record already holds level 1 of map 1, still unconfirmed. Without this line it would
    // show up in each list of reports below.
    ASSERT_TRUE(local().markLevelSynced(1, 1));
    // Lists all reports sent so far, in order, as "map_level": "1_3" is level 3 of map 1. The
    // entry is parsed a second time because it travels as a string.
    const auto reports = [this] {
        std::vector<std::string> levels;
        for (const auto& sent : service->sentOf(sdk::backend::kLogEventRequest, "updatePlayerLevelData")) {
            const json entry = json::parse(sent.request.getFields().at("levelDataList").at(0).get<std::string>());
            levels.push_back(std::to_string(entry.at("mapId").get<int>()) + "_" + std::to_string(entry.at("levelId").get<int>()));
        }
        return levels;
    };
    // Level 12 against 9 keeps the device's record, so the entries and the pointers to them
    // survive the merge.
    setLocal(12, "");
    server::updatePlayer(remoteCopy(9, nullptr).dump());
    ASSERT_EQ(reports(), (std::vector<std::string>{"1_3", "3_1"}));

    // The first is confirmed; the second times out, and the next sign-in sends it alone.
    const auto sent = service->sentOf(sdk::backend::kLogEventRequest, "updatePlayerLevelData");
    // Only the first report is answered; the step below delivers that answer and also lets the
    // second report time out.
    service->answer(sent.front(), {{"scriptData", {{"levelId", 3}, {"mapId", 1}}}});
    runtime.step(GSHelper::kRequestTimeoutSeconds + 1.0);
    EXPECT_TRUE(level3map1->isSynced);
    EXPECT_FALSE(level1map3->isSynced);
    server::updatePlayer(remoteCopy(9, nullptr).dump());
    // The list is cumulative: the first two come from the first merge, and the last "3_1" is the
    // only one the second merge added.
    EXPECT_EQ(reports(), (std::vector<std::string>{"1_3", "3_1", "3_1"}));
}

TEST_F(LevelReport, NothingIsSentWithoutAReadyConnection) {
    host.connected = false;
    server::updatePlayerLevel(*level3map1);
    EXPECT_TRUE(service->sent.empty());
    // The entry stays unconfirmed, which is what makes a later merge report it again.
    EXPECT_FALSE(level3map1->isSynced);
}

}  // namespace
