#pragma once
// The daily challenge's dialog, from the home screen: today's level (its picture, name and
// missions), whether today's start will rank or is practice, PLAY, and two Top 20s side by
// side: the day's board and the level's. It asks the server for the day when it opens; offline
// one line says so and no button but the close button shows; when the day's level is not in
// the content the game has, the line says so and PLAY stays off. PLAY takes the day's start and plays its deal (a try again is the same deal, practice).
#include <memory>
#include <optional>
#include <string>

#include "content/GameLevel.h"
#include "scores/DailyChallenge.h"
#include "widgets/PopupView.h"

class LeaderboardView;

class DailyChallengeView : public PopupView {
public:
    static constexpr std::uint8_t kDimAlpha = 215;

    static DailyChallengeView* create() { return createComponent<DailyChallengeView>(); }
    ~DailyChallengeView() override;

    // Builds the dialog and asks for today's challenge.
    void initOptions();
    // What the server answered (nothing: offline or an error).
    void showChallenge(const std::optional<scores::DailyChallenge>& challenge);
    // The day's board and the level's, over the dialog.
    LeaderboardView* showDayBoard();
    LeaderboardView* showLevelBoard();

    engine::Label* statusLabel = nullptr;
    engine::Label* dayLabel = nullptr;
    KeloButton* playButton = nullptr;
    KeloButton* dayBoardButton = nullptr;
    KeloButton* levelBoardButton = nullptr;
    std::optional<scores::DailyChallenge> challenge;
    GameLevel* level = nullptr;  // today's, from the content the game has

private:
    void addLevel();
    KeloButton* addButton(const std::string& frame, engine::Vec2 at, engine::Size size, ButtonCallback callback,
                          const std::string& title);
    void setButtonsOn(bool on);
    void onPlay();
    void play(const std::optional<scores::DailyStart>& started);
    LeaderboardView* showBoard(const std::string& board, const std::string& title);
    // Lives as long as the dialog: a late answer sees it expired.
    std::shared_ptr<DailyChallengeView*> self_;
};
