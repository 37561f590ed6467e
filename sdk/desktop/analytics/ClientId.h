#pragma once
// The anonymous client id that analytics hits carry: a random version-4 UUID, made on first use
// and kept in "analytics_client_id.txt" in a directory, so one installation stays one client.
// It is not drawn from the game's seeded random numbers, which replays depend on.
#include <string>

namespace sdk::analytics {

constexpr const char* kClientIdFileName = "analytics_client_id.txt";

// The kept id, or a new one (stored for next time). An unreadable or malformed file is logged and
// replaced; when the new id cannot be stored it still serves this session.
std::string loadOrCreateClientId(const std::string& directory);

std::string randomClientId();
bool isClientId(const std::string& text);

}  // namespace sdk::analytics
