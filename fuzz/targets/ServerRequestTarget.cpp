#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"
#include "protocol/Requests.h"
#include "server/config/Settings.h"
#include "server/service/Handlers.h"
#include "server/service/SocialVerifier.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using nlohmann::json;

// The deepest nesting of brackets in the text, outside strings; counted on the text rather than
// on a parsed value, so it holds also where the parser stopped early.
int textDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Raised before it is compared: [[],{"a":[1]}] goes 1, 2, back to 1, then 2 and 3,
            // giving 3.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The nesting of a parsed value, without recursion (a top-level container is depth 1).
int valueDepth(const json& value) {
    int deepest = 0;
    // The explicit stack replaces recursion, so a deep value can't exhaust the call stack. A
    // scalar at the top has depth 0.
    std::vector<std::pair<const json*, int>> open{{&value, value.is_structured() ? 1 : 0}};
    while (!open.empty()) {
        // Copied out, because pop_back destroys the entry and the pushes below may move the
        // vector's storage.
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        // Only containers add a level: in [1,[2]] the 1 keeps depth 1, and the inner list and its
        // 2 have depth 2.
        if (node->is_structured())
            for (const json& child : *node) open.emplace_back(&child, child.is_structured() ? depth + 1 : depth);
    }
    return deepest;
}

// A refusal is one member naming what failed, whose value is a code, with at most a detail.
void checkRefusal(const json& error, const std::string& what) {
    check(error.is_object() && !error.empty() && error.size() <= 2, what + ": a refusal is not an error object: " + error.dump());
    // Applies to the detail as well: with two members, both must be non-empty strings.
    for (const auto& [member, code] : error.items()) {
        check(code.is_string() && !code.get<std::string>().empty(), what + ": the refusal's " + member + " is no code");
    }
}

// Every field of an accepted request is as its rule says.
void checkFields(const json& frame, const protocol::RequestRule& rule) {
    check(frame.value(protocol::kClass, "") == rule.requestClass, "accepted under another class's rule");
    // A rule with an empty eventKey is tied to no event, so there is nothing to compare.
    if (*rule.eventKey) check(frame.value(protocol::kEventKey, "") == rule.eventKey, "accepted under another event's rule");
    for (const protocol::FieldRule& field : rule.fields) {
        const auto it = frame.find(field.name);
        // A missing field, a null and an empty string all count as absent.
        const bool present = it != frame.end() && !it->is_null() && !(it->is_string() && it->get_ref<const std::string&>().empty());
        if (!present) {
            // A required field may be absent in this sense only if it is a string with minimum 0
            // and its key is in the frame.
            check(!field.required || (field.type == protocol::FieldType::String && field.min == 0 && it != frame.end()),
                  std::string("accepted without the required ") + field.name);
            // No type check follows, so an optional integer sent as null or "" passes.
            continue;
        }
        const std::string name = field.name;
        switch (field.type) {
            case protocol::FieldType::String: {
                check(it->is_string(), name + " accepted but not a string");
                const std::size_t bytes = it->get_ref<const std::string&>().size();
                // Lengths are in bytes, not characters, and both limits are inclusive.
                check(bytes >= std::size_t(field.min) && bytes <= std::size_t(field.max), name + " accepted out of its length");
                break;
            }
            case protocol::FieldType::Integer: {
                check(it->is_number_integer(), name + " accepted but not an integer");
                // nlohmann reads a number without a sign as unsigned, which may not fit int64.
                const bool fits = !it->is_number_unsigned() ||
                                  it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
                // The order matters: 18446744073709551615 would become -1 as int64 and could fall
                // within a range, but fits is false and the conversion is never reached.
                const bool inRange = fits && it->get<std::int64_t>() >= field.min && it->get<std::int64_t>() <= field.max;
                check(inRange, name + " accepted out of its range: " + it->dump());
                break;
            }
            case protocol::FieldType::Boolean:
                check(it->is_boolean(), name + " accepted but not a boolean");
                break;
            case protocol::FieldType::StringList: {
                check(it->is_array(), name + " accepted but not a list");
                // For a list, min and max count the elements, while maxElementBytes limits each
                // one.
                check(it->size() >= std::size_t(field.min) && it->size() <= std::size_t(field.max), name + " accepted with a wrong length");
                for (const json& element : *it)
                    check(element.is_string() && element.get_ref<const std::string&>().size() <= field.maxElementBytes,
                          name + " accepted with a bad element");
                break;
            }
        }
    }
}

