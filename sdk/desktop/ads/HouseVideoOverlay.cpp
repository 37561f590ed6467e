/*
 * Runs a rewarded video as a countdown that ends in a close button. build() lays out the layer and
 * starts the timer, tick() counts secondsLeft_ down, and that same number decides in close()
 * whether a reward is due. Every way out, whether button, back key or destruction, goes through
 * finish(), which reports the first outcome and ignores later ones.
 */
#include "sdk/desktop/ads/HouseVideoOverlay.h"

#include <string>

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Label.h"

namespace sdk {
namespace {

constexpr engine::Color4B kShade{8, 8, 12, 235};
constexpr float kTitleSize = 35, kCountdownSize = 72, kCloseSize = 28;
constexpr const char* kCountdownTimer = "house video countdown";

engine::Label* centredLabel(const std::string& text, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, HouseVideoOverlay::kFont, size, engine::Size(),
                                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint({0.5f, 0.5f});
    return label;
}
}  // namespace

HouseVideoOverlay* HouseVideoOverlay::create(Finished finished) {
    auto* overlay = new HouseVideoOverlay();
    overlay->autorelease();
    // Stored before build(). The overlay is autoreleased, so the caller has to add it to a scene
    // to keep it alive; released without a parent, it reports an unrewarded end from its
    // destructor.
    overlay->finished_ = std::move(finished);
    overlay->build();
    return overlay;
}

// A video that disappears unclosed (its scene was replaced) was not watched to the end.
HouseVideoOverlay::~HouseVideoOverlay() { finish(false); }

void HouseVideoOverlay::build() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    setContentSize(size);
    setColor({kShade.r, kShade.g, kShade.b});
    // The shade's alpha is set apart from its colour: 235 of 255 lets the scene show through
    // faintly.
    setOpacity(kShade.a);

    engine::Label* title = centredLabel(kTitle, kTitleSize);
    title->setPosition(size.width * 0.5f, size.height * 0.7f);
    addChild(title);

    countdown_ = centredLabel(std::to_string(secondsLeft_), kCountdownSize);
    countdown_->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(countdown_);

    closeButton_ = engine::Button::create();
    closeButton_->setTitleFontName(kFont);
    closeButton_->setTitleFontSize(kCloseSize);
    closeButton_->setTitleText("X");
    closeButton_->setContentSize({size.width * 0.12f, size.width * 0.12f});
    // Both offsets use the width, so the button sits equally far from the right and top edges in
    // any window shape: at 1000 by 1600 it is placed at (900, 1500), 100 from each.
    closeButton_->setPosition(size.width * 0.9f, size.height - size.width * 0.1f);
    closeButton_->setVisible(false);  // a hidden button takes no touch
    closeButton_->addClickEventListener([this](engine::Ref*) { close(); });
    addChild(closeButton_);

    addInputListeners();
    // The repeat count excludes the first run, so 4 repeats give 5 ticks, one second apart, taking
    // the number from 5 to 0.
    schedule([this](float) { tick(); }, 1.0f, kCountdownSeconds - 1, 0, kCountdownTimer);
}

void HouseVideoOverlay::addInputListeners() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch; without a claim there is nothing to swallow and it would go
    // on to the scene behind.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    auto keys = engine::EventListenerKeyboard::create();
    // The scene behind must not act on the back key as well.
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::KEY_BACK) event->stopPropagation();
    };
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::KEY_BACK) return;
        event->stopPropagation();
        close();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void HouseVideoOverlay::tick() {
    if (secondsLeft_ > 0) --secondsLeft_;
    countdown_->setString(std::to_string(secondsLeft_));
    if (secondsLeft_ > 0) return;
    countdown_->setVisible(false);
    closeButton_->setVisible(true);
}

void HouseVideoOverlay::close() {
    // Reported before the removal, which may destroy the overlay: the destructor would otherwise
    // report false first, even for a video watched to the end. Back pressed with 2 seconds left
    // gives false, at 0 it gives true.
    finish(secondsLeft_ == 0);
    removeFromParent();
}

void HouseVideoOverlay::finish(bool rewarded) {
    if (!finished_) return;
    // Cleared first: whoever hears it may destroy this overlay.
    Finished finished = std::move(finished_);
    // A moved-from function is not guaranteed to be empty, and the check above relies on emptiness
    // to keep the destructor from reporting again after close().
    finished_ = nullptr;
    finished(rewarded);
}

}  // namespace sdk
