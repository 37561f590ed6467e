/*
 * Reads seconds from a replaceable function kept in a function-local static, or from the system
 * clock while that function is empty.
 */
#include "player/PlayerClock.h"

#include <chrono>
#include <utility>

namespace playerclock {
namespace {
NowFunction& installed() {
    static NowFunction now;
    return now;
}
}  // namespace

std::int64_t nowSeconds() {
    if (installed()) return installed()();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t difference(std::int64_t later, std::int64_t earlier) {
    std::int64_t result = 0;
    // Subtracting a negative can only overflow upwards, so the sign of earlier picks the end:
    // INT64_MAX minus -1 gives INT64_MAX.
    if (__builtin_sub_overflow(later, earlier, &result)) return earlier < 0 ? INT64_MAX : INT64_MIN;
    return result;
}

NowFunction setNowFunction(NowFunction now) {
    NowFunction previous = std::move(installed());
    installed() = std::move(now);
    return previous;
}

}  // namespace playerclock
