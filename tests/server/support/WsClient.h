#pragma once
// A plain WebSocket client for the server's tests, with time-outs on everything, built on the
// same Beast as the server; of the server's code it shares only the HMAC, which CryptoTest holds
// to a vector made elsewhere. It answers the server's pings only while it reads, like any client
// that stopped reading.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace keloserver::testing {

class WsClient {
public:
    explicit WsClient(int port);
    ~WsClient();

    // The WebSocket upgrade; false when refused (httpStatus() then says how).
    bool connect(const std::string& path = "/ws");
    int httpStatus() const { return httpStatus_; }

    // Reads the challenge and answers it with the key and an HMAC made with the secret; returns
    // the server's handshake response.
    nlohmann::json handshake(const std::string& apiKey, const std::string& apiSecret);
    // connect() and a handshake with the test account; fails the test when either fails.
    bool open();

    void sendText(const std::string& text);
    void send(const nlohmann::json& frame) { sendText(frame.dump()); }
    // A binary frame, which the protocol has no use for.
    void sendBinary(const std::string& bytes);
    // The next text frame, or nothing when none came in time or the connection closed.
    std::optional<std::string> receiveText(double seconds = 10);
    nlohmann::json receive(double seconds = 10);

    // Sends the frame with a fresh requestId (unless it has one) and waits for the answer that
    // echoes it; pushed messages met on the way are kept in pushed.
    nlohmann::json request(nlohmann::json frame, double seconds = 10);
    // A device sign-in; returns the player id ("" on failure).
    std::string signIn(const std::string& deviceId);

    // Waits for the server to close; the close code, or 0 when it did not close in time.
    int waitForClose(double seconds = 10);
    bool closed() const { return closed_; }
    int closeCode() const { return closeCode_; }

    std::vector<nlohmann::json> pushed;

private:
    bool runUntil(const bool& done, double seconds);
    void startRead();
    void abandon(const bool& done);

    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    int port_;
    int httpStatus_ = 0;
    boost::beast::flat_buffer buffer_;
    bool reading_ = false;
    bool readDone_ = false;
    boost::beast::error_code readError_;
    bool closed_ = false;
    int closeCode_ = 0;
    int nextId_ = 0;
};

// An error object's single "what": {"amount": "WRONG_TYPE"} for example; null without error.
nlohmann::json errorOf(const nlohmann::json& answer);

// The test account's HMAC of a nonce.
std::string hmacOf(const std::string& secret, const std::string& nonce);

}  // namespace keloserver::testing
