// The backend's WebSocket transport under churn against the real server program, plain and over
// TLS: a few
// transports at once open, send, close, reopen and are destroyed at random, while the server
// ends connections of its own accord (a frame before the handshake, more connections than it
// takes). Frames large enough to be written in many pieces keep writes in flight whenever a
// connection ends. What the transport reports must keep its contract throughout; a write that
// outlives its connection must not touch what the connection freed (the sanitizer builds see it).
// Bounded in operations and in time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/Handshake.h"
#include "protocol/Messages.h"
#include "sdk/desktop/backend/WebSocketTransport.h"
#include "sdk/websocket/HandshakeHmac.h"
#include "support/ServerProcess.h"
#include "support/TestCertificates.h"

namespace {
using nlohmann::json;
using sdk::backend::Transport;
using sdk::backend::WebSocketTransport;
using Clock = std::chrono::steady_clock;
using Kind = Transport::Event::Kind;

constexpr int kTransports = 3;
constexpr int kStepsEach = 1000;
// Well past what the steps take in the slowest (ThreadSanitizer) build; the run ends there
// rather than fail a slow machine.
constexpr std::chrono::seconds kTimeLimit{40};
constexpr std::size_t kMaxFrameBytes = 1 << 20;

// What happened over the whole run, for the checks that the run was not idle.
struct Tally {
    int opened = 0;
    int texts = 0;
    int closedByServer = 0;
    int destroyed = 0;
};

// One transport's events, checked against the contract as they come: every open() is answered
// by one CLOSED, in order; an OPENED at most once before it, TEXT only after an OPENED, nothing
// between a CLOSED and the next open().
class ContractCheck {
public:
    void opening() { ++awaitingClose_; }

    // The challenge's nonce when this event carried one.
    std::string take(const Transport::Event& event, Tally& tally) {
        switch (event.kind) {
        case Kind::OPENED:
            EXPECT_GT(awaitingClose_, 0) << "OPENED without an open()";
            EXPECT_FALSE(open_) << "a second OPENED before the CLOSED";
            open_ = true;
            ++tally.opened;
            return "";
        case Kind::TEXT: {
            EXPECT_TRUE(open_) << "a frame outside an open connection";
            ++tally.texts;
            const json frame = json::parse(event.text, nullptr, false);
            if (frame.is_object() && frame.value(protocol::kClass, "") == protocol::handshake::kChallenge)
                return frame.value(protocol::handshake::kNonce, "");
            return "";
        }
        case Kind::CLOSED:
            EXPECT_GT(awaitingClose_, 0) << "a CLOSED without an open(): " << event.text;
            --awaitingClose_;
            open_ = false;
            if (event.text.rfind("closed by the server", 0) == 0) ++tally.closedByServer;
            return "";
        }
        return "";
    }

    int awaitingClose() const { return awaitingClose_; }
    bool isOpen() const { return open_; }

private:
    int awaitingClose_ = 0;
    bool open_ = false;
};

class Churner {
public:
    // A patient churner waits, after half its opens, until the connection is open or ended: a TLS
    // connection takes some milliseconds to open, longer than the churn's steps leave it alone.
    Churner(std::string url, std::string caFile, unsigned seed, bool patient)
        : url_(std::move(url)), caFile_(std::move(caFile)), random_(seed), patient_(patient) {
        renew();
    }

