#include "ui/LevelDetailsView.h"

#include <algorithm>

#include "content/Descriptions.h"
#include "content/LevelLabel.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "scores/SeedBook.h"
#include "services/Localization.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelPicture.h"
#include "ui/LifeFillView.h"
#include "ui/Navigation.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
constexpr int kLimitTag = 3;
constexpr int kLeaderboardTag = 5;
// How far the tour's hand bobs into the button it points at.
constexpr float kHandBob = 20;
// The turned-over hand's fingertip, as a share of its height up from its bottom edge.
constexpr float kHandTip = 0.1f;
// Heights, as shares of the dialog's, of the missions' pictures and of their counts below them.
constexpr float kMissionsRow = 0.45f;
constexpr float kCountsRow = 0.36f;
}  // namespace

void LevelDetailsView::initOptions(GameLevel* shown, const PlayerLevelInfo*) {
    addBackKeyHandler();
    addTouchHandler(true);
    level = shown;
    addDimLayer(kDimAlpha);
    addWindow("play_window.png");
    const float W = contentSize_.width, H = contentSize_.height;

    descriptionLabel = WidgetBuilder<Label>::createWithTTF("", FONT_GAME, FONT_SIZE_MAX)
                           .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 1.1f), {W, H * 0.1f})
                           .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                           .addToParent(this);
    descriptionLabel->setTextColor(AppColors::appWhiteColor());
    if (level->mapId == 4 && level->levelId == 1) descriptionLabel->setString(Localization::getInstance()->localize("ROTTEN_WARNING"));

    const std::string label = levelLabel(level->mapId, level->levelId);
    WidgetBuilder<Sprite>::create(levelPictureFrame(*level), true).setBounds({0.5f, 0.5f}, {W * 0.5f, H * 0.68f}, {W * 0.5f, W * 0.5f}).addToParent(this);
    addTitle(Localization::getInstance()->localize(label), 0.9f);

    addMissions();
    scores::SeedBook::getInstance().ask(level->mapId, level->levelId);
    // Inside the window's rim, left of PLAY and of the line beside it.
    tourButtons.push_back(addButton(level->gameType == gameTypes::TIME ? "clock.png" : "move_bar.png",
                                    getProportionalPosition(0.125f, 0.125f), {W * 0.13f, W * 0.16f}, kLimitTag,
                                    [this](KeloButton&) { onLimit(); }));
    // A move level also takes a move for every five seconds without one; the player is told so
    // here, beside the limit, before it happens.
    if (level->gameType == gameTypes::MOVE) {
        Label* drain = WidgetBuilder<Label>::createWithTTF(Localization::getInstance()->localize("MOVE_DRAIN"), FONT_GAME, FONT_SIZE_MIN)
                           .setBounds({0.5f, 0.5f}, getProportionalPosition(0.57f, 0.08f), {W * 0.68f, H * 0.12f})
                           .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                           .addToParent(this);
        drain->setTextColor(AppColors::appRedColor());
    }
    tourButtons.push_back(addButton("play_button.png", getProportionalPosition(0.5f, 0.23f), {W * 0.55f, W * 0.2f}, 0,
                                    [this](KeloButton&) { onPlay(); }, Localization::getInstance()->localize("PLAY")));
    addCloseButton(0.94f);
    // Not a tour button: the first-run tour walks past it. In the corner left of the title's
    // ribbon, which starts a fifth of the width in.
    leaderboardButton = addButton("buttonBg.png", getProportionalPosition(0.105f, 0.94f), {W * 0.15f, W * 0.09f}, kLeaderboardTag,
                                  [this](KeloButton&) { showLeaderboard(); },
                                  Localization::getInstance()->localize("LEADERBOARD_BUTTON"));
}

// The board is added to the details' parent as a sibling with the same position and size, so it
// covers them. Returns null when the details have no parent.
LeaderboardView* LevelDetailsView::showLeaderboard() {
    Node* parent = getParent();
    if (!parent) return nullptr;
    LeaderboardView* board = WidgetBuilder<LeaderboardView>::create()
                                 .setBounds({0.5f, 0.5f}, getPosition(), getContentSize())
                                 .addToParentAnimated(parent);
    board->initOptions(level);
    return board;
}

void LevelDetailsView::startTour() {
    if (!isTourLevel() || tourRunning_) return;
    tourRunning_ = true;
    // Below the dialog, where nothing else is written: the description above it explains what
    // was tapped, this says what to tap next.
    const float W = contentSize_.width, H = contentSize_.height;
    tourLabel = WidgetBuilder<Label>::createWithTTF("", FONT_GAME, FONT_SIZE_MED)
                    .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, -0.08f), {W, H * 0.09f})
                    .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                    .addToParent(this);
    tourLabel->setTextColor(AppColors::appWhiteColor());
    tutorialStep = 0;
    showTutorial(0);
}

KeloButton* LevelDetailsView::addButton(const std::string& frame, Vec2 at, Size size, int tag, ButtonCallback callback,
                                        const std::string& title) {
    KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
    button->setBounds(frame, at, size);
    button->setTag(tag);
    button->initOptions(std::move(callback), true, title);
    addChild(button);
    return button;
}

