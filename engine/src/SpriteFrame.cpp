#include "engine/SpriteFrame.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Texture.h"

namespace engine {
namespace {
// "{{x,y},{w,h}}" or "{w,h}" or "{x,y}": all numbers in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            numbers.push_back(std::strtof(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

bool readRect(const nlohmann::json& value, Rect& out) {
    if (!value.is_string()) return false;
    const auto n = numbersIn(value.get<std::string>());
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const nlohmann::json& value, float& a, float& b) {
    if (!value.is_string()) return false;
    const auto n = numbersIn(value.get<std::string>());
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(plistFile);
    const auto text = path.empty() ? std::nullopt : FileUtils::readFile(path);
    if (!text) {
        log("SPRITEFRAME: [%s] atlas not found", plistFile.c_str());
        return 0;
    }
    const auto slash = path.find_last_of('/');
    return addSpriteFramesWithText(*text, slash == std::string::npos ? "" : path.substr(0, slash + 1));
}

size_t SpriteFrameCache::addSpriteFramesWithText(const std::string& plistText, const std::string& directory) {
    const nlohmann::json plist = parsePropertyList(plistText);
    if (plist.is_discarded() || !plist.is_object() || !plist.contains("frames") || !plist["frames"].is_object()) {
        log("SPRITEFRAME: [%s] malformed atlas", directory.c_str());
        return 0;
    }
    std::string pageName;
    if (plist.contains("metadata") && plist["metadata"].is_object()) {
        const auto& meta = plist["metadata"];
        if (meta.contains("textureFileName") && meta["textureFileName"].is_string()) {
            pageName = meta["textureFileName"].get<std::string>();
        }
    }
    const auto texture = pageName.empty() ? nullptr : TextureCache::getInstance().addImage(directory + pageName);
    if (!texture) {
        log("SPRITEFRAME: [%s%s] atlas page missing", directory.c_str(), pageName.c_str());
        return 0;
    }
    size_t added = 0;
    for (const auto& [name, entry] : plist["frames"].items()) {
        auto frame = std::make_shared<SpriteFrame>();
        frame->texture = texture;
        if (!entry.is_object() || !readRect(entry.value("frame", nlohmann::json()), frame->rect)) {
            log("SPRITEFRAME: [%s] frame has no rectangle", name.c_str());
            continue;
        }
        frame->rotated = entry.value("rotated", false);
        readPair(entry.value("offset", nlohmann::json()), frame->offset.x, frame->offset.y);
        if (!readPair(entry.value("sourceSize", nlohmann::json()), frame->originalSize.width,
                      frame->originalSize.height)) {
            frame->originalSize = frame->rect.size;
        }
        frames_[name] = std::move(frame);
        ++added;
    }
    return added;
}

std::shared_ptr<const SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto found = frames_.find(name);
    if (found != frames_.end()) return found->second;
    if (!reportedMisses_[name]) {
        reportedMisses_[name] = true;
        log("SPRITEFRAME: [%s] frame not found", name.c_str());
    }
    return nullptr;
}

std::vector<std::string> SpriteFrameCache::frameNames() const {
    std::vector<std::string> names;
    names.reserve(frames_.size());
    for (const auto& [name, frame] : frames_) names.push_back(name);
    return names;
}

}  // namespace engine
