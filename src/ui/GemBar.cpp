/*
 * Shows the player's gem count beside a gem icon. initOptions registers the bar with the player
 * and creates the label that update later rewrites, so it has to run before the first update.
 */
#include "ui/GemBar.h"

#include <string>

#include "player/Player.h"
#include "ui/CounterBarParts.h"
#include "widgets/WidgetBuilder.h"

GemBar* GemBar::create() { return createComponent<GemBar>(); }

void GemBar::initOptions() {
    setModel(Player::getInstance());
    addTouchHandler(false);
    const float w = contentSize_.width, h = contentSize_.height;
    counterbar::addBackground(this, "redBar2.png");
    // Sizes follow the bar's height. At 200 by 40 the icon's centre is at 175 and its left edge at
    // 165.4; the counter's limit is 163.4.
    const float gemX = w - h * 0.5f - 5, gemWidth = h * 0.48f;
    WidgetBuilder<engine::Sprite>::create("gem.png", true)
        .setBounds({0.5f, 0.5f}, {gemX, h * 0.5f}, {gemWidth, h * 0.84f})
        .addToParent(this);
    counterLabel = counterbar::addCounter(this, std::to_string(Player::getInstance()->profileInfo().gem), h * 0.5f,
                                          gemX - gemWidth * 0.5f - h * 0.05f);
}

void GemBar::update() { counterLabel->setString(std::to_string(Player::getInstance()->profileInfo().gem)); }
