#pragma once
// The whole server process: the database brought up to date, the storage workers, the news of
// sign-ins on other instances, the TLS certificate, the listener and the network threads.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "server/config/Settings.h"
#include "server/collector/AnalyticsCollector.h"
#include "server/identity/IdentityProvider.h"
#include "server/net/Listener.h"
#include "server/ops/DatabaseProbe.h"
#include "server/ops/Metrics.h"
#include "server/ops/OpsEndpoints.h"
#include "server/service/Service.h"
#include "server/storage/SessionNewsListener.h"

namespace keloserver {

class Server {
public:
    // Opens and upgrades the database, fills empty content from the content file, and binds;
    // throws std::exception with a message a person can act on.
    explicit Server(ServerSettings settings);
    ~Server();

    // "HOST:PORT" as bound.
    std::string listeningOn() const;
    // Serves until SIGINT or SIGTERM, then drains: /readyz turns 503, no connection is accepted,
    // every connection gets the answers still in flight and is closed with 1012 (within
    // drain_seconds; whatever is left then is closed with 1001), and it returns once the storage
    // has applied what it was given. SIGHUP reads the TLS certificate and key again.
    void run();

private:
    void prepareDatabase();
    void recheckSessions();
    void awaitReload();
    void stop();
    void waitForClosedSessions(std::chrono::steady_clock::time_point deadline, std::function<void()> then);

    ServerSettings settings_;
    ops::Metrics metrics_;
    SessionRegistry registry_;
    std::unique_ptr<SocialVerifier> verifier_;
    ConnectionSet sessions_;
    boost::asio::io_context io_;
    std::unique_ptr<StoragePool> storage_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<identity::IdentityProvider> identity_;
    std::unique_ptr<collector::AnalyticsCollector> collector_;
    std::unique_ptr<SessionNewsListener> news_;
    std::unique_ptr<ops::DatabaseProbe> probe_;
    std::unique_ptr<ops::OpsEndpoints> ops_;
    std::unique_ptr<TlsCertificate> tls_;
    std::shared_ptr<Listener> listener_;
    boost::asio::signal_set signals_;
    boost::asio::signal_set reloadSignal_;
    boost::asio::steady_timer stopTimer_;
};

}  // namespace keloserver
