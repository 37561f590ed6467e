#pragma once
// Judging whole maps, and filling an empty server with the game's default content.
#include <string>

#include <nlohmann/json.hpp>

#include "server/storage/Store.h"

namespace keloserver {

// "" when the map and every level of its "levelList" pass the game's content rules; otherwise
// the first reason, naming the level ("levelList[2]: no mission").
std::string mapContentFault(const nlohmann::json& map);

// When the store holds no maps, stores those of the content file ({"objects": [...]}); returns
// how many. Throws std::runtime_error naming the file and the first fault; stores nothing then.
int seedContentIfEmpty(Store& store, const std::string& contentFile);

}  // namespace keloserver
