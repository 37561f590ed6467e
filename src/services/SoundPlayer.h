#pragma once
// The five sound effects and the player's sound on/off choice, kept in the user default "sound"
// (default on). Sound off does not stop effects from starting: they play at volume 0, so ids stay
// valid and turning sound back on needs no bookkeeping (and replays nothing).
#include <string>
#include <vector>

// Index into the sound table; the order is the order of the table.
enum class SoundNames : int { TILE = 0, FAIL_MOVE = 1, MOVE = 2, BUTTON_CLICK = 3, CLOCK_LAST = 4 };

class SoundPlayer {
public:
    static SoundPlayer* getInstance();
    // Tests only: drops the instance, so the next getInstance() reads "sound" again. Pointers
    // taken from the old instance dangle afterwards.
    static void resetInstance();

    // Fills the sound table if it is empty and asks the audio engine to preload every effect.
    void preloadSounds();
    // Starts the effect once (no loop, pitch 1, pan 0, gain 1) and returns the audio engine's id;
    // the id of CLOCK_LAST is kept for stopPlayingSound(). A value outside SoundNames plays
    // nothing and gives 0.
    unsigned int playSound(SoundNames sound);
    // Stops the last CLOCK_LAST effect started.
    void stopPlayingSound();
    // Flips sound on or off, stores the choice and returns true when sound is now off.
    bool toggleSound();
    bool isSoundClosed() const { return !soundOn; }

    // The asset paths, indexed by SoundNames; empty until the first preload or play.
    const std::vector<std::string>& getSoundTable() const { return soundTable; }

private:
    SoundPlayer();
    void fillTableIfEmpty();
    void applyVolume() const;

    bool soundOn = true;
    unsigned int clockEffectId = 0;
    std::vector<std::string> soundTable;
};
