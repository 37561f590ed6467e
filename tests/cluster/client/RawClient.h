#pragma once
// A WebSocket client that says exactly what it is told, request ids included: to send one
// request again, with its id, to another instance, as a client does whose connection broke
// before the answer came. Blocking, with a time-out on every step; throws std::runtime_error.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace clustertest {

class RawClient {
public:
    // Connects to the ws:// URL and passes the handshake with the key and secret.
    RawClient(const std::string& url, const std::string& apiKey, const std::string& apiSecret);
    ~RawClient();

    // Sends the frame and returns the answer that echoes its requestId (pushed messages on
    // the way are skipped).
    nlohmann::json request(const nlohmann::json& frame);

private:
    struct Socket;
    nlohmann::json receive();

    std::unique_ptr<Socket> socket_;
};

}  // namespace clustertest
