#pragma once
// The end-game dialog's tests: a running scene holding a fake game scene (the dialog's owner,
// whose call-back the page buttons get), recorded analytics, a scripted rewarded video, and 16 x 16
// stand-in frames under the names the dialog shows, so its buttons can be touched without the
// generated art.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "content/GameLevel.h"
#include "engine/Label.h"
#include "engine/Shader.h"
#include "engine/SpriteFrame.h"
#include "engine/UserDefaults.h"
#include "player/Player.h"
#include "sdk/ads/RewardedVideo.h"
#include "sdk/analytics/Analytics.h"
#include "services/Localization.h"
#include "support/game/SceneFixture.h"
#include "ui/ContinueObject.h"
#include "ui/EndGameView.h"
#include "widgets/AppConstants.h"
#include "widgets/WidgetBuilder.h"

namespace endgametest {

// Stands in for the game scene: records the page call-backs and the continues it is asked for.
class FakeGameScene : public engine::Node, public EndGameViewDelegate {
public:
    struct Press {
        engine::Node* responder;
        int tag;
    };

    static FakeGameScene* create() {
        auto* fake = new FakeGameScene();
        fake->autorelease();
        return fake;
    }
    void continueGame(int kind) override { continued.push_back(kind); }
    // The page buttons' call-back: each press is recorded with the scene it reached.
    ButtonCallback pageButtons() {
        return [this](KeloButton& button) { presses.push_back({this, button.getTag()}); };
    }

    std::vector<int> continued;
    // Static because the page call-back is a static function with no owner at hand. It outlives a
    // test, so SetUp empties it.
    static inline std::vector<Press> presses;
};

class EndGameFixture : public SceneFixture {
protected:
    sdk::RecordingAnalytics* analytics = nullptr;
    sdk::ScriptedRewardedVideo* ads = nullptr;
    FakeGameScene* owner = nullptr;
    // Owns the levels that makeLevel hands out as bare pointers. Each level has its own
    // allocation, so those pointers stay valid as the list grows.
    std::vector<std::unique_ptr<GameLevel>> levels;

    // The dialog as the game scene sizes it on a 540 x 960 design, already slid to its place.
    static constexpr float kWidth = 540 * 0.95f;
    // The dialog is 513 wide; the success page is 669.6 high and the failure page 756.
    static constexpr float kSuccessHeight = 540 * 1.24f;
    static constexpr float kFailureHeight = 540 * 1.4f;

    void SetUp() override {
        // The base comes first because it creates the scene that the owner is added to below.
        SceneFixture::SetUp();
        SD_designSize = engine::Size(540, 960);
        SD_finalDesignSize = engine::Size(540, 960);
        loadStandInFrames();
        analytics = &sdk::RecordingAnalytics::install();
        ads = &sdk::ScriptedRewardedVideo::install();
        engine::UserDefaults::getInstance().setBoolForKey(EndGameView::kFirstFailKey, true);
        // Ten gems pay for the small pack at 3 but not for the large one at 20.
        setGems(10);
        FakeGameScene::presses.clear();
        owner = FakeGameScene::create();
        owner->setContentSize(engine::Size(540, 960));
        scene->addChild(owner);
    }

    void TearDown() override {
        // The recorders are taken out again, so that the next test does not find this one's events
        // or listener.
        sdk::Analytics::setInstance(nullptr);
        sdk::RewardedVideo::setInstance(nullptr);
        SceneFixture::TearDown();
    }

    static void setGems(int gems) {
        Player::getInstance()->edit([gems](Player::Parts& parts) { parts.profileInfo.gem = gems; });
    }
    static int gems() { return Player::getInstance()->profileInfo().gem; }
    static std::string text(const std::string& key) { return Localization::getInstance()->localize(key); }

    // A level with `missions` missions (up to four distinct ones).
    GameLevel* makeLevel(int mapId, int levelId, const std::string& gameType, size_t missions = 2) {
        static const GameMission kMissions[] = {{"COLLECT_OBJECT", "APPLE", 10},
                                                {"COLLECT_SHAPE", "STICK", 5},
                                                {"COLLECT_OBJECT", "TOMATO", 7},
                                                {"COLLECT_OBJECT", "EGG", 3}};
        std::vector<std::unique_ptr<GameMission>> list;
        for (size_t i = 0; i < missions; ++i) list.push_back(std::make_unique<GameMission>(kMissions[i]));
        levels.push_back(std::make_unique<GameLevel>("", mapId, levelId, gameType, 20, std::vector<int>{100, 200, 300},
                                                     std::move(list), std::vector<std::unique_ptr<GameLevelDynamic>>{},
                                                     std::vector<std::unique_ptr<GameLevelObject>>{}));
        return levels.back().get();
    }

