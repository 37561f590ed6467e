/*
 * Shows one leaderboard as a dialog, with a switch between everyone and friends on level boards.
 * initOptions builds the window and calls request; the answer comes back to showAnswer, which
 * writes a status line or draws rows through addRow. showFriends clears what was drawn and asks
 * again. Two guards protect the dialog from late replies: the cell self_ tells whether it still
 * exists, and the number asked_ whether the answer belongs to the latest request.
 */
#include "ui/LeaderboardView.h"

#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "services/Localization.h"
#include "ui/FriendsSource.h"
#include "ui/Navigation.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// Rows from the top of the table down; 20 rows, a gap and the player's own row fit between the
// title and the bottom edge of the window.
constexpr float kFirstRowY = 0.82f;
// Row 20 lands at 0.82 - 19 * 0.034 = 0.174, its lower edge at 0.157. The switch reaches up to
// 0.1475, so a larger step or a further row would touch it.
constexpr float kRowStep = 0.034f;
constexpr float kOwnRowY = 0.075f;
// The switch (or a guest's invitation) sits between the last row and the player's own row.
constexpr float kSwitchY = 0.125f;
constexpr float kSpinTime = 1.2f;
// The rows' text is small: it keeps at least 4.5:1 against what is behind it, dark brown on the
// window's cream, white on the player's own row's solid green.
const Color4B kOwnRowBackdrop = {46, 110, 40, 255};
const Color4B kOwnRowText = {255, 255, 255, 255};
const Color4B kRowText = {140, 56, 28, 255};
}  // namespace

LeaderboardView::~LeaderboardView() {
    // Replies on their way see null through the cell and leave the destroyed dialog alone.
    if (self_) *self_ = nullptr;
}

// Reads the level only to build the board's code and keeps no pointer to it; `shown` must not be
// null.
void LeaderboardView::initOptions(const GameLevel* shown) {
    initOptions(LeaderboardSource::levelBoard(shown->mapId, shown->levelId), Localization::getInstance()->localize("LEADERBOARD"));
}

void LeaderboardView::initOptions(const std::string& board, const std::string& title) {
    shortCode = board;
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer(kDimAlpha);
    addWindow("play_window.png");
    addTitle(title);
    addCloseButton(0.94f);
    const float W = contentSize_.width, H = contentSize_.height;

    statusLabel = WidgetBuilder<Label>::createWithTTF("", FONT_GAME, FONT_SIZE_MED)
                      .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.5f), {W * 0.8f, H * 0.3f})
                      .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                      .addToParent(this);
    statusLabel->setTextColor(AppColors::appRedColor());

    spinner = WidgetBuilder<Sprite>::create("star.png", true)
                  .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.5f), {W * 0.16f, W * 0.16f})
                  .addToParent(this);
    spinner->setVisible(false);
    Sprite* turning = spinner;
    // The star turns from the start but stays hidden for kSpinnerDelay, so a quick answer shows no
    // flash of it. showAnswer stops both actions, or the delayed one would bring the star back
    // over the rows.
    spinner->runAction(Sequence::create({DelayTime::create(kSpinnerDelay), CallFunc::create([turning] { turning->setVisible(true); })}));
    spinner->runAction(RepeatForever::create(RotateBy::create(kSpinTime, 360)));

    // Set before request, which takes a weak pointer from it. The labels and the spinner exist by
    // now too, as an answer may arrive inside the call.
    self_ = std::make_shared<LeaderboardView*>(this);
    // Only a level's board has a friends' version to ask for here; other boards, such as a day's,
    // get neither switch nor invitation.
    if (LeaderboardSource::isLevelBoard(shortCode)) addSwitch();
    request();
}

void LeaderboardView::addSwitch() {
    const float W = contentSize_.width, H = contentSize_.height;
    Localization* texts = Localization::getInstance();
    // Decided once, when the dialog opens. A guest gets the invitation and no tabs, so friendsTab
    // stays unset and showFriends does nothing.
    if (!FriendsSource::signedIn()) {
        inviteLabel = WidgetBuilder<Label>::createWithTTF(texts->localize("FRIENDS_SIGN_IN"), FONT_GAME, FONT_SIZE_EXTRA_MIN)
                          .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, kSwitchY), {W * 0.84f, H * 0.045f})
                          .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                          .addToParent(this);
        inviteLabel->setTextColor(AppColors::appRedColor());
        return;
    }
    const auto tab = [&](float x, const char* text, bool friends) {
        KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
        button->setBounds("buttonBg.png", getProportionalPosition(x, kSwitchY), {W * 0.36f, H * 0.045f});
        // The callback outlives this function, so it copies `friends`; the outer lambda may use
        // references because it runs only here.
        button->initOptions([this, friends](KeloButton&) { showFriends(friends); }, true, texts->localize(text));
        addChild(button);
        return button;
    };
    friendsTab = tab(0.3f, "FRIENDS", true);
    everyoneTab = tab(0.7f, "EVERYONE", false);
    everyoneTab->isTouchable(false, true);
}

