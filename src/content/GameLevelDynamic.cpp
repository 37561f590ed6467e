/*
 * Reads and writes one entry of a tile table and picks an entry by a weighted walk. The
 * probabilities act as widths laid end to end, so reordering a table changes which roll gives
 * which entry.
 */
#include "content/GameLevelDynamic.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

GameLevelDynamic::GameLevelDynamic(std::string dynamicObjectType, std::string objectName, int probability)
    : dynamicObjectType(std::move(dynamicObjectType)), objectName(std::move(objectName)), probability(probability) {}

GameLevelDynamic::GameLevelDynamic(const nlohmann::json& value)
    : dynamicObjectType(jsonfields::requireString(value, "dynamicObjectType")),
      objectName(jsonfields::requireString(value, "objectName")),
      probability(jsonfields::requireInt(value, "probability")) {}

GameLevelDynamic::GameLevelDynamic(const std::string& jsonText) : GameLevelDynamic(nlohmann::json::parse(jsonText)) {}

nlohmann::json GameLevelDynamic::createJsonObject() const {
    return {{"dynamicObjectType", dynamicObjectType}, {"objectName", objectName}, {"probability", probability}};
}

GameLevelDynamic* GameLevelDynamic::pickForRoll(const std::vector<GameLevelDynamic*>& table, int roll) {
    for (GameLevelDynamic* entry : table) {
        // With 50, 30 and 20, a roll of 70 passes the first entry, goes on as 20 and lands on the
        // second.
        if (roll <= entry->probability) return entry;
        roll -= entry->probability;
    }
    return table.empty() ? nullptr : table.back();
}
