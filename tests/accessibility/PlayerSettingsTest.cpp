// The player's accessibility choices in the user defaults file: defaults for a new player, what
// is stored comes back after a restart, and values the game never writes read as the defaults
// without touching the rest of the file.
#include <gtest/gtest.h>

#include "engine/UserDefaults.h"
#include "settings/PlayerSettings.h"

namespace {

class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override {
        settings::store({});
        restart();
    }
    // As a new run of the game finds the file.
    static void restart() {
        engine::UserDefaults::getInstance().reset();
        settings::reset();
    }
};

TEST_F(PlayerSettingsTest, ChoicesSurviveARestart) {
    EXPECT_FALSE(settings::current().tileSymbols);
    EXPECT_FALSE(settings::current().reducedMotion);
    EXPECT_FALSE(settings::current().relaxedPace);
    EXPECT_EQ(settings::current().textSize, 100);

    settings::PlayerSettings choices;
    choices.tileSymbols = true;
    choices.reducedMotion = true;
    choices.relaxedPace = true;
    choices.textSize = 160;
    settings::store(choices);
    restart();
    EXPECT_TRUE(settings::current().tileSymbols);
    EXPECT_TRUE(settings::current().reducedMotion);
    EXPECT_TRUE(settings::current().relaxedPace);
    EXPECT_EQ(settings::current().textSize, 160);
    EXPECT_FLOAT_EQ(settings::current().textScale(), 1.6f);
}

TEST_F(PlayerSettingsTest, UnknownTextSizesReadAsTheDefaultAndAreNeverStored) {
    auto& file = engine::UserDefaults::getInstance();
    file.setStringForKey("FirstPlay", "kept");
    for (int bad : {0, -130, 150, 100000}) {
        file.setIntegerForKey("textSize", bad);
        restart();
        EXPECT_EQ(settings::current().textSize, 100) << bad;
    }
    settings::PlayerSettings choices;
    choices.textSize = 130;
    settings::store(choices);
    choices.textSize = 175;  // not a size the game offers: the last good one stays
    settings::store(choices);
    restart();
    EXPECT_EQ(settings::current().textSize, 130);
    EXPECT_EQ(engine::UserDefaults::getInstance().getStringForKey("FirstPlay"), "kept");
}

TEST_F(PlayerSettingsTest, TextSizesStepRoundAndAnUnknownOneStartsAgain) {
    EXPECT_EQ(settings::nextTextSize(100), 130);
    EXPECT_EQ(settings::nextTextSize(130), 160);
    EXPECT_EQ(settings::nextTextSize(160), 200);
    EXPECT_EQ(settings::nextTextSize(200), 100);
    EXPECT_EQ(settings::nextTextSize(42), 100);
}

}  // namespace
