#pragma once
// The game's sounds and the player's sound on/off choice, kept in the user default "sound"
// (default on), with the music's and the effects' own volumes in "musicVolume" and
// "effectsVolume" (0 to 100, default 100): seven effects, and the quiet music loops of the map
// and of a level. Sound off
// does not stop anything from starting: everything plays at volume 0, so ids stay valid, a loop
// goes on silently, and turning sound back on needs no bookkeeping (and replays no effect).
#include <string>
#include <vector>

// Index into the sound table; the order is the order of the table.
enum class SoundNames : int {
    TILE = 0,
    FAIL_MOVE = 1,
    MOVE = 2,
    BUTTON_CLICK = 3,
    CLOCK_LAST = 4,
    WIN = 5,          // a level won: the success page comes up
    LOSE = 6,         // a level lost: the failure page comes up
    MAP_MUSIC = 7,    // the loop of the level map (playMusic)
    LEVEL_MUSIC = 8,  // the loop of a level being played (playMusic)
};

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
    // Starts `music` looping, quietly, in place of any other loop; the same loop already playing
    // goes on undisturbed. A screen starts its loop when it enters.
    void playMusic(SoundNames music);
    // Stops `music` if it is the loop playing: a screen that leaves stops only its own loop, not
    // the one the next screen may already have started.
    void stopMusic(SoundNames music);
    // The loop playing, if any.
    bool isMusicPlaying(SoundNames music) const { return musicId != 0 && currentMusic == music; }
    // Flips sound on or off, stores the choice and returns true when sound is now off.
    bool toggleSound();
    bool isSoundClosed() const { return !soundOn; }
    // The volumes in percent (0 to 100), stored at once; a value outside is ignored. A music
    // loop playing starts again at its new volume; effects take theirs from the next one.
    void setMusicVolume(int percent);
    void setEffectsVolume(int percent);
    int getMusicVolume() const { return musicVolume; }
    int getEffectsVolume() const { return effectsVolume; }

    // The asset paths, indexed by SoundNames; empty until the first preload or play.
    const std::vector<std::string>& getSoundTable() const { return soundTable; }

private:
    SoundPlayer();
    void fillTableIfEmpty();
    void applyVolume() const;

    bool soundOn = true;
    int musicVolume = 100;
    int effectsVolume = 100;
    unsigned int clockEffectId = 0;
    unsigned int musicId = 0;
    SoundNames currentMusic = SoundNames::MAP_MUSIC;
    std::vector<std::string> soundTable;
};
