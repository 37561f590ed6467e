// The fields kept of a frame too large to keep: a request's class, event key and id at the
// frame's top level, whatever the frame holds besides and however it arrives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/net/FrameFields.h"

namespace keloserver {
namespace {

struct Case {
    const char* what;
    std::string frame;
    std::optional<std::string> requestId;
    std::optional<std::string> eventKey;
    bool hasAttempt;
};

const std::string kLong(100000, 'a');

TEST(FrameFields, TopLevelShortStringsAreKeptWhereverTheyStand) {
    const Case cases[] = {
        {"the fields around a long value",
         R"({"@class":".LogEventRequest","attempt":")" + kLong + R"(","eventKey":"postLevelScore","requestId":"r-1"})",
         "r-1", "postLevelScore", true},
        {"escapes in and around what is kept, quotes in what is skipped",
         R"({"attempt":"\"{\\\"a\\\":1}\"" , "request\u0049d" : "r\"2", "eventKey":"x"})", "r\"2", "x", true},
        {"the same names deeper down are not the request's",
         R"({"nested":{"requestId":"inner","eventKey":"inner"},"list":["requestId",{"requestId":"x"}]})",
         std::nullopt, std::nullopt, false},
        {"a value of another type, and one over the kept length",
         R"({"requestId":17,"eventKey":")" + kLong + R"(","attempt":null})", std::nullopt, std::nullopt, true},
        {"a top level that is an array", R"(["requestId","r-3"])", std::nullopt, std::nullopt, false},
        {"not JSON at all", "requestId: r-4 " + kLong, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole, and a byte at a time: where the pieces break changes nothing.
        for (const std::size_t piece : {c.frame.size(), std::size_t{1}, std::size_t{7}}) {
            FrameFields fields({"requestId", "eventKey", "attempt"});
            for (std::size_t at = 0; at < c.frame.size(); at += piece) fields.feed(std::string_view(c.frame).substr(at, piece));
            EXPECT_EQ(fields.text("requestId"), c.requestId) << "pieces of " << piece;
            EXPECT_EQ(fields.text("eventKey"), c.eventKey) << "pieces of " << piece;
            EXPECT_EQ(fields.has("attempt"), c.hasAttempt) << "pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace keloserver
