// Attacks on what the server holds and spends, made from outside as a hostile player makes them,
// against the real program with its shipped limits unless a row says otherwise: frames it must
// not read, answers a client never takes, analytics posted without end, a write log that must
// not grow, and a database it cannot write. Each is refused or bounded, and what was answered
// as stored stays stored.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "server/collector/AnalyticsCollector.h"
#include "server/collector/AnalyticsReport.h"
#include "server/storage/SqliteDatabase.h"
#include "support/ReadOnlyFile.h"
#include "support/HttpClient.h"
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class ResourceAttack : public ServerFixture {
protected:
    json withContent(json extra = json::object()) const {
        extra["content_file"] = std::string(KELO_ASSET_DIR) + "/mapObjects.json";
        return extra;
    }
};

// --- frames the server does not read ------------------------------------------------------

struct FrameAttack {
    const char* what;
    bool binary;
    std::size_t bytes;
    int closeCode;
};

TEST_P(ResourceAttack, FramesItDoesNotReadCloseWithTheCodeThatSaysWhy) {
    const FrameAttack attacks[] = {
        {"a text frame over 16 upload sizes, sent whole", false, 16 * protocol::kDefaultMaxUploadBytes + 65536, 1009},
        {"a small binary frame", true, 16, 1003},
        {"a binary frame over the upload size", true, protocol::kDefaultMaxUploadBytes + 65536, 1003},
    };
    startServer();
    for (const FrameAttack& attack : attacks) {
        SCOPED_TRACE(attack.what);
        auto client = openClient();
        const std::string player = client->signIn("d-frames");
        EXPECT_EQ(errorOf(client->request(logEvent("updatePlayerGem", {{"amount", 7}}))), nullptr);
        const std::string payload = "{\"x\": \"" + std::string(attack.bytes, 'x') + "\"}";
        if (attack.binary) client->sendBinary(payload);
        else client->sendText(payload);
        EXPECT_EQ(client->waitForClose(), attack.closeCode);
        EXPECT_EQ(store().gems(player), 7);
    }
    // The server goes on serving.
    EXPECT_FALSE(openClient()->signIn("d-after").empty());
}

// --- answers a client never takes ----------------------------------------------------------

struct UnreadAnswers {
    const char* what;
    json limits;
    int clients;
    // Each client's record is stored this large first and then asked for again and again, so
    // each has answers of its own; 0: the clients ask for the map list (tens of KiB), one text
    // shared by all.
    std::size_t recordBytes;
    int closeCode;
};

// The connection number the server's log gives the player's sign-in.
std::string connectionOf(const std::string& log, const std::string& player) {
    const std::size_t at = log.find(": signed in as player " + player);
    if (at == std::string::npos) return "";
    const std::size_t begin = log.rfind("connection ", at) + std::string("connection ").size();
    return log.substr(begin, log.find(':', begin) - begin);
}

