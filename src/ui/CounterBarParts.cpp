/*
 * Adds a stretched background and a centred text to a bar, both measured from the bar's content
 * size when called, so that size must be set beforehand.
 */
#include "ui/CounterBarParts.h"

#include <algorithm>

#include "widgets/AppConstants.h"
#include "widgets/BaseComponent.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

namespace counterbar {

engine::Sprite* addBackground(BaseComponent* bar, const std::string& frameName) {
    return WidgetBuilder<engine::Sprite>::create(frameName, true)
        .setBounds({0.5f, 0.5f}, bar->getProportionalPosition(0.5f, 0.5f), bar->getContentSize())
        .addToParent(bar);
}

// With left 30 and right 90 the label is centred at x 60 and is 60 wide. If right is less than
// left, the width becomes 0 rather than negative.
engine::Label* addCounter(BaseComponent* bar, const std::string& text, float left, float right) {
    const float h = bar->getContentSize().height;
    return WidgetBuilder<engine::Label>::createWithTTF(text, FONT_GAME, FONT_SIZE_MED)
        .setBounds({0.5f, 0.5f}, {(left + right) * 0.5f, h * 0.5f}, {std::max(0.0f, right - left), h})
        .setTextAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)
        .addToParent(bar);
}

}  // namespace counterbar
