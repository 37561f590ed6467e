// The desktop analytics: batching by dispatch period on the engine clock, what goes to the
// endpoint and what to the local log, and how failures are kept or dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "engine/headless/Runtime.h"
#include "sdk/desktop/analytics/ClientId.h"
#include "sdk/desktop/analytics/DesktopAnalytics.h"
#include "widgets/AppConstants.h"

namespace {
using analyticstest::FakeEndpoint;
using analyticstest::linesOf;
using analyticstest::splitLines;
using sdk::analytics::HttpResult;

constexpr const char* kEndpoint = "http://collector.test:8788/batch";
constexpr const char* kTracker = "UA-12345678-9";

class DesktopAnalyticsTest : public ::testing::Test {
protected:
    engine::headless::Runtime runtime{kDesignSize};
    std::string dir = analyticstest::scratchDirectory();
    FakeEndpoint endpoint;
    std::unique_ptr<sdk::DesktopAnalytics> analytics;

    void make(const std::string& url, std::size_t logLimit = sdk::analytics::FileSink::kDefaultLimit) {
        analytics = std::make_unique<sdk::DesktopAnalytics>(
            sdk::DesktopAnalytics::Options{dir, url, logLimit, endpoint.poster(), ""});
    }
    void SetUp() override { make(kEndpoint); }
    // Frames of half a second: the dispatch timer keeps its own exact time whatever the frames.
    void stepAndSettle(double seconds) {
        runtime.step(seconds, 0.5);
        analytics->waitUntilIdle();
    }
    std::string clientId() const { return linesOf(dir + sdk::analytics::kClientIdFileName).at(0); }
    std::string hit(const std::string& rest) const {
        return std::string("v=1&tid=") + kTracker + "&cid=" + clientId() + "&" + rest;
    }
    std::vector<std::string> logLines() const { return linesOf(dir + "analytics.log"); }
};

TEST_F(DesktopAnalyticsTest, HitsOfOneDispatchPeriodGoOutTogetherInTheOrderLogged) {
    analytics->start(30, kTracker);
    analytics->logScreen("HOME_SCREEN");
    analytics->logEvent("GAME_EVENT", "Level_Begin", "2_7", 0);
    stepAndSettle(29.5);
    EXPECT_TRUE(endpoint.bodies.empty()) << "nothing before the period ends";
    analytics->logEvent("GAME_EVENT", "LevelSuccess", "2_7", 3);
    stepAndSettle(1.0);
    ASSERT_EQ(endpoint.bodies.size(), 1u);
    EXPECT_EQ(endpoint.paths[0], "/batch");
    EXPECT_EQ(splitLines(endpoint.bodies[0]),
              (std::vector<std::string>{hit("t=screenview&cd=HOME_SCREEN"),
                                        hit("t=event&ec=GAME_EVENT&ea=Level_Begin&el=2_7&ev=0"),
                                        hit("t=event&ec=GAME_EVENT&ea=LevelSuccess&el=2_7&ev=3")}));

    stepAndSettle(30);
    EXPECT_EQ(endpoint.bodies.size(), 1u) << "a period with nothing logged sends nothing";
    analytics->logScreen("GAME_SCREEN");
    stepAndSettle(30);
    ASSERT_EQ(endpoint.bodies.size(), 2u);
    EXPECT_EQ(endpoint.bodies[1], hit("t=screenview&cd=GAME_SCREEN"));
}

TEST_F(DesktopAnalyticsTest, NothingIsDispatchedBeforeTheSessionStarts) {
    analytics->logScreen("HOME_SCREEN");
    stepAndSettle(120);
    EXPECT_TRUE(endpoint.bodies.empty());
    EXPECT_TRUE(logLines().empty());
    analytics->start(30, kTracker);
    stepAndSettle(30);
    ASSERT_EQ(endpoint.bodies.size(), 1u);
    EXPECT_EQ(endpoint.bodies[0], hit("t=screenview&cd=HOME_SCREEN"));
}

TEST_F(DesktopAnalyticsTest, TheLocalLogHasEveryHitAsAJsonLine) {
    analytics->start(30, kTracker);
    analytics->logScreen("ENTRANCE_SCREEN");
    analytics->logEvent("BUTTON_EVENT", "GUEST_LOGIN", "ENTRANCE", 0);
    stepAndSettle(30);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    const auto screen = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(screen["type"], "screenview");
    EXPECT_EQ(screen["screen"], "ENTRANCE_SCREEN");
    const auto event = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(event["action"], "GUEST_LOGIN");
    EXPECT_EQ(event["label"], "ENTRANCE");
}

TEST_F(DesktopAnalyticsTest, WithoutAnEndpointOrWithAnUnsupportedOneOnlyTheLogIsWritten) {
    struct Case {
        const char* url;
        const char* logged;  // "" for nothing
    };
    const Case cases[] = {
        {"", ""},
        {"wss://collector.test/batch?api_secret=s3cret", "does not begin with http:// or https://"},
        {"collector.test/batch?api_secret=s3cret", "does not begin with http://"},
    };
    for (const Case& c : cases) {
        engine::headless::LogRecorder log;
        analytics.reset();
        std::filesystem::remove(dir + "analytics.log");
        make(c.url);
        analytics->start(30, kTracker);
        analytics->logScreen("HOME_SCREEN");
        stepAndSettle(30);
        EXPECT_TRUE(endpoint.bodies.empty()) << c.url;
        EXPECT_EQ(logLines().size(), 1u) << c.url;
        EXPECT_EQ(log.contains("ANALYTICS"), *c.logged != '\0') << c.url;
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.url;
        }
        EXPECT_FALSE(log.contains("s3cret")) << "the endpoint may carry a key: it is never logged";
    }
}

