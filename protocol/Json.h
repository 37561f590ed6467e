#pragma once
// Reading JSON that came from the other side (never deeper than kMaxJsonDepth, never an
// exception), and writing JSON that never throws.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace protocol {

enum class ParseFault { None, NotJson, TooDeep };

// The value, or a discarded value with fault set.
nlohmann::json parseBounded(std::string_view text, ParseFault& fault);

// The compact text of the value. Never throws: bytes of a string that are not UTF-8 (which no
// input that passed the checks can hold, but a row stored before them might) are written as
// U+FFFD instead of ending the writer, and the program, with an exception.
std::string writeJson(const nlohmann::json& value);

}  // namespace protocol
