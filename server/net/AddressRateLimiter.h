#pragma once
// How often one network address may do a costly thing (create an account, try a password,
// post an analytics batch): a token bucket per address. The table of addresses is bounded, so
// a flood of spoofed or rotating addresses costs a fixed amount of memory; when it is full the
// address seen least recently is forgotten, which only ever lets that address start afresh.
// Thread-safe: the network threads share one limiter per kind of work.
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace keloserver {

struct RatePolicy {
  double perSecond = 1.0;      // tokens given back each second
  double burst = 10.0;         // what an address may spend at once
  std::size_t addresses = 10000;  // how many addresses the table remembers
};

class AddressRateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit AddressRateLimiter(RatePolicy policy);

  // Spends `cost` tokens of `address` when it has them; false (and nothing spent) otherwise.
  bool allow(const std::string& address, double cost = 1.0, Clock::time_point now = Clock::now());
  // Seconds until `cost` tokens would be there again (0 when they are): for a Retry-After.
  double secondsUntil(const std::string& address, double cost = 1.0, Clock::time_point now = Clock::now());

  std::size_t trackedAddresses() const;
  const RatePolicy& policy() const { return policy_; }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point refilled;
    std::list<std::string>::iterator age;
  };
  Bucket& bucketOf(const std::string& address, Clock::time_point now);
  void refill(Bucket& bucket, Clock::time_point now) const;

  RatePolicy policy_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::list<std::string> leastRecent_;  // front: seen least recently
};

}  // namespace keloserver
