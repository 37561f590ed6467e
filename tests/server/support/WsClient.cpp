/*
 * Drives one WebSocket connection for a test, turning Beast's asynchronous calls into blocking
 * ones with a time limit. The upgrade, writes and reads each set a flag in their handler, and
 * runUntil turns the io_context until that flag is set or time is up. A test calls connect, then
 * handshake (or open for both), and only then sends and receives. At most one read is pending, and
 * a receive that times out leaves it pending. Once closed_ is set, sending and receiving no longer
 * touch the socket.
 */
#include "support/WsClient.h"

#include <chrono>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include "server/net/Crypto.h"
#include "support/ServerProcess.h"

namespace keloserver::testing {
namespace {
namespace beast = boost::beast;
namespace websocket = beast::websocket;
}  // namespace

std::string hmacOf(const std::string& secret, const std::string& nonce) {
    return crypto::hmacSha256Base64(secret, nonce);
}

// An answer that is no object, such as the null of a receive that timed out, counts as one without
// an error.
nlohmann::json errorOf(const nlohmann::json& answer) {
    if (!answer.is_object() || !answer.contains("error")) return nullptr;
    return answer["error"];
}

WsClient::WsClient(int port) : ws_(io_), port_(port) {}

WsClient::~WsClient() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

bool WsClient::runUntil(const bool& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    // A context that runs out of work stops, and a stopped one runs no handlers, so it is
    // restarted here and again inside the loop.
    io_.restart();
    while (!done && std::chrono::steady_clock::now() < deadline) {
        io_.run_one_until(deadline);
        if (io_.stopped()) io_.restart();
    }
    return done;
}

bool WsClient::connect(const std::string& path) {
    boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"),
                                            static_cast<unsigned short>(port_));
    beast::error_code error;
    beast::get_lowest_layer(ws_).socket().connect(endpoint, error);
    if (error) return false;
    beast::websocket::response_type response;
    bool done = false;
    // The handler writes to locals of this call, so on a time-out abandon must let it run before
    // connect returns.
    ws_.async_handshake(response, "127.0.0.1", path, [&](beast::error_code e) {
        error = e;
        done = true;
    });
    if (!runUntil(done, 10)) {
        abandon(done);
        return false;
    }
    httpStatus_ = static_cast<int>(response.result_int());
    if (error) return false;
    ws_.text(true);
    // A message goes as one frame, as browsers send it.
    ws_.auto_fragment(false);
    // Raises Beast's default limit to 64 MiB (67,108,864 bytes); a longer message ends the read
    // with an error.
    ws_.read_message_max(64 * 1024 * 1024);
    return true;
}

nlohmann::json WsClient::handshake(const std::string& apiKey, const std::string& apiSecret) {
    const nlohmann::json challenge = receive();
    // Without a challenge the nonce is empty, and the request is made with the HMAC of an empty
    // text.
    const std::string nonce = challenge.is_object() ? challenge.value("nonce", "") : "";
    send({{"@class", ".HandshakeRequest"}, {"apiKey", apiKey}, {"hmac", hmacOf(apiSecret, nonce)}});
    return receive();
}

bool WsClient::open() {
    if (!connect()) {
        ADD_FAILURE() << "no WebSocket on port " << port_ << " (HTTP " << httpStatus_ << ")";
        return false;
    }
    const nlohmann::json response = handshake(kTestApiKey, kTestApiSecret);
    if (!response.value("ok", false)) {
        ADD_FAILURE() << "handshake refused: " << response.dump();
        return false;
    }
    return true;
}

void WsClient::sendText(const std::string& text) {
    if (closed_) return;
    bool done = false;
    // The buffer only points at text, which must outlive the write. A write that ends in an error
    // also counts as done; sendText does not report it.
    ws_.async_write(boost::asio::buffer(text), [&](beast::error_code, std::size_t) { done = true; });
    if (!runUntil(done, 30)) abandon(done);
}

void WsClient::sendBinary(const std::string& bytes) {
    // The mode belongs to the stream, not to one message, so text mode is put back for later
    // sends.
    ws_.binary(true);
    sendText(bytes);
    ws_.text(true);
}

// An operation that did not finish in time: the socket goes, and the operation's handler runs
// before the flag it writes to leaves scope.
void WsClient::abandon(const bool& done) {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    runUntil(done, 10);
    closed_ = true;
    // -1 marks a connection that ended without a close code from the server.
    closeCode_ = -1;
}

void WsClient::startRead() {
    if (reading_ || closed_) return;
    reading_ = true;
    // The flag is a member, not a local, because the read can outlast the receiveText call that
    // began it.
    readDone_ = false;
    ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
        readError_ = error;
        readDone_ = true;
        reading_ = false;
    });
}

std::optional<std::string> WsClient::receiveText(double seconds) {
    if (closed_) return std::nullopt;
    startRead();
    if (!runUntil(readDone_, seconds)) return std::nullopt;
    readDone_ = false;
    if (readError_) {
        closed_ = true;
        // The server's close frame may be followed by a reset (it stops reading what the client
        // still sends); its code is what counts.
        closeCode_ = ws_.reason().code != websocket::close_code::none ? static_cast<int>(ws_.reason().code) : -1;
        return std::nullopt;
    }
    std::string text = beast::buffers_to_string(buffer_.data());
    // async_read appends to buffer_, so bytes left here would be joined to the next message.
    buffer_.consume(buffer_.size());
    return text;
}

nlohmann::json WsClient::receive(double seconds) {
    const std::optional<std::string> text = receiveText(seconds);
    if (!text) return nullptr;
    // Null means that no message came; text that is not JSON gives a discarded value instead, for
    // which is_null() is false.
    return nlohmann::json::parse(*text, nullptr, false);
}

nlohmann::json WsClient::request(nlohmann::json frame, double seconds) {
    // The first generated id is "t-1", the next "t-2"; an id the caller put in the frame is kept.
    if (!frame.contains("requestId")) frame["requestId"] = "t-" + std::to_string(++nextId_);
    const std::string id = frame["requestId"].is_string() ? frame["requestId"].get<std::string>() : "";
    send(frame);
    for (;;) {
        // The time limit starts anew for each message, so with 10 seconds and three pushed
        // messages before the answer the call can take nearly 40.
        nlohmann::json answer = receive(seconds);
        if (answer.is_null()) return answer;
        if (answer.value("requestId", "") == id) return answer;
        pushed.push_back(answer);
    }
}

std::string WsClient::signIn(const std::string& deviceId) {
    const nlohmann::json answer = request(
        {{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", deviceId}, {"deviceOS", "TEST"}});
    if (!answer.contains("userId") || !answer["userId"].is_string()) {
        ADD_FAILURE() << "device sign-in failed: " << answer.dump();
        return "";
    }
    return answer["userId"].get<std::string>();
}

int WsClient::waitForClose(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!closed_ && std::chrono::steady_clock::now() < deadline) {
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        // A close is noticed only by reading, so messages that arrive first are read and kept in
        // pushed. Each read gets just the time left, which keeps the whole wait within the limit.
        if (const auto text = receiveText(left)) pushed.push_back(nlohmann::json::parse(*text, nullptr, false));
    }
    return closed_ ? closeCode_ : 0;
}

}  // namespace keloserver::testing
