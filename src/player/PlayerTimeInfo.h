#pragma once
// The life timer: when the current timer started, and two values only stored and exchanged.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

class PlayerTimeInfo {
public:
    // Whole SECONDS since the Unix epoch, despite the name; 0 when no timer runs. Held in 64 bits
    // so the record keeps working past January 2038 (the JSON stays a plain integer).
    std::int64_t lastLiveMillis = 0;
    int liveBoostRemainMinute = 0;
    int nextLiveDurationMinute = 0;

    PlayerTimeInfo() = default;
    // Every key is required. Throws jsonfields::FieldError naming the key.
    explicit PlayerTimeInfo(const nlohmann::json& value);

    nlohmann::json createJsonObject() const;
};
