#pragma once
// A level's details: picture, name, missions and limit with explanations, and PLAY. On the first
// run the details of map 1, level 1 are toured: a line under the dialog says what to tap next
// (the missions, the limit, then PLAY) and a hand points at it, going on as each is tapped.
// Nothing is locked: PLAY starts the level at any step. Opened later, or once the level is won,
// they are not toured.
#include <string>
#include <vector>

#include "content/GameLevel.h"
#include "player/PlayerLevelInfo.h"
#include "widgets/PopupView.h"

class LeaderboardView;

class LevelDetailsView : public PopupView {
public:
    static constexpr std::uint8_t kDimAlpha = 215;

    static LevelDetailsView* create() { return createComponent<LevelDetailsView>(); }

    // The result entry is not used.
    void initOptions(GameLevel* shown, const PlayerLevelInfo* info);
    // Starts the tour, on map 1, level 1 only: the words and the hand on the first mission. The
    // home screen asks for it on the first run.
    void startTour();
    // Moves the tour to tourButtons[step] (its words; the hand, but for PLAY), unless a later
    // step was shown already; only while a tour runs.
    void showTutorial(int step);
    // Writes the text above the dialog and blinks it three times.
    void changeDescription(const std::string& text);
    // Opens the level's leaderboard on top of the details (the leaderboard button).
    LeaderboardView* showLeaderboard();
    // No life to play with: the warning's words above the dialog and the refill over it. PLAY
    // without a life comes here too.
    void offerRefill();

    engine::Label* descriptionLabel = nullptr;
    GameLevel* level = nullptr;
    int tutorialStep = 0;
    engine::Sprite* tutorialHand = nullptr;
    engine::Label* tourLabel = nullptr;  // what to tap next, while the tour runs
    // The missions (one to three), the limit and PLAY, in the tour's order.
    std::vector<KeloButton*> tourButtons;
    KeloButton* leaderboardButton = nullptr;

private:
    bool tourRunning_ = false;
    bool isTourLevel() const { return level && level->mapId == 1 && level->levelId == 1; }
    void addMissions();
    KeloButton* addButton(const std::string& frame, engine::Vec2 at, engine::Size size, int tag, ButtonCallback callback,
                          const std::string& title = "");

    void onMission(const KeloButton& button);
    void onLimit();
    void onPlay();
    void startLevel();
    bool starting_ = false;
};
