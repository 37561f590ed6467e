#pragma once
// The end-of-level dialog the game scene puts over the board, with one of two pages:
//   - success: the cheering chef, the level's end text and final score, the stars earned in gold
//     (the others grey), CONTINUE and close, both handed to the scene's call-back;
//   - failure: the sad chef, each mission's "collected/required", TRY_AGAIN (tag 1) and close
//     (tag 0) for the scene's call-back, and three continue offers: a rewarded video, a small and
//     a large gem pack. The first qualifying failure runs a five-step guided tour of the page.
//
// [SECTION] pages          EndGameView.cpp
// [SECTION] continue offers EndGameViewContinue.cpp (gems, rewarded video)
// [SECTION] first-fail tour EndGameViewTour.cpp
//
// The game scene makes one dialog per end of level through the widget builder (choosing its size
// and place), adds it with a plain addToParent and fills it exactly once, with one page; the
// page's buttons call the scene's call-back with the scene as responder. The scene passed to
// fillForFailure must derive from EndGameViewDelegate: a paid or watched offer calls its
// continueGame(kind), after which the scene removes the dialog.
//
// The dialog decides nothing about the level. It grants at most one continue: the moment one is
// granted every button of the page stops reacting, so a second tap during the pop-out cannot
// charge gems again.
#include <string>
#include <vector>

#include "content/ContinueOffers.h"
#include "content/GameLevel.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "sdk/ads/RewardedVideo.h"
#include "ui/Chief.h"
#include "ui/EndGameViewDelegate.h"
#include "widgets/BaseComponent.h"
#include "widgets/KeloButton.h"

class EndGameView : public BaseComponent, public sdk::RewardedVideoListener {
public:
    // Indices into buttons on the failure page.
    // The offers (content/ContinueOffers.h), in the order of buttons[1..3]; an offer button's
    // tag is the amount it gives on this level.
    enum PageButton { TRY_AGAIN_BUTTON = 0, VIDEO_OFFER = 1, SMALL_OFFER = 2, LARGE_OFFER = 3, CLOSE_BUTTON = 4 };
    static constexpr int kTryAgainTag = 1;
    static constexpr int kCloseTag = 0;

    static constexpr int kTourSteps = 5;
    static constexpr int kHandBobbingTag = 100000;
    // User default, true until the tour has been run to its end once.
    static constexpr const char* kFirstFailKey = "isFirstFail";

    static EndGameView* create();
    // Stops being the rewarded video's listener, so a late report never reaches a freed dialog.
    ~EndGameView() override;

    // The success page. stars is 0 to 3, score the final score; the level names the end text.
    // callback serves CONTINUE and close.
    void fillForSuccess(ButtonCallback callback, int stars, int score, GameLevel* level);
    // Success page: the server's own score and stars for the attempt, which it played again.
    void showServerResult(int score, int stars);
    // Success page: one line across the top of the window about the result's ranking ("Played offline: not
    // ranked", the rank it took); "" takes it away.
    void setResultLine(const std::string& text);
    // The failure page. collected[i] is how far the level's mission i got (a missing count
    // shows as 0); continueAllowed enables the three offers, which resume the level through
    // gameScene (without one, none is offered). callback serves TRY AGAIN and close (tags
    // kTryAgainTag, kCloseTag).
    void fillForFailure(ButtonCallback callback, EndGameViewDelegate* gameScene, GameLevel* level,
                        std::vector<int> collected, bool continueAllowed);
    // Shows tour step 0 to 4 (starting the tour if it is not running); any other step ends a
    // running tour and stores that it has been seen. Failure page only.
    void showFailTutorial(int step);
    // Becomes the rewarded video's listener and shows an ad at "Default" when one is available;
    // without one, or while no continue may be taken, nothing happens.
    void userWatchesVideo();

    // Reward, then close: the close of a rewarded ad grants the video continue, once.
    void onRewardedVideoReward(const std::string& location, int reward) override;
    void onRewardedVideoClose(const std::string& location) override;

    GameLevel* level = nullptr;                   // failure page only
    engine::Label* scoreLabel = nullptr;          // success page only
    engine::Label* resultLine = nullptr;          // success page only
    std::vector<engine::Sprite*> starSprites;         // success page only, left to right
    EndGameViewDelegate* gameScene = nullptr;     // failure page only
    std::vector<KeloButton*> buttons;             // failure page, in PageButton order
    bool rewardEarned = false;
    Chief* chief = nullptr;
    engine::Sprite* chiefBackground = nullptr;
    engine::Label* tutorialLabel = nullptr;       // the tour's widgets, null outside the tour
    engine::Sprite* tutorialHand = nullptr;
    KeloButton* nextButton = nullptr;
    // Whether the offers may still be taken: the fill's argument, cleared once a continue is
    // granted.
    bool continueAllowed = false;

    // Public so createComponent<EndGameView>() can make it; use create().
    EndGameView() = default;

private:
    // [SECTION] pages
    engine::Sprite* addPicture(const std::string& frame, float x, float y, const engine::Size& size);
    KeloButton* addPageButton(const std::string& frame, float x, float y, const engine::Size& size, const std::string& title,
                              ButtonCallback callback);
    // A red text 0.75 of the width across and `height` of the dialog's height high.
    engine::Label* addMessage(const std::string& text, const engine::Vec2& position, float height);
    void addChief(bool success, float y);
    void addStars(int earned);
    void addTargets(const std::vector<int>& collected);
    void addOffers();
    bool isOffer(size_t buttonIndex) const { return buttonIndex >= VIDEO_OFFER && buttonIndex <= LARGE_OFFER; }
    // Every page button but the disabled offers, which stay dimmed and untouchable.
    void setPageButtonsTouchable(bool touchable);

    // [SECTION] continue offers
    const ContinueOffer& offerForTag(int tag) const;
    void takeOffer(const ContinueOffer& offer);
    // Calls continueGame once per dialog; false when continuing is not (or no longer) allowed.
    bool grantContinue(int kind);
    void showNotEnoughGems();
    std::string levelLabelText() const;

    // [SECTION] first-fail tour
    void beginFailTutorial();
    void endFailTutorial();
    engine::Vec2 tourTarget(int step) const;
    void startHandBobbing();
};
