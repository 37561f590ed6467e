/*
 * Drives one WebSocket client through chained asynchronous steps, where each completion handler
 * starts the next. Incoming frames pass through buffer_ and outgoing text through outgoing_, while
 * done_ holds the callback of the operation under way. These are single slots, so signIn() must
 * finish before the first report(), and each report() before the next. A failed connect,
 * handshake, read or write ends in fail(), which reports false through the same callback.
 */
#include "LoadClient.h"

#include <nlohmann/json.hpp>

#include "protocol/Handshake.h"
#include "protocol/Messages.h"
#include "server/net/Crypto.h"

namespace serverload {
namespace {
namespace beast = boost::beast;

// Malformed JSON parses to a discarded value instead of throwing, so it fails the object test. An
// error key holding null still counts as success.
bool answeredWithoutError(const std::string& text) {
    const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    return answer.is_object() && answer.contains(protocol::kRequestId) &&
           (!answer.contains(protocol::kError) || answer[protocol::kError].is_null());
}
}  // namespace

// The account is kept by reference and must outlive the client.
LoadClient::LoadClient(boost::asio::io_context& io, boost::asio::ip::tcp::endpoint server, const Account& account,
                       std::string deviceId)
    : io_(io), ws_(io), server_(server), account_(account), deviceId_(std::move(deviceId)) {}

void LoadClient::fail() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    // Moved to a local first, because the callback may call report() at once, which stores a new
    // done_.
    if (Done done = std::move(done_)) done(false);
}

std::string LoadClient::lastFrame() {
    std::string text = beast::buffers_to_string(buffer_.data());
    // async_read appends to the buffer, so an unconsumed frame would run into the next one.
    buffer_.consume(buffer_.size());
    return text;
}

void LoadClient::readThen(std::function<void()> next) {
    // Capturing self keeps the client alive while the operation is pending; it must therefore be
    // owned by a shared_ptr.
    ws_.async_read(buffer_, [self = shared_from_this(), next = std::move(next)](beast::error_code error, std::size_t) {
        if (error) return self->fail();
        next();
    });
}

void LoadClient::writeThen(std::string text, std::function<void()> next) {
    // async_write only refers to the bytes, so they stay in a member until it completes.
    outgoing_ = std::move(text);
    ws_.async_write(boost::asio::buffer(outgoing_),
                    [self = shared_from_this(), next = std::move(next)](beast::error_code error, std::size_t) {
                        if (error) return self->fail();
                        next();
                    });
}

void LoadClient::signIn(Done done) {
    done_ = std::move(done);
    auto self = shared_from_this();
    beast::get_lowest_layer(ws_).async_connect(server_, [self](beast::error_code error) {
        if (error) return self->fail();
        // Without this, Nagle's algorithm could hold back small frames and inflate the measured
        // latency.
        beast::get_lowest_layer(self->ws_).socket().set_option(boost::asio::ip::tcp::no_delay(true));
        self->ws_.async_handshake("127.0.0.1", protocol::kEndpointPath, [self](beast::error_code error) {
            if (error) return self->fail();
            self->ws_.text(true);
            // The server speaks first: its nonce is signed with the account's secret, and only the
            // key and signature go back.
            self->readThen([self] {
                const nlohmann::json challenge = nlohmann::json::parse(self->lastFrame(), nullptr, false);
                const std::string nonce = protocol::handshake::nonceOf(challenge);
                const std::string request =
                    protocol::handshake::request(self->account_.apiKey, keloserver::crypto::hmacSha256Base64(self->account_.apiSecret, nonce))
                        .dump();
                self->writeThen(request, [self] {
                    self->readThen([self] {
                        if (!protocol::handshake::isAccepted(nlohmann::json::parse(self->lastFrame(), nullptr, false)))
                            return self->fail();
                        const nlohmann::json signIn = {{protocol::kClass, protocol::kDeviceAuthenticationRequest},
                                                       {protocol::field::kDeviceId, self->deviceId_},
                                                       {protocol::field::kDeviceOS, "LOAD"},
                                                       {protocol::kRequestId, self->deviceId_ + "-0"}};
                        self->writeThen(signIn.dump(), [self] {
                            self->readThen([self] {
                                const bool ok = answeredWithoutError(self->lastFrame());
                                if (Done done = std::move(self->done_)) done(ok);
                            });
                        });
                    });
                });
            });
        });
    });
}

void LoadClient::report(Done done) {
    done_ = std::move(done);
    // Counted up before use, so the first report is level 1 with a request id ending in "-1"; "-0"
    // belongs to the sign-in.
    ++reports_;
    const nlohmann::json entry = {{"earnedGems", 3}, {"isSynced", false}, {"levelId", reports_},
                                  {"mapId", 1},      {"score", 1000},     {"stars", 3}};
    const nlohmann::json request = {{protocol::kClass, protocol::kLogEventRequest},
                                    {protocol::kEventKey, protocol::event::kUpdatePlayerLevelData},
                                    {protocol::field::kLevelDataList, {entry.dump()}},
                                    {protocol::kRequestId, deviceId_ + "-" + std::to_string(reports_)}};
    auto self = shared_from_this();
    writeThen(request.dump(), [self] {
        self->readThen([self] {
            const bool ok = answeredWithoutError(self->lastFrame());
            if (Done done = std::move(self->done_)) done(ok);
        });
    });
}

void LoadClient::close(std::function<void()> done) {
    // The callback runs even if the closing handshake fails, so a waiting caller is always
    // released.
    ws_.async_close(beast::websocket::close_code::normal,
                    [self = shared_from_this(), done = std::move(done)](beast::error_code) { done(); });
}

}  // namespace serverload
