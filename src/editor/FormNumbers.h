#pragma once
// Reading the whole numbers an author types into the editor's text fields. A text that is not a
// number is refused with a message naming the field, never read as 0: a map id or a star
// threshold silently turned into 0 is a wrong level that nobody asked for.
#include <string>

namespace formnumbers {

// Reads `text` (digits only, spaces around them allowed) as a whole number from `least` up to
// 2147483647 into `value`. "" when it could be read; otherwise a message naming `field`:
// "map Id is not a whole number", "star 2 must be at least 0", "requiredStars is too large".
// `value` is left alone on a refusal.
std::string read(const std::string& field, const std::string& text, int least, int& value);

}  // namespace formnumbers
