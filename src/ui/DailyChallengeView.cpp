/*
 * Builds the dialog with its buttons off, asks the server for the day and lets the answer decide
 * which buttons react. That answer arrives in showChallenge, which stores challenge and level; the
 * later steps read those two and give up when the one they need is missing. PLAY runs onPlay,
 * which asks for a start, and the second answer reaches play, which swaps the scene. Both answers
 * pass through whileAlive, so one that comes after the dialog is gone is dropped instead of
 * touching freed memory.
 */
#include "ui/DailyChallengeView.h"

#include "content/ContentStore.h"
#include "content/LevelLabel.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "services/Localization.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelPicture.h"
#include "ui/Navigation.h"
#include "ui/WarningView.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// The window's parts from the top: title, day, picture, name and missions, the status line,
// PLAY, the two boards' buttons.
constexpr float kDayY = 0.86f;
constexpr float kPictureY = 0.68f;
constexpr float kMissionsY = 0.47f;
constexpr float kStatusY = 0.37f;
constexpr float kPlayY = 0.24f;
constexpr float kBoardsY = 0.08f;

// A callback that runs `action` on the dialog while it is there.
template <typename Action>
auto whileAlive(const std::weak_ptr<DailyChallengeView*>& alive, Action action) {
    // The capture is weak, so a pending request does not prolong the slot's life. The slot holds a
    // plain pointer to the dialog, hence the two dereferences. The locked copy lasts while action
    // runs, so the slot stays valid even if action ends the dialog.
    return [alive, action](const auto& answer) {
        const auto view = alive.lock();
        if (view && *view) action(**view, answer);
    };
}
}  // namespace

DailyChallengeView::~DailyChallengeView() {
    // self_ is null when initOptions never ran. Clearing the slot covers a callback that still
    // holds a locked copy, for which the weak pointer alone would not look expired.
    if (self_) *self_ = nullptr;
}

void DailyChallengeView::initOptions() {
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer(kDimAlpha);
    addWindow("play_window.png");
    Localization* texts = Localization::getInstance();
    addTitle(texts->localize("DAILY_TITLE"), 0.97f);
    addCloseButton(0.94f);
    const float W = contentSize_.width, H = contentSize_.height;

    dayLabel = WidgetBuilder<Label>::createWithTTF("", FONT_GAME, FONT_SIZE_MIN)
                   .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, kDayY), {W * 0.6f, H * 0.05f})
                   .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                   .addToParent(this);
    dayLabel->setTextColor(AppColors::appRedColor());
    statusLabel = WidgetBuilder<Label>::createWithTTF("", FONT_GAME, FONT_SIZE_MIN)
                      .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, kStatusY), {W * 0.86f, H * 0.08f})
                      .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                      .addToParent(this);
    statusLabel->setTextColor(AppColors::appRedColor());

    playButton = addButton("play_button.png", getProportionalPosition(0.5f, kPlayY), {W * 0.55f, W * 0.2f},
                           [this](KeloButton&) { onPlay(); }, texts->localize("PLAY"));
    dayBoardButton = addButton("buttonBg.png", getProportionalPosition(0.27f, kBoardsY), {W * 0.4f, W * 0.11f},
                               [this](KeloButton&) { showDayBoard(); }, texts->localize("DAILY_BOARD"));
    levelBoardButton = addButton("buttonBg.png", getProportionalPosition(0.73f, kBoardsY), {W * 0.4f, W * 0.11f},
                                 [this](KeloButton&) { showLevelBoard(); }, texts->localize("DAILY_LEVEL_BOARD"));
    setButtonsOn(false);

    // The request goes last: its callback needs self_, and showChallenge writes to the labels and
    // buttons made above, so they must exist however soon the answer comes.
    self_ = std::make_shared<DailyChallengeView*>(this);
    scores::daily::fetchToday(whileAlive(self_, [](DailyChallengeView& view, const auto& answer) { view.showChallenge(answer); }));
}

KeloButton* DailyChallengeView::addButton(const std::string& frame, Vec2 at, Size size, ButtonCallback callback,
                                          const std::string& title) {
    KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
    button->setBounds(frame, at, size);
    button->initOptions(std::move(callback), true, title);
    addChild(button);
    return button;
}

void DailyChallengeView::setButtonsOn(bool on) {
    for (KeloButton* button : {playButton, dayBoardButton, levelBoardButton}) button->isTouchable(on, true);
}