// Built on the first call and shared by later runs. The settings and the verifier are static as
// well, so they live as long as the context made from them.
const keloserver::ServiceContext& context() {
    static const keloserver::ServerSettings settings = [] {
        keloserver::ServerSettings made;
        made.authors = {"author-device"};
        return made;
    }();
    static const keloserver::FixedSocialVerifier verifier({});
    static const keloserver::ServiceContext made{settings, verifier};
    return made;
}

// What the server's handler makes of an accepted request, for a signed-in player: an answer at
// once (a refusal) or its storage work, never both, never neither.
void checkPlan(const json& frame, const protocol::RequestRule& rule) {
    static const std::string player = "5f0c2a7d19e84b36a1c0d2e4";
    static const std::string session = "fuzz/1";
    const keloserver::Plan plan = keloserver::handlerFor(rule)(context(), {frame, rule, player, session});
    if (!plan.refusal.is_null()) {
        checkRefusal(plan.refusal, rule.requestClass);
        check(!plan.task && !plan.deferred, "a refused request still plans a storage task");
    } else {
        // A reported result plans deferred work (read, replay, store) instead of one task.
        check(static_cast<bool>(plan.task) != static_cast<bool>(plan.deferred),
              "an accepted request plans no storage task and no answer, or both kinds of work");
    }
}

void judge(std::string_view input) {
    protocol::ParseFault fault;
    const json frame = protocol::parseBounded(input, fault);
    // A second opinion on the same bytes, without the depth limit that parseBounded applies.
    const bool wellFormed = json::accept(input.begin(), input.end());
    if (fault == protocol::ParseFault::None) {
        check(wellFormed, "a frame nlohmann refuses was read");
        check(valueDepth(frame) <= protocol::kMaxJsonDepth, "a frame deeper than the limit was read");
    } else {
        check(frame.is_discarded(), "a refused frame left a value behind");
        if (wellFormed) {
            // Valid JSON may be refused for one reason only, and the bracket count of the text has
            // to confirm it.
            check(fault == protocol::ParseFault::TooDeep && textDepth(input) > protocol::kMaxJsonDepth,
                  "well-formed JSON within the depth limit was refused");
        }
        if (fault == protocol::ParseFault::TooDeep)
            check(textDepth(input) > protocol::kMaxJsonDepth, "refused as too deep within the limit");
        return;
    }
    // Valid JSON that is not an object, such as a list or a number, is no request and ends here
    // without a failure.
    if (!frame.is_object()) return;

    const std::string requestId = protocol::requestIdOf(frame);
    const auto id = frame.find(protocol::kRequestId);
    // An id that is missing, not a string, empty or too long must be read as the empty string.
    const bool goodId = id != frame.end() && id->is_string() && !id->get_ref<const std::string&>().empty() &&
                        id->get_ref<const std::string&>().size() <= protocol::kMaxRequestIdLength;
    check(requestId == (goodId ? id->get<std::string>() : std::string()), "the request id read is not the one sent");

    const protocol::CheckedRequest checked = protocol::checkRequest(frame);
    // Exactly one of rule and error may be set: a rule with a null error, or no rule and an error.
    check((checked.rule != nullptr) == checked.error.is_null(), "a request is both accepted and refused, or neither");
    if (!checked.rule) {
        checkRefusal(checked.error, "the table");
        return;
    }
    checkFields(frame, *checked.rule);

    // The accepted request, written and read again (as a client re-sending it would), is the same
    // request under the same rule; a field no rule knows changes nothing.
    json again = protocol::parseBounded(frame.dump(), fault);
    check(fault == protocol::ParseFault::None && again == frame, "an accepted request does not read back the same");
    // Added only after the comparison above, which needs the copy unchanged.
    again["fuzzUnlistedField"] = json::array({1, "x"});
    // Compares pointers, so it must be the very same rule and not merely an equal one.
    check(protocol::checkRequest(again).rule == checked.rule, "an unlisted field changed the verdict");
    checkPlan(frame, *checked.rule);
}

}  // namespace

void runServerRequest(std::string_view input) {
    // JSON access with the wrong type throws, for instance value() on a class that is not a
    // string. Such exceptions derive from std::exception and are reported as a failure of this
    // input.
    try {
        judge(input);
    } catch (const std::exception& error) {
        check(false, std::string("an exception escaped the server's request reading: ") + error.what());
    }
}

}  // namespace fuzz
