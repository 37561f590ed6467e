#include "protocol/Json.h"

#include "protocol/Limits.h"

namespace protocol {
namespace {
struct TooDeep {};
}  // namespace

nlohmann::json parseBounded(std::string_view text, ParseFault& fault) {
    fault = ParseFault::None;
    // The callback sees every container as it opens, at the depth of its parent, so the limit
    // holds before anything deeper is built.
    const nlohmann::json::parser_callback_t guard = [](int depth, nlohmann::json::parse_event_t event,
                                                       nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), guard, false);
        if (value.is_discarded()) fault = ParseFault::NotJson;
        return value;
    } catch (const TooDeep&) {
        fault = ParseFault::TooDeep;
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

std::string writeJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace protocol
