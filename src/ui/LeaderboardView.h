#pragma once
// A leaderboard (a level's, or a day's of the daily challenge): the best twenty (rank, name, score) with the player's own row marked,
// and the player's own row below them when it ranks further down; a button at the end of a Top
// 20 row plays that row's attempt back. While the answer is on its
// way a spinner turns (after a moment, so a quick answer does not flash it); offline or on an
// error one line says so. Closing before the answer arrives is safe: the late answer finds the
// dialog gone and does nothing.
//
// A level's board has a Friends / Everyone switch below the rows while a social account's player
// is signed in (ui/FriendsSource.h); a guest sees, in its place, one line inviting it to sign in.
// The switch asks again for the other board: an answer of the board left is dropped.
//
// Opened from the level details, on top of them; the back key and the close button close it.
#include <memory>
#include <string>
#include <vector>

#include "content/GameLevel.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/LeaderboardSource.h"
#include "widgets/PopupView.h"

class LeaderboardView : public PopupView {
public:
    static constexpr std::uint8_t kDimAlpha = 160;
    // The spinner shows only when the answer takes longer than this.
    static constexpr float kSpinnerDelay = 0.3f;

    static LeaderboardView* create() { return createComponent<LeaderboardView>(); }
    ~LeaderboardView() override;

    // Builds the dialog and asks for the level's leaderboard.
    void initOptions(const GameLevel* shown);
    // The same for any board by its short code (the daily challenge's), under its own title.
    void initOptions(const std::string& board, const std::string& title);
    // What the source answered; the rows replace the spinner.
    void showAnswer(const LeaderboardAnswer& answer);

    engine::Sprite* spinner = nullptr;
    engine::Label* statusLabel = nullptr;  // the line shown offline, on an error or with no scores
    // One label each for rank, name and score, row by row; the player's own row is also in
    // ownRow (its three labels), in the table or below it.
    std::vector<engine::Label*> rowLabels;
    std::vector<engine::Label*> ownRow;
    // One per Top 20 row, in row order: plays the row's attempt back (the replay screen, pushed).
    std::vector<KeloButton*> watchButtons;
    bool answered = false;
    std::string shortCode;  // the board shown
    bool friendsShown = false;  // the friends' board (else everyone's)
    KeloButton* friendsTab = nullptr;   // the switch, on a level's board of a signed-in player
    KeloButton* everyoneTab = nullptr;
    engine::Label* inviteLabel = nullptr;  // a guest's invitation, on a level's board

    // Shows the friends' board or everyone's, asking for it again.
    void showFriends(bool friends);

private:
    void addRow(const LeaderboardRow& row, float y, bool own);
    void addSwitch();
    void request();
    // What one answer drew (rows, backdrops, buttons): taken away when the board switches.
    std::vector<engine::Node*> drawn_;
    int asked_ = 0;  // requests made; a reply to an older one is dropped
    static void watchRow(const std::string& board, const LeaderboardRow& row);
    // Lives as long as the dialog: a reply that outlives it sees it expired.
    std::shared_ptr<LeaderboardView*> self_;
};
