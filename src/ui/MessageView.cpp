/*
 * Builds a one-button message dialog and lifts it above the other content of its parent.
 * showOnRunningScene finds the scene and hands over to showOn, which sizes the view, adds it,
 * raises it and only then calls initOptions to create the window, the two texts and the button.
 * The dialog keeps no state of its own: the texts go straight into labels, and closing is left to
 * the popup base class.
 */
#include "ui/MessageView.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "services/Localization.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

namespace {
// Above every layer a scene holds, dialogs of its own included.
constexpr int kOnTop = 10000;
}  // namespace

MessageView* MessageView::create() { return createComponent<MessageView>(); }

MessageView* MessageView::showOn(engine::Node* parent, const std::string& title, const std::string& text) {
    // Both sides derive from the design width, so the dialog keeps its shape on screens of other
    // heights.
    const float width = SD_designSize.width;
    MessageView* view = WidgetBuilder<MessageView>::create()
                            .setBounds({0.5f, 0.5f}, screenspace::centreIn(parent), {width * 0.84f, width * 0.58f})
                            .addToParentAnimated(parent);
    // Set on the view after it has joined the parent; it orders the view among that parent's
    // children only.
    view->setLocalZOrder(kOnTop);
    view->initOptions(title, text);
    return view;
}

MessageView* MessageView::showOnRunningScene(const std::string& title, const std::string& text) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Before the first scene runs there is nothing to attach to, so callers must be ready for
    // null. The message is then dropped, not kept for later, and only its title reaches the log.
    if (!scene) {
        engine::log("MESSAGE: no scene to show [%s] on", title.c_str());
        return nullptr;
    }
    return showOn(scene, title, text);
}

void MessageView::initOptions(const std::string& title, const std::string& text) {
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer(kDimAlpha);
    addWindow("popup_warning.png");
    // The window's picture carries its warning sign at the top: the title goes below it.
    engine::Label* heading = WidgetBuilder<engine::Label>::createWithTTF(title, FONT_GAME, FONT_SIZE_MED)
                                 .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.74f), getProportionalSize(0.85f, 0.14f))
                                 .setTextAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)
                                 .addToParent(this);
    heading->setTextColor(AppColors::appBonusColor());

    // This box is centred at 0.52 with height 0.3, so it spans 0.37 to 0.67 of the dialog. The
    // title's box spans 0.67 to 0.81, so the two meet without overlapping; making either taller
    // means moving the other.
    engine::Label* message = WidgetBuilder<engine::Label>::createWithTTF(text, FONT_GAME, FONT_SIZE_MIN)
                                 .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.52f), getProportionalSize(0.85f, 0.3f))
                                 .setTextAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)
                                 .addToParent(this);
    message->setTextColor(AppColors::appRedColor());

    KeloButton* ok = WidgetBuilder<KeloButton>::create().getObject();
    ok->setBounds("play_button.png", getProportionalPosition(0.5f, 0.2f), getWidthProportionalSize(0.55f, 0.2f));
    ok->initOptions(closesThis(), true, Localization::getInstance()->localize("OKEY"));
    addChild(ok);
}
