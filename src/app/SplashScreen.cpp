/*
 * Shows the launch picture and a random tip, then hands over to one other scene. Two timers start
 * together in init(): one begins the sign-in through initOptions(), the other caps the whole stay.
 * The sign-in reports back through signInReached(), which picks the next scene from the stage.
 * Every way out, the deadline included, ends in leaveFor(), where left_ lets only the first one
 * through.
 */
#include "app/SplashScreen.h"

#include "app/LaunchPicture.h"
#include "app/VoGameMenuScene.h"
#include "backend/GSHelper.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "services/FBHelper.h"
#include "services/Localization.h"
#include "ui/LevelMenuScene.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"

using namespace engine;

namespace {
// The wrappers give both scenes the same argument-free signature, so leaveFor() can take either as
// a plain function pointer.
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
    // The flow is shared and may already report to another view, which must not be cleared here.
    if (signIn_ && signIn_->view() == this) signIn_->setView(nullptr);
}

void SplashScreen::init() {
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

    // Separate actions run side by side, so the deadline counts these 2 s too: the sign-in has 8
    // of the 10 s.
    runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { initOptions(); })}));
    runAction(Sequence::create({DelayTime::create(kLeaveDeadlineSeconds), CallFunc::create([this] {
                                    if (left_) return;
                                    engine::log("the backend has not signed the device in; go on as offline");
                                    leaveFor(&entranceAsGuest);
                                })}));
}

void SplashScreen::initOptions() {
    signIn_ = SignInFlow::create(*GSHelper::getInstance(), *Player::getInstance(), *FBHelper::getInstance());
    // The view is set before start(), so a stage reported from within start() is not lost.
    signIn_->setView(this);
    signIn_->start();
}

void SplashScreen::signInReached(SignInFlow::Stage stage) {
    switch (stage) {
        case SignInFlow::Stage::Offline:
            // The wait keeps the splash up a little longer; if the deadline falls within it, left_
            // turns this later call into nothing.
            runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { leaveFor(&entranceAsGuest); })}));
            break;
        case SignInFlow::Stage::Guest:
        case SignInFlow::Stage::Refused:
            leaveFor(&entranceAsGuest);
            break;
        case SignInFlow::Stage::Social:
            leaveFor(&levelMenu);
            break;
        default:
            break;
    }
}

void SplashScreen::leaveFor(Scene* (*make)()) {
    if (left_ || !isRunning()) return;
    // Set before make() runs, so nothing triggered while the next scene is built can leave a
    // second time.
    left_ = true;
    if (signIn_) signIn_->setView(nullptr);
    Director::getInstance()->replaceScene(make());
}
