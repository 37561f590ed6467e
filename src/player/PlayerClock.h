#pragma once
// The wall clock of the player record (the life timer counts in whole seconds since the Unix
// epoch). Everything time-based in the record asks here, so tests can set the time.
#include <cstdint>
#include <functional>

namespace playerclock {

using NowFunction = std::function<std::int64_t()>;

// Seconds since the Unix epoch, from the installed function or else the system clock.
std::int64_t nowSeconds();
// later - earlier, saturated instead of overflowing (a time read from a file may be anything).
std::int64_t difference(std::int64_t later, std::int64_t earlier);
// Installs a clock; an empty function restores the system clock. Returns the previous one.
NowFunction setNowFunction(NowFunction now);

}  // namespace playerclock
