#pragma once
// JSON from outside the program (files, the backend, recordings) is parsed only through here.
//
// WARNING: the JSON library parses deep nesting without trouble, but copying, comparing and
// dumping a value recurse once per level, so a value nested some tens of thousands deep (a few
// hundred kilobytes of "[") overflows the stack later, far from the read. No data of the game
// nests more than a handful of levels, so deeper input is refused before it is parsed.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The deepest nesting of arrays and objects accepted from outside; the server applies the same.
inline constexpr int kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in text, counting brackets outside strings; stops
// counting (and returns a value above limit) as soon as limit is passed. Linear, no allocation.
int jsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// The parsed value, or a discarded value (is_discarded()) when the text is not JSON or nests
// deeper than kMaxJsonDepth. Too deep is logged here, naming source; not JSON is left to the
// caller to report, since what it means differs (a damaged file, an empty answer).
nlohmann::json parseBoundedJson(std::string_view text, const std::string& source);

}  // namespace engine
