#pragma once
// A deal: the seed an attempt is dealt from, and where it came from. Where it came from decides
// whether the attempt can rank: only a deal the server issued (a level's seed, or the day's
// start of the daily challenge) can, and only as its first report within the seed's window.
#include <cstdint>
#include <optional>
#include <string>

namespace scores {

struct Deal {
    std::uint64_t seed = 0;
    bool fromServer = false;  // issued by the server; false: dealt here (offline, or no seed in time)
    int contentVersion = 0;   // the content version the server issued it for; 0 for a local deal
    std::string daily;        // the day ("YYYY-MM-DD") of a daily challenge's deal, "" for a level
    bool practice = false;    // the daily challenge after the day's ranked start: never ranks
};

// The seed's wire form: 16 lower-case hex digits.
std::string seedText(std::uint64_t seed);
// Nothing for anything but 16 hex digits.
std::optional<std::uint64_t> seedFromText(const std::string& text);

}  // namespace scores
