#pragma once
// Reading JSON that came from the other side: never deeper than kMaxJsonDepth, never an
// exception.
#include <string_view>

#include <nlohmann/json.hpp>

namespace protocol {

enum class ParseFault { None, NotJson, TooDeep };

// The value, or a discarded value with fault set.
nlohmann::json parseBounded(std::string_view text, ParseFault& fault);

}  // namespace protocol
