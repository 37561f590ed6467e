#include "engine/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 engine(0x6b656c6fULL);
    return engine;
}
}  // namespace

int randomInt(int min, int max) {
    if (min >= max) return min;
    // A hand-rolled draw keeps the sequence identical across standard libraries, which a replay
    // recorded on one machine and played on another relies on.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t draw;
    do {
        draw = generator()();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

void seedRandom(std::uint64_t seed) { generator().seed(seed); }

}  // namespace engine
