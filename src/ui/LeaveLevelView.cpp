/*
 * Builds the question shown before a level is left and wires its two answers. The dialog gets its
 * size and parent first, then its window, question and buttons are laid out as shares of that
 * size. Both buttons close the dialog, and the leave button then runs the caller's call-back as
 * well.
 */
#include "ui/LeaveLevelView.h"

#include "services/Localization.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

LeaveLevelView* LeaveLevelView::create() { return createComponent<LeaveLevelView>(); }

LeaveLevelView* LeaveLevelView::showOn(engine::Node* parent, std::function<void()> leave) {
    const float width = SD_designSize.width;
    LeaveLevelView* view = WidgetBuilder<LeaveLevelView>::create()
                               .setBounds({0.5f, 0.5f}, screenspace::centreIn(parent), {width * 0.84f, width * 0.58f})
                               .addToParentAnimated(parent);
    // Comes after the bounds are set: the positions and sizes inside are shares of the dialog's
    // own.
    view->initOptions(std::move(leave));
    return view;
}

void LeaveLevelView::initOptions(std::function<void()> leave) {
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer(kDimAlpha);
    addWindow("popup_warning.png");
    Localization* texts = Localization::getInstance();
    engine::Label* question = WidgetBuilder<engine::Label>::createWithTTF(texts->localize("LEAVE_LEVEL"), FONT_GAME, FONT_SIZE_MED)
                                  .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.6f), getProportionalSize(0.85f, 0.4f))
                                  .setTextAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)
                                  .addToParent(this);
    question->setTextColor(AppColors::appRedColor());

    // Staying is the safe answer, so it is the bright button.
    stayButton = WidgetBuilder<KeloButton>::create().getObject();
    // The buttons' centres, 0.72 and 0.28, lie 0.44 of the width apart and each button is 0.4
    // wide, which leaves a gap of 0.04 between them.
    stayButton->setBounds("play_button.png", getProportionalPosition(0.72f, 0.2f), getWidthProportionalSize(0.4f, 0.16f));
    stayButton->initOptions(closesThis(), true, texts->localize("LEAVE_LEVEL_STAY"));
    addChild(stayButton);
    leaveButton = WidgetBuilder<KeloButton>::create().getObject();
    leaveButton->setBounds("buttonBg.png", getProportionalPosition(0.28f, 0.2f), getWidthProportionalSize(0.4f, 0.16f));
    leaveButton->initOptions(
        [this, leave = std::move(leave)](KeloButton&) {
            close();
            // An empty call-back is allowed and the dialog then just closes; calling an empty
            // std::function would throw.
            if (leave) leave();
        },
        true, texts->localize("LEAVE_LEVEL_GO"));
    addChild(leaveButton);
}
