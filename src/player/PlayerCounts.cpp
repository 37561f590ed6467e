/*
 * Clamps counts into their ranges, working in 64 bits and narrowing to int only afterwards.
 */
#include "player/PlayerCounts.h"

#include <algorithm>

#include "engine/Log.h"

namespace playercounts {

std::int64_t bounded64(const char* key, std::int64_t value, std::int64_t lowest, std::int64_t highest) {
    const std::int64_t kept = std::clamp(value, lowest, highest);
    if (kept != value) {
        engine::log("PLAYER: \"%s\" %lld is out of %lld..%lld; read as %lld", key, static_cast<long long>(value),
                    static_cast<long long>(lowest), static_cast<long long>(highest), static_cast<long long>(kept));
    }
    return kept;
}

int bounded(const char* key, std::int64_t value, int lowest, int highest) {
    // The narrowing loses nothing, as both bounds are ints.
    return static_cast<int>(bounded64(key, value, lowest, highest));
}

int add(int count, int amount, int highest) {
    // Widened first: 1000000000 plus 2000000000 would overflow an int, but here becomes 3000000000
    // and is cut to highest; 3 plus -5 ends at 0.
    const std::int64_t sum = static_cast<std::int64_t>(count) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, highest));
}

}  // namespace playercounts
