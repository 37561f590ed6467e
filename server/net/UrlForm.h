#pragma once
// Query strings and x-www-form-urlencoded bodies: "a=1&b=two+words".
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace keloserver {

using FormFields = std::map<std::string, std::string>;

// The fields, or nothing when the text is malformed (a bad %-escape) or names a field twice:
// which of two values counts is exactly what an attacker would like to choose.
std::optional<FormFields> parseForm(std::string_view text);
// The query of a request target ("" without one).
std::string_view queryOf(std::string_view target);
// %-escapes all but the unreserved characters.
std::string urlEncode(std::string_view text);

}  // namespace keloserver
