#pragma once
// The fold-out menu bar at the bottom of the home screen and the game scene: a toggle button
// that raises and lowers a row of further buttons. The bar only lays them out and folds them;
// what a row button does is its owner's call-back, told apart by tag.
//
//   mode 1 (home screen): friends (tag 1), sound (tag 2), leave (tag 3), settings (tag 4)
//   mode 2 (game scene):  sound (tag 1), close (tag 2), settings (tag 3)
//
// Every row button calls the owner's one call-back.
#include <vector>

#include "engine/Types.h"
#include "widgets/BaseComponent.h"
#include "widgets/KeloButton.h"

class BottomBar : public BaseComponent {
public:
    static constexpr int kHomeMenu = 1;
    static constexpr int kGameMenu = 2;
    static constexpr int kFoldActionTag = 3000;
    // The settings button's tag in each mode.
    static constexpr int kHomeSettingsTag = 4;
    static constexpr int kGameSettingsTag = 3;
    // The in-game row's button that leaves the level (after asking).
    static constexpr int kGameLeaveTag = 2;

    static BottomBar* create();

    // Builds the toggle and the row for `mode`; only size.height is used (the button size). The
    // bar starts collapsed, with the sound button showing the sound setting. An unknown mode is
    // logged and gives a bar with the toggle only.
    void initForMenu(int mode, const engine::Size& size, ButtonCallback callback);
    // Flips `collapsed`: the row moves down below the toggle, dimmed and untouchable, and is then
    // hidden; or it shows and moves back up, touchable again.
    void toggleButtons();
    // Blurs the sound button while sound is off, and sharpens it otherwise.
    void setSound();

    std::vector<KeloButton*> barButtons;  // the row in frame order, without the toggle
    bool collapsed = false;               // whether the row is hidden

private:
    float rowY_ = 0;  // the row's centre line, the toggle's too
};
