#pragma once
// One mission's outcome on the failure page: the mission object's picture on its backdrop, a
// square at the top of the widget, with "collected/required" written under it. Create it through
// WidgetBuilder<TargetObjects>::create() and set its content size (setBounds) before initOptions.
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"

class TargetObjects : public engine::Sprite {
public:
    static TargetObjects* create();

    // frameName is the mission object's image (convertenum::missionObjectImageName).
    void initOptions(const std::string& frameName, int required, int collected);

private:
    TargetObjects() = default;
};
