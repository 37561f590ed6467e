#pragma once
// Checks shared by the targets that reach the same records.
#include <nlohmann/json_fwd.hpp>

#include "content/MapCatalogue.h"
#include "player/Player.h"

namespace fuzz {

// Every count of the record lies in its range (player/PlayerCounts.h).
void checkCounts(const Player& player, const char* when);
// Saves the record and reads the file back: the same JSON.
void checkSavesAndReadsBack(const Player& player);
// Every map and level of the catalogue obeys the content rules.
void checkPlayable(const MapCatalogue& catalogue);
// Saves the maps as the content cache and reads it back: the same maps (when the saved cache is
// large enough to be used rather than the asset).
void checkCacheRoundTrip(const MapCatalogue& catalogue);
nlohmann::json mapsJson(const MapCatalogue& catalogue);

}  // namespace fuzz
