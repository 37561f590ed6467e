/*
 * Turns the number of failures in a row into a randomised wait; next() raises that number and
 * reset() clears it.
 */
#include "sdk/websocket/Backoff.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace sdk::backend {

Backoff::Backoff() {
    auto generator = std::make_shared<std::mt19937>(std::random_device{}());
    random_ = [generator] { return std::uniform_real_distribution<double>(0.0, 1.0)(*generator); };
}

Backoff::Backoff(UnitRandom random) : random_(std::move(random)) {}

double Backoff::next() {
    // Capped before it can overflow: 2^5 already passes the longest wait.
    const double nominal = std::min(kLongestSeconds, kFirstSeconds * std::ldexp(1.0, std::min(failures_, 16)));
    ++failures_;
    // Maps [0, 1) to a factor in [-1, 1): a nominal 8 s gives 6 to 10 s, while the clamp makes the
    // first wait 1 to 1.25 s.
    const double spread = nominal * kSpread * (2.0 * random_() - 1.0);
    return std::clamp(nominal + spread, kFirstSeconds, kLongestSeconds);
}

}  // namespace sdk::backend
