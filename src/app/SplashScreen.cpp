#include "app/SplashScreen.h"

#include <nlohmann/json.hpp>

#include "app/LaunchPicture.h"
#include "app/VoGameMenuScene.h"
#include "backend/GSHelper.h"
#include "backend/PlayerSync.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "services/FBHelper.h"
#include "services/LocalNotification.h"
#include "services/Localization.h"
#include "ui/LevelMenuScene.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"

using namespace engine;

namespace {
SplashScreen*& showingSplash() {
    static SplashScreen* splash = nullptr;
    return splash;
}
int& deviceAuthFailures() {
    static int failures = 0;
    return failures;
}
Scene* entranceAsGuest() { return VoGameMenuScene::createScene(false); }
Scene* levelMenu() { return LevelMenuScene::createScene(); }
}  // namespace

Scene* SplashScreen::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(SplashScreen::create());
    return scene;
}

SplashScreen* SplashScreen::create() {
    auto* splash = new SplashScreen();
    splash->autorelease();
    splash->init();
    return splash;
}

SplashScreen::~SplashScreen() {
    if (showingSplash() == this) showingSplash() = nullptr;
}

SplashScreen* SplashScreen::showing() { return showingSplash(); }

void SplashScreen::init() {
    showingSplash() = this;
    setContentSize(Director::getInstance()->getWinSize());
    setColor({0, 0, 0});
    setOpacity(100);
    addLaunchPicture(this);

    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
        if (key != KeyCode::KEY_BACK) return;
        engine::log("back button pressed in splash screen");
        Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    const Size size = getContentSize();
    const std::string tip = Localization::getInstance()->localize("TIP_" + std::to_string(randomInt(0, 14)));
    Label* label = Label::createWithTTF(tip, FONT_GAME, FONT_SIZE_MED, {size.width * 0.8f, size.height * 0.4f},
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(size.width * 0.5f, size.height * 0.2f);
    addChild(label);

    runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { initOptions(); })}));
    runAction(Sequence::create({DelayTime::create(kLeaveDeadlineSeconds), CallFunc::create([this] {
                                    if (showing() != this) return;
                                    engine::log("the backend has not signed the device in; go on as offline");
                                    leaveFor(&entranceAsGuest);
                                })}));
}

void SplashScreen::initOptions() {
    if (!InternetStatus::hasInternetConnection()) {
        runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([] { leaveFor(&entranceAsGuest); })}));
        return;
    }
    GSHelper::getInstance()->initialiseConnection(&SplashScreen::onAvailable, nullptr);
}

void SplashScreen::leaveFor(Scene* (*make)()) {
    if (!showing() || !showing()->isRunning()) return;
    showingSplash() = nullptr;
    Director::getInstance()->replaceScene(make());
}

void SplashScreen::onAvailable(Connection& connection, bool available) {
    if (available) GSHelper::getInstance()->setIsAuth(true);
    engine::log("auth user call");
    deviceAuthFailures() = 0;
    authenticateDevice(connection);
}

void SplashScreen::authenticateDevice(Connection& connection) {
    GSHelper::getInstance()->authDevice(connection.getDeviceId(), connection.getDeviceOS(),
                                        &SplashScreen::onDeviceAuthenticated, &SplashScreen::onDeviceAuthFailed);
}

void SplashScreen::onDeviceAuthFailed(Connection& connection, const Response& response) {
    engine::log("error happened");
    if (response.getHasErrors()) {
        engine::log("something went wrong during the authentication");
        engine::log("%s", response.getErrors().dump().c_str());
    }
    // Try again a few times; then the game goes on without the backend, as when offline.
    if (++deviceAuthFailures() < kMaxDeviceAuthFailures) {
        authenticateDevice(connection);
    } else {
        leaveFor(&entranceAsGuest);
    }
}

void SplashScreen::onDeviceAuthenticated(Connection& connection, const Response& response) {
    if (response.getHasErrors()) {
        onDeviceAuthFailed(connection, response);
        return;
    }
    engine::log("available and no errors. lets auth");
    Player::getInstance()->setPlayerGsId(response.getJSONString());
    GSHelper::getInstance()->getPlayerAllData(&SplashScreen::onFirstPlayerData, nullptr);
}

void SplashScreen::onFirstPlayerData(Connection&, const Response& response) {
    FBHelper* facebook = FBHelper::getInstance();
    const bool loggedIn = facebook->isLoggedIn();
    if (!response.getHasErrors()) server::updatePlayer(response.getScriptData().dump());
    if (loggedIn) {
        GSHelper::getInstance()->loginWithFacebook(facebook->getAccessToken(), &SplashScreen::onFacebookBound);
        return;
    }
    engine::log("user has no credits for facebook. go on as guest");
    leaveFor(&entranceAsGuest);
}

void SplashScreen::onFacebookBound(Connection&, const Response&) {
    GSHelper::getInstance()->getPlayerAllData(&SplashScreen::onSecondPlayerData, nullptr);
}

void SplashScreen::onSecondPlayerData(Connection&, const Response& response) {
    if (!response.getHasErrors()) server::updatePlayer(response.getScriptData().dump());
    leaveFor(&levelMenu);
}
