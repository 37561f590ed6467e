/*
 * Saves the input as the game's player file, loads a player from it, and checks that player's
 * counts and its save-and-reload round trip, first as read and again after extreme awards.
 */
#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "content/ZoFileUtils.h"
#include "player/Player.h"
#include "player/PlayerCounts.h"
#include "sdk/analytics/Analytics.h"
#include "storage/FileOperation.h"
#include "targets/Checks.h"
#include "targets/Targets.h"

namespace fuzz {

void runPlayerFile(std::string_view input) {
    prepare();
    sdk::Analytics::setInstance(nullptr);
    check(FileOperation::writeToFile(ZoFileUtils::kPlayerFileName, std::string(input), true),
          "the player file can be written");
    // The load takes no argument: it must follow the write above, which put the input under the
    // player file's name.
    const auto player = Player::load();
    checkCounts(*player, "as read");
    checkSavesAndReadsBack(*player);

    // Awards at the top of every range saturate instead of wrapping.
    player->addGem(playercounts::kMaxCount);
    player->addLive(playercounts::kMaxCount);
    player->addLife(INT_MAX, true);
    player->decreaseLife();
    player->addLevel(std::make_unique<PlayerLevelInfo>(1, 1, playercounts::kMaxStarsPerLevel, INT_MAX));
    checkCounts(*player, "after awards");
    checkSavesAndReadsBack(*player);
}

}  // namespace fuzz
