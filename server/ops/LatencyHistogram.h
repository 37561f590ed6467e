#pragma once
// Durations counted in fixed buckets (from 100 us to 30 s, about 12% apart), so that recording
// one costs an increment and a quantile is read from the counts. A quantile is the upper edge
// of the bucket it falls in: at most 12% above the true figure.
#include <array>
#include <atomic>
#include <cstdint>

namespace keloserver::ops {

class LatencyHistogram {
public:
    static constexpr int kBuckets = 112;

    void record(double seconds);
    // Adds another histogram's counts to this one's (for a window made of two halves).
    void add(const LatencyHistogram& other);
    void clear();

    std::uint64_t count() const;
    double sumSeconds() const;
    // The q-quantile (0 < q <= 1) in seconds; 0 with nothing recorded.
    double quantile(double q) const;
    // The bucket's upper edge in seconds.
    static double upperEdge(int bucket);

private:
    std::array<std::atomic<std::uint64_t>, kBuckets> counts_{};
    std::atomic<std::uint64_t> sumMicros_{0};
};

}  // namespace keloserver::ops
