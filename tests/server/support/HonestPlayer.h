#pragma once
// A player who plays an attempt honestly with the level model, as the phone does: the first move
// the board offers whenever the board takes a selection, the clock run to each step in between,
// until the attempt ends. What it gives the server is the attempt's record and the score it saw.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "level/LevelSession.h"

namespace keloserver::testing {

// Plays the level's content from the seed; throws when the content is not a playable level.
level::LevelSession playHonestly(const nlohmann::json& levelContent, std::uint64_t seed);

// A seed as the server writes it (16 hex digits), as a number.
std::uint64_t seedOf(const std::string& text);

}  // namespace keloserver::testing
