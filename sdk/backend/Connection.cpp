/*
 * Makes backend connections through a replaceable factory and falls back to an offline connection
 * that sends nothing.
 */
#include "sdk/backend/Connection.h"

#include "sdk/backend/QueuedConnection.h"

namespace sdk::backend {
namespace {
// Never reaches the service: never available, and every request times out.
class OfflineConnection final : public QueuedConnection {
public:
    std::string getDeviceId() const override { return ""; }
    std::string getDeviceOS() const override { return ""; }

private:
    void transmit(const Request&, const std::string&, int, bool, bool) override {}
};

ConnectionFactory& currentFactory() {
    // Living inside the function, the factory is constructed on first use, even if that happens
    // during static initialisation elsewhere.
    static ConnectionFactory factory;
    return factory;
}
}  // namespace

std::unique_ptr<Connection> createConnection(const Platform& platform) {
    if (const ConnectionFactory& factory = currentFactory()) {
        // A factory that returns null also leads to the offline connection, so callers never
        // receive null.
        if (std::unique_ptr<Connection> connection = factory(platform)) return connection;
    }
    return std::make_unique<OfflineConnection>();
}

void setConnectionFactory(ConnectionFactory factory) { currentFactory() = std::move(factory); }

}  // namespace sdk::backend
