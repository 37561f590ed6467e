#pragma once
// A level's details: picture, name, missions and limit with explanations, and PLAY. On map 1,
// level 1 a hand tours the mission buttons, the limit and PLAY, opening each in turn.
#include <string>
#include <vector>

#include "content/GameLevel.h"
#include "player/PlayerLevelInfo.h"
#include "widgets/PopupView.h"

class LevelDetailsView : public PopupView {
public:
    static constexpr std::uint8_t kDimAlpha = 215;

    static LevelDetailsView* create() { return createComponent<LevelDetailsView>(); }

    // The result entry is not used.
    void initOptions(GameLevel* shown, PlayerLevelInfo* info);
    // Moves the tour's hand to tourButtons[step] and unlocks it, unless a later step was shown
    // already; only on map 1, level 1.
    void showTutorial(int step);
    // Writes the text above the dialog and blinks it three times.
    void changeDescription(const std::string& text);

    engine::Label* descriptionLabel = nullptr;
    GameLevel* level = nullptr;
    int tutorialStep = 0;
    engine::Sprite* tutorialHand = nullptr;
    std::vector<KeloButton*> tourButtons;

private:
    bool isTourLevel() const { return level && level->mapId == 1 && level->levelId == 1; }
    void addMissions();
    KeloButton* addButton(const std::string& frame, engine::Vec2 at, engine::Size size, int tag, ButtonCallback callback,
                          const std::string& title = "");

    static void onMission(engine::Node* responder, KeloButton* button);
    static void onLimit(engine::Node* responder, KeloButton* button);
    static void onPlay(engine::Node* responder, KeloButton* button);
};
