// [SECTION] pages: building the success and the failure page.
#include "ui/EndGameView.h"

#include "content/LevelLabel.h"
#include "content/convertenum.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"
#include "sdk/host/HostBridge.h"
#include "services/Localization.h"
#include "ui/ContinueObject.h"
#include "ui/TargetObjects.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

EndGameView* EndGameView::create() { return createComponent<EndGameView>(); }

EndGameView::~EndGameView() { sdk::RewardedVideo::getInstance().removeListener(this); }

// endedLevel is used only for the name and is not stored: the level member stays null and
// continueAllowed false on this page, so userWatchesVideo does nothing here.
void EndGameView::fillForSuccess(ButtonCallback callback, int stars, int score, GameLevel* endedLevel) {
    if (!endedLevel) {
        // Without a level there is no end text to show; an empty dialog must not block the screen.
        log("EndGameView: success page without a level");
        return;
    }
    Localization* texts = Localization::getInstance();
    addTouchHandler(true);
    addPicture("play_window.png", 0.5f, 0.5f, contentSize_);
    addChief(true, 0.67f);
    const std::string levelName = texts->localize(levelLabel(endedLevel->mapId, endedLevel->levelId));
    // Between the chef's backdrop and CONTINUE: the end text, and under it the final score.
    addMessage(texts->localize("END_GAME", levelName), getProportionalPosition(0.5f, 0.455f), 0.1f);
    scoreLabel = addMessage(texts->localize("SCORE", std::to_string(score)), getProportionalPosition(0.5f, 0.37f), 0.05f);
    // addMessage colours its text red; the score overrides that. The pointer is kept because
    // showServerResult rewrites the text later.
    scoreLabel->setTextColor(AppColors::appGreenColor());
    // Across the top of the window, clear of the close button: the chef and the text fill the rest.
    resultLine = WidgetBuilder<Label>::createWithTTF("", FONT_GAME, FONT_SIZE_EXTRA_MIN)
                     .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.94f), {contentSize_.width * 0.66f, contentSize_.height * 0.045f})
                     .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                     .addToParent(this);
    resultLine->setTextColor(AppColors::appRedColor());
    addPageButton("play_button.png", 0.5f, 0.25f, getWidthProportionalSize(0.66f, 0.24f), texts->localize("CONTINUE"),
                  callback);
    addPageButton("close_popup.png", 0.93f, 0.94f, getWidthProportionalSize(0.12f, 0.12f), "", callback);
    addStars(stars);
}

void EndGameView::showServerResult(int score, int earned) {
    if (!scoreLabel) return;
    scoreLabel->setString(Localization::getInstance()->localize("SCORE", std::to_string(score)));
    // Repaints all the stars, so a star can turn grey again as well as gold: with 2 earned, the
    // first two are gold and the third grey. The cast keeps the comparison signed, so a negative
    // count lights none.
    for (size_t i = 0; i < starSprites.size(); ++i) ShaderUtils::showStarEarned(starSprites[i], static_cast<int>(i) < earned);
}

void EndGameView::setResultLine(const std::string& text) {
    if (!resultLine) return;
    resultLine->setString(text);
    // Only a real text is announced; taking the line away stays silent.
    if (!text.empty()) sdk::HostBridge::getInstance().announceForAccessibility(text);
}

void EndGameView::fillForFailure(ButtonCallback callback, EndGameViewDelegate* scene, GameLevel* endedLevel,
                                 std::vector<int> collected, bool allowed) {
    if (!endedLevel) {
        log("EndGameView: failure page without a level");
        return;
    }
    addTouchHandler(true);
    rewardEarned = false;
    // level, gameScene and continueAllowed must be set before the page is built: addTargets reads
    // the missions from level, and addOffers reads its game type and whether the offers are
    // enabled.
    level = endedLevel;
    gameScene = scene;
    // Without a delegate no offer could resume the level, so none is offered.
    if (!gameScene) log("EndGameView: the game scene cannot continue a level; offers disabled");
    // grantContinue calls gameScene without a null check of its own and relies on this flag being
    // false when there is no scene.
    continueAllowed = allowed && gameScene != nullptr;

    addPicture("popup_bg.png", 0.5f, 0.5f, contentSize_);
    addChief(false, 0.77f);
    addTargets(collected);
    // High enough above the offers to leave 8 dp between the touch boxes.
    KeloButton* tryAgain = addPageButton("play_button.png", 0.5f, 0.38f, getWidthProportionalSize(0.66f, 0.24f),
                                         Localization::getInstance()->localize("TRY_AGAIN"), callback);
    tryAgain->setTag(kTryAgainTag);
    // The order of the pushes is the PageButton order: TRY_AGAIN at 0, the offers from addOffers
    // at 1 to 3, close at 4. isOffer and the tour find buttons by these indices, so a button added
    // in between would shift them.
    buttons.push_back(tryAgain);
    addOffers();
    KeloButton* close = addPageButton("close_popup.png", 0.93f, 0.95f, getWidthProportionalSize(0.12f, 0.12f), "", callback);
    close->setTag(kCloseTag);
    buttons.push_back(close);

    // Comes last because showFailTutorial refuses to run until all five buttons are in place. Both
    // limits must be passed: level 6 of map 2 qualifies, but level 5 of map 2 and level 6 of map 1
    // do not. An unset flag reads as true, and it is cleared only when the tour ends, so a tour
    // left halfway starts again at the next qualifying failure.
    if (UserDefaults::getInstance().getBoolForKey(kFirstFailKey, true) && level->levelId > 5 && level->mapId > 1) {
        showFailTutorial(0);
    }
}

