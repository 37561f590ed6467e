/*
 * Runs one player's actions against several server instances and collects a line for each
 * expectation that fails. Client wraps the SDK connection and turns its callbacks into blocking
 * calls; the clients share one list, so waiting on one also pumps the others and lets a pushed
 * termination arrive. checkAcrossInstances goes through sessions, leaderboard and push
 * registration in that order, and ends with resendToAnotherInstance, which uses RawClient because
 * it must choose the request ids itself. Both also open the database directly, to plant a score or
 * to read what was stored.
 */
#include "CrossInstance.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "RawClient.h"
#include "sdk/desktop/backend/WebSocketTransport.h"
#include "server/net/Crypto.h"
#include "server/storage/Database.h"
#include "server/storage/Store.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace clustertest {
namespace {

using namespace sdk::backend;
using Clock = std::chrono::steady_clock;
// Bounds the wait for a connection, for an answer and for a pushed termination alike.
constexpr double kWaitSeconds = 15;

// One connection to one instance, driven to completion step by step; every open connection is
// pumped while any of them waits, so pushed messages reach the others meanwhile.
class Client {
public:
    // Only the endpoint differs from the given platform, so the key and secret stay the same on
    // each instance. The client puts its own address into the shared list, which must therefore
    // outlive it.
    Client(const Platform& platform, const std::string& url, const std::string& deviceId,
           std::vector<Client*>& everyone)
        : everyone_(everyone) {
        Platform here = platform;
        here.endpoint = url;
        connection_ = std::make_unique<WebSocketConnection>(
            here, WebSocketConnection::Device{deviceId, "LINUX"},
            std::make_unique<WebSocketTransport>(WebSocketConnection::kMaxFrameBytes));
        connection_->setMessageListener(kSessionTerminatedMessage,
                                        [this](Connection&, const Message&) { terminated = true; });
        everyone_.push_back(this);
    }
    // Takes the client off the list so that a later pump does not update a destroyed one; the
    // leaderboard readers come and go this way.
    ~Client() { everyone_.erase(std::find(everyone_.begin(), everyone_.end(), this)); }

