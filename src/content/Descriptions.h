#pragma once
// The texts the level details show for a level's limit and its missions, in the player's
// language. Apart from the records, which are plain values the level model and the server read
// without any texts.
#include <string>

class GameLevel;
class GameMission;

namespace descriptions {

// "Count_desc" formatted with "<gameTypeCount> <localised LD_TIME or LD_MOVE>".
std::string ofLimit(const GameLevel& level);
// "Level_desc" formatted with "<count> <localised object name>".
std::string ofMission(const GameMission& mission);

}  // namespace descriptions
