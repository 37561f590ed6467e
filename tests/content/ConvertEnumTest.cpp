/*
 * Checks the word lists and lookups of convertenum, which turn the words used in content into
 * number codes, codes back into food names, and both into image names. Parameterised tables fix
 * the answers of single lookups, unknown words included. The plain tests then check that named
 * constants, pick lists and lookups agree with each other. The codes share one number space:
 * figures hold 25 to 29, foods the numbers on either side, and a modifier adds a multiple of 100.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/convertenum.h"

namespace {

// A row for the three lookups that turn a name into a code.
struct NameCode {
    std::string name;
    int code;
};

// Empty on purpose: the class gives the table below a suite of its own to attach to.
class MissionObjectClassTest : public ::testing::TestWithParam<NameCode> {};
// An unknown name gives 0, which is also the code of APPLE, so the code alone does not tell the
// two apart.
TEST_P(MissionObjectClassTest, GivesTheKindCode) {
    EXPECT_EQ(convertenum::getMissionObjectClass(GetParam().name), GetParam().code);
}
// The lookup minds case, but the "apple" row cannot show it by its number, since 0 is the answer
// for a match and for a miss.
INSTANTIATE_TEST_SUITE_P(Table, MissionObjectClassTest,
                         ::testing::Values(NameCode{"APPLE", 0}, NameCode{"TOMATO", 24},
                                           NameCode{"FATMAN", 25}, NameCode{"LONGHORSE", 26},
                                           NameCode{"SNAKE", 27}, NameCode{"SQUARE", 28},
                                           NameCode{"STICK", 29}, NameCode{"BEAN", 30},
                                           NameCode{"CHOCOLADE", 32}, NameCode{"apple", 0},
                                           NameCode{"UNKNOWN", 0}, NameCode{"", 0}));

class DynamicObjectClassTest : public ::testing::TestWithParam<NameCode> {};
// Differs from the mission lookup in its treatment of figures: STICK is 29 there and 0 here.
TEST_P(DynamicObjectClassTest, GivesTheFoodKindCodeAndZeroForFigures) {
    EXPECT_EQ(convertenum::getDynamicObjectClass(GetParam().name), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Table, DynamicObjectClassTest,
                         ::testing::Values(NameCode{"BEAN", 30}, NameCode{"RICE", 31},
                                           NameCode{"CHOCOLADE", 32}, NameCode{"TOMATO", 24},
                                           NameCode{"SUGAR", 22}, NameCode{"STRAWBERRY", 23},
                                           NameCode{"STICK", 0}, NameCode{"SQUARE", 0},
                                           NameCode{"NOPE", 0}));

class DynamicObjectTypeTest : public ::testing::TestWithParam<NameCode> {};
// The codes are hundreds, so that a modifier and a food kind can be added into one number without
// mixing.
TEST_P(DynamicObjectTypeTest, GivesTheModifierCode) {
    EXPECT_EQ(convertenum::getDynamicObjectType(GetParam().name), GetParam().code);
}
// TIME is a limit kind and "rotten" is in the wrong case; both fall back to 0, the code of
// DEFAULT.
INSTANTIATE_TEST_SUITE_P(Table, DynamicObjectTypeTest,
                         ::testing::Values(NameCode{"DEFAULT", 0}, NameCode{"ROTTEN", 100},
                                           NameCode{"POISON", 200}, NameCode{"BOMB", 300},
                                           NameCode{"TIME", 0}, NameCode{"rotten", 0}));

// A row for the way back, from a combined code to an image name.
struct CodeImage {
    int code;
    std::string image;
};

class ImageFromClassTest : public ::testing::TestWithParam<CodeImage> {};
// What remains after dividing by 100 picks the image: 224 is 200 + 24 and 331 is 300 + 31, so they
// draw the tomato and the rice.
TEST_P(ImageFromClassTest, DrawsTheFoodKindWhateverTheModifier) {
    EXPECT_EQ(convertenum::dynamicObjectImageNameFromClass(GetParam().code), GetParam().image);
}
// A code without a food gives an empty name with the ending still added. That holds for the
// figures, such as 25 and 229 (200 + 29), and for numbers past the last food, such as 33 and 99.
INSTANTIATE_TEST_SUITE_P(Table, ImageFromClassTest,
                         ::testing::Values(CodeImage{224, "tomato.png"}, CodeImage{24, "tomato.png"},
                                           CodeImage{124, "tomato.png"}, CodeImage{331, "rice.png"},
                                           CodeImage{0, "apple.png"}, CodeImage{8, "eggplant.png"},
                                           CodeImage{32, "chocolade.png"}, CodeImage{25, ".png"},
                                           CodeImage{229, ".png"}, CodeImage{33, ".png"},
                                           CodeImage{99, ".png"}));

TEST(ConvertEnumTest, NamesLowerCaseByteByByteIntoImageNames) {
    EXPECT_EQ(convertenum::missionObjectImageName("FATMAN"), "fatman.png");
    EXPECT_EQ(convertenum::missionObjectImageName("LONGHORSE"), "longhorse.png");
    EXPECT_EQ(convertenum::dynamicObjectImageName("EGGPLANT"), "eggplant.png");
    EXPECT_EQ(convertenum::dynamicObjectImageName("CHOCOLADE"), "chocolade.png");
    // The last two bytes lie outside ASCII and must come through unchanged, as must the dash and
    // the underscore.
    std::string mixed = "A-Z_az\xC3\x9C";
    // Works in place, so mixed itself holds the result.
    convertenum::convertToLowerCase(mixed);
    EXPECT_EQ(mixed, "a-z_az\xC3\x9C");
}

// Compares whole words, case included.
bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The code reads content through the named constants and the editor offers the pick lists: a
// constant spelt otherwise than its list, or a lookup that does not know it, would make content
// the game writes unreadable to itself. Every constant is here.
TEST(ConvertEnumTest, EveryNamedConstantIsAWordItsListAndLookupsKnow) {
    using namespace gameDynamicObject;
    // Written with the constants and not with literals, so that a constant's own spelling is what
    // gets tested.
    const std::vector<std::string> foods = {
        APPLE,  AVOCADO, CARROT,  CHEESE, CHICKEN, CORN,  CUCUMBER, EGG,        EGGPLANT, FISH,
        GARLIC, LEMON,   LETTUCE, MEAT,   MILK,    ONION, PEPPER,   POTATO,     PUMPKIN,  RADISH,
        SAUSAGE, STEAK,  SUGAR,   BEAN,   RICE,    CHOCOLADE, STRAWBERRY, TOMATO};
    // With equal sizes, each food found in the list and no two sharing a code, the pick list
    // cannot hold a food that is absent here.
    EXPECT_EQ(foods.size(), convertenum::gameDynamicObjectTypeVector().size());
    std::set<int> foodCodes;
    for (const std::string& food : foods) {
        EXPECT_TRUE(listed(convertenum::gameDynamicObjectTypeVector(), food)) << food;
        EXPECT_TRUE(listed(convertenum::gameMissionObjectVector(), food)) << food;
        const int code = convertenum::getDynamicObjectClass(food);
        // The way back also catches an unknown word: it would get 0, and 0 names APPLE.
        EXPECT_EQ(convertenum::getDynamicObjectFromClass(code), food) << "its kind code names it back";
        EXPECT_EQ(convertenum::getMissionObjectClass(food), code) << food;
        foodCodes.insert(code);
    }
    EXPECT_EQ(foodCodes.size(), foods.size()) << "no two foods share a kind";

    using namespace gameMissionObject;
    std::set<int> figureCodes;
    for (const std::string& figure : {FATMAN, LONGHORSE, SNAKE, SQUARE, STICK}) {
        EXPECT_TRUE(listed(convertenum::gameMissionObjectVector(), figure)) << figure;
        const int code = convertenum::getMissionObjectClass(figure);
        // A figure the lookup does not know would give 0 and fall outside the range.
        EXPECT_TRUE(code >= 25 && code <= 29) << figure << " is a figure, kind " << code;
        figureCodes.insert(code);
    }
    EXPECT_EQ(figureCodes.size(), 5u);

    using namespace gameDynamicObjectClass;
    const std::vector<std::pair<std::string, int>> modifiers = {{DEFAULT, 0}, {ROTTEN, 100}, {POISON, 200}, {BOMB, 300}};
    for (const auto& [modifier, code] : modifiers) {
        EXPECT_TRUE(listed(convertenum::gameDynamicObjectClassVector(), modifier)) << modifier;
        // For DEFAULT the code proves little, since an unknown word gives 0 as well; its place in
        // the list is the stronger check.
        EXPECT_EQ(convertenum::getDynamicObjectType(modifier), code) << modifier;
    }

    EXPECT_EQ(convertenum::gameTypesVector(), (std::vector<std::string>{gameTypes::TIME, gameTypes::MOVE}));
    for (const std::string& kind : {gameMissionType::COLLECT_SHAPE, gameMissionType::COLLECT_OBJECT}) {
        EXPECT_TRUE(listed(convertenum::gameMissionTypeVector(), kind)) << kind;
    }
}

// Positions in a list are not codes: TOMATO stands at 27 but has code 24, and SUGAR stands at 25
// with code 22.
TEST(ConvertEnumTest, PickListsKeepTheirFixedOrder) {
    const auto& missions = convertenum::gameMissionObjectVector();
    // 28 foods followed by 5 figures. The size is asserted because the lines below index into the
    // list.
    ASSERT_EQ(missions.size(), 33u);
    EXPECT_EQ(missions.front(), "APPLE");
    EXPECT_EQ(missions.back(), "STICK");
    EXPECT_EQ(missions[27], "TOMATO");
    EXPECT_EQ(missions[28], "FATMAN");
    EXPECT_EQ(missions[25], "SUGAR");
    EXPECT_EQ(missions[26], "STRAWBERRY");
    // A set drops duplicates, so 33 entries left means that no word is listed twice.
    EXPECT_EQ(std::set<std::string>(missions.begin(), missions.end()).size(), 33u);

    const auto& foods = convertenum::gameDynamicObjectTypeVector();
    ASSERT_EQ(foods.size(), 28u);
    // The foods must open the mission list in the same order. This form of std::equal reads as
    // many missions as there are foods, which the two size assertions above make sure exist.
    EXPECT_TRUE(std::equal(foods.begin(), foods.end(), missions.begin()));

    EXPECT_EQ(convertenum::gameDynamicObjectClassVector(),
              (std::vector<std::string>{"DEFAULT", "ROTTEN", "POISON", "BOMB"}));
    EXPECT_EQ(convertenum::gameTypesVector(), (std::vector<std::string>{"TIME", "MOVE"}));
    EXPECT_EQ(convertenum::gameMissionTypeVector(),
              (std::vector<std::string>{"COLLECT_SHAPE", "COLLECT_OBJECT"}));
    // Two calls return the same object, so a caller may hold on to the reference.
    EXPECT_EQ(&convertenum::gameMissionObjectVector(), &missions);
}

// Walks the pick list itself, where the test of the constants walks its own written list.
TEST(ConvertEnumTest, EveryFoodRoundTripsThroughItsCodeAndNoFigureIsAFood) {
    for (const auto& name : convertenum::gameDynamicObjectTypeVector()) {
        const int code = convertenum::getDynamicObjectClass(name);
        EXPECT_EQ(convertenum::getDynamicObjectFromClass(code), name);
        EXPECT_EQ(convertenum::getMissionObjectClass(name), code);
        EXPECT_FALSE(code >= 25 && code <= 29) << name;
    }
    for (int code = 25; code <= 29; ++code) EXPECT_EQ(convertenum::getDynamicObjectFromClass(code), "");
    // The way back takes a bare kind code: 100, a modifier with kind 0, names nothing here,
    // although the image lookup does strip the modifier.
    EXPECT_EQ(convertenum::getDynamicObjectFromClass(-1), "");
    EXPECT_EQ(convertenum::getDynamicObjectFromClass(100), "");
}

}  // namespace
