#pragma once
// What a string from the other side may hold. Every text the server stores, shows or echoes
// is UTF-8 (RFC 3629: shortest forms only, no surrogates, nothing above U+10FFFF) without a
// NUL character: a JSON writer cannot write other bytes, and C strings (PostgreSQL's
// parameters among them) end at a NUL, so two texts that differ after one would become one.
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace protocol {

bool isUtf8(std::string_view text);
// Valid UTF-8 without a NUL character.
bool isText(std::string_view text);
// Whether every string in the value, member names included, is text.
bool holdsOnlyText(const nlohmann::json& value);

}  // namespace protocol