    void run(Clock::time_point deadline, Tally& tally) {
        for (int step = 0; step < kStepsEach && Clock::now() < deadline; ++step) {
            const int roll = pick(0, 99);
            if (roll < 25) {
                check_.opening();
                transport_->open(url_);
                if (patient_ && pick(0, 1) == 0) awaitOpenOrEnd(tally);
            } else if (roll < 65) {
                for (int frames = pick(1, 4); frames > 0; --frames) transport_->send(randomFrame());
            } else if (roll < 80) {
                transport_->close();
            } else if (roll < 90) {
                // Destroyed with whatever is in flight; its events go with it.
                ++tally.destroyed;
                renew();
            } else {
                drain(tally);
            }
            drain(tally);
            std::this_thread::sleep_for(std::chrono::microseconds(pick(0, 3000)));
        }
        // The last one closes, and every open() it was given is answered.
        transport_->close();
        const auto settle = Clock::now() + std::chrono::seconds(20);
        while (check_.awaitingClose() > 0 && Clock::now() < settle) {
            drain(tally);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(check_.awaitingClose(), 0) << "open() calls never answered by a CLOSED";
        transport_.reset();
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void awaitOpenOrEnd(Tally& tally) {
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        while (!check_.isOpen() && check_.awaitingClose() > 0 && Clock::now() < until) {
            drain(tally);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void renew() {
        transport_.reset();
        transport_ = std::make_unique<WebSocketTransport>(kMaxFrameBytes, caFile_);
        check_ = ContractCheck();
    }

    void drain(Tally& tally) {
        for (const Transport::Event& event : transport_->takeEvents()) {
            const std::string nonce = check_.take(event, tally);
            // Half the time the handshake is answered, and the connection lives on; otherwise
            // the next frame is refused and the server closes.
            if (!nonce.empty() && pick(0, 1) == 0)
                transport_->send(json{{protocol::kClass, protocol::handshake::kRequest},
                                      {protocol::handshake::kApiKey, keloserver::testing::kTestApiKey},
                                      {protocol::handshake::kHmac,
                                       sdk::backend::handshakeHmac(keloserver::testing::kTestApiSecret, nonce)}}
                                     .dump());
        }
    }

    // A request the server answers with an error, padded to a size that takes Beast many
    // writes of its frame buffer.
    std::string randomFrame() {
        return json{{protocol::kClass, ".LogEventRequest"},
                    {protocol::kRequestId, "churn-" + std::to_string(pick(0, 1 << 30))},
                    {"padding", std::string(static_cast<std::size_t>(pick(0, 120000)), 'p')}}
            .dump();
    }

    std::string url_;
    std::string caFile_;
    std::mt19937 random_;
    bool patient_ = false;
    std::unique_ptr<WebSocketTransport> transport_;
    ContractCheck check_;
};

// Over ws:// and over wss:// (where a transport may also go away in the middle of its TLS
// handshake).
class WebSocketTransportChurn : public ::testing::TestWithParam<bool> {};

TEST_P(WebSocketTransportChurn, OpensSendsClosesAndGoesAwayAtRandomAgainstTheRealServer) {
    const bool secure = GetParam();
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("kelo-transport-churn-" + std::to_string(getpid()) + (secure ? "-tls" : "")))
                                   .string();
    std::filesystem::create_directories(folder);
    json settings = keloserver::testing::baseSettings("sqlite:" + folder + "/server.db", folder);
    // Fewer connections than transports: the server refuses some right after they open (1013).
    settings["limits"] = {{"max_connections", kTransports - 1}};
    std::unique_ptr<keloserver::testing::TestCertificates> certificates;
    if (secure) {
        certificates = std::make_unique<keloserver::testing::TestCertificates>(folder + "/ca");
        settings["tls"] = {{"certificate_file", certificates->good.certificate}, {"key_file", certificates->good.key}};
    }
    keloserver::testing::ServerProcess server(settings, folder);
    ASSERT_TRUE(server.start());
    const std::string url = (secure ? "wss://localhost:" : "ws://127.0.0.1:") + std::to_string(server.port()) + "/ws";
    const std::string caFile = certificates ? certificates->caFile : "";

    const auto deadline = Clock::now() + kTimeLimit;
    std::vector<Tally> tallies(kTransports);
    std::vector<std::thread> threads;
    for (int i = 0; i < kTransports; ++i)
        threads.emplace_back(
            [&, i] { Churner(url, caFile, 1000 + static_cast<unsigned>(i), secure).run(deadline, tallies[i]); });
    for (std::thread& thread : threads) thread.join();

    Tally total;
    for (const Tally& tally : tallies) {
        total.opened += tally.opened;
        total.texts += tally.texts;
        total.closedByServer += tally.closedByServer;
        total.destroyed += tally.destroyed;
    }
    // The churn reached what it is for: open connections that heard the server, the server
    // ending some of them, transports destroyed on the way.
    EXPECT_GT(total.opened, 0);
    EXPECT_GT(total.texts, 0);
    // Over TLS a connection's few milliseconds are mostly its handshakes: the transport's own
    // steps end it before the server does (TlsClientTest sees the server's close over TLS).
    if (!secure) EXPECT_GT(total.closedByServer, 0);
    EXPECT_GT(total.destroyed, 0);
    EXPECT_EQ(server.stop(), 0) << server.log();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(, WebSocketTransportChurn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

}  // namespace
