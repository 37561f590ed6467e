#include "app/LaunchScene.h"

#include <algorithm>

#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "widgets/AppConstants.h"

engine::Scene* LaunchScene::createScene() {
    auto* scene = new LaunchScene();
    scene->autorelease();
    const engine::Size size = scene->getContentSize();
    auto* background = engine::LayerColor::create({250, 236, 210, 255}, size.width, size.height);
    scene->addChild(background, -1);
    if (auto* picture = engine::Sprite::create("launch_screen.png")) {
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(size.width / 2, size.height / 2);
        const engine::Size own = picture->getContentSize();
        if (own.width > 0 && own.height > 0) {
            // Cover the whole screen, cropping the picture's excess rather than showing bars.
            const float scale = std::max(SD_finalDesignSize.width / own.width, SD_finalDesignSize.height / own.height);
            picture->setScale(scale);
        }
        scene->addChild(picture);
    }
    return scene;
}
