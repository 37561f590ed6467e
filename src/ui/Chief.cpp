/*
 * Builds a figure from numbered images, each added as a child sprite at the same centre and size.
 * Call initOptions() once per object, as it does not remove children added earlier.
 */
#include "ui/Chief.h"

#include <string>

#include "widgets/WidgetBuilder.h"

Chief* Chief::create() {
    auto* chief = new Chief();
    chief->autorelease();
    return chief;
}

void Chief::initOptions(bool success) {
    const std::string prefix = success ? "1_" : "2_";
    const int frames = success ? 5 : 6;
    const engine::Size size = getContentSize();
    for (int n = 1; n <= frames; ++n) {
        WidgetBuilder<engine::Sprite>::create(prefix + std::to_string(n) + ".png", true)
            .setBounds({0.5f, 0.5f}, {size.width * 0.5f, size.height * 0.5f}, size)
            .addToParent(this);
    }
}
