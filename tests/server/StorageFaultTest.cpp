// The storage failing in the middle of a write: every operation of each write request fails in
// turn, and each time the client hears of it, nothing of the request is stored, and the next
// request is applied. Runs the server's own connection, handlers and storage workers in this
// process, over a database told which operation to fail.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "protocol/Handshake.h"
#include "protocol/Messages.h"
#include "server/net/Crypto.h"
#include "server/service/Connection.h"
#include "server/service/Service.h"
#include "server/storage/FailingDatabase.h"
#include "server/storage/Schema.h"
#include "support/ServerFixture.h"
#include "support/TestDatabase.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// The connection's socket, in the test: frames are collected, strand work runs on the test's
// thread when it waits for an answer.
class TestTransport final : public Transport, public LiveSession {
public:
    // Only stores the parsed frame and wakes nobody; next() looks at frames_ again after each
    // piece of work it has run.
    void send(OutgoingFrame frame) override {
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.push_back(json::parse(frame.text()));
    }
    void closeAfterSending(std::uint16_t code, const std::string&) override { closedWith = code; }
    // Only queues the work, which runs later inside next(). The lock is released before the
    // notification, so the woken thread does not run straight into a held mutex.
    void onStrand(std::function<void()> work) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_.push_back(std::move(work));
        }
        wake_.notify_one();
    }
    void readingChanged() override {}
    // The pointer shares ownership with an empty shared_ptr, so it owns nothing and never deletes
    // this object. The transport therefore has to outlive whoever holds the session.
    std::shared_ptr<LiveSession> liveSession() override { return {std::shared_ptr<LiveSession>{}, this}; }
    std::string peerAddress() const override { return "192.0.2.1"; }
    void terminate() override {}

    // The next frame the connection sent, running the strand work that makes it.
    json next() {
        // One deadline for the whole call, however many pieces of work it runs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::unique_lock<std::mutex> lock(mutex_);
        // A piece of work may send no frame, so the loop goes on until one is there. Frames sent
        // before the call are returned without running any work.
        while (frames_.empty()) {
            if (!wake_.wait_until(lock, until, [this] { return !work_.empty(); })) {
                ADD_FAILURE() << "no answer from the connection";
                // The null value lets send() go on to a failed comparison of the request ids
                // instead of waiting forever.
                return json();
            }
            std::function<void()> work = std::move(work_.front());
            work_.pop_front();
            // The work calls back into send and perhaps onStrand, which take the same mutex. It is
            // not recursive, so running the work under the lock would deadlock.
            lock.unlock();
            work();
            lock.lock();
        }
        json frame = std::move(frames_.front());
        frames_.pop_front();
        return frame;
    }

    // Stays 0 as long as the connection has not asked to be closed.
    std::uint16_t closedWith = 0;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<json> frames_;
    std::deque<std::function<void()>> work_;
};

