#pragma once
// One entry of a level's tile table: new tiles are drawn from the table by a roll of 0..100.
//
// The draw walks the entries in list order: an entry is chosen when roll <= its probability,
// otherwise its probability is taken off the roll and the walk goes on. With probabilities
// adding up to 100 every roll finds an entry.
//
// Tables that do not reach the roll: content read from files or from the backend never holds
// one, because a level with an empty table, a negative probability or probabilities adding up to
// less than 100 is refused when it is read (contentrules::levelFault). A table built in code
// before it is judged may still fall short; then the LAST entry covers the rest of the rolls, so
// a non-empty table always gives a tile. Only an empty table gives no entry (null).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class GameLevelDynamic {
public:
    std::string dynamicObjectType;  // DEFAULT, ROTTEN, POISON or BOMB
    std::string objectName;         // a food name
    int probability = 0;            // percent of the draw

    GameLevelDynamic(std::string dynamicObjectType, std::string objectName, int probability);
    // Throws jsonfields::FieldError when a key is missing or of the wrong type.
    explicit GameLevelDynamic(const nlohmann::json& value);
    // Parses the text first; pass a std::string (a bare literal is ambiguous).
    explicit GameLevelDynamic(const std::string& jsonText);

    nlohmann::json createJsonObject() const;

    // The entry the roll (0..100) lands on, by the rule above; null only for an empty table.
    static GameLevelDynamic* pickForRoll(const std::vector<GameLevelDynamic*>& table, int roll);
};
