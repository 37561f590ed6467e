#pragma once
// The ranges of the record's counts, and the arithmetic that keeps them there.
//
// A player file or a backend copy may hold any integer (2147483647 gems, -5 lives); the next
// award would then overflow an int. So every count is bounded when it is read: a value out of
// its range is clamped into it, with a log line naming the key, and every award saturates at the
// top of the range instead of wrapping. kMaxCount is far above anything earned in play and low
// enough that two counts add up without overflow.
#include <cstdint>

namespace playercounts {

inline constexpr int kMaxCount = 1000000000;   // gems, stars, opened levels, lives
inline constexpr int kMaxStarsPerLevel = 3;    // a level's best stars and the gems paid for them
inline constexpr int kMaxLivesCap = 100;       // the cap of lives (5 in play)

// value clamped into [lowest, highest]; a clamp is logged with key.
int bounded(const char* key, std::int64_t value, int lowest, int highest);
std::int64_t bounded64(const char* key, std::int64_t value, std::int64_t lowest, std::int64_t highest);

// count + amount, kept within [0, highest].
int add(int count, int amount, int highest = kMaxCount);

}  // namespace playercounts
