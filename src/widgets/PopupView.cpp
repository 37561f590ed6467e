#include "widgets/PopupView.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "sdk/host/HostBridge.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

void PopupView::close() {
    if (dimLayer) {
        dimLayer->stopAllActions();
        dimLayer->setOpacity(0);
    }
    if (keyListener_) keyListener_->setEnabled(false);
    if (touchListener_) touchListener_->setEnabled(false);
    removeFromParent(true);
}

void PopupView::addBackKeyHandler() {
    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](KeyCode key, Event* event) {
        if (key != KeyCode::KEY_BACK) return;
        // The scene behind the dialog must not act on the same key.
        event->stopPropagation();
        close();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_, this);
}

void PopupView::addDimLayer(std::uint8_t alpha) {
    // The screen as seen from the dialog at rest. Its scale is then 1, but not while it pops in,
    // so the dialog's own transform cannot be asked; its parent's can.
    Rect screen(Vec2(), SD_finalDesignSize);
    if (const Node* parent = getParent()) {
        const Rect inParent = screenspace::visibleRectIn(parent);
        const Vec2 origin = getPosition() - Vec2(getAnchorPoint().x * contentSize_.width, getAnchorPoint().y * contentSize_.height);
        screen = Rect(inParent.origin - origin, inParent.size);
    } else {
        screen.origin = Vec2(contentSize_.width - screen.size.width, contentSize_.height - screen.size.height) * 0.5f;
    }
    dimLayer = LayerColor::create({12, 12, 12, alpha}, screen.size.width, screen.size.height);
    dimLayer->setPosition(screen.origin);
    addChild(dimLayer, -1);
    dimLayer->setOpacity(0);
    dimLayer->runAction(Sequence::create({DelayTime::create(0.5f), FadeTo::create(0.1f, 215)}));
}

Sprite* PopupView::addWindow(const std::string& frameName) {
    return WidgetBuilder<Sprite>::create(frameName, true)
        .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.5f), contentSize_)
        .addToParent(this);
}

Label* PopupView::addTitle(const std::string& text, float y) {
    const float h = contentSize_.height;
    const Size ribbon(h * 0.5f, h * 0.125f);
    const Vec2 at = getProportionalPosition(0.5f, y);
    WidgetBuilder<Sprite>::create("title.png", true).setBounds({0.5f, 0.5f}, at, ribbon).addToParent(this);
    // The text keeps to the ribbon's band, between its folded tails: 0.72 of it across and 0.56
    // high, as the art pipeline draws it.
    Label* label = WidgetBuilder<Label>::createWithTTF(text, FONT_GAME, FONT_SIZE_MED)
                       .setBounds({0.5f, 0.5f}, at, {ribbon.width * 0.72f, ribbon.height * 0.56f})
                       .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                       .addToParent(this);
    label->setTextColor(AppColors::appRedColor());
    // A dialog with a title says it to the screen reader as it opens.
    sdk::HostBridge::getInstance().announceForAccessibility(text);
    return label;
}

KeloButton* PopupView::addCloseButton(float y) {
    KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
    button->setBounds("close_popup.png", getProportionalPosition(0.93f, y), getWidthProportionalSize(0.12f, 0.12f));
    button->initOptions(closesThis(), true, "");
    addChild(button);
    return button;
}