// Every row of every table, so that a failed request can be seen to have left nothing behind.
std::vector<std::string> everything(Database& db) {
    // The tables are listed by hand: one that a write request touches has to be here, or what a
    // failed request leaves in it goes unnoticed.
    static const char* const tables[] = {"players",        "devices",           "level_entries",
                                         "level_scores",   "content_maps",      "content_version",
                                         "push_registrations", "answered_requests"};
    std::vector<std::string> rows;
    for (const char* table : tables) {
        for (const SqlRow& row : db.run(std::string("SELECT * FROM ") + table).rows) {
            // Each row starts with its table's name, so equal rows of two tables stay distinct.
            // NULL is spelled out, which keeps it apart from an empty text.
            std::string line = table;
            for (std::size_t column = 0; column < row.size(); ++column)
                line += "|" + (row.isNull(column) ? std::string("NULL") : row.text(column));
            rows.push_back(std::move(line));
        }
    }
    // SELECT without ORDER BY promises no order, and two snapshots of the same data have to
    // compare equal.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One write request; step makes each sending change what is stored.
struct WriteRequest {
    const char* name;
    std::function<json(int step)> frame;
};

// Returns JSON as text, because the event carries the profile as a string inside the frame and not
// as a nested object.
std::string playerData(int gems) {
    return json{{"displayName", "Player"}, {"fbId", ""}, {"gem", gems}, {"gsId", ""}, {"localFbId", ""}}.dump();
}

// The values grow with step, so a later sending still changes a store that keeps only the best
// result. For step 4 the level entry has score 1004 and 1 + 4 % 3 = 2 stars: the stars go round,
// the score always rises.
const WriteRequest kWrites[] = {
    {"player data",
     [](int step) {
         return logEvent("updatePlayerAllData",
                         {{"profileInfo", playerData(step)},
                          {"timeInfo", R"({"lastLiveMillis":0,"liveBoostRemainMinute":0,"nextLiveDurationMinute":0})"},
                          {"gameInfo", json{{"level", step}, {"lives", 5}, {"mapInfoList", json::array()},
                                            {"maxLives", 5}, {"stars", step}}.dump()}});
     }},
    {"level entry",
     [](int step) {
         return logEvent("updatePlayerLevelData",
                         {{"levelDataList", {json{{"earnedGems", 1}, {"isSynced", false}, {"levelId", 3}, {"mapId", 1},
                                                  {"score", 1000 + step}, {"stars", 1 + step % 3}}.dump()}}});
     }},
    {"score", [](int step) { return logEvent("postLevelScore", {{"map", 1}, {"level", 3}, {"score", 1000 + step}}); }},
    {"gems", [](int step) { return logEvent("updatePlayerGem", {{"amount", 100 + step}}); }},
};

// Signs a device in over a real Connection whose storage goes through FailingDatabase. plan_ is
// shared between the test and the pool's databases, so a test can choose the operation to fail
// while the pool is running. The connection refers to the service and the transport, and the
// service to the pool, so each is declared after what it uses.
class StorageFaults : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        KELO_SKIP_WITHOUT(GetParam());
        database_ = std::make_unique<TestDatabase>(GetParam());
        // The observer has a database connection of its own that is not wrapped in
        // FailingDatabase. Its reads are neither counted nor made to fail, and it sees only what
        // was committed.
        observer_ = openDatabase(database_->url());
        upgradeSchema(*observer_);

        settings_.database = database_->url();
        settings_.apiKey = "key";
        settings_.apiSecret = "secret";
        settings_.limits = {256 * 1024, 4 * 1024 * 1024, 1e9, 1e9, 10, 120, 10};
        // The last argument replaces the way the pool opens its databases: each is wrapped and
        // tied to plan_.
        pool_ = std::make_unique<StoragePool>(
            settings_.database, 1, [] { return crypto::randomHexId(12); }, [](const std::string&) {},
            [this](const std::string& url) { return std::make_unique<FailingDatabase>(openDatabase(url), plan_); });
        service_ = std::make_unique<Service>(settings_, *pool_, registry_, verifier_);
        connection_ = std::make_unique<Connection>(*service_, transport_, 1);

        // The order is fixed by the handshake: the server sends a nonce first, and the client
        // answers with the nonce's HMAC under the shared secret. Only then does the device sign
        // in, which gives the write requests a player to act for.
        connection_->opened();
        const std::string nonce = transport_.next()["nonce"];
        connection_->received(json{{"@class", protocol::handshake::kRequest},
                                   {protocol::handshake::kApiKey, settings_.apiKey},
                                   {protocol::handshake::kHmac, crypto::hmacSha256Base64(settings_.apiSecret, nonce)}}
                                  .dump());
        ASSERT_EQ(transport_.next()["ok"], true);
        ASSERT_TRUE(errorOf(send({{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "phone"}, {"deviceOS", "LINUX"}})).is_null());
    }

    // The connection goes first, then the pool stops, while the service, the transport and the
    // database still exist. pool_ is null when SetUp ended before making it.
    void TearDown() override {
        connection_.reset();
        if (pool_) pool_->stop();
    }

    // Sends one frame and waits for its answer. The id is new for each call, so no sending passes
    // for a repeat of an answered request, and comparing the ids shows that the answer belongs to
    // this request and not to an earlier one.
    json send(json frame) {
        frame["requestId"] = "fault-" + std::to_string(++requests_);
        connection_->received(frame.dump());
        json answer = transport_.next();
        EXPECT_EQ(answer["requestId"], frame["requestId"]) << answer;
        return answer;
    }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Database> observer_;
    ServerSettings settings_;
    std::shared_ptr<FailurePlan> plan_ = std::make_shared<FailurePlan>();
    SessionRegistry registry_;
    FixedSocialVerifier verifier_{{}};
    std::unique_ptr<StoragePool> pool_;
    std::unique_ptr<Service> service_;
    TestTransport transport_;
    std::unique_ptr<Connection> connection_;
    int requests_ = 0;
};

// The number of operations a request needs is not written down but found by the loop. If a request
// takes 4, passes 1 to 4 each fail one of them, and in pass 5 nothing is left to fail, so the
// request succeeds and the loop ends.
TEST_P(StorageFaults, EveryFailedOperationOfAWriteLeavesTheStoreAsItWas) {
    const json unavailable = {{"server", "UNAVAILABLE"}};
    int step = 0;
    for (const WriteRequest& write : kWrites) {
        SCOPED_TRACE(write.name);
        // The first sending runs without a failure, which shows that the request itself is valid
        // before its operations are made to fail.
        plan_->count();
        const json first = send(write.frame(++step));
        ASSERT_TRUE(errorOf(first).is_null()) << first;
        int failures = 0;
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE("operation " + std::to_string(nth));
            // Taken anew in each pass, because the successful request at the end of the previous
            // pass changed the store.
            const std::vector<std::string> before = everything(*observer_);
            plan_->failNth(nth);
            const json answer = send(write.frame(++step));
            // Asks the plan, not the answer, whether the failure happened. An error with no
            // injected failure thus fails the test instead of counting as one more pass.
            if (!plan_->failed()) {
                // The request needs fewer operations: it ran whole.
                EXPECT_TRUE(errorOf(answer).is_null()) << answer;
                break;
            }
            ++failures;
            EXPECT_EQ(errorOf(answer), unavailable) << answer;
            // The whole store is compared, so a remembered answer left behind by the failed
            // request would be noticed as well as a half-written player.
            EXPECT_EQ(everything(*observer_), before);

            // Back to counting without failures: the same connection and storage have to take the
            // next write, so no transaction of the failed one may still be open.
            plan_->count();
            EXPECT_TRUE(errorOf(send(write.frame(++step))).is_null());
            // Shows that the write reached the store and that the comparison above can see such a
            // change at all.
            EXPECT_NE(everything(*observer_), before);
        }
        // At least the transaction's begin, one statement and the commit failed in turn.
        EXPECT_GE(failures, 3);
    }
    // The failures were answered as errors; none of them made the server close the connection.
    EXPECT_EQ(transport_.closedWith, 0);
}

KELO_BOTH_BACKENDS(StorageFaults);

}  // namespace
}  // namespace keloserver::testing
