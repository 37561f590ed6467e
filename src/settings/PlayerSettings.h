#pragma once
// The player's accessibility and comfort choices, kept in the user defaults file beside "sound":
//
//   "tileSymbols"   bool, default false: a symbol badge on every tile, one per food
//   "reducedMotion" bool, default false: dialogs fade in instead of bouncing, the poisoned cells'
//                   blink and the hint's pulse hold still; what shows the board's moves (falls,
//                   drops) and the result pages' slide stay
//   "relaxedPace"   bool, default false: timed levels give more seconds; such attempts count for
//                   progress and are never ranked
//
// Music and effect volumes belong to the sound player (services/SoundPlayer.h), which owns the
// sound keys. A value in the file that is not a bool (hand-edited, or from a later version) reads
// as the default; nothing else in the file is touched.

namespace settings {

// How many times the level's own seconds a relaxed attempt gets.
inline constexpr float kRelaxedTimeFactor = 1.5f;

struct PlayerSettings {
    bool tileSymbols = false;
    bool reducedMotion = false;
    bool relaxedPace = false;
};

// The choices as the file holds them (read once, then cached).
const PlayerSettings& current();
// Stores `choices` (each key written only when it changed) and makes them current.
void store(const PlayerSettings& choices);
// Tests only: forgets the cached choices, so the next current() reads the file again.
void reset();

}  // namespace settings
