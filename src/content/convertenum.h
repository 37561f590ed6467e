#pragma once
// The closed vocabulary of the game's content: food kinds, figures, tile modifiers, limit kinds
// and mission kinds, by name and by code, and the image name of each.
//
// A tile class code is kind code + type code: kinds are 0..24 and 30..32 for foods, 25..29 for
// the figures (never on a tile), types are 0 (plain), 100 (rotten), 200 (poisoned), 300 (bomb).
// How the two are packed and taken apart is content/TileCode.h; compare kinds only through it.
//
// WARNING: the words cross. In the function names "Class" means the food kind and "Type" the
// modifier, while the modifier names live in `gameDynamicObjectClass` and the list of food names
// is `gameDynamicObjectTypeVector()`.
//
// Lookups never fail: an unknown name gives 0 (the code of "APPLE" and of "DEFAULT"), an unknown
// kind code gives the empty name and so the image ".png".
#include <string>
#include <vector>

namespace gameDynamicObject {
inline const std::string APPLE = "APPLE";
inline const std::string AVOCADO = "AVOCADO";
inline const std::string CARROT = "CARROT";
inline const std::string CHEESE = "CHEESE";
inline const std::string CHICKEN = "CHICKEN";
inline const std::string CORN = "CORN";
inline const std::string CUCUMBER = "CUCUMBER";
inline const std::string EGG = "EGG";
inline const std::string EGGPLANT = "EGGPLANT";
inline const std::string FISH = "FISH";
inline const std::string GARLIC = "GARLIC";
inline const std::string LEMON = "LEMON";
inline const std::string LETTUCE = "LETTUCE";
inline const std::string MEAT = "MEAT";
inline const std::string MILK = "MILK";
inline const std::string ONION = "ONION";
inline const std::string PEPPER = "PEPPER";
inline const std::string POTATO = "POTATO";
inline const std::string PUMPKIN = "PUMPKIN";
inline const std::string RADISH = "RADISH";
inline const std::string SAUSAGE = "SAUSAGE";
inline const std::string STEAK = "STEAK";
inline const std::string SUGAR = "SUGAR";
inline const std::string STRAWBERRY = "STRAWBERRY";
inline const std::string TOMATO = "TOMATO";
inline const std::string BEAN = "BEAN";
inline const std::string RICE = "RICE";
inline const std::string CHOCOLADE = "CHOCOLADE";
}  // namespace gameDynamicObject

namespace gameMissionObject {
// Every food is a mission object too, under the same name.
using namespace gameDynamicObject;
// The figures: what the shape detector reports and COLLECT_SHAPE missions count.
inline const std::string FATMAN = "FATMAN";        // T
inline const std::string LONGHORSE = "LONGHORSE";  // L
inline const std::string SNAKE = "SNAKE";          // S or Z
inline const std::string SQUARE = "SQUARE";        // 2 x 2 block
inline const std::string STICK = "STICK";          // four in a line
}  // namespace gameMissionObject

namespace gameDynamicObjectClass {
inline const std::string DEFAULT = "DEFAULT";
inline const std::string ROTTEN = "ROTTEN";
inline const std::string POISON = "POISON";
inline const std::string BOMB = "BOMB";
}  // namespace gameDynamicObjectClass

namespace gameTypes {
inline const std::string TIME = "TIME";
inline const std::string MOVE = "MOVE";
}  // namespace gameTypes

namespace gameMissionType {
inline const std::string COLLECT_SHAPE = "COLLECT_SHAPE";
inline const std::string COLLECT_OBJECT = "COLLECT_OBJECT";
}  // namespace gameMissionType

class convertenum {
public:
    // Lower-cases A..Z in place, byte by byte; every other byte stays.
    static void convertToLowerCase(std::string& text);

    // Pick lists, in their fixed display order (not code order). Built once, kept until exit.
    static const std::vector<std::string>& gameTypesVector();
    static const std::vector<std::string>& gameMissionTypeVector();
    static const std::vector<std::string>& gameMissionObjectVector();      // 28 foods, then 5 figures
    static const std::vector<std::string>& gameDynamicObjectTypeVector();  // the 28 foods
    static const std::vector<std::string>& gameDynamicObjectClassVector(); // the 4 modifiers

    // Food or figure name -> kind code 0..32.
    static int getMissionObjectClass(const std::string& name);
    // Food name -> kind code 0..24, 30..32; figures are not foods and give 0.
    static int getDynamicObjectClass(const std::string& name);
    // Modifier name -> type code 0, 100, 200, 300.
    static int getDynamicObjectType(const std::string& name);
    // Food kind code -> name; "" for figures and unused codes.
    static std::string getDynamicObjectFromClass(int kindCode);

    // "APPLE" -> "apple.png".
    static std::string missionObjectImageName(std::string name);
    static std::string dynamicObjectImageName(std::string name);
    // Tile class code -> image of its food kind, whatever its modifier (224 -> "tomato.png").
    static std::string dynamicObjectImageNameFromClass(int tileClass);
};
