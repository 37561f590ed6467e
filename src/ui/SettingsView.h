#pragma once
// The settings dialog: the player's accessibility and comfort choices, each a row with its name
// and a button showing its value that steps to the next one. Everything is stored at once
// (settings/PlayerSettings.h, and the sound player's volumes); the close button and the back key
// close it.
//
//   tile symbols     on / off
//   reduced motion   on / off
//   relaxed pace     on / off (timed levels, from the next start)
//   music            100, 75, 50, 25 %, off
//   sound effects    100, 75, 50, 25 %, off
//
// No host the game runs on today vibrates, and the game has no vibration to turn off: there is no
// row for it.
#include <functional>
#include <vector>

#include "widgets/PopupView.h"

class SettingsView : public PopupView {
public:
    enum Row { TILE_SYMBOLS_ROW, REDUCED_MOTION_ROW, RELAXED_PACE_ROW, MUSIC_ROW, EFFECTS_ROW, ROW_COUNT };

    static SettingsView* create();
    // Builds the dialog (0.9 x 1.2 of the design width) in the middle of the screen over
    // `parent`, pops it in and fills it. `changed` runs after every change (the game scene
    // shows or hides its tiles' symbols at once).
    static SettingsView* showOn(engine::Node* parent, std::function<void()> changed = nullptr);
    void initOptions(std::function<void()> changed);

    // Steps the row's value and stores it, as its button does.
    void change(Row row);

    std::vector<KeloButton*> valueButtons;  // by Row

private:
    std::string valueText(Row row) const;
    std::function<void()> changed_;
};
