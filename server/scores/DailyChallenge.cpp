/*
 * Turns a moment into its UTC day, and a day with the server's secret into a level and a seed.
 * dayOf and civilFromDays make the day's text, which draw hashes once for the level and once for
 * the seed. No state is kept, so the same day, secret and catalogue give the same choice.
 */
#include "server/scores/DailyChallenge.h"

#include <cinttypes>
#include <cstdio>

#include "level/LevelSession.h"
#include "server/net/Crypto.h"

namespace keloserver::scores {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// The civil date (proleptic Gregorian calendar) of a count of days since 1970-01-01.
std::string civilFromDays(std::int64_t z) {
    // Counts days from 0000-03-01 instead, so a leap day falls at the end of its year: day 0
    // becomes 719468, which comes out as 1970-01-01.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char text[48];
    std::snprintf(text, sizeof text, "%04" PRId64 "-%02u-%02u", y, m, d);
    return text;
}

// 64 bits of the keyed hash of what is asked about the day.
std::uint64_t draw(const std::string& secret, const char* purpose, const std::string& day) {
    const std::string hex = crypto::sha256Hex(std::string("kelo-daily\n") + secret + "\n" + purpose + "\n" + day);
    std::uint64_t value = 0;
    for (int i = 0; i < 16; ++i) {
        const char c = hex[static_cast<std::size_t>(i)];
        value = value << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return value;
}

}  // namespace

std::string dayOf(std::int64_t ms) {
    // Division truncates toward zero, so moments before 1970 are shifted first: -1 ms gives day
    // -1, 1969-12-31, not day 0.
    const std::int64_t days = ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay;
    return civilFromDays(days);
}

std::optional<DailyChoice> chooseDaily(const std::string& day, const std::vector<CatalogueLevel>& catalogue,
                                       const std::string& secret) {
    std::vector<const CatalogueLevel*> playable;
    for (const CatalogueLevel& entry : catalogue) {
        std::string fault;
        const auto definition = level::Definition::fromJson(entry.json, fault);
        if (definition && !definition->tutorial) playable.push_back(&entry);
    }
    if (playable.empty()) return std::nullopt;
    // The remainder indexes the playable levels alone, so adding, removing or reordering them can
    // change the level of a day not yet fixed.
    const CatalogueLevel& chosen = *playable[draw(secret, "level", day) % playable.size()];
    return DailyChoice{chosen.map, chosen.level, draw(secret, "seed", day)};
}

std::string seedText(std::uint64_t seed) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, seed);
    return text;
}

}  // namespace keloserver::scores
