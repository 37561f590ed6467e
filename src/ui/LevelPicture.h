#pragma once
// The picture frame of a level: "M_L_map.png", or, for a level the shipped art does not know
// (content downloaded later may hold more maps), the picture of its first mission's object, so
// its box is never empty or untouchable.
#include <string>

class GameLevel;

std::string levelPictureFrame(const GameLevel& level);
