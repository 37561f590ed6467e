#pragma once
// The home screen: every level of every map as a box in a scrolling three-column grid, the lives
// and gems bars, and the fold-out menu bar. Touching an opened level opens its details.
#include <memory>
#include <vector>

#include "content/GameMap.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"

class BottomBar;
class DailyChallengeView;
class FriendsView;
struct FriendsList;
class KeloButton;
class LevelBox;
class LevelDetailsView;

class LevelMenuScene : public engine::Layer {
public:
    // `menu`, when given, is set to the scene's layer (for tools that put the menu into a state).
    // The user default that is true until the first menu was shown (its first run).
    static constexpr const char* kFirstPlayKey = "FirstPlay";

    static engine::Scene* createScene(LevelMenuScene** menu = nullptr);
    static LevelMenuScene* create();
    // The map's music loop plays while the menu is on the screen.
    void onEnter() override;
    void onExit() override;

    // Opens the level's details (and returns them), or the no-lives warning (then null).
    LevelDetailsView* levelObjectClicked(int index);
    // 1 credits, 2 sound, 3 the entrance; anything else nothing.
    void bottomBarItemClicked(int tag);
    // Opens the daily challenge (and returns it), or the no-lives warning (then null).
    DailyChallengeView* showDailyChallenge();
    // The friends' dialog (inbox, sending and asking for lives); a settled gift asks for the
    // map's friends again, so the button's count follows.
    FriendsView* showFriends();
    // The friends on the map (their badges in the boxes) and, for a signed-in social player,
    // the friends' button with the inbox count.
    void showFriendsOnMap(const FriendsList& list);
    ~LevelMenuScene() override;

    std::vector<GameMap*> maps;
    std::vector<LevelBox*> levelBoxes;
    BottomBar* bottomBar = nullptr;
    KeloButton* dailyButton = nullptr;
    KeloButton* friendsButton = nullptr;  // only for a signed-in social player
    engine::ScrollView* scrollView = nullptr;

    // The percentage a grid taller than the screen starts scrolled to when the newest opened level
    // is the L-th of n: 0 when L <= 9 or there are no levels, at most 100.
    static float initialScrollPercent(int openedLevels, int levelCount);

private:
    LevelMenuScene() = default;
    void build();
    void addBackground();
    void addLevelGrid();
    void addBars();
    void askForFriends();
    std::shared_ptr<LevelMenuScene*> self_;  // lets a late friends' answer see the menu gone
    void openDetailsOnFirstRun();
    // The level's details, or the no-lives warning (then null).
    LevelDetailsView* showDetails(int index);
    // A new dialog of the details' size, centred on the menu and popping in.
    template <typename Dialog>
    Dialog* popUpCentred();

    // The refill dialog, on the running scene.
    static void showLifeFill();
};
