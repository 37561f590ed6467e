#include "ui/BottomBar.h"

#include <string>

#include "engine/Action.h"
#include "engine/Log.h"
#include "services/SoundPlayer.h"
#include "widgets/ShaderUtils.h"
#include "widgets/WidgetBuilder.h"

namespace {
// The toggle's frame first, then the row's.
std::vector<std::string> framesFor(int mode) {
    switch (mode) {
        case BottomBar::kHomeMenu:
            return {"menuButton.png", "friendsButton.png", "soundButton.png", "fbButton.png"};
        case BottomBar::kGameMenu:
            return {"menuButton.png", "soundButton.png", "close_popup.png"};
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
    // The row's pitch leaves 8 dp between the buttons' touch boxes (at least 72 points each) on
    // a 360 dp phone, where the bar is 83 points high.
    const float pitch = s * 1.1f;
    for (size_t k = 1; k < frames.size(); ++k) {
        KeloButton* button = makeButton(frames[k], {s * 0.5f + pitch * static_cast<float>(k), s * 0.5f}, s * 0.8f, callback);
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
    if (barButtons.size() < 2) return;
    KeloButton* sound = barButtons[barButtons.size() - 2];
    if (SoundPlayer::getInstance()->isSoundClosed()) {
        ShaderUtils::setBlurShader(sound);
    } else {
        ShaderUtils::removeShaderProgram(sound);
    }
}
