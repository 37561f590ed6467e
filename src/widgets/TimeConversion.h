#pragma once
#include <string>

namespace timeconversion {
// Seconds as minutes and two-digit seconds: 0 -> "0:00", 65 -> "1:05", 600 -> "10:00".
// A negative count (a clock set back) shows as "0:00" rather than a minus sign.
std::string convertToTimeFormat(long seconds);
}  // namespace timeconversion
