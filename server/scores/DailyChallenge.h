#pragma once
// The daily challenge: each day (UTC) one level of the catalogue and one deal, the same for
// every player. Both follow from the day and the server's daily secret alone, so the choice is
// reproducible (a test names a date and the secret and gets the server's level and deal) but
// cannot be foreseen by a client. The server fixes the day's choice at its first use
// (daily_challenges), so an upload later that day changes nothing for it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace keloserver::scores {

struct CatalogueLevel {
    std::int64_t map = 0;
    std::int64_t level = 0;
    nlohmann::json json;  // the level's content
};

struct DailyChoice {
    std::int64_t map = 0;
    std::int64_t level = 0;
    std::uint64_t seed = 0;
};

// "YYYY-MM-DD" of the UTC day holding the moment (milliseconds since 1970).
std::string dayOf(std::int64_t ms);

// The day's level and deal among the catalogue's levels (in catalogue order) that the level model
// can play, the scripted lesson left out; nothing when there is none.
std::optional<DailyChoice> chooseDaily(const std::string& day, const std::vector<CatalogueLevel>& catalogue,
                                       const std::string& secret);

// A seed as the record writes it: 16 lower-case hex digits.
std::string seedText(std::uint64_t seed);

}  // namespace keloserver::scores
