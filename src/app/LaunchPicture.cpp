#include "app/LaunchPicture.h"

#include <algorithm>

#include "engine/Sprite.h"
#include "widgets/AppConstants.h"

void addLaunchPicture(engine::Node* parent) {
    engine::Sprite* picture = engine::Sprite::create("launch_screen.png");
    if (!picture) return;
    const engine::Size finalSize = SD_finalDesignSize;
    const engine::Size own = picture->getContentSize();
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(finalSize.width / 2, finalSize.height / 2);
    if (own.width > 0 && own.height > 0) picture->setScale(std::max(finalSize.width / own.width, finalSize.height / own.height));
    parent->addChild(picture);
}