void LevelDetailsView::addMissions() {
    const size_t count = level->missionList.size();
    if (count < 1 || count > 3) return;
    const float W = contentSize_.width;
    for (size_t k = 0; k < count; ++k) {
        const float fk = static_cast<float>(k);
        const float x = count == 1 ? 0.5f : count == 2 ? 0.34f + 0.32f * fk : 0.3f + 0.2f * fk;
        const Vec2 at = getProportionalPosition(x, kMissionsRow);
        const GameMission* mission = level->missionList[k].get();
        WidgetBuilder<Sprite>::create("mission_ingredients.png", true).setBounds({0.5f, 0.5f}, at, {W * 0.16f, W * 0.16f}).addToParent(this);
        KeloButton* button = addButton(convertenum::missionObjectImageName(mission->missionObject), at, {W * 0.16f, W * 0.16f},
                                       static_cast<int>(k), [this](KeloButton& clicked) { onMission(clicked); });
        Label* amount = WidgetBuilder<Label>::createWithTTF("x" + std::to_string(mission->missionCount), FONT_GAME, FONT_SIZE_MIN)
                            .setBounds({0.5f, 0.5f}, getProportionalPosition(x, kCountsRow), {W * 0.16f, W * 0.06f})
                            .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                            .addToParent(this);
        amount->setTextColor({225, 100, 65, 255});
        tourButtons.push_back(button);
    }
}

void LevelDetailsView::onMission(const KeloButton& button) {
    const size_t k = static_cast<size_t>(button.getTag());
    if (k >= level->missionList.size()) return;
    changeDescription(descriptions::ofMission(*level->missionList[k]));
    showTutorial(static_cast<int>(k) + 1);
}

void LevelDetailsView::onLimit() {
    changeDescription(descriptions::ofLimit(*level));
    // The tour goes on to PLAY, the last tour button, however many missions came before.
    showTutorial(static_cast<int>(tourButtons.size()) - 1);
}

void LevelDetailsView::offerRefill() {
    changeDescription(Localization::getInstance()->localize("NO_LIFE"));
    if (Node* parent = getParent()) LifeFillView::showOn(parent);
}

void LevelDetailsView::onPlay() {
    if (starting_) return;
    if (Player::getInstance()->gameInfo().lives < 1) {
        offerRefill();
        return;
    }
    starting_ = true;
    // The server's seed is mostly here by now (asked for when the details opened); one still on
    // its way gets a moment, never more: without it the attempt is dealt here and not ranked.
    RefPtr<LevelDetailsView> self(this);
    scores::SeedBook::getInstance().whenSettled(level->mapId, level->levelId, scores::SeedBook::kStartWaitSeconds,
                                                [self] { self->startLevel(); });
}

void LevelDetailsView::startLevel() {
    // Closed while the seed was awaited: the player changed their mind.
    if (!getParent()) return;
    dimLayer->setOpacity(0);
    if (Scene* game = navigation::createGameScene(level)) {
        Director::getInstance()->replaceScene(TransitionFlipX::create(0.5f, game));
    }
    removeFromParent(true);
}

void LevelDetailsView::showTutorial(int step) {
    if (step < tutorialStep) return;
    tutorialStep = step;
    if (!tourRunning_ || step < 0 || static_cast<size_t>(step) >= tourButtons.size()) return;
    if (tutorialHand) {
        tutorialHand->stopAllActions();
        tutorialHand->removeFromParent();
        tutorialHand = nullptr;
    }
    const size_t last = tourButtons.size() - 1;
    const size_t missions = tourButtons.size() - 2;  // before the limit and PLAY
    const char* words = static_cast<size_t>(step) == last ? "TOUR_PLAY"
                        : static_cast<size_t>(step) < missions
                            ? "TOUR_MISSIONS"
                            : (level->gameType == gameTypes::TIME ? "TOUR_LIMIT_TIME" : "TOUR_LIMIT_MOVE");
    if (tourLabel) tourLabel->setString(Localization::getInstance()->localize(words));
    // PLAY is named in words: a hand above it would cover the missions' counts, one below it
    // the line on idle moves.
    if (static_cast<size_t>(step) == last) return;
    const float W = contentSize_.width;
    const KeloButton* target = tourButtons[static_cast<size_t>(step)];
    const Vec2 top(target->getPositionX(), target->getBoundingBox().getMaxY());
    // The hand points down at the button from above, its fingertip on the button's top edge:
    // below a mission lies its count ("x60"), and a hand there would hide it. The picture points
    // up: turned over, its fingertip is at the bottom, a tenth of its height up.
    // Above the limit, low in the dialog, lie the missions' counts: the hand is shortened to
    // stay under them.
    float height = W * 0.26f;
    if (static_cast<size_t>(step) >= missions) {
        const float countsBottom = getProportionalPosition(0, kCountsRow).y - W * 0.03f;
        height = std::min(height, (countsBottom - top.y) / (1 - kHandTip) - 2);
    }
    tutorialHand = WidgetBuilder<Sprite>::create("hand.png", true)
                       .setBounds({0.4f, kHandTip}, top, {height * 0.2f / 0.26f, height})
                       .addToParent(this);
    tutorialHand->setFlippedY(true);
    tutorialHand->runAction(
        RepeatForever::create(Sequence::create({MoveBy::create(0.2f, {0, -kHandBob}), MoveBy::create(0.2f, {0, kHandBob})})));
}

void LevelDetailsView::changeDescription(const std::string& text) {
    descriptionLabel->setString(text);
    // A blink still running is stopped first, so quick touches do not stack. Each fade cycle ends
    // at 255, so a blink cut short leaves no text faint once the new one finishes.
    descriptionLabel->stopAllActions();
    const float sx = getScaleX(), sy = getScaleY();
    descriptionLabel->runAction(Repeat::create(Sequence::create({FadeTo::create(0.2f, 50), FadeTo::create(0.2f, 255)}), 3));
    descriptionLabel->runAction(
        Repeat::create(Sequence::create({ScaleTo::create(0.2f, sx * 0.8f, sy * 0.8f), ScaleTo::create(0.2f, sx, sy)}), 3));
}
