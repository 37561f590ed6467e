#include "ui/BottomBar.h"

#include <algorithm>
#include <string>

#include "engine/Action.h"
#include "engine/Log.h"
#include "services/SoundPlayer.h"
#include "widgets/ScreenSpace.h"
#include "widgets/ShaderUtils.h"
#include "widgets/WidgetBuilder.h"

namespace {
constexpr const char* kSoundFrame = "soundButton.png";
constexpr const char* kSettingsFrame = "settingsButton.png";
// 13 points: more than 8 dp wherever a point is at least two thirds of a dp (every shape).
constexpr float kRowGap = 13.0f;

// The toggle's frame first, then the row's.
std::vector<std::string> framesFor(int mode) {
    switch (mode) {
        case BottomBar::kHomeMenu:
            return {"menuButton.png", "friendsButton.png", "soundButton.png", "fbButton.png", kSettingsFrame};
        case BottomBar::kGameMenu:
            return {"menuButton.png", "soundButton.png", "close_popup.png", kSettingsFrame};
        default:
            engine::log("BOTTOM_BAR: unknown menu mode %d, showing the toggle only", mode);
            return {"menuButton.png"};
    }
}

KeloButton* makeButton(const std::string& frame, const engine::Vec2& centre, float side, ButtonCallback callback) {
    KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
    button->setBounds(frame, centre, {side, side});
    button->initOptions(std::move(callback), true, "");
    return button;
}
}  // namespace

BottomBar* BottomBar::create() { return createComponent<BottomBar>(); }

void BottomBar::initForMenu(int mode, const engine::Size& size, ButtonCallback callback) {
    collapsed = false;
    const float s = size.height;
    rowY_ = s * 0.5f;
    const std::vector<std::string> frames = framesFor(mode);
    addChild(makeButton(frames[0], {s * 0.5f, s * 0.5f}, s, [this](KeloButton&) { toggleButtons(); }));
    // The row leaves kRowGap between the buttons' touch boxes (at least KeloButton::kMinTouchSide
    // each): 8 dp on a 360 dp phone. On a taller phone, where the bar is higher, the buttons get
    // smaller rather than leave the screen (a tenth of the bar from its right edge).
    const size_t rowCount = frames.size() - 1;
    const float rowRoom = screenspace::visibleRectIn(this).getMaxX() - s * 1.1f;
    const float side =
        rowCount == 0 ? 0 : std::min(s * 0.8f, rowRoom / static_cast<float>(rowCount) - kRowGap);
    const float box = std::max(side, KeloButton::kMinTouchSide);
    for (size_t k = 1; k < frames.size(); ++k) {
        const float x = s + kRowGap + box * 0.5f + (box + kRowGap) * static_cast<float>(k - 1);
        KeloButton* button = makeButton(frames[k], {x, s * 0.5f}, side, callback);
        button->setTag(static_cast<int>(k));
        addChild(button);
        barButtons.push_back(button);
    }
    toggleButtons();
    setSound();
}

void BottomBar::toggleButtons() {
    collapsed = !collapsed;
    using namespace engine;
    for (size_t k = 0; k < barButtons.size(); ++k) {
        KeloButton* button = barButtons[k];
        button->isTouchable(!collapsed, true);
        // Fixed ends rather than a move by, so a press during a fold cannot shift the row.
        const Vec2 rowPlace(button->getPositionX(), rowY_);
        const Vec2 foldedPlace = rowPlace - Vec2(0, 2 * button->getContentSize().height);
        const float duration = 0.1f + 0.02f * static_cast<float>(k);
        button->stopActionByTag(kFoldActionTag);
        Action* fold = nullptr;
        if (collapsed) {
            // Below the toggle is not off the screen when the bar is not at the screen's bottom
            // (a tall screen): folded buttons are hidden, so none peeks out under the bar.
            fold = Sequence::create({MoveTo::create(duration, foldedPlace), CallFunc::create([button] { button->setVisible(false); })});
        } else {
            button->setVisible(true);
            fold = MoveTo::create(duration, rowPlace);
        }
        fold->setTag(kFoldActionTag);
        button->runAction(fold);
    }
}

void BottomBar::setSound() {
    const auto found = std::find_if(barButtons.begin(), barButtons.end(),
                                    [](const KeloButton* button) { return button->getImageName() == kSoundFrame; });
    if (found == barButtons.end()) return;
    KeloButton* sound = *found;
    if (SoundPlayer::getInstance()->isSoundClosed()) {
        ShaderUtils::setBlurShader(sound);
    } else {
        ShaderUtils::removeShaderProgram(sound);
    }
}
