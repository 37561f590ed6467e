// The figures /metrics shows: quantiles read from the latency buckets, and the window that
// forgets what is older than a minute.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "server/ops/Metrics.h"

namespace keloserver::ops {
namespace {

TEST(Metrics, QuantilesAreWithinOneBucketOfTheTruth) {
    LatencyHistogram histogram;
    EXPECT_EQ(histogram.quantile(0.5), 0);
    // 1 ms to 1000 ms, one of each: the median is 500 ms, the 99th percentile 990 ms.
    for (int ms = 1; ms <= 1000; ++ms) histogram.record(ms / 1000.0);
    EXPECT_EQ(histogram.count(), 1000u);
    EXPECT_NEAR(histogram.sumSeconds(), 500.5, 0.01);
    for (const auto& [q, truth] : {std::pair{0.5, 0.5}, {0.99, 0.99}, {1.0, 1.0}}) {
        EXPECT_GE(histogram.quantile(q), truth) << q;
        EXPECT_LE(histogram.quantile(q), truth * 1.12) << q;
    }
    // Outside the buckets' range: the first and the last bucket.
    LatencyHistogram extremes;
    extremes.record(-1);
    extremes.record(1e6);
    EXPECT_EQ(extremes.quantile(0.5), LatencyHistogram::upperEdge(0));
    EXPECT_EQ(extremes.quantile(1), LatencyHistogram::upperEdge(LatencyHistogram::kBuckets - 1));
}

TEST(Metrics, TheRecentWindowForgetsWhatIsOlderThanTwoHalves) {
    RecentLatency window(std::chrono::milliseconds(40));
    for (int i = 0; i < 100; ++i) window.record(2.0);
    EXPECT_GE(window.medianAndP99().first, 2.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window.record(0.001);
    // The slow half is the previous one now: still counted.
    EXPECT_GE(window.medianAndP99().second, 2.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window.record(0.001);
    EXPECT_LT(window.medianAndP99().second, 0.0012);
    // The lifetime figures keep everything.
    EXPECT_EQ(window.count(), 102u);
}

TEST(Metrics, TheExpositionHoldsCountersAndTheAddedGauges) {
    Metrics metrics;
    metrics.requestAnswered("updatePlayerGem", Outcome::Ok, 0.002);
    metrics.requestAnswered("updatePlayerGem", Outcome::Ok, 0.004);
    metrics.requestAnswered("updatePlayerGem", Outcome::Unavailable, 0.5);
    metrics.databaseTransaction(true, 0.001);
    metrics.databaseTransaction(false, 0.2);
    metrics.addGauge("kelo_verification_queue", "Replays waiting.", [] { return 7.0; });
    const std::string text = metrics.exposition();
    for (const char* line : {"kelo_requests_total{kind=\"updatePlayerGem\",outcome=\"ok\"} 2\n",
                             "kelo_requests_total{kind=\"updatePlayerGem\",outcome=\"unavailable\"} 1\n",
                             "kelo_database_transactions_total 2\n", "kelo_database_errors_total 1\n",
                             "kelo_request_seconds_count 3\n", "# TYPE kelo_verification_queue gauge\n",
                             "kelo_verification_queue 7\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

}  // namespace
}  // namespace keloserver::ops
