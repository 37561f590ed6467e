/*
 * Builds a picture button with a caption under it, laid out from the widget's content size at the
 * time of the call, so the size must be set first. The amount serves twice: as the button's tag
 * and as the number in the caption.
 */
#include "ui/ContinueObject.h"

#include "engine/Label.h"
#include "services/Localization.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

ContinueObject* ContinueObject::create() {
    auto* offer = new ContinueObject();
    offer->autorelease();
    return offer;
}

void ContinueObject::initOptions(const std::string& frameName, int amount, bool inSeconds, bool enabled,
                                 ButtonCallback handler) {
    const float w = getContentSize().width, h = getContentSize().height;
    button = WidgetBuilder<KeloButton>::create().getObject();
    // The square takes the full width at the top, and the caption gets the rest: a 100 by 140
    // widget has its button centred at (50, 90) and 40 points left below.
    button->setBounds(frameName, {w * 0.5f, h - w * 0.5f}, {w, w});
    button->initOptions(std::move(handler), true, "");
    button->setTag(amount);
    button->isTouchable(enabled, true);
    addChild(button);

    // A label is as wide as its text, so it is centred by its anchor, under the picture.
    WidgetBuilder<Label>::createWithTTF(caption(amount, inSeconds), FONT_GAME, FONT_SIZE_MIN)
        .setBounds({0.5f, 0}, {w * 0.5f, 0}, {w, h - w})
        .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::BOTTOM)
        .addToParent(this);

    if (!enabled) button->setOpacity(kDisabledOpacity);
}

std::string ContinueObject::caption(int amount, bool inSeconds) {
    // Only an amount of exactly 1 takes the singular key, and seconds have one key for every
    // amount.
    const char* key = inSeconds ? "CONTINUE_SECONDS" : amount == 1 ? "CONTINUE_MOVE" : "CONTINUE_MOVES";
    return Localization::getInstance()->localize(key, std::to_string(amount));
}
