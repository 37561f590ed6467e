#include "app/SceneStates.h"

#include <vector>

#include "content/ContentStore.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "game/HelloWorld.h"
#include "player/Player.h"
#include "app/VoGameMenuScene.h"
#include "services/FBHelper.h"
#include "ui/LevelMenuScene.h"
#include "ui/MessageView.h"

using namespace engine;

namespace {
constexpr float kFailurePageUp = 2.0f;

template <typename T>
T* layerOf(Scene* scene) {
    for (Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

Scene* menuThen(void (*open)(LevelMenuScene&)) {
    Scene* scene = LevelMenuScene::createScene();
    if (auto* menu = layerOf<LevelMenuScene>(scene)) open(*menu);
    return scene;
}

HelloWorld* gameOf(Scene* scene) { return scene ? layerOf<HelloWorld>(scene) : nullptr; }
}  // namespace

namespace scenestates {

Scene* menuWithDetails(GameLevel* level) {
    Scene* scene = LevelMenuScene::createScene();
    const std::vector<GameLevel*> levels = ContentStore::levelsInOrder();
    LevelMenuScene* menu = layerOf<LevelMenuScene>(scene);
    for (size_t i = 0; menu && i < levels.size(); ++i) {
        if (levels[i] == level) menu->levelObjectClicked(static_cast<int>(i));
    }
    return scene;
}

Scene* menuWithCredits() {
    return menuThen([](LevelMenuScene& menu) { menu.bottomBarItemClicked(1); });
}

Scene* menuWithoutLives() {
    return menuThen([](LevelMenuScene& menu) {
        Player::getInstance()->gameInfo->lives = 0;
        menu.levelObjectClicked(0);
    });
}

Scene* entranceAfterFailedLogin() {
    Scene* scene = VoGameMenuScene::createScene(false);
    MessageView::showOn(scene, FBHelper::kLoginFailedTitle, "The sign-in was cancelled.");
    return scene;
}

Scene* levelFailed(GameLevel* level) {
    Scene* scene = HelloWorld::createScene(level, 0);
    if (HelloWorld* game = gameOf(scene)) game->timeBarDidEndCounting();
    return scene;
}

Scene* levelFailedWithRefill(GameLevel* level) {
    Scene* scene = levelFailed(level);
    if (HelloWorld* game = gameOf(scene)) {
        game->runAction(Sequence::create({DelayTime::create(kFailurePageUp), CallFunc::create([game] {
                                              HelloWorld::onLifeBarButton(game->boardArea, nullptr);
                                          })}));
    }
    return scene;
}

Scene* levelWon(GameLevel* level) {
    Scene* scene = HelloWorld::createScene(level, 0);
    if (HelloWorld* game = gameOf(scene)) {
        for (TargetBar* bar : game->targetBars) bar->setCollectedTotal(bar->mission->missionCount);
    }
    return scene;
}

}  // namespace scenestates
