/*
 * Turns a warning type into a small modal popup: the type picks a text key, the localized text
 * goes into a red label, and one button closes the popup. showOn must give the popup its bounds
 * before it calls initOptions, since the label and the button are placed in fractions of the
 * popup's own size.
 */
#include "ui/WarningView.h"

#include "engine/Log.h"
#include "services/Localization.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

namespace {
const char* textKey(WarningType type) {
    switch (type) {
        case NO_SALT:
            return "NO_SALT";
        case NO_LIFE:
            return "NO_LIFE";
    }
    // Reached when an integer cast to the enum matches neither case; returning a valid key still
    // gives the dialog a message.
    engine::log("WARNING_VIEW: unknown warning type %d, showing the gems warning", static_cast<int>(type));
    return "NO_SALT";
}
}  // namespace

WarningView* WarningView::create() { return createComponent<WarningView>(); }

WarningView* WarningView::showOn(engine::Node* parent, WarningType type) {
    // Both sides derive from the width: 540 gives a popup of 453.6 x 313.2.
    const float width = SD_designSize.width;
    WarningView* warning = WidgetBuilder<WarningView>::create()
                               .setBounds({0.5f, 0.5f}, screenspace::centreIn(parent), {width * 0.84f, width * 0.58f})
                               .addToParentAnimated(parent);
    warning->initOptions(type);
    return warning;
}

void WarningView::initOptions(WarningType type) {
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer(kDimAlpha);
    addWindow("popup_warning.png");

    Localization* texts = Localization::getInstance();
    engine::Label* message = WidgetBuilder<engine::Label>::createWithTTF(texts->localize(textKey(type)), FONT_GAME, FONT_SIZE_MED)
                                 .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.65f), getProportionalSize(0.85f, 0.45f))
                                 .setTextAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)
                                 .addToParent(this);
    message->setTextColor(AppColors::appRedColor());

    KeloButton* ok = WidgetBuilder<KeloButton>::create().getObject();
    // The frame comes before initOptions, which lays the title out in fractions of the frame's
    // size.
    ok->setBounds("play_button.png", getProportionalPosition(0.5f, 0.23f), getWidthProportionalSize(0.55f, 0.2f));
    ok->initOptions(closesThis(), true, texts->localize("OKEY"));
    addChild(ok);
}
