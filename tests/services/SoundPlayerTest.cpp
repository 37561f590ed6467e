// The sound effects over a recording audio engine: the stored on/off choice, the table, effect
// parameters and the clock sound's id.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/UserDefaults.h"
#include "services/SoundPlayer.h"

namespace {

using engine::headless::RecordingAudio;

// Tests use positions in this list: the first seven are the effects, in the order of the names
// array further down, and the last two are the music loops.
const std::vector<std::string> kTable = {"sounds/tile.mp3",         "sounds/failMove.mp3",   "sounds/move.mp3",
                                         "sounds/button_click.mp3", "sounds/clock_last.mp3", "sounds/win.mp3",
                                         "sounds/lose.mp3",         "sounds/music_map.mp3",  "sounds/music_level.mp3"};

// Each test gets empty user defaults, a fresh recorder and no sound player yet.
class SoundPlayerTest : public ::testing::Test {
protected:
    // writable_ is built before this body runs, so the defaults are already empty. The player is
    // dropped last, and the first getInstance() in a test then reads the stored choice with the
    // recorder in place.
    SoundPlayerTest() : writable_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        audio = &RecordingAudio::install();
        SoundPlayer::resetInstance();
    }
    // The player goes first, while the recorder is still installed. writable_ is destroyed after
    // this body, which brings back the former directory and clears the defaults once more.
    ~SoundPlayerTest() override {
        SoundPlayer::resetInstance();
        engine::AudioEngine::setInstance(nullptr);
    }

    // Reads "sound" back from the file, not from what the running process remembers.
    static bool storedSound() {
        // An absent key reads as true, so only a false result proves by itself that something was
        // stored; a true result means something when false was stored just before, as in the
        // toggle test.
        engine::UserDefaults::getInstance().reset();
        return engine::UserDefaults::getInstance().getBoolForKey("sound", true);
    }

    servicestest::ScopedWritableDir writable_;
    RecordingAudio* audio = nullptr;
};

TEST_F(SoundPlayerTest, SoundIsOnWhenNothingIsStored) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    EXPECT_FALSE(sound->isSoundClosed());
    EXPECT_EQ(audio->volume, 1.0f);
}

TEST_F(SoundPlayerTest, StoredChoiceIsReadAtCreation) {
    // This has to come before the first getInstance(), because the player reads the choice when it
    // is created.
    engine::UserDefaults::getInstance().setBoolForKey("sound", false);
    SoundPlayer* sound = SoundPlayer::getInstance();
    EXPECT_TRUE(sound->isSoundClosed());
    EXPECT_EQ(audio->volume, 0.0f);
}

TEST_F(SoundPlayerTest, SoundOffStillStartsEffectsSilently) {
    engine::UserDefaults::getInstance().setBoolForKey("sound", false);
    const unsigned int id = SoundPlayer::getInstance()->playSound(SoundNames::TILE);
    // Zero is what playSound() returns when nothing was started, so a nonzero id shows that the
    // effect really began.
    EXPECT_NE(id, 0u);
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_EQ(audio->played[0].id, id);
    // Sound off works through the engine's volume and not by skipping effects.
    EXPECT_EQ(audio->played[0].volumeWhenStarted, 0.0f);
}

TEST_F(SoundPlayerTest, ToggleTwiceReturnsToTheFirstStateAndStoresEachStep) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->playSound(SoundNames::MOVE);

    // The return value is the new closed state, the same as isSoundClosed(), so true means that
    // sound is now off.
    EXPECT_TRUE(sound->toggleSound());  // now off
    EXPECT_TRUE(sound->isSoundClosed());
    EXPECT_EQ(audio->volume, 0.0f);
    // This check resets the user defaults under a living player. The player keeps its own state,
    // so the next toggle still turns sound on.
    EXPECT_FALSE(storedSound());

    EXPECT_FALSE(sound->toggleSound());  // on again
    EXPECT_FALSE(sound->isSoundClosed());
    EXPECT_EQ(audio->volume, 1.0f);
    EXPECT_TRUE(storedSound());

    // Turning sound on replays nothing that was started before.
    EXPECT_EQ(audio->played.size(), 1u);
    sound->playSound(SoundNames::MOVE);
    ASSERT_EQ(audio->played.size(), 2u);
    EXPECT_EQ(audio->played[1].volumeWhenStarted, 1.0f);
}

TEST_F(SoundPlayerTest, PreloadingTwiceKeepsTheTableInOrder) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->preloadSounds();
    sound->preloadSounds();
    EXPECT_EQ(sound->getSoundTable(), kTable);
    // The engine is asked for all nine files on each call, eighteen requests in all, while the
    // player's own table stays at nine entries.
    std::vector<std::string> twice = kTable;
    twice.insert(twice.end(), kTable.begin(), kTable.end());
    EXPECT_EQ(audio->preloaded, twice);
}