TEST_F(DesktopAnalyticsTest, WithoutATrackingIdNothingIsSent) {
    engine::headless::LogRecorder log;
    analytics->start(30, "");
    analytics->logScreen("HOME_SCREEN");
    stepAndSettle(30);
    EXPECT_TRUE(endpoint.bodies.empty());
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(log.contains("no tracking id"));
}

TEST_F(DesktopAnalyticsTest, UnsentHitsGoWithTheNextDispatchButRefusedOnesAreDropped) {
    engine::headless::LogRecorder log;
    endpoint.answers = {HttpResult{503, ""}, HttpResult{0, "no connection"}, HttpResult{204, ""}, HttpResult{400, ""}};
    analytics->start(30, kTracker);
    const auto dispatchOne = [&](const std::string& screen) {
        analytics->logScreen(screen);
        stepAndSettle(30);
        return splitLines(endpoint.bodies.back());
    };
    EXPECT_EQ(dispatchOne("A").size(), 1u);  // 503
    EXPECT_EQ(dispatchOne("B").size(), 2u);  // no connection
    EXPECT_EQ(dispatchOne("C"),
              (std::vector<std::string>{hit("t=screenview&cd=A"), hit("t=screenview&cd=B"), hit("t=screenview&cd=C")}));
    EXPECT_EQ(dispatchOne("D").size(), 1u);  // 400: dropped
    EXPECT_EQ(dispatchOne("E"), (std::vector<std::string>{hit("t=screenview&cd=E")}));
    EXPECT_EQ(logLines().size(), 5u) << "the local log has each hit once, sent or not";

    size_t failures = 0;
    for (const auto& line : log.lines()) failures += line.find("wait for the next dispatch") != std::string::npos;
    EXPECT_EQ(failures, 1u) << "a failure is logged when it starts, not at every dispatch";
    EXPECT_TRUE(log.contains("sending works again"));
    EXPECT_TRUE(log.contains("refused a batch (400)"));
}

TEST_F(DesktopAnalyticsTest, AtMostAThousandHitsWaitForTheFirstDispatch) {
    for (int i = 0; i < 1001; ++i) analytics->logEvent("E", "A", std::to_string(i), 1);
    analytics->start(30, kTracker);
    stepAndSettle(30);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(nlohmann::json::parse(lines.front())["label"], "1") << "the oldest is dropped";
    EXPECT_EQ(endpoint.bodies.size(), 50u) << "sent twenty to a batch";
}

TEST_F(DesktopAnalyticsTest, WhatWaitsIsWrittenAndSentWhenTheServiceEnds) {
    analytics->start(30, kTracker);
    analytics->logScreen("HOME_SCREEN");
    analytics.reset();
    EXPECT_EQ(endpoint.bodies.size(), 1u);
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(DesktopAnalyticsTest, TheLocalLogIsRotatedBeforeItPassesItsLimit) {
    make(kEndpoint, 400);
    analytics->start(1, kTracker);
    for (int i = 0; i < 12; ++i) {
        analytics->logEvent("GAME_EVENT", "ShapeCollected", std::to_string(i), 1);
        stepAndSettle(1);
    }
    const std::string current = dir + "analytics.log", rotated = current + ".1";
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(std::filesystem::file_size(current), 400u);
    EXPECT_LE(std::filesystem::file_size(rotated), 400u);
    // The newest lines are kept, in order, across the two files.
    auto lines = linesOf(rotated);
    const auto newest = linesOf(current);
    lines.insert(lines.end(), newest.begin(), newest.end());
    EXPECT_EQ(nlohmann::json::parse(lines.back())["label"], "11");
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(std::stoi(nlohmann::json::parse(lines[i])["label"].get<std::string>()),
                  std::stoi(nlohmann::json::parse(lines[i - 1])["label"].get<std::string>()) + 1);
    }
}

TEST_F(DesktopAnalyticsTest, AnUnwritableLogIsReportedOnceAndSendingGoesOn) {
    engine::headless::LogRecorder log;
    std::filesystem::create_directory(dir + "analytics.log");  // a folder where the file should be
    analytics->start(30, kTracker);
    for (int i = 0; i < 2; ++i) {
        analytics->logScreen("HOME_SCREEN");
        stepAndSettle(30);
    }
    EXPECT_EQ(endpoint.bodies.size(), 2u);
    size_t reports = 0;
    for (const auto& line : log.lines()) reports += line.find("analytics.log") != std::string::npos;
    EXPECT_EQ(reports, 1u);
}

TEST_F(DesktopAnalyticsTest, TheClientIdIsKeptAcrossSessionsAndABrokenOneIsReplaced) {
    analytics->start(30, kTracker);
    analytics->logScreen("HOME_SCREEN");
    stepAndSettle(30);
    const std::string first = clientId();
    EXPECT_TRUE(sdk::analytics::isClientId(first));
    EXPECT_EQ(sdk::analytics::loadOrCreateClientId(dir), first);

    std::ofstream(dir + sdk::analytics::kClientIdFileName) << "garbage\n";
    engine::headless::LogRecorder log;
    const std::string second = sdk::analytics::loadOrCreateClientId(dir);
    EXPECT_TRUE(sdk::analytics::isClientId(second));
    EXPECT_NE(second, first);
    EXPECT_EQ(clientId(), second);
    EXPECT_TRUE(log.contains("holds no client id"));
}

}  // namespace
