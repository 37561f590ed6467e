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

    settings::PlayerSettings choices;
    choices.tileSymbols = true;
    choices.reducedMotion = true;
    choices.relaxedPace = true;
    settings::store(choices);
    restart();
    EXPECT_TRUE(settings::current().tileSymbols);
    EXPECT_TRUE(settings::current().reducedMotion);
    EXPECT_TRUE(settings::current().relaxedPace);
}

TEST_F(PlayerSettingsTest, ValuesTheGameNeverWritesReadAsTheDefaultsAndTheRestOfTheFileStays) {
    auto& file = engine::UserDefaults::getInstance();
    file.setStringForKey("FirstPlay", "kept");
    file.setStringForKey("tileSymbols", "yes");
    file.setIntegerForKey("reducedMotion", 7);
    restart();
    EXPECT_FALSE(settings::current().tileSymbols);
    EXPECT_FALSE(settings::current().reducedMotion);
    settings::PlayerSettings choices;
    choices.relaxedPace = true;
    settings::store(choices);
    restart();
    EXPECT_TRUE(settings::current().relaxedPace);
    EXPECT_EQ(engine::UserDefaults::getInstance().getStringForKey("FirstPlay"), "kept");
}

}  // namespace
