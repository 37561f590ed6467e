#include "ui/TargetObjects.h"

#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

TargetObjects* TargetObjects::create() {
    auto* target = new TargetObjects();
    target->autorelease();
    return target;
}

void TargetObjects::initOptions(const std::string& frameName, int required, int collected) {
    const float w = getContentSize().width, h = getContentSize().height;
    for (const std::string& frame : {std::string("bg_veggie.png"), frameName}) {
        WidgetBuilder<Sprite>::create(frame, true).setBounds({0, 0}, {0, h - w}, {w, w}).addToParent(this);
    }
    // A label is as wide as its text, so it is centred by its anchor, under the picture.
    WidgetBuilder<Label>::createWithTTF(std::to_string(collected) + "/" + std::to_string(required), FONT_GAME, FONT_SIZE_MIN)
        .setBounds({0.5f, 0}, {w * 0.5f, 0}, {w, h - w})
        .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::BOTTOM)
        .addToParent(this);
}