void DailyChallengeView::showChallenge(const std::optional<scores::DailyChallenge>& answer) {
    Localization* texts = Localization::getInstance();
    // Stored before the check, so an empty answer also clears an older challenge and the two board
    // methods then return null.
    challenge = answer;
    if (!challenge) {
        // Nothing here can work until the game is online again: no dimmed PLAY that looks
        // pressable under a line saying to connect.
        statusLabel->setString(texts->localize("DAILY_OFFLINE"));
        for (KeloButton* button : {playButton, dayBoardButton, levelBoardButton}) button->setVisible(false);
        return;
    }
    for (KeloButton* button : {playButton, dayBoardButton, levelBoardButton}) button->setVisible(true);
    dayLabel->setString(challenge->day);
    level = ContentStore::current().findLevel(challenge->map, challenge->level);
    if (!level) {
        statusLabel->setString(texts->localize("DAILY_UNKNOWN_LEVEL"));
        // The day's board is found by shortCode alone, so it works without the level. The other
        // two buttons stay off, as initOptions left them.
        dayBoardButton->isTouchable(true, true);
        return;
    }
    addLevel();
    statusLabel->setString(texts->localize(challenge->rankedPlayed ? "DAILY_PRACTICE" : "DAILY_RANKED"));
    setButtonsOn(true);
}

void DailyChallengeView::addLevel() {
    const float W = contentSize_.width, H = contentSize_.height;
    WidgetBuilder<Sprite>::create(levelPictureFrame(*level), true)
        .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, kPictureY), {W * 0.3f, W * 0.3f})
        .addToParent(this);
    Label* name = WidgetBuilder<Label>::createWithTTF(Localization::getInstance()->localize(levelLabel(level->mapId, level->levelId)),
                                                      FONT_GAME, FONT_SIZE_MED)
                      .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, kMissionsY + 0.065f), {W * 0.8f, H * 0.05f})
                      .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                      .addToParent(this);
    name->setTextColor(AppColors::appGreenColor());
    const size_t count = level->missionList.size();
    // The picture and name are already in place, so a level with no missions or more than three
    // just lacks the row. Leaving here also keeps the unsigned count - 1 below from wrapping at
    // zero.
    if (count < 1 || count > 3) return;
    for (size_t k = 0; k < count; ++k) {
        // Centres the row on 0.5 with steps of 0.16: one mission sits at 0.5, two at 0.42 and
        // 0.58, three at 0.34, 0.5 and 0.66.
        const float x = 0.5f + (static_cast<float>(k) - static_cast<float>(count - 1) * 0.5f) * 0.16f;
        const GameMission& mission = *level->missionList[k];
        WidgetBuilder<Sprite>::create(convertenum::missionObjectImageName(mission.missionObject), true)
            .setBounds({0.5f, 0.5f}, getProportionalPosition(x, kMissionsY), {W * 0.1f, W * 0.1f})
            .addToParent(this);
        Label* amount = WidgetBuilder<Label>::createWithTTF("x" + std::to_string(mission.missionCount), FONT_GAME, FONT_SIZE_EXTRA_MIN)
                            .setBounds({0.5f, 0.5f}, getProportionalPosition(x + 0.055f, kMissionsY - 0.03f), {W * 0.08f, H * 0.04f})
                            .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                            .addToParent(this);
        amount->setTextColor({225, 100, 65, 255});
    }
}

void DailyChallengeView::onPlay() {
    if (!level) return;
    // Checked before the request, so a player without lives never asks the server for a start.
    if (Player::getInstance()->gameInfo().lives < 1) {
        WarningView::showOn(getParent() ? getParent() : this, WarningType::NO_LIFE);
        return;
    }
    // PLAY stays off while the request is pending, so a second tap cannot ask for another start.
    // When the answer is empty, play turns it on again for a retry.
    playButton->isTouchable(false, true);
    scores::daily::start(whileAlive(self_, [](DailyChallengeView& view, const auto& started) { view.play(started); }));
}

void DailyChallengeView::play(const std::optional<scores::DailyStart>& started) {
    if (!started || !level) {
        statusLabel->setString(Localization::getInstance()->localize("DAILY_OFFLINE"));
        playButton->isTouchable(true, true);
        return;
    }
    if (Scene* game = navigation::createDealtGame(level, started->deal.seed)) {
        dimLayer->setOpacity(0);
        Director::getInstance()->replaceScene(TransitionFlipX::create(0.5f, game));
        // This can be the end of the dialog, so it comes last and no member may be used after it.
        removeFromParent(true);
    }
}

LeaderboardView* DailyChallengeView::showDayBoard() {
    if (!challenge) return nullptr;
    return showBoard(challenge->shortCode, Localization::getInstance()->localize("DAILY_BOARD"));
}

LeaderboardView* DailyChallengeView::showLevelBoard() {
    if (!challenge) return nullptr;
    // Built from the challenge's own map and level numbers, not from the level pointer, so it
    // needs no matching level in the content.
    return showBoard(LeaderboardSource::levelBoard(challenge->map, challenge->level),
                     Localization::getInstance()->localize("LEADERBOARD"));
}

LeaderboardView* DailyChallengeView::showBoard(const std::string& board, const std::string& title) {
    Node* parent = getParent();
    if (!parent) return nullptr;
    // The board becomes a sibling of the dialog, not its child. getPosition() is relative to the
    // parent, so the same position and size make it cover the dialog exactly under that parent.
    LeaderboardView* view = WidgetBuilder<LeaderboardView>::create()
                                .setBounds({0.5f, 0.5f}, getPosition(), getContentSize())
                                .addToParentAnimated(parent);
    view->initOptions(board, title);
    return view;
}
