/*
 * Keeps one token bucket per address in a map, beside a list of the same addresses ordered by last
 * use. allow and secondsUntil both go through bucketOf, which finds or creates the bucket, marks
 * it most recent and tops it up to now, so no timer runs. The private helpers expect mutex_ to be
 * held already.
 */
#include "AddressRateLimiter.h"

#include <algorithm>

namespace keloserver {

AddressRateLimiter::AddressRateLimiter(RatePolicy policy) : policy_(policy) {
  policy_.perSecond = std::max(0.0, policy_.perSecond);
  policy_.burst = std::max(0.0, policy_.burst);
  // bucketOf calls front() once the table is full; a limit of zero would make it do so on an empty
  // list.
  policy_.addresses = std::max<std::size_t>(1, policy_.addresses);
}

void AddressRateLimiter::refill(Bucket& bucket, Clock::time_point now) const {
  if (now <= bucket.refilled) return;
  const double seconds = std::chrono::duration<double>(now - bucket.refilled).count();
  // With 1 token a second and a burst of 10, 4 tokens become 7 after 3 seconds and stop at 10
  // after 20.
  bucket.tokens = std::min(policy_.burst, bucket.tokens + seconds * policy_.perSecond);
  bucket.refilled = now;
}

AddressRateLimiter::Bucket& AddressRateLimiter::bucketOf(const std::string& address, Clock::time_point now) {
  auto found = buckets_.find(address);
  if (found != buckets_.end()) {
    // splice moves the node without invalidating the iterator stored in age.
    leastRecent_.splice(leastRecent_.end(), leastRecent_, found->second.age);
    refill(found->second, now);
    return found->second;
  }
  if (buckets_.size() >= policy_.addresses) {
    buckets_.erase(leastRecent_.front());
    leastRecent_.pop_front();
  }
  leastRecent_.push_back(address);
  auto age = std::prev(leastRecent_.end());
  return buckets_.emplace(address, Bucket{policy_.burst, now, age}).first->second;
}

bool AddressRateLimiter::allow(const std::string& address, double cost, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Bucket& bucket = bucketOf(address, now);
  if (bucket.tokens < cost) return false;
  bucket.tokens -= cost;
  return true;
}

double AddressRateLimiter::secondsUntil(const std::string& address, double cost, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Bucket& bucket = bucketOf(address, now);
  if (bucket.tokens >= cost) return 0.0;
  if (policy_.perSecond <= 0.0) return -1.0;
  return (cost - bucket.tokens) / policy_.perSecond;
}

std::size_t AddressRateLimiter::trackedAddresses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return buckets_.size();
}

}  // namespace keloserver
