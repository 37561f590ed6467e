#pragma once
// The server's core in this process, for the targets that reach it: its settings, storage
// workers on SQLite in a scratch directory, session registry, identity provider and the verifier
// a social sign-in asks, and the game's content stored at the start, as kelotile-server sets
// them up. Made on first use and shared by every input of the run: what one input stores stays
// for the next, as it does on a server.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/config/Settings.h"
#include "server/net/HttpRoute.h"
#include "server/service/Connection.h"
#include "server/service/Service.h"
#include "server/storage/StorageWorker.h"

namespace fuzz {

class ServerWorld {
public:
    static ServerWorld& get();

    const keloserver::ServerSettings& settings() const { return settings_; }
    keloserver::Service& service() { return *service_; }
    keloserver::HttpRoute& identity() { return *identity_; }

    // Runs the task on a storage worker, as a request's task runs, and waits for its outcome
    // (nothing when it could not be applied).
    std::optional<keloserver::StorageOutcome> store(keloserver::StorageTask task);
    // The identity provider's answer to the request, waited for; its reply must come once.
    keloserver::HttpResponse serveHttp(const keloserver::HttpRequest& request);
    // An access token of the identity provider for a fresh account, good for a day.
    std::string freshAccessToken();

    // The device every driven connection signs in with: an author, so uploads reach the rules.
    static constexpr const char* kAuthorDevice = "fuzz-author-device";

private:
    ServerWorld();

    keloserver::ServerSettings settings_;
    std::unique_ptr<keloserver::StoragePool> storage_;
    keloserver::SessionRegistry registry_;
    std::unique_ptr<keloserver::SocialVerifier> verifier_;
    std::unique_ptr<keloserver::Service> service_;
    std::unique_ptr<keloserver::HttpRoute> identity_;
};

// One connection of the world's service, driven directly in place of its WebSocket: the frames
// it sends are kept, and the work it hands back to its strand runs on the caller's thread.
class DrivenConnection final : public keloserver::Transport,
                               public keloserver::LiveSession,
                               public std::enable_shared_from_this<DrivenConnection> {
public:
    static std::shared_ptr<DrivenConnection> open();
    ~DrivenConnection() override;

    // The challenge the connection sent on opening.
    const nlohmann::json& challenge() const { return challenge_; }
    // Gives the connection one frame as the socket would (only when it wants to read, as the
    // socket reads), and returns every frame it sent until it has answered or closed.
    std::vector<nlohmann::json> send(std::string_view text);
    // The handshake with the world's key and the challenge's proof, then a device sign-in.
    // Checks each answer.
    void handshakeAndSignIn();
    bool closing() const { return closedWith_ != 0; }
    std::uint16_t closedWith() const { return closedWith_; }

    void send(keloserver::OutgoingFrame frame) override;
    void closeAfterSending(std::uint16_t code, const std::string& reason) override;
    void onStrand(std::function<void()> work) override;
    void readingChanged() override {}
    std::string peerAddress() const override { return "127.0.0.1"; }
    std::shared_ptr<keloserver::LiveSession> liveSession() override;
    void terminate() override;

private:
    DrivenConnection();
    // Runs strand work until `done` holds or nothing more can come; false when the connection
    // fell silent.
    bool pumpUntil(const std::function<bool()>& done);

    std::unique_ptr<keloserver::Connection> connection_;
    nlohmann::json challenge_;
    std::vector<std::string> sent_;
    std::uint16_t closedWith_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
};

// The text with every "@NAME@" of the table replaced by its value.
std::string withPlaceholders(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace fuzz