void LeaderboardView::showFriends(bool friends) {
    if (!friendsTab || friends == friendsShown) return;
    friendsShown = friends;
    // The tab of the board on show takes no touch, the other one does.
    friendsTab->isTouchable(!friends, true);
    everyoneTab->isTouchable(friends, true);
    // drawn_ lists every node addRow made. The other lists point to the same nodes, so they are
    // emptied together.
    for (Node* node : drawn_) node->removeFromParent();
    drawn_.clear();
    rowLabels.clear();
    ownRow.clear();
    watchButtons.clear();
    statusLabel->setString("");
    // Reset before the request: the reply may run inside it, and showAnswer ignores an answer
    // while this is true.
    answered = false;
    request();
}

void LeaderboardView::request() {
    const std::weak_ptr<LeaderboardView*> alive = self_;
    // Each request takes a new number. If the first board's answer comes after a switch made
    // request 2, its 1 no longer equals asked_ and it is dropped, so it cannot fill the friends'
    // board with the wrong rows.
    const int asked = ++asked_;
    auto reply = [alive, asked](const LeaderboardAnswer& answer) {
        const auto view = alive.lock();
        if (view && *view && (*view)->asked_ == asked) (*view)->showAnswer(answer);
    };
    if (friendsShown) FriendsSource::friendsBoard(shortCode, reply);
    else LeaderboardSource::request(shortCode, reply);
}

void LeaderboardView::watchRow(const std::string& board, const LeaderboardRow& row) {
    // No scene, no push: the dialog just stays as it is.
    if (Scene* replay = navigation::createReplay(board, row.userId, row.userName)) Director::getInstance()->pushScene(replay);
}

void LeaderboardView::showAnswer(const LeaderboardAnswer& answer) {
    // A second answer to the same request would draw its rows over the first ones.
    if (answered) return;
    answered = true;
    spinner->stopAllActions();
    spinner->setVisible(false);
    Localization* texts = Localization::getInstance();
    if (answer.status == LeaderboardAnswer::Status::OFFLINE) {
        statusLabel->setString(texts->localize("LEADERBOARD_OFFLINE"));
        return;
    }
    if (answer.status == LeaderboardAnswer::Status::ERROR) {
        statusLabel->setString(texts->localize("LEADERBOARD_ERROR"));
        return;
    }
    // With no rows at all, the player's own row is not drawn either.
    if (answer.rows.empty()) {
        statusLabel->setString(texts->localize("LEADERBOARD_EMPTY"));
        return;
    }
    bool ownShown = false;
    for (size_t i = 0; i < answer.rows.size(); ++i) {
        const LeaderboardRow& row = answer.rows[i];
        // Without a player id no row is marked; otherwise a row with an empty user id would match
        // it.
        const bool own = !answer.playerId.empty() && row.userId == answer.playerId;
        ownShown = ownShown || own;
        addRow(row, kFirstRowY - kRowStep * static_cast<float>(i), own);
    }
    // A player ranked 57 is not among the rows, so the own row goes to the bottom at kOwnRowY. A
    // player already marked in the table is not drawn twice.
    if (!ownShown && answer.player) addRow(*answer.player, kOwnRowY, true);
}

void LeaderboardView::addRow(const LeaderboardRow& row, float y, bool own) {
    const float W = contentSize_.width, H = contentSize_.height;
    // A Top 20 row's attempt can be watched: the server keeps it.
    if (row.rank >= 1 && row.rank <= LeaderboardSource::kEntryCount) {
        KeloButton* watch = WidgetBuilder<KeloButton>::create().getObject();
        watch->setBounds("play_button.png", getProportionalPosition(0.95f, y), {W * 0.07f, H * kRowStep * 0.9f});
        // Board and row are copied, since the answer may be gone when the button is pressed.
        watch->initOptions([board = shortCode, row](KeloButton&) { watchRow(board, row); }, true, "");
        addChild(watch);
        watchButtons.push_back(watch);
        drawn_.push_back(watch);
    }
    if (own) {
        // Added before the labels, so that the text is drawn on top of it. With the anchor at the
        // lower left corner, the position is the row's middle less half the size.
        LayerColor* backdrop = LayerColor::create(kOwnRowBackdrop, W * 0.84f, H * kRowStep);
        backdrop->setAnchorPoint({0, 0});
        backdrop->setPosition(getProportionalPosition(0.5f, y) - Vec2(W * 0.42f, H * kRowStep * 0.5f));
        addChild(backdrop);
        drawn_.push_back(backdrop);
    }
    const struct {
        std::string text;
        float x, width;
        TextHAlignment align;
    } cells[] = {
        {std::to_string(row.rank), 0.1f, 0.1f, TextHAlignment::RIGHT},
        {row.userName, 0.44f, 0.5f, TextHAlignment::LEFT},
        {std::to_string(row.score), 0.8f, 0.2f, TextHAlignment::RIGHT},
    };
    // The cells span 0.05 to 0.15, 0.19 to 0.69 and 0.70 to 0.90 of the width. Each row adds three
    // labels to rowLabels, in the order rank, name, score.
    for (const auto& cell : cells) {
        Label* label = WidgetBuilder<Label>::createWithTTF(cell.text, FONT_GAME, FONT_SIZE_EXTRA_MIN)
                           .setBounds({0.5f, 0.5f}, getProportionalPosition(cell.x, y), {W * cell.width, H * kRowStep})
                           .setTextAlignment(cell.align, TextVAlignment::CENTER)
                           .addToParent(this);
        label->setTextColor(own ? kOwnRowText : kRowText);
        rowLabels.push_back(label);
        drawn_.push_back(label);
        if (own) ownRow.push_back(label);
    }
}
