#pragma once
// Who the player is: the ids that tie this device to the backend and to Facebook, the shown
// name and the gems owned.
#include <string>

#include <nlohmann/json_fwd.hpp>

class PlayerProfileInfo {
public:
    std::string localFbId;  // Facebook id of the account last bound to this device's record
    std::string gsId;       // the backend's user id
    std::string fbId;       // Facebook id the backend holds for this player
    std::string displayName = "Player";
    int gem = 10;

    PlayerProfileInfo() = default;
    // Missing or null ids read as ""; "displayName" and "gem" are required.
    // Throws jsonfields::FieldError naming the key.
    explicit PlayerProfileInfo(const nlohmann::json& value);

    nlohmann::json createJsonObject() const;
};
