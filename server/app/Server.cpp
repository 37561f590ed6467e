#include "server/app/Server.h"

#include <filesystem>

#include <boost/asio/ip/address.hpp>

#include "server/identity/ProviderVerifier.h"
#include "server/net/Crypto.h"
#include "server/ops/MeasuredDatabase.h"
#include "server/service/Content.h"
#include "server/service/Log.h"
#include "server/storage/Schema.h"
#include "server/storage/ScoreStore.h"

namespace keloserver {
namespace {

constexpr std::size_t kIdBytes = 12;
// How often old remembered answers are forgotten.
constexpr std::int64_t kHousekeepingMs = 60 * 1000;
constexpr std::int64_t kSeedMemoryMs = 24 * 3600 * 1000;

std::string newId() { return crypto::randomHexId(kIdBytes); }

boost::asio::ip::tcp::endpoint endpointOf(const ServerSettings& settings) {
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(settings.listenHost, error);
    if (error) throw SettingsError("listen: " + settings.listenHost + " is not an IP address");
    return {address, settings.listenPort};
}

}  // namespace

Server::Server(ServerSettings settings)
    : settings_(std::move(settings)),
      signals_(io_, SIGINT, SIGTERM),
      reloadSignal_(io_, SIGHUP),
      stopTimer_(io_) {
    prepareDatabase();
    storage_ = std::make_unique<StoragePool>(
        settings_.database, static_cast<std::size_t>(settings_.databaseConnections), newId, logLine,
        [this](const std::string& url) { return std::make_unique<ops::MeasuredDatabase>(openDatabase(url), metrics_); },
        static_cast<std::size_t>(settings_.sqliteReaders));
    const std::int64_t memoryMs = static_cast<std::int64_t>(settings_.answerMemorySeconds * 1000);
    // Seeds are forgotten a day after their window: a report that late ranks nowhere anyway.
    storage_->first().setHousekeeping(
        [memoryMs](Store& store) {
            store.forgetAnswersBefore(nowMs() - memoryMs);
            ScoreStore(store).forgetSeedsBefore(nowMs() - kSeedMemoryMs);
        },
        kHousekeepingMs);
    // With the identity provider on, a social sign-in is what the provider vouches for;
    // otherwise only the fixed table of the settings (tests, local development).
    if (settings_.identity.enabled) verifier_ = std::make_unique<identity::ProviderVerifier>(settings_.identity);
    else verifier_ = std::make_unique<FixedSocialVerifier>(settings_.socialAccounts);
    service_ = std::make_unique<Service>(settings_, *storage_, registry_, *verifier_, &metrics_);
    probe_ = std::make_unique<ops::DatabaseProbe>(settings_.database, metrics_, logLine);
    ops_ = std::make_unique<ops::OpsEndpoints>(metrics_, *probe_);
    service_->addHttpRoute(*ops_);
    metrics_.addGauge("kelo_connections", "Open WebSocket connections.",
                      [this] { return static_cast<double>(service_->openConnections.load()); });
    metrics_.addGauge("kelo_draining", "1 while the server drains before it stops.",
                      [this] { return ops_->draining() ? 1.0 : 0.0; });
    if (settings_.identity.enabled) {
        identity_ = std::make_unique<identity::IdentityProvider>(settings_.identity, *storage_);
        service_->addHttpRoute(*identity_);
        logLine("identity provider: on, at /identity/ for app " + settings_.identity.appId);
    }
    collector_ = std::make_unique<collector::AnalyticsCollector>(*storage_, settings_.collector);
    service_->addHttpRoute(*collector_);
    if (isPostgresUrl(settings_.database))
        news_ = std::make_unique<SessionNewsListener>(
            settings_.database,
            [this](const SessionNews& news) { registry_.observe(news.playerId, news.generation, news.sessionTag); },
            [this] { recheckSessions(); }, logLine);
    if (settings_.tls.enabled()) {
        tls_ = std::make_unique<TlsCertificate>(settings_.tls.certificateFile, settings_.tls.keyFile);
        logLine("tls: on, with the certificate " + settings_.tls.certificateFile);
    } else if (settings_.tls.allowPlaintext) {
        logLine("tls: off (tls.allow_plaintext): tokens and player records cross the network in the clear");
    }
    listener_ = std::make_shared<Listener>(io_, endpointOf(settings_), *service_, sessions_, tls_.get());
}

Server::~Server() {
    news_.reset();
    probe_.reset();
    if (storage_) storage_->stop();
}

void Server::prepareDatabase() {
    if (settings_.database.rfind("sqlite:", 0) == 0) {
        const std::filesystem::path file = settings_.database.substr(7);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    }
    const std::unique_ptr<Database> db = openDatabase(settings_.database);
    upgradeSchema(*db);
    checkWritable(*db);
    Store store(*db, newId);
    db->begin();
    try {
        // Attempts are replayed on the level as it was: content stored before levels had
        // versions gets its first one now.
        ScoreStore(store).recordContentIfNone();
        const int seeded = settings_.contentFile.empty() ? 0 : seedContentIfEmpty(store, settings_.contentFile);
        db->commit();
        if (seeded) logLine("content: " + std::to_string(seeded) + " maps stored from the content file");
    } catch (...) {
        db->rollback();
        throw;
    }
}

// Sign-ins elsewhere may have gone unheard while the news connection was down: the database
// knows each signed-in player's newest generation.
void Server::recheckSessions() {
    for (const auto& [playerId, generation] : registry_.signedIn()) {
        // A structured binding cannot be captured portably before C++20, and the tasks need a copy
        // of their own that outlives this loop.
        const std::string player = playerId;
        storage_->submit(
            "player:" + player,
            [player](Store& store) {
                StorageOutcome outcome;
                outcome.answer = {{"generation", store.sessionGeneration(player)}};
                return outcome;
            },
            [this, player](std::optional<StorageOutcome> outcome) {
                // Without an outcome the player's session is left as it is. This check knows only
                // the generation, so the session tag is empty.
                if (outcome) registry_.observe(player, outcome->answer["generation"].get<std::int64_t>(), "");
            });
    }
}

std::string Server::listeningOn() const {
    const auto endpoint = listener_->boundEndpoint();
    // The brackets keep the address apart from the port: "[::1]:8787".
    const std::string host = endpoint.address().is_v6() ? "[" + endpoint.address().to_string() + "]"
                                                         : endpoint.address().to_string();
    return host + ":" + std::to_string(endpoint.port());
}

// The sessions are told to close only once the acceptor is closed: a session accepted in between
// would otherwise never hear of the stop and hold the exit up for the whole grace below.
void Server::stop() {
    logLine("draining: accepting no more connections; closing each once its answers are sent");
    ops_->startDraining();
    reloadSignal_.cancel();
    const auto drainEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(
                                                                  static_cast<long>(settings_.drainSeconds * 1000));
    listener_->stop([this, drainEnd] {
        sessions_.drainAll();
        waitForClosedSessions(drainEnd, [this] {
            if (sessions_.size() > 0)
                logLine("draining: " + std::to_string(sessions_.size()) + " connections still open; closing them");
            sessions_.shutDownAll();
            waitForClosedSessions(std::chrono::steady_clock::now() + std::chrono::seconds(2), [this] { io_.stop(); });
        });
    });
}

// Closing handshakes get a moment; a client that never answers is not waited for.
void Server::waitForClosedSessions(std::chrono::steady_clock::time_point deadline, std::function<void()> then) {
    if (sessions_.size() == 0 || std::chrono::steady_clock::now() >= deadline) {
        then();
        return;
    }
    stopTimer_.expires_after(std::chrono::milliseconds(20));
    stopTimer_.async_wait([this, deadline, then = std::move(then)](boost::system::error_code) mutable {
        waitForClosedSessions(deadline, std::move(then));
    });
}

// A renewed certificate is taken without a restart; a pair that does not load changes nothing.
void Server::awaitReload() {
    reloadSignal_.async_wait([this](boost::system::error_code error, int) {
        if (error) return;
        std::string whyNot;
        if (!tls_) logLine("SIGHUP: TLS is off, nothing to reload");
        else if (tls_->reload(whyNot)) logLine("tls: certificate reloaded from " + tls_->certificateFile());
        else logLine("tls: the new certificate is refused, the old one stays: " + whyNot);
        awaitReload();
    });
}

void Server::run() {
    listener_->run();
    awaitReload();
    signals_.async_wait([this](boost::system::error_code error, int) {
        if (!error) stop();
    });
    std::vector<std::thread> threads;
    for (int i = 1; i < settings_.threads; ++i) threads.emplace_back([this] { io_.run(); });
    io_.run();
    for (std::thread& thread : threads) thread.join();
    // Whatever storage still holds is applied and committed before the process ends.
    news_.reset();
    probe_.reset();
    storage_->stop();
    logLine("stopped");
}

}  // namespace keloserver