    EndGameView* addDialog(float height) {
        return WidgetBuilder<EndGameView>::create().setBounds({0.5f, 0.5f}, {270, 480}, {kWidth, height}).addToParent(owner);
    }
    EndGameView* showSuccess(int stars, GameLevel* level, int score = 0) {
        EndGameView* view = addDialog(kSuccessHeight);
        view->fillForSuccess(owner->pageButtons(), stars, score, level);
        return view;
    }
    EndGameView* showFailure(GameLevel* level, std::vector<int> collected = {0, 0, 0, 0}, bool continueAllowed = true) {
        EndGameView* view = addDialog(kFailureHeight);
        view->fillForFailure(owner->pageButtons(), owner, level, std::move(collected), continueAllowed);
        return view;
    }

    // Taps the centre of a node (its anchor is the centre for every button here).
    bool tapOn(const engine::Node* node) { return runtime.tap(node->getParent()->convertToWorldSpace(node->getPosition())); }

    // The children of `parent` of type T that show `frame` (every T when frame is empty).
    template <typename T>
    static std::vector<T*> childrenOf(const engine::Node* parent, const std::string& frame = "") {
        std::vector<T*> found;
        // Only direct children are searched, so a button inside an offer has to be looked for
        // under that offer.
        for (engine::Node* child : parent->getChildren()) {
            // The cast accepts subclasses too, so asking for a base type also finds nodes of the
            // types derived from it.
            auto* typed = dynamic_cast<T*>(child);
            if (!typed) continue;
            // The frame is compared only for types derived from Sprite. For others, such as Label,
            // this branch is not compiled and a given frame name would be ignored.
            if constexpr (std::is_base_of_v<engine::Sprite, T>) {
                if (!frame.empty() && typed->getImageName() != frame) continue;
            }
            found.push_back(typed);
        }
        return found;
    }

    // (fx, fy) of the dialog's content size.
    static engine::Vec2 at(const EndGameView* view, float fx, float fy) { return view->getProportionalPosition(fx, fy); }

    // Tells only whether the sprite has any shader program, so a grey sprite counts here as well;
    // grey below looks at which program it is.
    static bool blurred(const engine::Sprite* sprite) { return sprite->getProgramState() != nullptr; }
    static bool grey(const engine::Sprite* sprite) {
        const auto& state = sprite->getProgramState();
        return state && state->getProgram()->getKey().find("gray.frag") != std::string::npos;
    }

private:
    static void loadStandInFrames() {
        // A frame the dialog asks for must be listed here by its exact name.
        static const char* kFrames[] = {
            "play_window.png", "popup_bg.png", "chief_bg.png", "play_button.png", "close_popup.png", "star_1.png",
            "star_2.png", "star_3.png", "video_packet.png", "average_packet.png", "big_packet.png", "bg_veggie.png",
            "hand.png", "apple.png", "stick.png", "tomato.png", "egg.png", "1_1.png", "1_2.png", "1_3.png", "1_4.png",
            "1_5.png", "2_1.png", "2_2.png", "2_3.png", "2_4.png", "2_5.png", "2_6.png"};
        // The atlas description is assembled as text. Every name maps to the same unrotated 16 x
        // 16 corner of one texture, so frames can be told apart by name but not by their pixels.
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (const char* name : kFrames) {
            plist += std::string("<key>") + name +
                     "</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>"
                     "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{16,16}}</string>"
                     "<key>sourceSize</key><string>{16,16}</string></dict>";
        }
        plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
                 "<string>{64,32}</string><key>textureFileName</key><string>atlas.png</string></dict></dict></plist>";
        // The directory is passed along so that the texture named in the text, atlas.png, is found
        // among the test data.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithText(plist, std::string(KELO_TEST_DATA_DIR) + "/engine/");
    }
};

}  // namespace endgametest
