#pragma once
// The game's text colours.
#include "engine/Types.h"

class AppColors {
public:
    // Dialog titles and messages, names in the credits, level box labels, star and time bars.
    static engine::Color4B appRedColor() { return {225, 100, 65, 255}; }
    // The line above the level details dialog.
    static engine::Color4B appWhiteColor() { return {255, 255, 255, 230}; }
    // Headings and the last line of the credits.
    static engine::Color4B appGreenColor() { return {111, 156, 62, 255}; }
    // The mission bar's bonus count.
    static engine::Color4B appBonusColor() { return {65, 100, 225, 255}; }
};
