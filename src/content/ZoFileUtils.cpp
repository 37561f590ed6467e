#include "content/ZoFileUtils.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/FileOperation.h"

namespace {
using nlohmann::json;

constexpr size_t kCacheMinimumSize = 1000;

// False after the player file was found but could not be read: it may still hold the player's
// progress, so the session plays on a record in memory and never writes over the file.
bool& playerFileWritable() {
    static bool writable = true;
    return writable;
}

// Texts from outside (names from the backend) may hold bytes that are not UTF-8; they are
// written as U+FFFD instead of making the dump throw.
std::string dumpText(const json& value, int indent) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// Drops whatever follows the last "}"; a text without one becomes empty.
std::string cutAfterLastBrace(const std::string& text) {
    const auto brace = text.rfind('}');
    return brace == std::string::npos ? std::string() : text.substr(0, brace + 1);
}

// The "objects" of a content text (null when the object has none), or nothing when the text
// is not a content object at all.
std::optional<json> parseContent(const std::string& text, const std::string& source) {
    json parsed = engine::parseBoundedJson(text, source);
    if (!parsed.is_object()) {
        engine::log("CONTENT: [%s] is not a JSON object", source.c_str());
        return std::nullopt;
    }
    const auto objects = parsed.find("objects");
    if (objects == parsed.end()) return json();
    if (!objects->is_array()) {
        engine::log("CONTENT: [%s] \"objects\" is not an array", source.c_str());
        return std::nullopt;
    }
    return std::move(*objects);
}

json readAssetContent() {
    const auto bytes = engine::FileUtils::getInstance().getStringFromFile(ZoFileUtils::kMapAssetName);
    if (!bytes) {
        engine::log("CONTENT: [%s] is missing; no maps", ZoFileUtils::kMapAssetName);
        return json();
    }
    auto content = parseContent(cutAfterLastBrace(*bytes), ZoFileUtils::kMapAssetName);
    return content ? std::move(*content) : json();
}
}  // namespace

json ZoFileUtils::readContentObjects(std::string& source) {
    const std::string cache = FileOperation::readFromFile(kMapCacheName, false);
    if (cache.size() > kCacheMinimumSize) {
        if (auto content = parseContent(cache, kMapCacheName)) {
            source = kMapCacheName;
            return std::move(*content);
        }
        engine::log("CONTENT: [%s] cannot be used; reading %s instead", kMapCacheName, kMapAssetName);
    }
    source = kMapAssetName;
    return readAssetContent();
}

MapCatalogue ZoFileUtils::readMapFromFile() {
    std::string source;
    const json objects = readContentObjects(source);
    return MapCatalogue::fromJsonArray(objects, source);
}

void ZoFileUtils::saveMapToFile(const std::vector<GameMap*>& maps) {
    json objects = json::array();
    for (const GameMap* map : maps) objects.push_back(map->createJsonObject());
    saveContentObjects(objects);
}

void ZoFileUtils::saveContentObjects(const json& objects) {
    const json content = {{"objects", objects}};
    if (!FileOperation::writeToFile(kMapCacheName, dumpText(content, 2), false)) {
        engine::log("CONTENT: [%s] not written; the previous cache stays", kMapCacheName);
    }
}

json ZoFileUtils::getPlayer() {
    const auto text = FileOperation::readExisting(kPlayerFileName, true);
    playerFileWritable() = text.has_value();
    if (!text) {
        engine::log("PLAYER: [%s] exists but cannot be read; it is left as it is and this session's progress "
                    "is not saved",
                    kPlayerFileName);
        return nullptr;
    }
    if (text->empty()) return nullptr;
    json parsed = engine::parseBoundedJson(*text, kPlayerFileName);
    if (!parsed.is_discarded()) return parsed;
    const std::string aside = keepPlayerFileAside();
    engine::log("PLAYER: [%s] does not parse; kept aside as [%s], starting from the default record",
                kPlayerFileName, aside.c_str());
    return nullptr;
}

void ZoFileUtils::savePlayer(const json& value) {
    if (!playerFileWritable()) return;
    if (!FileOperation::writeToFile(kPlayerFileName, dumpText(value, -1), true)) {
        engine::log("PLAYER: [%s] not saved; the previous file stays", kPlayerFileName);
    }
}

std::string ZoFileUtils::keepPlayerFileAside() { return FileOperation::keepAside(kPlayerFileName); }
