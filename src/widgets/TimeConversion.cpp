/*
 * Formats a count of seconds as text; minutes never roll over into hours, so 3600 gives "60:00".
 */
#include "widgets/TimeConversion.h"

namespace timeconversion {

std::string convertToTimeFormat(long seconds) {
    if (seconds < 0) seconds = 0;
    const long minutes = seconds / 60;
    const long rest = seconds % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace timeconversion
