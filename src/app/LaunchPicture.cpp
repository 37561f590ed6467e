/*
 * Places the launch picture in the middle of the visible screen and works out where its title
 * lies. The scale comes first; if the scaled picture then falls short of the screen on either
 * axis, a second copy, scaled to cover it, is added before the sharp one. Title edges are
 * fractions of the picture, so they serve both the crop limit and the title box at any size.
 */
#include "app/LaunchPicture.h"

#include <algorithm>

#include "engine/Sprite.h"
#include "widgets/ScreenSpace.h"
#include "widgets/ShaderUtils.h"

namespace {
constexpr const char* kPicture = "launch_screen.png";
// The art pipeline draws the ribbon between 60 and 480 points across and 46 to 152 points down
// a 540 x 960 picture.
constexpr float kTitleLeft = 60.0f / 540, kTitleRight = 480.0f / 540;
// Heights count up from the bottom, hence the 1 minus: 152 points down is 808 of 960 up.
constexpr float kTitleBottom = 1 - 152.0f / 960, kTitleTop = 1 - 46.0f / 960;
const engine::Color3B kBackdropShade{140, 140, 140};

void centre(engine::Sprite* picture, const engine::Rect& screen, float scale) {
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(screen.getMidX(), screen.getMidY());
    picture->setScale(scale);
}
}  // namespace

engine::Sprite* addLaunchPicture(engine::Node* parent) {
    engine::Sprite* picture = engine::Sprite::create(kPicture);
    if (!picture) return nullptr;
    const engine::Rect screen = screenspace::visibleRectIn(parent);
    const engine::Size own = picture->getContentSize();
    if (own.width > 0 && own.height > 0) {
        // The whole height, unless a very narrow screen would then crop the title's ends.
        const float scale = std::min(screen.size.height / own.height, screen.size.width / (own.width * (kTitleRight - kTitleLeft)));
        // A 360 x 960 screen with a 540 x 960 picture takes the smaller of 1 and 360 / 420, about
        // 0.86; the picture is then about 823 high, so a backdrop at scale 1 fills in.
        if (own.width * scale < screen.size.width || own.height * scale < screen.size.height) {
            engine::Sprite* backdrop = engine::Sprite::create(kPicture);
            centre(backdrop, screen, std::max(screen.size.width / own.width, screen.size.height / own.height));
            ShaderUtils::setBlurShader(backdrop);
            backdrop->setColor(kBackdropShade);
            parent->addChild(backdrop);
        }
        centre(picture, screen, scale);
    }
    parent->addChild(picture);
    return picture;
}

engine::Rect launchPictureTitleBox(engine::Size size) {
    return {size.width * kTitleLeft, size.height * kTitleBottom, size.width * (kTitleRight - kTitleLeft),
            size.height * (kTitleTop - kTitleBottom)};
}
