// The written forms of analytics hits: the measurement protocol's form-encoded hit, the batch
// bodies it travels in, and the JSON line of the local log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "AnalyticsTestSupport.h"
#include "sdk/desktop/analytics/AnalyticsHit.h"
#include "sdk/desktop/analytics/ClientId.h"
#include "sdk/desktop/analytics/HttpPost.h"

namespace {
using sdk::analytics::Hit;

TEST(AnalyticsWireTest, EachHitKindHasItsProtocolForm) {
    struct Case {
        Hit hit;
        const char* wire;
    };
    const Case cases[] = {
        {Hit::screenView("HOME_SCREEN", 0), "v=1&tid=UA-1&cid=c-1&t=screenview&cd=HOME_SCREEN"},
        {Hit::event("GAME_EVENT", "LevelSuccess", "3_12", 2, 0),
         "v=1&tid=UA-1&cid=c-1&t=event&ec=GAME_EVENT&ea=LevelSuccess&el=3_12&ev=2"},
        // The empty label is optional and left out; a value of 0 is still a value.
        {Hit::event("LIVE_EVENT", "Lives_Finished", "", 0, 0),
         "v=1&tid=UA-1&cid=c-1&t=event&ec=LIVE_EVENT&ea=Lives_Finished&ev=0"},
        // The protocol takes no negative value.
        {Hit::event("E", "A", "L", -1, 0), "v=1&tid=UA-1&cid=c-1&t=event&ec=E&ea=A&el=L"},
        {Hit::event("E", "A", "a b&c=d/\xC3\xA9+%~", 1, 0),
         "v=1&tid=UA-1&cid=c-1&t=event&ec=E&ea=A&el=a%20b%26c%3Dd%2F%C3%A9%2B%25~&ev=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(sdk::analytics::wireForm(c.hit, "UA-1", "c-1"), c.wire);
}

TEST(AnalyticsWireTest, BatchesHoldAtMostTwentyHitsAndSixteenKilobytes) {
    std::vector<std::string> small;
    for (int i = 0; i < 45; ++i) small.push_back("h" + std::to_string(i));
    const auto byCount = sdk::analytics::batchesOf(small);
    ASSERT_EQ(byCount.size(), 3u);
    EXPECT_EQ(byCount[0].hits, 20u);
    EXPECT_EQ(byCount[2].hits, 5u);
    EXPECT_EQ(analyticstest::splitLines(byCount[0].body).front(), "h0");
    EXPECT_EQ(analyticstest::splitLines(byCount[2].body),
              (std::vector<std::string>{"h40", "h41", "h42", "h43", "h44"}));

    // Two 8000-byte hits and their newline fit in 16 KiB; a third does not.
    const std::vector<std::string> large(3, std::string(8000, 'x'));
    const auto bySize = sdk::analytics::batchesOf(large);
    ASSERT_EQ(bySize.size(), 2u);
    EXPECT_EQ(bySize[0].hits, 2u);
    EXPECT_EQ(bySize[0].body.size(), 16001u);
    EXPECT_EQ(bySize[1].hits, 1u);
    EXPECT_TRUE(sdk::analytics::batchesOf({}).empty());
}

TEST(AnalyticsWireTest, LogLinesAreJsonWithTheTimeInUtc) {
    const auto event = nlohmann::json::parse(
        sdk::analytics::jsonLine(Hit::event("GAME_EVENT", "Level_Begin", "1_1", 0, 1714564800250)));
    EXPECT_EQ(event, nlohmann::json({{"action", "Level_Begin"},
                                     {"category", "GAME_EVENT"},
                                     {"label", "1_1"},
                                     {"time", "2024-05-01T12:00:00.250Z"},
                                     {"type", "event"},
                                     {"value", 0}}));
    const auto screen = nlohmann::json::parse(sdk::analytics::jsonLine(Hit::screenView("GAME_SCREEN", 0)));
    EXPECT_EQ(screen, nlohmann::json(
                          {{"screen", "GAME_SCREEN"}, {"time", "1970-01-01T00:00:00.000Z"}, {"type", "screenview"}}));
    // A byte that is not UTF-8 is replaced rather than ending the line (or the program).
    const std::string broken = sdk::analytics::jsonLine(Hit::screenView("bad\xFF", 0));
    EXPECT_TRUE(nlohmann::json::accept(broken)) << broken;
}

TEST(AnalyticsWireTest, ClientIdsAreRandomVersionFourUuids) {
    const std::string first = sdk::analytics::randomClientId();
    EXPECT_TRUE(
        std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    EXPECT_NE(first, sdk::analytics::randomClientId());
    for (const char* bad :
         {"", "not-an-id", "0123456789abcdef0123456789abcdef0123", "0123456Z-89ab-4def-8123-456789abcdef"}) {
        EXPECT_FALSE(sdk::analytics::isClientId(bad)) << bad;
    }
}

TEST(AnalyticsWireTest, OnlyHttpAndHttpsUrlsWithAHostAreTaken) {
    struct Good {
        const char* url;
        const char* host;
        int port;
        const char* hostHeader;
        const char* path;
        bool secure;
    };
    const Good good[] = {
        {"http://127.0.0.1:8080/batch", "127.0.0.1", 8080, "127.0.0.1:8080", "/batch", false},
        {"http://collector.test", "collector.test", 80, "collector.test", "/", false},
        {"HTTP://collector.test/b?x=1#part", "collector.test", 80, "collector.test", "/b?x=1", false},
        {"http://collector.test?x", "collector.test", 80, "collector.test", "/?x", false},
        {"http://[::1]:9000/c", "::1", 9000, "[::1]:9000", "/c", false},
        {"https://collector.test/batch", "collector.test", 443, "collector.test", "/batch", true},
        {"HTTPS://[::1]:8443", "::1", 8443, "[::1]:8443", "/", true},
    };
    for (const Good& g : good) {
        std::string whyNot;
        const auto url = sdk::analytics::parseHttpUrl(g.url, whyNot);
        ASSERT_TRUE(url) << g.url << ": " << whyNot;
        EXPECT_EQ(url->host, g.host) << g.url;
        EXPECT_EQ(url->port, g.port) << g.url;
        EXPECT_EQ(url->hostHeader, g.hostHeader) << g.url;
        EXPECT_EQ(url->path, g.path) << g.url;
        EXPECT_EQ(url->secure, g.secure) << g.url;
    }
    struct Bad {
        const char* url;
        const char* reason;
    };
    const Bad bad[] = {
        {"wss://collector.test/batch", "does not begin with http:// or https://"},
        {"ftp://collector.test/", "does not begin with http://"},
        {"collector.test/batch", "does not begin with http://"},
        {"http://user:secret@collector.test/", "credentials"},
        {"http:///batch", "no host"},
        {"http://collector.test:99999/", "no host and port"},
    };
    for (const Bad& b : bad) {
        std::string whyNot;
        EXPECT_FALSE(sdk::analytics::parseHttpUrl(b.url, whyNot)) << b.url;
        EXPECT_NE(whyNot.find(b.reason), std::string::npos) << b.url << ": " << whyNot;
    }
}

}  // namespace
