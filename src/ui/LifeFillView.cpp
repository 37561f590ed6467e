/*
 * Sells every missing life in one purchase, priced from the player's record. The price is never
 * stored: building, each record change and the purchase itself all work it out again from
 * missingLives(), so a life that comes back while the dialog is open lowers what is charged. The
 * dialog goes into its parent first, then initOptions fills it and starts watching the player. The
 * close button, a full record and the fill button all end in close(), which acts once.
 */
#include "ui/LifeFillView.h"

#include <algorithm>

#include "player/Player.h"
#include "sdk/analytics/Analytics.h"
#include "services/Localization.h"
#include "ui/WarningView.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

LifeFillView* LifeFillView::create() { return createComponent<LifeFillView>(); }

LifeFillView* LifeFillView::showOn(engine::Node* parent) {
    const engine::Size design = SD_designSize;
    LifeFillView* view = WidgetBuilder<LifeFillView>::create()
                             .setBounds({0.5f, 0.5f}, screenspace::centreIn(parent), {design.width * 0.8f, design.width})
                             .addToParentAnimated(parent);
    // Comes after the size is set, because initOptions places the children as shares of it.
    view->initOptions();
    return view;
}

void LifeFillView::initOptions() {
    addTouchHandler(true);
    addBackKeyHandler();
    setModel(Player::getInstance());
    addDimLayer();
    addWindow("play_window.png");
    WidgetBuilder<engine::Sprite>::create("unfill_pan.png", true)
        .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.7f), getWidthProportionalSize(0.6f, 0.6f))
        .addToParent(this);
    engine::Label* text = WidgetBuilder<engine::Label>::createWithTTF(Localization::getInstance()->localize("FILL_PAN"),
                                                                      FONT_GAME, FONT_SIZE_MED)
                              .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, 0.45f), getWidthProportionalSize(0.7f, 0.2f))
                              .setTextAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)
                              .addToParent(this);
    text->setTextColor(AppColors::appRedColor());

    fillButton = WidgetBuilder<KeloButton>::create().getObject();
    fillButton->setBounds("bttn_fill.png", getProportionalPosition(0.5f, 0.23f), getWidthProportionalSize(0.6f, 0.4f));
    // With 2 lives of 5 the label starts at 3 * 6 = 18 gems; update() rewrites it later.
    fillButton->initOptions([this](KeloButton&) { fill(); }, true, priceText(missingLives() * kGemsPerLife));
    addChild(fillButton);
    addCloseButton(0.94f);
}

void LifeFillView::update() {
    if (closing_) return;
    const int price = missingLives() * kGemsPerLife;
    if (fillButton->titleLabel) fillButton->titleLabel->setString(priceText(price));
    // The gems per life are above zero, so a price of 0 means exactly that no life is missing.
    if (price == 0) close();
}

void LifeFillView::close() {
    if (closing_) return;
    // Set before the base class closes, so a call arriving during that work returns at once.
    closing_ = true;
    PopupView::close();
}

void LifeFillView::fill() {
    Player* player = Player::getInstance();
    const int missing = missingLives();
    // Fixed before addLife, since afterwards nothing would be missing and the price would come out
    // as 0.
    const int price = missing * kGemsPerLife;
    if (player->profileInfo().gem < price) {
        // Goes on the parent, not on this dialog, which closes just below.
        if (getParent()) WarningView::showOn(getParent(), NO_SALT);
    } else if (missing > 0) {
        player->addLife(missing, false);
        player->addGem(-price);
        sdk::Analytics::getInstance().logEvent("LIVE_EVENT", "Lives_Fulled", std::to_string(missing), 1);
    }
    // Reached on every path, also when no life was missing and nothing was charged. If the record
    // change has already closed the dialog through update(), this does nothing.
    close();
}

int LifeFillView::missingLives() {
    // Lives above the cap (addLive has none) are not a negative price.
    const PlayerGameInfo& info = Player::getInstance()->gameInfo();
    // With 7 lives and a cap of 5 the difference is -2, which becomes 0.
    return std::max(0, info.maxLives - info.lives);
}

std::string LifeFillView::priceText(int price) {
    return Localization::getInstance()->localize("PRICE_SALT", std::to_string(price));
}