TEST_F(SoundPlayerTest, EachNamePlaysItsFileOnceWithNeutralParameters) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    // The order must match the first seven entries of kTable, because the loop below pairs both by
    // index.
    const SoundNames names[] = {SoundNames::TILE,       SoundNames::FAIL_MOVE, SoundNames::MOVE, SoundNames::BUTTON_CLICK,
                                SoundNames::CLOCK_LAST, SoundNames::WIN,       SoundNames::LOSE};
    for (SoundNames name : names) sound->playSound(name);  // no preload first: still plays
    // A fatal check, since the loop indexes played and would run past its end if an effect were
    // missing.
    ASSERT_EQ(audio->played.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        const auto& effect = audio->played[i];
        EXPECT_EQ(effect.file, kTable[i]);
        EXPECT_FALSE(effect.loop);
        EXPECT_EQ(effect.pitch, 1.0f);
        EXPECT_EQ(effect.pan, 0.0f);
        EXPECT_EQ(effect.gain, 1.0f);
    }
}

TEST_F(SoundPlayerTest, StopStopsTheLastClockSoundOnly) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->stopPlayingSound();  // no clock started yet: nothing to stop
    EXPECT_TRUE(audio->stopped.empty());

    sound->playSound(SoundNames::TILE);
    const unsigned int firstClock = sound->playSound(SoundNames::CLOCK_LAST);
    sound->playSound(SoundNames::TILE);
    sound->stopPlayingSound();
    // A tile sound was started after the clock, so stopping the most recent id would give a
    // different result: the player has to remember the clock's id separately.
    EXPECT_EQ(audio->stopped, std::vector<unsigned int>{firstClock});

    const unsigned int secondClock = sound->playSound(SoundNames::CLOCK_LAST);
    sound->stopPlayingSound();
    // The second stop adds only the new clock's id; the first clock is not stopped again.
    EXPECT_EQ(audio->stopped, (std::vector<unsigned int>{firstClock, secondClock}));
}

TEST_F(SoundPlayerTest, ValueOutsideTheNamesPlaysNothing) {
    servicestest::LogCapture log;
    // 42 lies beyond the nine entries of the table. The call returns 0, starts nothing and names
    // the number in the log.
    EXPECT_EQ(SoundPlayer::getInstance()->playSound(static_cast<SoundNames>(42)), 0u);
    EXPECT_TRUE(audio->played.empty());
    EXPECT_EQ(log.count("SOUND: no sound number 42"), 1u);
}

TEST_F(SoundPlayerTest, MusicLoopsQuietlyOneAtATimeAndEachScreenStopsOnlyItsOwn) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->playMusic(SoundNames::MAP_MUSIC);
    sound->playMusic(SoundNames::MAP_MUSIC);  // already playing: not started again
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_EQ(audio->played[0].file, "sounds/music_map.mp3");
    EXPECT_TRUE(audio->played[0].loop);
    EXPECT_LT(audio->played[0].gain, 0.5f) << "the loop sits under the effects";
    const unsigned int map = audio->played[0].id;

    sound->playMusic(SoundNames::LEVEL_MUSIC);  // the level's screen enters before the map's leaves
    // Starting another loop stops the current one by itself, so the caller need not call
    // stopMusic() first.
    EXPECT_EQ(audio->stopped, std::vector<unsigned int>{map});
    ASSERT_EQ(audio->played.size(), 2u);
    EXPECT_EQ(audio->played[1].file, "sounds/music_level.mp3");
    // stopMusic() acts only when the named loop is the current one. Without that rule a screen
    // leaving late would silence the loop that has just replaced its own.
    sound->stopMusic(SoundNames::MAP_MUSIC);  // the map's screen leaves: the level's loop goes on
    EXPECT_EQ(audio->stopped.size(), 1u);
    EXPECT_TRUE(sound->isMusicPlaying(SoundNames::LEVEL_MUSIC));

    // The toggle changes the volume and leaves the loop running, so the stop that follows still
    // has an id to stop.
    EXPECT_TRUE(sound->toggleSound());
    EXPECT_EQ(audio->volume, 0.0f) << "the sound button silences the loop too";
    sound->stopMusic(SoundNames::LEVEL_MUSIC);
    EXPECT_EQ(audio->stopped, (std::vector<unsigned int>{map, audio->played[1].id}));
    EXPECT_FALSE(sound->isMusicPlaying(SoundNames::LEVEL_MUSIC));
    sound->playMusic(SoundNames::WIN);  // not a loop
    // The count stays at 2: playMusic() ignores a name that belongs to an effect.
    EXPECT_EQ(audio->played.size(), 2u);
}

}  // namespace
