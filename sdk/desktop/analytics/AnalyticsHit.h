#pragma once
// One analytics call as it is kept until it goes out, and its two written forms: the public
// measurement protocol's hit (a form-encoded line) and a JSON line for the local log.
#include <cstdint>
#include <string>
#include <vector>

namespace sdk::analytics {

struct Hit {
    enum class Type { SCREEN_VIEW, EVENT };
    Type type = Type::EVENT;
    std::string screen;                   // screen views
    std::string category, action, label;  // events
    int value = 0;                        // events
    std::int64_t timeMs = 0;              // wall clock when it was logged, ms since the epoch

    static Hit screenView(const std::string& screen, std::int64_t timeMs);
    static Hit event(const std::string& category, const std::string& action, const std::string& label, int value,
                     std::int64_t timeMs);
};

// Protocol limits of the batch endpoint.
constexpr std::size_t kMaxHitsPerBatch = 20;
constexpr std::size_t kMaxBatchBytes = 16 * 1024;
constexpr std::size_t kMaxHitBytes = 8 * 1024;

// Percent-encoding of a form value: everything but A-Z a-z 0-9 - _ . ~ becomes %XX (UTF-8 bytes).
std::string formEncode(const std::string& value);

// v=1&tid=..&cid=..&t=screenview&cd=.. or v=1&tid=..&cid=..&t=event&ec=..&ea=..[&el=..][&ev=..].
// An empty label is left out (it is optional); so is a negative value, which the protocol refuses.
std::string wireForm(const Hit& hit, const std::string& trackingId, const std::string& clientId);

struct Batch {
    std::string body;  // one hit a line
    std::size_t hits = 0;
};
// The batch requests that carry these hits, in order: each at most 20 hits and 16 KiB. Every
// hit must be at most kMaxHitBytes long (the protocol refuses longer ones).
std::vector<Batch> batchesOf(const std::vector<std::string>& hits);

// {"action":..,"category":..,"label":..,"time":"2024-05-01T12:00:00.250Z","type":"event","value":..}
// or {"screen":..,"time":..,"type":"screenview"}; bytes that are not UTF-8 are replaced.
std::string jsonLine(const Hit& hit);

}  // namespace sdk::analytics
