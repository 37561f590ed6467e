#pragma once
// The session's own random source: PCG32 (XSH-RR output, 64-bit LCG state) seeded through
// SplitMix64, and a closed-range mapping by rejection. Every step is written out here rather
// than taken from <random>, whose distributions give different numbers with different standard
// libraries: a seed must deal the same tiles on the phone, the desktop and the server.
//
// A value type: copying a session copies its generator, and two sessions share nothing.
#include <cstdint>

namespace level {

class Random {
public:
    explicit Random(std::uint64_t seed) {
        std::uint64_t mix = seed;
        state_ = splitMix64(mix);
        // The increment must be odd; the stream is chosen by the seed too.
        increment_ = splitMix64(mix) | 1u;
        nextWord();
    }

    // Uniform in [min, max], both included; min >= max gives min. Rejection keeps every value
    // equally likely: draws below 2^32 mod span are thrown away.
    int closed(int min, int max) {
        if (min >= max) return min;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
        if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<std::int64_t>(min) + nextWord());
        const std::uint32_t range = static_cast<std::uint32_t>(span);
        const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
        for (;;) {
            const std::uint32_t word = nextWord();
            if (word >= threshold) return static_cast<int>(static_cast<std::int64_t>(min) + word % range);
        }
    }

    std::uint32_t nextWord() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ull + increment_;
        const std::uint32_t xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const std::uint32_t rotation = static_cast<std::uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }

    bool operator==(const Random& other) const { return state_ == other.state_ && increment_ == other.increment_; }

private:
    static std::uint64_t splitMix64(std::uint64_t& x) {
        x += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

}  // namespace level
