#include "app/VoGameMenuScene.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LaunchPicture.h"
#include "backend/GSHelper.h"
#include "backend/SignInFlow.h"
#include "content/ContentStore.h"
#include "content/MapCatalogue.h"
#include "content/ZoFileUtils.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "player/Player.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/backend/WireNames.h"
#include "scores/ContentVersion.h"
#include "services/FBHelper.h"
#include "services/LocalNotification.h"
#include "services/Localization.h"
#include "ui/LevelMenuScene.h"
#include "widgets/KeloButton.h"
#include "widgets/ScreenSpace.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// Holds the entrance built last, without owning it. The reference lets init() set it and the
// destructor clear it.
VoGameMenuScene*& showingEntrance() {
    static VoGameMenuScene* entrance = nullptr;
    return entrance;
}

void logButton(const char* action) { sdk::Analytics::getInstance().logEvent("BUTTON_EVENT", action, "ENTRANCE", 0); }
}  // namespace

Scene* VoGameMenuScene::createScene(bool facebookLoggedIn) {
    sdk::Analytics::getInstance().logScreen("ENTRANCE_SCREEN");
    VoGameMenuScene* layer = VoGameMenuScene::create();
    layer->initOptions(facebookLoggedIn);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// The layer is autoreleased, so the caller must add it to a parent, as createScene() does, or it
// goes away when the pool is drained.
VoGameMenuScene* VoGameMenuScene::create() {
    auto* layer = new VoGameMenuScene();
    layer->autorelease();
    layer->init();
    return layer;
}

VoGameMenuScene::~VoGameMenuScene() {
    // A log-out builds the new entrance while the old one still exists, so by the time the old one
    // is destroyed the pointer already names its successor and must be left alone.
    if (showingEntrance() == this) showingEntrance() = nullptr;
}

VoGameMenuScene* VoGameMenuScene::showing() {
    VoGameMenuScene* entrance = showingEntrance();
    // An entrance covered by a pushed scene still exists but is not running, and it counts as not
    // showing.
    return entrance && entrance->isRunning() ? entrance : nullptr;
}

void VoGameMenuScene::init() {
    showingEntrance() = this;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    picture_ = addLaunchPicture(this);
    FBHelper::getInstance()->setAccessTokenHandler(&VoGameMenuScene::accessTokenGranted);
}

void VoGameMenuScene::initOptions(bool loggedIn) {
    facebookLoggedIn = loggedIn;
    const Size V = Director::getInstance()->getVisibleSize();
    // Laid out across the portrait column, so a landscape window gets buttons of a phone's size,
    // and within the sharp picture, which is narrower than the column on a wide screen: beside
    // it lies only its blurred copy.
    const Rect column = buttonColumn();
    Localization* texts = Localization::getInstance();
    struct ButtonLook {
        const char* frame;
        float x;
        int tag;
        std::string title;
    };
    // Where the platform has no social login (the browser, for now) there is nothing to log in
    // to: PLAY stands alone, in the middle.
    std::vector<ButtonLook> buttons = {{"redBar2.png", 0.5f, kPlayTag, texts->localize("PLAY")}};
    if (FBHelper::getInstance()->isAvailable()) {
        buttons.front().x = 0.75f;
        buttons.insert(buttons.begin(),
                       {"bttn_facebook.png", 0.25f, kFacebookTag, texts->localize(loggedIn ? "LOGOUT" : "LOGIN")});
    }
    for (const ButtonLook& look : buttons) {
        KeloButton* button = KeloButton::create();
        button->setBounds(look.frame, {column.getMinX() + column.size.width * look.x, V.height * 0.2f},
                          {column.size.width * 0.45f, column.size.width * 0.15f});
        button->setTag(look.tag);
        button->initOptions([this](KeloButton& clicked) { onButton(clicked); }, true, look.title);
        if (look.tag == kFacebookTag) {
            // The frame has the people icon in its left sixth (as the art pipeline draws it): a
            // long title such as "Giriş Yap" must stay clear of it.
            const Size frame = button->getContentSize();
            button->setTitleArea(Rect(frame.width * 0.19f, frame.height * 0.1f, frame.width * 0.76f, frame.height * 0.8f));
        }
        addChild(button);
    }
    if (InternetStatus::hasInternetConnection()) {
        GSHelper::getInstance()->checkGameMapVersion(0, &VoGameMenuScene::onContent, nullptr);
    }
}

Rect VoGameMenuScene::buttonColumn() const {
    const Rect column = screenspace::contentColumn();
    if (!picture_) return column;
    const Rect shown = screenspace::worldBox(picture_);
    const float left = std::max(column.getMinX(), shown.getMinX()), right = std::min(column.getMaxX(), shown.getMaxX());
    if (right <= left) return column;
    // The layer sits at the world's origin, as every screen's first layer.
    return {left, column.getMinY(), right - left, column.size.height};
}

void VoGameMenuScene::onButton(const KeloButton& button) {
    Director* director = Director::getInstance();
    FBHelper* facebook = FBHelper::getInstance();
    if (button.getTag() == kFacebookTag) {
        if (facebookLoggedIn) {
            facebook->logout();
            logButton("FB_LOGOUT");
            director->replaceScene(TransitionFlipX::create(0.5f, VoGameMenuScene::createScene(false)));
        } else {
            facebook->login();
            logButton("FB_LOGIN");
        }
        return;
    }
    if (facebookLoggedIn) {
        director->replaceScene(LevelMenuScene::createScene());
        logButton("FB_USER_ENTER_GAME");
    } else {
        director->pushScene(LevelMenuScene::createScene());
        logButton("GUEST_LOGIN");
    }
}

void VoGameMenuScene::onContent(Connection&, const Response& response) {
    if (response.getHasErrors()) return;
    const auto& scriptData = response.getScriptData();
    const char* const mapList = sdk::backend::field::kMapList;
    if (!scriptData.is_object() || !scriptData.contains(mapList) || !scriptData[mapList].is_array()) return;
    const MapCatalogue received = MapCatalogue::fromJsonArray(scriptData[mapList], "backend mapList");
    // Replacing the levels with none would leave nothing to play until the next download.
    if (received.size() == 0) {
        engine::log("CONTENT: the backend's map list holds no map that can be played; the content stays");
        return;
    }
    ZoFileUtils::saveMapToFile(received.getMaps());
    // Results dealt here name the content they were played on.
    const auto version = scriptData.find(sdk::backend::field::kVersion);
    if (version != scriptData.end() && version->is_number_integer()) scores::setContentVersion(version->get<int>());
    // Screens built from now on play the new content; the old stays valid for those still up.
    ContentStore::reload();
}

void VoGameMenuScene::accessTokenGranted(const std::string& token) {
    SignInFlow::create(*GSHelper::getInstance(), *Player::getInstance(), *FBHelper::getInstance())
        ->signInWithToken(token, [] {
            // Only from the entrance: the player may have gone on as a guest meanwhile.
            if (showing()) Director::getInstance()->pushScene(LevelMenuScene::createScene());
        });
}
