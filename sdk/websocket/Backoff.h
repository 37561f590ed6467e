#pragma once
// The waits between attempts to reach the backend: doubling from kFirstSeconds up to
// kLongestSeconds, each spread at random by up to kSpread of itself either way, so that the
// clients one server restart dropped do not all come back in the same instant. A wait is never
// shorter than kFirstSeconds nor longer than kLongestSeconds.
#include <functional>

namespace sdk::backend {

class Backoff {
public:
    static constexpr double kFirstSeconds = 1.0;
    static constexpr double kLongestSeconds = 30.0;
    static constexpr double kSpread = 0.25;

    // A uniform random number in [0, 1).
    using UnitRandom = std::function<double()>;

    // Spreads with a generator seeded from the system's entropy.
    Backoff();
    explicit Backoff(UnitRandom random);

    // The wait before the next attempt, after one more failure.
    double next();
    // The next wait is the first one again (after a connection that came up).
    void reset() { failures_ = 0; }

private:
    UnitRandom random_;
    int failures_ = 0;
};

}  // namespace sdk::backend
