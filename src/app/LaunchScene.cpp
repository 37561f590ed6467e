/*
 * Lays an opaque colour beneath the launch picture, at order -1, so the screen is filled even when
 * the picture cannot be loaded.
 */
#include "app/LaunchScene.h"

#include "app/LaunchPicture.h"
#include "engine/LayerColor.h"

engine::Scene* LaunchScene::createScene() {
    auto* scene = new LaunchScene();
    scene->autorelease();
    const engine::Size size = scene->getContentSize();
    auto* background = engine::LayerColor::create({250, 236, 210, 255}, size.width, size.height);
    scene->addChild(background, -1);
    addLaunchPicture(scene);
    return scene;
}
