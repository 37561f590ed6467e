/*
 * Checks the functions that turn object, modifier and mission names into integer codes and picture
 * names, and the fixed lists those names come from. Three tables feed pairs of name and code to
 * the lookups, and a fourth goes from code to picture. The later tests tie both directions
 * together: a food's name becomes a code that must lead back to the same name. Food codes stay out
 * of 25 to 29, which belong to the figures, and a modifier adds a multiple of 100.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/convertenum.h"

namespace {

struct NameCode {
    std::string name;
    int code;
};

class MissionObjectClassTest : public ::testing::TestWithParam<NameCode> {};
// Code 0 means APPLE but is also the answer for an unknown or empty name, so a caller can't tell
// the two apart by the code.
TEST_P(MissionObjectClassTest, GivesTheKindCode) {
    EXPECT_EQ(convertenum::getMissionObjectClass(GetParam().name), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Table, MissionObjectClassTest,
                         ::testing::Values(NameCode{"APPLE", 0}, NameCode{"TOMATO", 24},
                                           NameCode{"FATMAN", 25}, NameCode{"LONGHORSE", 26},
                                           NameCode{"SNAKE", 27}, NameCode{"SQUARE", 28},
                                           NameCode{"STICK", 29}, NameCode{"BEAN", 30},
                                           NameCode{"CHOCOLADE", 32}, NameCode{"apple", 0},
                                           NameCode{"UNKNOWN", 0}, NameCode{"", 0}));

class DynamicObjectClassTest : public ::testing::TestWithParam<NameCode> {};
// Foods get the same code as in the mission lookup, but a figure falls to 0: STICK is 29 there and
// 0 here.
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
// Modifier codes are whole hundreds, so they can share one number with a kind: POISON 200 and
// TOMATO 24 make 224. Case matters, as "rotten" gives 0 and not 100.
TEST_P(DynamicObjectTypeTest, GivesTheModifierCode) {
    EXPECT_EQ(convertenum::getDynamicObjectType(GetParam().name), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Table, DynamicObjectTypeTest,
                         ::testing::Values(NameCode{"DEFAULT", 0}, NameCode{"ROTTEN", 100},
                                           NameCode{"POISON", 200}, NameCode{"BOMB", 300},
                                           NameCode{"TIME", 0}, NameCode{"rotten", 0}));

struct CodeImage {
    int code;
    std::string image;
};

class ImageFromClassTest : public ::testing::TestWithParam<CodeImage> {};
// Only the part below 100 chooses the picture, so 24, 124 and 224 all give the tomato. A code
// without a food leaves a bare ".png": 229 leaves 29, which is a figure.
TEST_P(ImageFromClassTest, DrawsTheFoodKindWhateverTheModifier) {
    EXPECT_EQ(convertenum::dynamicObjectImageNameFromClass(GetParam().code), GetParam().image);
}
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
    // The conversion works in place, so it needs a named string. The two bytes above the ASCII
    // range must come out unchanged, or a multi-byte letter would be broken.
    std::string mixed = "A-Z_az\xC3\x9C";
    convertenum::convertToLowerCase(mixed);
    EXPECT_EQ(mixed, "a-z_az\xC3\x9C");
}

TEST(ConvertEnumTest, ConstantsHoldTheirOwnNames) {
    EXPECT_EQ(gameDynamicObject::CHOCOLADE, "CHOCOLADE");
    EXPECT_EQ(gameMissionObject::STICK, "STICK");
    EXPECT_EQ(gameDynamicObjectClass::POISON, "POISON");
    EXPECT_EQ(gameTypes::MOVE, "MOVE");
    EXPECT_EQ(gameMissionType::COLLECT_OBJECT, "COLLECT_OBJECT");
}

TEST(ConvertEnumTest, PickListsKeepTheirFixedOrder) {
    const auto& missions = convertenum::gameMissionObjectVector();
    ASSERT_EQ(missions.size(), 33u);
    EXPECT_EQ(missions.front(), "APPLE");
    EXPECT_EQ(missions.back(), "STICK");
    // A position in this list is not the code: TOMATO stands at index 27 but has code 24.
    EXPECT_EQ(missions[27], "TOMATO");
    EXPECT_EQ(missions[28], "FATMAN");
    EXPECT_EQ(missions[25], "SUGAR");
    EXPECT_EQ(missions[26], "STRAWBERRY");
    // A set drops duplicates, so a full count of 33 shows that no name is listed twice.
    EXPECT_EQ(std::set<std::string>(missions.begin(), missions.end()).size(), 33u);

    const auto& foods = convertenum::gameDynamicObjectTypeVector();
    ASSERT_EQ(foods.size(), 28u);
    // The foods are the first 28 missions and the five figures follow. This form of std::equal
    // reads as many missions as there are foods, so the size assertions above must come first.
    EXPECT_TRUE(std::equal(foods.begin(), foods.end(), missions.begin()));

    EXPECT_EQ(convertenum::gameDynamicObjectClassVector(),
              (std::vector<std::string>{"DEFAULT", "ROTTEN", "POISON", "BOMB"}));
    EXPECT_EQ(convertenum::gameTypesVector(), (std::vector<std::string>{"TIME", "MOVE"}));
    EXPECT_EQ(convertenum::gameMissionTypeVector(),
              (std::vector<std::string>{"COLLECT_SHAPE", "COLLECT_OBJECT"}));
    // Equal addresses show that repeated calls return one shared list and not a fresh copy.
    EXPECT_EQ(&convertenum::gameMissionObjectVector(), &missions);
}

TEST(ConvertEnumTest, EveryFoodRoundTripsThroughItsCodeAndNoFigureIsAFood) {
    for (const auto& name : convertenum::gameDynamicObjectTypeVector()) {
        const int code = convertenum::getDynamicObjectClass(name);
        // The round trip also shows that food codes are distinct, since two foods with one code
        // could not both come back.
        EXPECT_EQ(convertenum::getDynamicObjectFromClass(code), name);
        EXPECT_EQ(convertenum::getMissionObjectClass(name), code);
        EXPECT_FALSE(code >= 25 && code <= 29) << name;
    }
    for (int code = 25; code <= 29; ++code) EXPECT_EQ(convertenum::getDynamicObjectFromClass(code), "");
    EXPECT_EQ(convertenum::getDynamicObjectFromClass(-1), "");
    // Unlike the picture lookup, this one does not strip a modifier: 100 gives an empty name and
    // not APPLE.
    EXPECT_EQ(convertenum::getDynamicObjectFromClass(100), "");
}

}  // namespace
