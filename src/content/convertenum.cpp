/*
 * Translates between the content's names and its integer codes, and lists the names in display
 * order. Two tables, foodCodes and figureCodes, feed the kind lookups: getMissionObjectClass
 * merges both, while getDynamicObjectClass and its reverse, getDynamicObjectFromClass, use the
 * foods alone. The pick lists are written out separately from those tables, so a new food has to
 * be entered in both places. Tables and lists are function statics, built at first use and not
 * changed afterwards.
 */
#include "content/convertenum.h"

#include <map>
#include <utility>

#include "content/TileCode.h"

namespace {
namespace food = gameDynamicObject;
namespace mission = gameMissionObject;
namespace modifier = gameDynamicObjectClass;

// Every kind with its code. Codes 33..99 name nothing; 25..29 are figures, never tile kinds.
const std::vector<std::pair<std::string, int>>& foodCodes() {
    // Codes must be unique, or the reverse table loses a name, and below 100, because
    // tilecode::kind keeps only the remainder: a food numbered 100 would read as kind 0 with the
    // rotten modifier.
    static const std::vector<std::pair<std::string, int>> codes = {
        {food::APPLE, 0},     {food::AVOCADO, 1},  {food::CARROT, 2},      {food::CHEESE, 3},
        {food::CHICKEN, 4},   {food::CORN, 5},     {food::CUCUMBER, 6},    {food::EGG, 7},
        {food::EGGPLANT, 8},  {food::FISH, 9},     {food::GARLIC, 10},     {food::LEMON, 11},
        {food::LETTUCE, 12},  {food::MEAT, 13},    {food::MILK, 14},       {food::ONION, 15},
        {food::PEPPER, 16},   {food::POTATO, 17},  {food::PUMPKIN, 18},    {food::RADISH, 19},
        {food::SAUSAGE, 20},  {food::STEAK, 21},   {food::SUGAR, 22},      {food::STRAWBERRY, 23},
        {food::TOMATO, 24},   {food::BEAN, 30},    {food::RICE, 31},       {food::CHOCOLADE, 32},
    };
    return codes;
}

// Kept apart from the foods so that the tile lookups cannot return a figure's code.
const std::vector<std::pair<std::string, int>>& figureCodes() {
    static const std::vector<std::pair<std::string, int>> codes = {
        {mission::FATMAN, tilecode::kFatman}, {mission::LONGHORSE, tilecode::kLongHorse},
        {mission::SNAKE, tilecode::kSnake},   {mission::SQUARE, tilecode::kSquare},
        {mission::STICK, tilecode::kStick},
    };
    return codes;
}

// A result of 0 is ambiguous: it is also the code of a real entry, so a caller cannot detect an
// unknown name from it.
int lookup(const std::map<std::string, int>& table, const std::string& name) {
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

// Takes the name by value, so lower-casing in place changes this copy and not the caller's string.
std::string imageName(std::string name) {
    convertenum::convertToLowerCase(name);
    return name + ".png";
}
}  // namespace

void convertenum::convertToLowerCase(std::string& text) {
    for (char& c : text) {
        // The explicit range keeps the result independent of the locale and leaves the bytes of
        // multi-byte UTF-8 characters alone. 'C' is 67, and 67 - 65 + 97 gives 99, 'c'.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

const std::vector<std::string>& convertenum::gameTypesVector() {
    static const std::vector<std::string> list = {gameTypes::TIME, gameTypes::MOVE};
    return list;
}

const std::vector<std::string>& convertenum::gameMissionTypeVector() {
    static const std::vector<std::string> list = {gameMissionType::COLLECT_SHAPE,
                                                  gameMissionType::COLLECT_OBJECT};
    return list;
}

const std::vector<std::string>& convertenum::gameMissionObjectVector() {
    // NOTE: alphabetical except "SUGAR" before "STRAWBERRY"; editors rely on this exact order.
    static const std::vector<std::string> list = {
        mission::APPLE,    mission::AVOCADO, mission::BEAN,      mission::CARROT,  mission::CHEESE,
        mission::CHICKEN,  mission::CHOCOLADE, mission::CORN,    mission::CUCUMBER, mission::EGG,
        mission::EGGPLANT, mission::FISH,    mission::GARLIC,    mission::LEMON,   mission::LETTUCE,
        mission::MEAT,     mission::MILK,    mission::ONION,     mission::PEPPER,  mission::POTATO,
        mission::PUMPKIN,  mission::RADISH,  mission::RICE,      mission::SAUSAGE, mission::STEAK,
        mission::SUGAR,    mission::STRAWBERRY, mission::TOMATO, mission::FATMAN,  mission::LONGHORSE,
        mission::SNAKE,    mission::SQUARE,  mission::STICK,
    };
    return list;
}

const std::vector<std::string>& convertenum::gameDynamicObjectTypeVector() {
    // Takes the foods off the front of the mission list, stopping just before FATMAN at index 28.
    // This relies on the foods coming first; adding or removing one there means changing 28 as
    // well, or a food drops out or a figure slips in.
    static const std::vector<std::string> list(gameMissionObjectVector().begin(),
                                               gameMissionObjectVector().begin() + 28);
    return list;
}

const std::vector<std::string>& convertenum::gameDynamicObjectClassVector() {
    static const std::vector<std::string> list = {modifier::DEFAULT, modifier::ROTTEN,
                                                  modifier::POISON, modifier::BOMB};
    return list;
}

int convertenum::getMissionObjectClass(const std::string& name) {
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> all(foodCodes().begin(), foodCodes().end());
        // insert keeps an existing entry, so a figure sharing a food's name would lose its own
        // code. The names are distinct now, giving 28 + 5 = 33 entries.
        all.insert(figureCodes().begin(), figureCodes().end());
        return all;
    }();
    return lookup(table, name);
}

int convertenum::getDynamicObjectClass(const std::string& name) {
    // Without the figures, "SNAKE" gives 0 here but 27 from getMissionObjectClass.
    static const std::map<std::string, int> table(foodCodes().begin(), foodCodes().end());
    return lookup(table, name);
}

int convertenum::getDynamicObjectType(const std::string& name) {
    using tilecode::Modifier;
    // The values are ready to add to a kind code: ROTTEN gives 100, and with TOMATO's 24 that
    // makes tile class 124.
    static const std::map<std::string, int> table = {{modifier::DEFAULT, tilecode::typeCode(Modifier::PLAIN)},
                                                     {modifier::ROTTEN, tilecode::typeCode(Modifier::ROTTEN)},
                                                     {modifier::POISON, tilecode::typeCode(Modifier::POISONED)},
                                                     {modifier::BOMB, tilecode::typeCode(Modifier::BOMB)}};
    return lookup(table, name);
}

std::string convertenum::getDynamicObjectFromClass(int kindCode) {
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> names;
        // Swaps each pair to look up by code; emplace would keep the first name if two foods
        // shared one.
        for (const auto& [name, code] : foodCodes()) names.emplace(code, name);
        return names;
    }();
    const auto it = table.find(kindCode);
    return it == table.end() ? std::string() : it->second;
}

std::string convertenum::missionObjectImageName(std::string name) { return imageName(std::move(name)); }

std::string convertenum::dynamicObjectImageName(std::string name) { return imageName(std::move(name)); }

std::string convertenum::dynamicObjectImageNameFromClass(int tileClass) {
    // The modifier has to come off first, since the table knows bare kinds only: 331 becomes 31,
    // then "RICE", then "rice.png". Passed whole, 331 would find no name.
    return dynamicObjectImageName(getDynamicObjectFromClass(tilecode::kind(tileClass)));
}
