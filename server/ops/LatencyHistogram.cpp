/*
 * Sorts durations into buckets whose edges grow by a constant factor, so a logarithm finds the
 * bucket and a power gives its edge back. Writers use relaxed atomics without a lock, so
 * concurrent recordings are not lost. A reader beside them may see the buckets and the sum at
 * different moments, so a caller that needs them to agree has to lock around both.
 */
#include "server/ops/LatencyHistogram.h"

#include <algorithm>
#include <cmath>

namespace keloserver::ops {
namespace {

constexpr double kFirstEdgeSeconds = 100e-6;
constexpr double kGrowth = 1.12;

int bucketOf(double seconds) {
    // Written as a negation so that NaN lands in bucket 0 too, along with zero and negative times.
    if (!(seconds > kFirstEdgeSeconds)) return 0;
    // For 150 us, ln 1.5 / ln 1.12 is 3.58, rounded up to bucket 4, whose upper edge is about 157
    // us.
    const int bucket = static_cast<int>(std::ceil(std::log(seconds / kFirstEdgeSeconds) / std::log(kGrowth)));
    return std::clamp(bucket, 0, LatencyHistogram::kBuckets - 1);
}

}  // namespace

double LatencyHistogram::upperEdge(int bucket) { return kFirstEdgeSeconds * std::pow(kGrowth, bucket); }

void LatencyHistogram::record(double seconds) {
    counts_[static_cast<std::size_t>(bucketOf(seconds))].fetch_add(1, std::memory_order_relaxed);
    sumMicros_.fetch_add(static_cast<std::uint64_t>(std::max(0.0, seconds) * 1e6), std::memory_order_relaxed);
}

void LatencyHistogram::add(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < counts_.size(); ++i)
        counts_[i].fetch_add(other.counts_[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    sumMicros_.fetch_add(other.sumMicros_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void LatencyHistogram::clear() {
    for (auto& count : counts_) count.store(0, std::memory_order_relaxed);
    sumMicros_.store(0, std::memory_order_relaxed);
}

std::uint64_t LatencyHistogram::count() const {
    std::uint64_t total = 0;
    for (const auto& count : counts_) total += count.load(std::memory_order_relaxed);
    return total;
}

double LatencyHistogram::sumSeconds() const { return static_cast<double>(sumMicros_.load()) / 1e6; }

double LatencyHistogram::quantile(double q) const {
    const std::uint64_t total = count();
    if (total == 0) return 0;
    // The rank to look for: of 10 recordings, q = 0.99 gives ceil(9.9) = 10, the slowest, and q =
    // 0.5 the fifth.
    const auto wanted = static_cast<std::uint64_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(total)));
    std::uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += counts_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
        // At least 1, because a rank of 0 would be met by an empty first bucket.
        if (seen >= std::max<std::uint64_t>(1, wanted)) return upperEdge(i);
    }
    return upperEdge(kBuckets - 1);
}

}  // namespace keloserver::ops
