#pragma once
// The engine's one random source: seedable, so a level replays the same from the same seed.
#include <cstdint>

namespace engine {

// Uniform integer in the closed range [min, max]; min > max yields min.
int randomInt(int min, int max);
void seedRandom(std::uint64_t seed);

}  // namespace engine
