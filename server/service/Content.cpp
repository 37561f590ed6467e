/*
 * Judges a map together with its levels, and fills an empty store from a content file. Seeding
 * reads and parses the whole file, puts every map through the same check an uploaded map passes,
 * and writes only after the last one has passed. A fault in objects[9] is thus found before
 * objects[0] is stored.
 */
#include "server/service/Content.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "content/ContentRules.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"

namespace keloserver {

std::string mapContentFault(const nlohmann::json& map) {
    std::string fault = contentrules::mapFault(map);
    if (!fault.empty()) return fault;
    // A missing or null level list is no fault here: the map's own rules have already passed, and
    // there is no level to judge.
    const auto levels = map.find(protocol::field::kLevelList);
    if (levels == map.end() || levels->is_null()) return "";
    for (std::size_t i = 0; i < levels->size(); ++i) {
        fault = contentrules::levelFault((*levels)[i]);
        if (!fault.empty()) return "levelList[" + std::to_string(i) + "]: " + fault;
    }
    return "";
}

int seedContentIfEmpty(Store& store, const std::string& contentFile) {
    // With a map already there the file is not opened, so the defaults do not replace uploaded
    // content.
    if (!store.maps().empty()) return 0;
    std::ifstream in(contentFile, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the content file " + contentFile);
    std::stringstream text;
    text << in.rdbuf();
    protocol::ParseFault fault;
    const nlohmann::json content = protocol::parseBounded(text.str(), fault);
    // The tests must stay in this order: operator[] on a const object needs the key to exist, so
    // contains goes before it.
    if (fault != protocol::ParseFault::None || !content.is_object() || !content.contains("objects") ||
        !content["objects"].is_array())
        throw std::runtime_error("the content file " + contentFile + " holds no \"objects\" array");
    const nlohmann::json& maps = content["objects"];
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::string mapFault = mapContentFault(maps[i]);
        if (!mapFault.empty())
            throw std::runtime_error("the content file " + contentFile + ": objects[" + std::to_string(i) +
                                     "]: " + mapFault);
    }
    for (const nlohmann::json& map : maps) store.putMap(map.at(protocol::field::kMapId).get<std::int64_t>(), map);
    return static_cast<int>(maps.size());
}

}  // namespace keloserver