    // Waits until done() or the time is up; false when it is up.
    template <typename Done>
    bool pumpUntil(Done done, double seconds = kWaitSeconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds returns true without
        // any pumping. The 0.01 passed to update matches the 10 ms sleep, which keeps the
        // connections' own timers close to real time.
        while (!done()) {
            if (Clock::now() > end) return false;
            for (Client* client : everyone_) client->connection_->update(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The answer, or null when none came in time.
    nlohmann::json call(const Request& request) {
        // Null comes back both when the connection never became available and when no answer
        // arrived, so callers test is_object() before reading a field.
        if (!pumpUntil([this] { return connection_->isAvailable(); })) return nullptr;
        nlohmann::json answer;
        bool answered = false;
        // Serves as both the success and the error callback, so an error answer is returned like
        // any other and shows by the fields it lacks.
        const auto take = [&](Connection&, const Response& response) {
            answer = response.getBaseData();
            answered = true;
        };
        connection_->send(request, take, take, static_cast<int>(kWaitSeconds));
        // Waits one second longer than the request's own timeout, 16 against 15, so that the
        // connection can report that timeout through take first.
        pumpUntil([&] { return answered; }, kWaitSeconds + 1);
        return answer;
    }

    // Returns an empty string when no answer came or when it names no user.
    std::string signIn() {
        Request request(kDeviceAuthenticationRequest);
        request.set("deviceId", connection_->getDeviceId()).set("deviceOS", "LINUX");
        const nlohmann::json answer = call(request);
        return answer.is_object() ? answer.value("userId", "") : "";
    }

    // Set by the listener and never cleared, so a termination that arrives during another client's
    // call is still seen later.
    bool terminated = false;

private:
    std::vector<Client*>& everyone_;
    std::unique_ptr<Connection> connection_;
};

// Two random draws joined as digits keep device and request ids from meeting those of earlier runs
// on the same database.
std::string randomTag() {
    std::random_device random;
    return std::to_string(random()) + std::to_string(random());
}

}  // namespace

// A gem total stored through one instance, sent again with its request id through another after
// a newer total: answered as the first time, and the newer total stays.
void resendToAnotherInstance(const Platform& platform, const std::string& first, const std::string& second,
                             const std::string& databaseUrl, std::vector<std::string>& faults) {
    const std::string tag = randomTag();
    // A template without a request id: each sign-in adds its own, since only the gem writes are
    // meant to share one.
    const nlohmann::json signIn = {
        {"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "resend-" + tag}, {"deviceOS", "LINUX"}};
    const auto gems = [&](int amount, const std::string& id) {
        return nlohmann::json{{"@class", ".LogEventRequest"}, {"eventKey", "updatePlayerGem"}, {"amount", amount},
                              {"requestId", id}};
    };
    RawClient one(first, platform.apiKey, platform.apiSecret);
    nlohmann::json in = signIn;
    in["requestId"] = tag + "-1";
    const std::string player = one.request(in).value("userId", "");
    // The first answer is kept for the comparison below. The write of 6 follows so that a repeated
    // write of 5 would show as a step back.
    const nlohmann::json answered = one.request(gems(5, tag + "-gems-5"));
    one.request(gems(6, tag + "-gems-6"));

    RawClient two(second, platform.apiKey, platform.apiSecret);
    in["requestId"] = tag + "-2";
    two.request(in);
    // The whole answer is compared, not just its success, so any field that differs counts as a
    // fault.
    if (two.request(gems(5, tag + "-gems-5")) != answered)
        faults.push_back("a write sent again to " + second + " was not answered as on " + first);
    // The id already belongs to the amount 5; sent with 7 it must be refused, neither stored nor
    // answered with the old reply.
    const nlohmann::json reused = two.request(gems(7, tag + "-gems-5"));
    if (!reused.contains("error") || reused["error"].value("requestId", "") != "REUSED")
        faults.push_back("a request id used again for another write on " + second + " was not refused");
    const auto db = keloserver::openDatabase(databaseUrl);
    const keloserver::SqlResult stored = db->run("SELECT gems FROM players WHERE player_id = $1", {player});
    // Only 6 passes: 5 would mean the repeated write was applied, 7 the reused id. A missing row
    // or a null total is a fault too.
    if (stored.rows.empty() || stored.rows[0].isNull(0) || stored.rows[0].integer(0) != 6)
        faults.push_back("a write sent again to " + second + " was applied again");
    else std::printf("cross-instance: a write sent again to %s was answered as on %s and not applied again\n",
                     second.c_str(), first.c_str());
}

std::vector<std::string> checkAcrossInstances(const Platform& platform, const std::vector<std::string>& urls,
                                              const std::string& databaseUrl) {
    std::vector<std::string> faults;
    std::vector<Client*> everyone;
    // at() throws when fewer than two URLs are given. With exactly two, the first instance also
    // plays the third.
    const std::string& first = urls.at(0);
    const std::string& second = urls.at(1);
    const std::string& third = urls.size() > 2 ? urls[2] : urls[0];
    const std::string device = "cross-" + randomTag();

    // One live session per player, across instances.
    Client onFirst(platform, first, device, everyone);
    const std::string player = onFirst.signIn();
    // Without a player id none of the later checks means anything, so the run ends here with this
    // one fault.
    if (player.empty()) return {"the device could not sign in on " + first};
    Client onSecond(platform, second, device, everyone);
    if (onSecond.signIn() != player) faults.push_back("the device is another player on " + second);
    // The notice may have come already while onSecond was signing in, as that call pumped onFirst
    // too.
    if (!onFirst.pumpUntil([&] { return onFirst.terminated; }))
        faults.push_back("signing in on " + second + " did not end the session on " + first);
    else std::printf("cross-instance: a sign-in on %s ended the session on %s\n", second.c_str(), first.c_str());

    // A leaderboard is the database's, whichever instance reads it. Rows are results the
    // server replayed: the row goes in as the verifier stores one (a bare posted score ranks
    // nowhere), and two other instances must both list it.
    const int map = 700 + static_cast<int>(std::random_device{}() % 1000);
    {
        const auto db = keloserver::openDatabase(databaseUrl);
        keloserver::Store store(*db, [] { return keloserver::crypto::randomHexId(12); });
        db->begin();
        store.postScore(player, map, 1, 4321, static_cast<std::int64_t>(std::time(nullptr)) * 1000);
        // The row has to be committed before the readers ask, because the instances read through
        // connections of their own.
        db->commit();
    }
    for (const std::string& at : {second, third}) {
        // Each reader is a new device, so its sign-in leaves the sessions of the player under test
        // alone.
        Client reader(platform, at, "cross-reader-" + randomTag(), everyone);
        reader.signIn();
        const nlohmann::json board = reader.call(Request(kLeaderboardDataRequest)
                                                     .set("entryCount", 10)
                                                     .set("social", false)
                                                     .set("leaderboardShortCode", "levelScoreLeaderboard.level.1.map." +
                                                                                      std::to_string(map)));
        // Player and score must match in the same row; an entry of this player with another score
        // does not count.
        bool listed = false;
        if (board.is_object() && board.contains("data") && board["data"].is_array())
            for (const auto& row : board["data"])
                listed = listed || (row.value("userId", "") == player && row.value("score", 0) == 4321);
        if (!listed) faults.push_back("a ranked result is not on the leaderboard read on " + at);
        else std::printf("cross-instance: a ranked result is on the leaderboard read on %s\n", at.c_str());
    }

    // One push registration, whichever instance is asked.
    const Request push = Request(kPushRegistrationRequest).set("deviceOS", "LINUX").set("pushId", "push-" + device);
    // onSecond has to register before onThird signs in, since that later sign-in with the same
    // device is expected to end onSecond's session.
    const nlohmann::json registered = onSecond.call(push);
    Client onThird(platform, third, device, everyone);
    onThird.signIn();
    const nlohmann::json again = onThird.call(push);
    const std::string id = registered.is_object() ? registered.value("registrationId", "") : "";
    // An empty id is a fault in itself; otherwise two failed calls would compare as equal.
    if (id.empty() || !again.is_object() || again.value("registrationId", "") != id)
        faults.push_back("the push id registered on " + second + " and " + third + " has two registrations");
    else std::printf("cross-instance: one push registration on %s and %s\n", second.c_str(), third.c_str());

    resendToAnotherInstance(platform, first, second, databaseUrl, faults);
    return faults;
}

}  // namespace clustertest
