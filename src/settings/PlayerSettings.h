#pragma once
// The player's accessibility and comfort choices, kept in the user defaults file beside "sound":
//
//   "tileSymbols"   bool, default false: a symbol badge on every tile, one per food
//   "reducedMotion" bool, default false: no shaking, blinking or sliding beyond what shows the
//                   board's moves; dialogs and pages appear in place
//   "relaxedPace"   bool, default false: timed levels give more seconds; such attempts count for
//                   progress and are never ranked
//   "textSize"      int, one of 100, 130, 160, 200 (percent), default 100
//
// Music and effect volumes belong to the sound player (services/SoundPlayer.h), which owns the
// sound keys. A value in the file that is not one of these (hand-edited, or from a later version)
// reads as the default; nothing else in the file is touched.
#include <array>

namespace settings {

inline constexpr std::array<int, 4> kTextSizes = {100, 130, 160, 200};
// How many times the level's own seconds a relaxed attempt gets.
inline constexpr float kRelaxedTimeFactor = 1.5f;

struct PlayerSettings {
    bool tileSymbols = false;
    bool reducedMotion = false;
    bool relaxedPace = false;
    int textSize = 100;

    // The text size as a factor (1.0 to 2.0).
    float textScale() const { return static_cast<float>(textSize) / 100.0f; }
};

// The choices as the file holds them (read once, then cached).
const PlayerSettings& current();
// Stores `choices` (each key written only when it changed) and makes them current.
void store(const PlayerSettings& choices);
// The next text size after `percent` in kTextSizes, wrapping to the first.
int nextTextSize(int percent);
// Tests only: forgets the cached choices, so the next current() reads the file again.
void reset();

}  // namespace settings
