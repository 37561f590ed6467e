// The comfort choices where they act: the settings dialog steps and stores each (from the home
// screen's bar and the game's), the volumes reach the sound, symbols show on the board at once,
// reduced motion stills the poisoned cells' blink, and a relaxed timed level gives more seconds,
// counts for progress and is never reported to rank, its result saying so. The screen reader
// hears dialogs open and the result line.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/UserDefaults.h"
#include "game/HelloWorld.h"
#include "game/TileNode.h"
#include "player/Player.h"
#include "scores/ResultReports.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "settings/PlayerSettings.h"
#include "support/game/GameFixture.h"
#include "ui/BottomBar.h"
#include "ui/EndGameView.h"
#include "ui/SettingsView.h"
#include "widgets/WidgetBuilder.h"

namespace {

// One mission shared by the move and timed levels of these tests, so those levels differ only in
// their kind of limit.
const char* kMissions = R"([{"missionCount":5,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";

class ComfortSettingsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        settings::store({});
    }
    // Choices and volumes live in objects shared by the whole test program, so both go back to
    // their defaults here or the next test would start with them changed.
    void TearDown() override {
        settings::store({});
        SoundPlayer::getInstance()->setMusicVolume(100);
        SoundPlayer::getInstance()->setEffectsVolume(100);
        GameFixture::TearDown();
    }
    // Takes a pointer to the member to switch on and works on a copy of the current choices, so
    // the others keep their values.
    static void choose(bool settings::PlayerSettings::*choice) {
        settings::PlayerSettings choices = settings::current();
        choices.*choice = true;
        settings::store(choices);
    }
    // Opens the dialog through the bar's click handler and finds it among the game's children. The
    // result is null when no child is a SettingsView, so callers assert on it before use.
    SettingsView* openSettingsInGame(HelloWorld* game) {
        game->bottomBarItemClicked(BottomBar::kGameSettingsTag);
        // Longer than the 0.5 s the builder's pop-in takes.
        runtime.step(0.7);
        for (engine::Node* child : game->getChildren()) {
            if (auto* view = dynamic_cast<SettingsView*>(child)) return view;
        }
        return nullptr;
    }
    static std::string text(const char* key) { return Localization::getInstance()->localize(key); }
};

TEST_F(ComfortSettingsTest, TheDialogStepsAndStoresEveryRowAndTheBoardShowsSymbolsAtOnce) {
    const auto level = makeLevel("MOVE", 20, kMissions);
    HelloWorld* game = open(level.get());
    SettingsView* view = openSettingsInGame(game);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(host.announcements.empty());
    EXPECT_EQ(host.announcements.back(), text("SETTINGS_TITLE")) << "the screen reader hears the dialog open";
    // The lambda below indexes the buttons by row with no bounds check, so a wrong count has to
    // stop the test here.
    ASSERT_EQ(view->valueButtons.size(), static_cast<size_t>(SettingsView::ROW_COUNT));
    const auto title = [view](SettingsView::Row row) { return view->valueButtons[row]->titleLabel->getString(); };
    EXPECT_EQ(title(SettingsView::TILE_SYMBOLS_ROW), text("SETTING_OFF"));
    EXPECT_EQ(title(SettingsView::MUSIC_ROW), "100%");

    view->change(SettingsView::TILE_SYMBOLS_ROW);
    EXPECT_TRUE(settings::current().tileSymbols);
    EXPECT_EQ(title(SettingsView::TILE_SYMBOLS_ROW), text("SETTING_ON"));
    // No time is stepped between the change and this check, so the symbols must appear within the
    // call itself.
    for (const TileNode* tile : game->tiles()) EXPECT_TRUE(tile->symbolImage->isVisible());

    view->change(SettingsView::REDUCED_MOTION_ROW);
    view->change(SettingsView::RELAXED_PACE_ROW);
    for (int step = 0; step < 2; ++step) view->change(SettingsView::MUSIC_ROW);  // 100 -> 75 -> 50
    for (int step = 0; step < 5; ++step) view->change(SettingsView::EFFECTS_ROW);  // ... 0, then 100 again
    EXPECT_EQ(title(SettingsView::MUSIC_ROW), "50%");
    EXPECT_EQ(title(SettingsView::EFFECTS_ROW), "100%");
    // After five steps the effects are back at 100, which a restart that lost the value would also
    // show. A sixth step leaves 75, so the check below proves it was stored.
    view->change(SettingsView::EFFECTS_ROW);

    // As the next run finds them.
    engine::UserDefaults::getInstance().reset();
    settings::reset();
    // The volumes are read through the sound player, so it is recreated too; the old instance
    // could answer from memory.
    SoundPlayer::resetInstance();
    EXPECT_TRUE(settings::current().tileSymbols);
    EXPECT_TRUE(settings::current().reducedMotion);
    EXPECT_TRUE(settings::current().relaxedPace);
    EXPECT_EQ(SoundPlayer::getInstance()->getMusicVolume(), 50);
    EXPECT_EQ(SoundPlayer::getInstance()->getEffectsVolume(), 75);
}