Sprite* EndGameView::addPicture(const std::string& frame, float x, float y, const Size& size) {
    return WidgetBuilder<Sprite>::create(frame, true).setBounds({0.5f, 0.5f}, getProportionalPosition(x, y), size).addToParent(this);
}

// Does not add the button to buttons; the caller decides. The tour's NEXT button is left out of
// that list, which is why it still reacts when setPageButtonsTouchable turns the page off.
KeloButton* EndGameView::addPageButton(const std::string& frame, float x, float y, const Size& size, const std::string& title,
                                       ButtonCallback callback) {
    KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
    button->setBounds(frame, getProportionalPosition(x, y), size);
    button->initOptions(std::move(callback), true, title);
    addChild(button);
    return button;
}

// position is a point in the dialog while height is a fraction of it; the tour passes the chef's
// own position here.
Label* EndGameView::addMessage(const std::string& text, const Vec2& position, float height) {
    Label* label = WidgetBuilder<Label>::createWithTTF(text, FONT_GAME, FONT_SIZE_MED)
                       .setBounds({0.5f, 0.5f}, position, {contentSize_.width * 0.75f, contentSize_.height * height})
                       .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                       .addToParent(this);
    label->setTextColor(AppColors::appRedColor());
    return label;
}

// The chef stands 0.02 of the height above its backdrop on both pages.
void EndGameView::addChief(bool success, float backdropY) {
    chiefBackground = addPicture("chief_bg.png", 0.49f, backdropY, getWidthProportionalSize(0.4f, 0.4f));
    chief = WidgetBuilder<Chief>::create()
                .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, backdropY + 0.02f), getWidthProportionalSize(0.45f, 0.52f))
                .addToParent(this);
    chief->initOptions(success);
}

// Three stars centred on the bottom edge, the middle one larger; the earned ones (from the left)
// in gold, the others grey.
void EndGameView::addStars(int earned) {
    static constexpr float kX[3] = {0.14f, 0.5f, 0.86f};
    static constexpr float kSize[3][2] = {{0.3f, 0.34f}, {0.46f, 0.44f}, {0.3f, 0.34f}};
    for (int i = 0; i < 3; ++i) {
        Sprite* star = WidgetBuilder<Sprite>::create("star_" + std::to_string(i + 1) + ".png", true)
                           .setBounds({0.5f, 0.5f}, getProportionalPosition(kX[i], 0), getWidthProportionalSize(kSize[i][0], kSize[i][1]))
                           .addToParent(this);
        // Counts beyond the range do no harm to the layout: 5 gives three gold stars, -1 gives
        // three grey ones.
        ShaderUtils::showStarEarned(star, i < earned);
        starSprites.push_back(star);
    }
}

// One to three missions on the line y = 0.54; any other count shows none (there is no layout
// for it).
void EndGameView::addTargets(const std::vector<int>& collected) {
    static const std::vector<float> kX[3] = {{0.5f}, {0.33f, 0.67f}, {0.25f, 0.5f, 0.75f}};
    const auto& missions = level->missionList;
    // Also guards the table lookup below, whose row is the count less one: two missions take row
    // 1, at 0.33 and 0.67.
    if (missions.empty() || missions.size() > 3) return;
    if (collected.size() < missions.size()) log("EndGameView: %zu collected counts for %zu missions", collected.size(), missions.size());
    for (size_t i = 0; i < missions.size(); ++i) {
        TargetObjects* target = WidgetBuilder<TargetObjects>::create()
                                    .setBounds({0.5f, 0.5f}, getProportionalPosition(kX[missions.size() - 1][i], 0.54f),
                                               getWidthProportionalSize(0.2f, 0.25f))
                                    .addToParent(this);
        // With three missions and only {4} collected, the targets show 4, 0 and 0. Surplus counts
        // are ignored.
        target->initOptions(convertenum::missionObjectImageName(missions[i]->missionObject), missions[i]->missionCount,
                            i < collected.size() ? collected[i] : 0);
    }
}

void EndGameView::addOffers() {
    const bool inSeconds = continueGivesSeconds(level->gameType);
    for (int i = 0; i < static_cast<int>(kContinueOffers.size()); ++i) {
        const ContinueOffer& offer = kContinueOffers[static_cast<size_t>(i)];
        ContinueObject* object = WidgetBuilder<ContinueObject>::create()
                                     .setBounds({0.5f, 0.5f}, getProportionalPosition(0.25f + 0.25f * i, 0.19f),
                                                getWidthProportionalSize(0.2f, 0.25f))
                                     .addToParent(this);
        // The offers are added even when continueAllowed is false, only disabled. The tap finds
        // its offer again through the button's tag, which offerForTag compares with amountFor for
        // the same game type, so both sides must use the same amount.
        object->initOptions(offer.frame, offer.amountFor(level->gameType), inSeconds, continueAllowed,
                            [this](KeloButton& button) { takeOffer(offerForTag(button.getTag())); });
        // The inner button is stored, not the ContinueObject around it, so its position is
        // relative to that object; tourTarget therefore takes the parent's position for offers.
        buttons.push_back(object->button);
    }
}

void EndGameView::setPageButtonsTouchable(bool touchable) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Skipping keeps disabled offers off when the tour ends and turns the page back on. It
        // also means grantContinue must call this before it clears continueAllowed; the other way
        // round, the offers would be skipped and still react to taps.
        if (isOffer(i) && !continueAllowed) continue;
        buttons[i]->isTouchable(touchable, touchable);
    }
}
