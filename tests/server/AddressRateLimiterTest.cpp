/*
 * Checks the request budget kept for each address, with time points passed in by hand so that no
 * test sleeps. The limiter's settings are, in order, the refill per second, the burst and how many
 * addresses are remembered.
 */
#include "server/net/AddressRateLimiter.h"

#include <gtest/gtest.h>

namespace keloserver {
namespace {

using Clock = AddressRateLimiter::Clock;

TEST(AddressRateLimiter, SpendsTheBurstThenRefillsAtTheRate) {
  AddressRateLimiter limiter({2.0, 3.0, 100});
  const Clock::time_point start{};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", 1.0, start)) << i;
  EXPECT_FALSE(limiter.allow("a", 1.0, start));
  // The budget is empty, and one token at 2 a second takes half a second.
  EXPECT_DOUBLE_EQ(limiter.secondsUntil("a", 1.0, start), 0.5);
  EXPECT_TRUE(limiter.allow("a", 1.0, start + std::chrono::milliseconds(500)));
  EXPECT_FALSE(limiter.allow("a", 1.0, start + std::chrono::milliseconds(500)));
  // Refilling stops at the burst, however long the address stayed away.
  const auto later = start + std::chrono::hours(1);
  // An hour at 2 a second would bring 7200 tokens; only the burst of 3 is there.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", 1.0, later)) << i;
  EXPECT_FALSE(limiter.allow("a", 1.0, later));
}

TEST(AddressRateLimiter, AddressesAreApartAndTheTableStaysBounded) {
  AddressRateLimiter limiter({0.0, 1.0, 2});
  const Clock::time_point now{};
  EXPECT_TRUE(limiter.allow("a", 1.0, now));
  EXPECT_FALSE(limiter.allow("a", 1.0, now));
  EXPECT_TRUE(limiter.allow("b", 1.0, now));
  EXPECT_TRUE(limiter.allow("c", 1.0, now));  // forgets "a", seen least recently
  EXPECT_EQ(limiter.trackedAddresses(), 2u);
  EXPECT_FALSE(limiter.allow("c", 1.0, now));
  EXPECT_LT(limiter.secondsUntil("c", 1.0, now), 0.0) << "no refill rate: never";
}

}  // namespace
}  // namespace keloserver