TEST_F(ComfortSettingsTest, VolumesReachTheEffectsAndTheMusicLoop) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->playMusic(SoundNames::MAP_MUSIC);
    // The loop's gain at full volume is the baseline, so the test does not depend on how loud this
    // piece is mixed.
    const float fullLoop = audio.played.back().gain;
    sound->setMusicVolume(50);
    ASSERT_TRUE(sound->isMusicPlaying(SoundNames::MAP_MUSIC));
    EXPECT_FLOAT_EQ(audio.played.back().gain, fullLoop * 0.5f) << "the loop starts again, at half";
    sound->setEffectsVolume(25);
    sound->playSound(SoundNames::TILE);
    // Volume 25 of 100 gives a gain of 0.25, and the music's 50 plays no part in it.
    EXPECT_FLOAT_EQ(audio.played.back().gain, 0.25f);
    sound->setEffectsVolume(140);  // not a volume: ignored
    EXPECT_EQ(sound->getEffectsVolume(), 25);
}

TEST_F(ComfortSettingsTest, ReducedMotionStillsThePopInTheHintAndThePoisonedCellsBlink) {
    // Both settings run through the same checks, each comparing what it sees with `reduced`, so a
    // motion that never starts fails in the first pass and one that never stops fails in the
    // second.
    for (const bool reduced : {false, true}) {
        settings::PlayerSettings choices;
        choices.reducedMotion = reduced;
        // Stored before the tile is made, because the blink is looked for straight after
        // initOptions.
        settings::store(choices);
        TileNode* tile = WidgetBuilder<TileNode>::create().setBounds({0.5f, 0.5f}, {100, 100}, {80, 80}).addToParent(scene);
        tile->initOptions(231, {0, 0});
        EXPECT_EQ(tile->backgroundImage->getActionByTag(TileNode::kPoisonBlinkTag) != nullptr, !reduced) << reduced;
        ASSERT_NE(tile->effectImage, nullptr) << "the overlay still tells it poisoned";
        tile->showHint();
        ASSERT_TRUE(tile->isHinted());
        runtime.step(0.5);
        // Two samples half a second apart: an unchanged scale means the hint is still.
        const float quarter = tile->objectImage->getScaleX();
        runtime.step(0.5);
        EXPECT_EQ(tile->objectImage->getScaleX() == quarter, reduced) << "the hint breathes only in full motion";
        tile->hideHint();

        KeloButton* dialog = WidgetBuilder<KeloButton>::create().getObject();
        // A scale other than 1 shows that the widget's own scale is respected. In full motion the
        // first leg runs from 0 to 2.4 in 0.2 s, so after 0.05 s it is still far below 2; with
        // reduced motion it stays at exactly 2.
        dialog->setScale(2.0f);
        // Wraps the existing button through the constructor, since create() would make a new one
        // at scale 1.
        WidgetBuilder<KeloButton>(dialog, false).addToParentAnimated(scene);
        runtime.step(0.05);
        EXPECT_EQ(dialog->getScaleX() == 2.0f, reduced) << "a pop-in grows from nothing only in full motion";
    }
}

TEST_F(ComfortSettingsTest, ARelaxedTimedLevelGivesMoreSecondsCountsAndNeverRanks) {
    // Chosen before either level opens, as the limit is read from the snapshot right after
    // opening.
    choose(&settings::PlayerSettings::relaxedPace);
    const auto movesLevel = makeLevel("MOVE", 20, kMissions);
    EXPECT_EQ(open(movesLevel.get())->snapshot().limitLeft, 20) << "moves stay as they are";

    const auto level = makeLevel("TIME", 30, kMissions);
    HelloWorld* game = open(level.get());
    // The expected limit is rounded up, so a fraction of a second counts as a whole one.
    EXPECT_EQ(game->snapshot().limitLeft, static_cast<int>(std::ceil(30 * settings::kRelaxedTimeFactor)));
    ASSERT_TRUE(winOnScreen());
    // Small steps over ten seconds let the end of the level play out until its result view is
    // there.
    runtime.step(10, 0.05);
    ASSERT_NE(game->endGameView, nullptr);
    ASSERT_NE(game->endGameView->resultLine, nullptr);
    EXPECT_EQ(game->endGameView->resultLine->getString(), text("NOT_RANKED_RELAXED"));
    // back() on an empty list is undefined, so the list is checked first.
    ASSERT_FALSE(host.announcements.empty());
    EXPECT_EQ(host.announcements.back(), text("NOT_RANKED_RELAXED")) << "and the screen reader hears it";
    EXPECT_EQ(scores::ResultReports::getInstance().keptCount(), 0u) << "nothing sent to rank";
    EXPECT_NE(Player::getInstance()->getLevelInfo(3, 2), nullptr) << "the win counts for progress";
}

}  // namespace
