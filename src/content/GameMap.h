#pragma once
// A map (world) of levels, in list order.
//
// Ownership: a map owns the levels in levelList (they go with it); a level moved out of the list
// is the taker's. Maps are not copyable. Maps read from files or
// from the backend live in a MapCatalogue, which hands out plain pointers.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/GameLevel.h"

class GameMap {
public:
    int mapId = 0;
    std::string mapName = "default";
    int requiredStars = 0;  // stars needed to open the map
    std::vector<std::unique_ptr<GameLevel>> levelList;

    GameMap(std::string mapName, int mapId, int requiredStars);
    // A null or absent "mapName" gives "default", a null or absent "levelList" no levels.
    // Throws jsonfields::FieldError naming the key on anything else that is missing or mistyped.
    explicit GameMap(const nlohmann::json& value);
    GameMap(const GameMap&) = delete;
    GameMap& operator=(const GameMap&) = delete;

    nlohmann::json createJsonObject() const;
    // The level with this id, or null; the first one when ids repeat.
    GameLevel* findLevel(int levelId) const;
};