// Each client asks and reads nothing, far past what the sockets hold, and keeps asking until
// the server closes it: a client whose reads are refused while others hold the server's total
// holds too little to be closed then, and is closed once its own answers are made again. A gem
// total each client also writes shows nothing answered is lost.
TEST_P(ResourceAttack, ClientsThatNeverReadAreClosedAndCostABoundedAmount) {
    const UnreadAnswers attacks[] = {
        {"one client over its own limit", {{"answer_bytes", 256 * 1024}}, 1, 0, 1008},
        {"clients together over the server's total",
         {{"answer_bytes", 16 * 1024 * 1024}, {"answer_total_bytes", 512 * 1024}}, 3, 64 * 1024, 1013},
        {"clients sharing the map list, counted once in the total",
         {{"answer_bytes", 768 * 1024}, {"answer_total_bytes", 512 * 1024}}, 3, 0, 1008},
    };
    for (const UnreadAnswers& attack : attacks) {
        SCOPED_TRACE(attack.what);
        json limits = attack.limits;
        limits["request_burst"] = 1e6;
        limits["requests_per_second"] = 1e6;
        // The clients read only once all are closed: a slow build must not see them cut off first.
        limits["handshake_seconds"] = 120;
        ServerProcess& server = startServer(withContent({{"limits", limits}}));
        std::vector<std::unique_ptr<WsClient>> clients;
        std::vector<std::string> players;
        std::vector<std::string> closedLines;
        json read = logEvent("checkGameMapVersion", {{"clientVersion", 0}});
        if (attack.recordBytes > 0) read = logEvent("getPlayerAllData");
        for (int c = 0; c < attack.clients; ++c) {
            clients.push_back(openClient(server.port()));
            players.push_back(clients.back()->signIn("d-unread-" + std::to_string(c)));
            if (attack.recordBytes > 0) {
                const std::string record = "{\"padding\":\"" + std::string(attack.recordBytes, 'p') + "\"}";
                const json storeRecord = logEvent("updatePlayerAllData",
                                                  {{"profileInfo", record}, {"timeInfo", "{}"}, {"gameInfo", "{}"}});
                ASSERT_EQ(errorOf(clients.back()->request(storeRecord)), nullptr);
            }
            closedLines.push_back("connection " + connectionOf(server.log(), players.back()) + ": closed, ");
        }
        // Not reading until the server has given up on each, however slow this build is.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<bool> closed(clients.size(), false);
        for (int round = 0; std::count(closed.begin(), closed.end(), false) > 0; ++round) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "not every client was closed";
            const std::string log = server.log();
            for (std::size_t c = 0; c < clients.size(); ++c) {
                closed[c] = log.find(closedLines[c]) != std::string::npos;
                if (closed[c]) continue;
                const std::string id = std::to_string(round);
                read["requestId"] = "m-" + id;
                clients[c]->send(read);
                clients[c]->send(logEvent("updatePlayerGem", {{"amount", round}, {"requestId", "g-" + id}}));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (std::size_t c = 0; c < clients.size(); ++c) {
            EXPECT_EQ(clients[c]->waitForClose(30), attack.closeCode) << "client " << c;
            int acknowledged = -1;
            for (const json& answer : clients[c]->pushed) {
                const std::string id = answer.value("requestId", "");
                if (id.rfind("g-", 0) == 0 && errorOf(answer).is_null()) acknowledged = std::stoi(id.substr(2));
            }
            ASSERT_TRUE(store().gems(players[c]).has_value());
            EXPECT_GE(*store().gems(players[c]), acknowledged);
        }
        EXPECT_FALSE(openClient(server.port())->signIn("d-reader").empty());
        servers_.clear();
    }
}

// A client that asks for more than its socket holds and then neither reads nor sends is left
// below every limit, its answers stuck behind one write that never ends: once idle it is closed,
// and since it takes no close either, cut off.
TEST_P(ResourceAttack, AnIdleClientThatTakesNothingIsCutOff) {
    ServerProcess& server = startServer(withContent({{"limits",
                                                      {{"answer_bytes", 64 * 1024 * 1024},
                                                       {"answer_total_bytes", 256 * 1024 * 1024},
                                                       {"request_burst", 1e6},
                                                       {"requests_per_second", 1e6},
                                                       {"idle_seconds", 1},
                                                       {"handshake_seconds", 2}}}}));
    auto client = openClient(server.port());
    const std::string player = client->signIn("d-stuck");
    const std::string cutOff = "connection " + connectionOf(server.log(), player) + ": closed (cut off";
    for (int i = 0; i < 300; ++i)
        client->send(logEvent("checkGameMapVersion", {{"clientVersion", 0}, {"requestId", "m-" + std::to_string(i)}}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.log().find(cutOff) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(server.log().find(cutOff), std::string::npos) << "never cut off";
    EXPECT_EQ(client->waitForClose(30), -1);
}

// --- the analytics collector ---------------------------------------------------------------

const std::string kHit = "v=1&tid=UA-1-1&cid=c1&t=event&ec=GAME_EVENT&ea=Level_Begin&el=";

std::string batchOf(int first, int count) {
    std::string body;
    for (int i = first; i < first + count; ++i) body += kHit + std::to_string(i) + "\n";
    return body;
}

TEST_P(ResourceAttack, AnAddressPostingAnalyticsWithoutEndIsToldToWait) {
    const int port = startServer({{"collector", {{"posts_per_second", 0.2}, {"post_burst", 5}}}}).port();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(httpRequest(port, "POST", "/batch", batchOf(i * 20, 20)).status, 200);
    const HttpAnswer refused = httpRequest(port, "POST", "/batch", batchOf(100, 20));
    EXPECT_EQ(refused.status, 429);
    EXPECT_GE(std::stoi(refused.header("retry-after")), 1);
    EXPECT_EQ(httpGet(port, "/collect?" + kHit + "x").status, 429);
    EXPECT_EQ(store().database().run("SELECT 1 FROM analytics_hits", {}).rows.size(), 100u);
}

TEST_P(ResourceAttack, TheCollectorKeepsItsMostHitsDroppingAndCountingTheOldest) {
    const int port = startServer({{"collector", {{"max_hits", 30}}}}).port();
    for (int post = 0; post < 4; ++post)
        EXPECT_EQ(httpRequest(port, "POST", "/batch", batchOf(post * 20, 20)).status, 200);
    const SqlResult kept = store().database().run("SELECT label FROM analytics_hits ORDER BY hit_order", {});
    ASSERT_EQ(kept.rows.size(), 30u);
    EXPECT_EQ(kept.rows.front().text(0), "50");
    EXPECT_EQ(kept.rows.back().text(0), "79");
    EXPECT_EQ(collector::droppedHits(store().database()), 50);
    EXPECT_NE(collector::analyticsReport(store().database(), 1, nowMs()).find("50 older hits were dropped"),
              std::string::npos);
}

// --- reads beside writes ---------------------------------------------------------------------

// Reads go to connections of their own on SQLite; a read sent right behind the same player's
// write, without waiting for its answer, still sees it.
TEST_P(ResourceAttack, AReadRightBehindAWriteSeesIt) {
    startServer({{"limits", {{"request_burst", 1000}}}});
    auto client = openClient();
    client->signIn("d-own-writes");
    for (int i = 1; i <= 40; ++i) {
        const std::string game = "{\"level\":" + std::to_string(i) + "}";
        client->send(logEvent("updatePlayerAllData", {{"profileInfo", "{}"}, {"timeInfo", "{}"}, {"gameInfo", game},
                                                      {"requestId", "w" + std::to_string(i)}}));
        const json answer = client->request(logEvent("getPlayerAllData"));
        ASSERT_TRUE(answer.contains("scriptData")) << answer.dump();
        EXPECT_EQ(answer["scriptData"]["gameInfo"]["level"], i);
    }
}

KELO_BOTH_BACKENDS(ResourceAttack);

// --- SQLite's own attacks: its write log, and files it cannot write --------------------------

class SqliteAttack : public ServerFixture {};

// A steady load of writes far larger than the log may hold: the checkpointer moves the log into
// the database as it goes, and the log is cut back when it starts over.
TEST_P(SqliteAttack, TheWriteLogStaysSmallUnderASteadyWriteLoad) {
    startServer({{"limits", {{"requests_per_second", 1e6}, {"request_burst", 1e6}}}});
    const fs::path log = database_->url().substr(7) + "-wal";
    std::atomic<bool> writing{true};
    std::atomic<std::uintmax_t> largest{0};
    std::thread watcher([&] {
        while (writing) {
            std::error_code ignored;
            const std::uintmax_t size = fs::file_size(log, ignored);
            if (!ignored && size > largest) largest = size;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    auto client = openClient();
    client->signIn("d-writer");
    const std::string profile = "{\"padding\":\"" + std::string(20000, 'p') + "\"}";
    constexpr int kWrites = 2000;  // about 48 MiB of pages
    constexpr int kPipelined = 40;
    for (int i = 0; i < kWrites; i += kPipelined) {
        for (int j = i; j < i + kPipelined; ++j)
            client->send(logEvent("updatePlayerAllData", {{"profileInfo", profile}, {"timeInfo", "{}"},
                                                          {"gameInfo", "{\"n\":" + std::to_string(j) + "}"},
                                                          {"requestId", "u-" + std::to_string(j)}}));
        for (int j = i; j < i + kPipelined; ++j) ASSERT_EQ(errorOf(client->receive()), nullptr);
    }
    writing = false;
    watcher.join();
    EXPECT_LT(largest.load(), static_cast<std::uintmax_t>(2 * SqliteCheckpointer::kLogKeptBytes));
}

// Runs the program to its end (or 20 s) and gives its exit status and what it printed.
std::pair<int, std::string> runToExit(const std::string& settingsFile) {
    const std::string command =
        std::string("timeout 20 '") + KELO_SERVER_BINARY + "' --config '" + settingsFile + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[4096];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_P(SqliteAttack, ADatabaseItCannotWriteIsRefusedAtStart) {
    const std::string file = database_->url().substr(7);
    const std::string suffixes[] = {"", "-wal"};
    for (const std::string& suffix : suffixes) {
        SCOPED_TRACE("read-only: the database" + suffix);
        // A database with a log left behind, as after a crash.
        {
            ServerProcess& server = startServer();
            openClient(server.port())->signIn("d-before");
            server.kill();
            servers_.clear();
        }
        ASSERT_TRUE(fs::exists(file + "-wal"));
        const std::string settingsFile = database_->folder() + "/read-only.json";
        std::ofstream(settingsFile) << settingsWith().dump();
        {
            ReadOnlyFile readOnly(file + suffix);
            if (!readOnly.held()) GTEST_SKIP() << readOnly.why();
            const auto [status, output] = runToExit(settingsFile);
            EXPECT_NE(status, 0);
            EXPECT_EQ(output.find("listening"), std::string::npos) << output;
            EXPECT_NE(output.find("cannot be written"), std::string::npos) << output;
        }
        // Writable again, it starts and has kept what it had.
        ServerProcess& server = startServer();
        EXPECT_FALSE(openClient(server.port())->signIn("d-before").empty());
        servers_.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(, SqliteAttack, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace keloserver::testing
