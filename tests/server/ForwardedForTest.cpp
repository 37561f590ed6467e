// The client's address behind a balancer: believed only from a trusted one.
#include <gtest/gtest.h>

#include "server/net/ForwardedFor.h"

namespace keloserver {
namespace {

TEST(ForwardedFor, OnlyATrustedBalancerNamesTheClientAndOnlyByItsOwnEntry) {
    const std::set<std::string> trusted = {"10.0.0.10", "::1"};
    struct Case {
        const char* peer;
        std::vector<std::string_view> headers;
        const char* client;
    } cases[] = {
        {"10.0.0.10", {"203.0.113.7"}, "203.0.113.7"},
        // What came before the balancer's own entry was written by the client.
        {"10.0.0.10", {"198.51.100.1, 203.0.113.7"}, "203.0.113.7"},
        {"10.0.0.10", {"198.51.100.1", "203.0.113.7"}, "203.0.113.7"},
        {"10.0.0.10", {" 2001:db8::5 "}, "2001:db8::5"},
        {"::ffff:10.0.0.10", {"203.0.113.7"}, "203.0.113.7"},
        {"::1", {"::ffff:203.0.113.7"}, "203.0.113.7"},
        // Anyone else's header is ignored.
        {"10.0.0.99", {"203.0.113.7"}, "10.0.0.99"},
        // A balancer's entry that is no address leaves the peer's.
        {"10.0.0.10", {"unknown"}, "10.0.0.10"},
        {"10.0.0.10", {"203.0.113.7,"}, "10.0.0.10"},
        {"10.0.0.10", {}, "10.0.0.10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clientAddress(c.peer, c.headers, trusted), c.client) << c.peer << " " << c.headers.size();
    EXPECT_EQ(clientAddress("10.0.0.10", {"203.0.113.7"}, {}), "10.0.0.10");
}

TEST(ForwardedFor, ABalancersRequestIdIsLoggedOnlyFromItAndOnlyWhenPlain) {
    const std::set<std::string> trusted = {"10.0.0.10"};
    EXPECT_EQ(balancerRequestId("10.0.0.10", "0A0B0C0D:8F2A_0A000001:22BB_676F1A2B_0001:1C2D", trusted),
              "0A0B0C0D:8F2A_0A000001:22BB_676F1A2B_0001:1C2D");
    EXPECT_EQ(balancerRequestId("10.0.0.99", "abc", trusted), "");
    EXPECT_EQ(balancerRequestId("10.0.0.10", "abc def", trusted), "");
    EXPECT_EQ(balancerRequestId("10.0.0.10", "abc\nforged", trusted), "");
    EXPECT_EQ(balancerRequestId("10.0.0.10", std::string(65, 'a'), trusted), "");
    EXPECT_EQ(balancerRequestId("10.0.0.10", "", trusted), "");
}

}  // namespace
}  // namespace keloserver
