/*
 * Reads sprite atlases and keeps their frames by name. Loading from a file finds the text and its
 * directory, then passes both to the text loader, which parses the property list, fetches the page
 * picture from that directory and turns the entries into frames. A broken list or a missing page
 * rejects the whole atlas, while a broken entry is logged and skipped. The frames of one atlas
 * share its page texture, and lookups hand out shared pointers to constant frames.
 */
#include "engine/SpriteFrame.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Texture.h"

namespace engine {
namespace {
// The numbers of "{{x,y},{w,h}}", "{w,h}" or "{x,y}", in order; nothing when the text holds
// anything but braces, commas, spaces and finite numbers (a lone "-" or "." is not a number).
std::optional<std::vector<float>> numbersIn(const std::string& text) {
    // Braces and commas are skipped without checking how they nest, so "{{2,2},{30,40}}" gives 2,
    // 2, 30, 40. Empty text gives an empty list, which numbersOf turns down by its count.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const float number = std::strtof(p, &end);
        // strtof leaves end at p when it reads nothing, which would otherwise loop forever. It
        // also accepts "inf" and "nan", so the finite check is needed as well.
        if (end == p || !std::isfinite(number)) return std::nullopt;
        numbers.push_back(number);
        p = end;
    }
    return numbers;
}

// The numbers of a frame's member, which must be a string of exactly `count` numbers; a member
// that is absent gives nothing without a fault.
std::optional<std::vector<float>> numbersOf(const nlohmann::json& entry, const char* key, size_t count,
                                             std::string& fault) {
    const auto it = entry.find(key);
    // Returning without touching fault lets the caller tell an absent member from a bad one.
    if (it == entry.end()) return std::nullopt;
    const auto numbers = it->is_string() ? numbersIn(it->get<std::string>()) : std::nullopt;
    if (!numbers || numbers->size() != count) {
        fault = "\"" + std::string(key) + "\" is not " + std::to_string(count) + " numbers";
        return std::nullopt;
    }
    return numbers;
}

// The frame of one entry, or nothing with `fault` saying why.
std::optional<SpriteFrame> readFrame(const nlohmann::json& entry, std::string& fault) {
    if (!entry.is_object()) {
        fault = "not a dict";
        return std::nullopt;
    }
    SpriteFrame frame;
    const auto rect = numbersOf(entry, "frame", 4, fault);
    // Checked before the rectangle itself, so that "no rectangle" does not overwrite the more
    // exact message from numbersOf.
    if (!fault.empty()) return std::nullopt;
    if (!rect || (*rect)[2] < 0 || (*rect)[3] < 0) {
        fault = "no rectangle";
        return std::nullopt;
    }
    frame.rect = Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
    const auto rotated = entry.find("rotated");
    if (rotated != entry.end()) {
        if (!rotated->is_boolean()) {
            fault = "\"rotated\" is not true or false";
            return std::nullopt;
        }
        frame.rotated = rotated->get<bool>();
    }
    if (const auto offset = numbersOf(entry, "offset", 2, fault)) frame.offset = Vec2((*offset)[0], (*offset)[1]);
    const auto source = numbersOf(entry, "sourceSize", 2, fault);
    // Covers both optional members: a bad offset leaves its fault set while sourceSize is read,
    // and either one rejects the frame.
    if (!fault.empty()) return std::nullopt;
    // Without a source size the frame counts as untrimmed, so the sprite takes the size of the
    // rectangle.
    frame.originalSize = source ? Size((*source)[0], (*source)[1]) : frame.rect.size;
    return frame;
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
    // The directory keeps its slash because the page name is appended directly: "/data/ui/a.plist"
    // gives "/data/ui/".
    return addSpriteFramesWithText(*text, slash == std::string::npos ? "" : path.substr(0, slash + 1), plistFile);
}

size_t SpriteFrameCache::addSpriteFramesWithText(const std::string& plistText, const std::string& directory,
                                                 const std::string& source) {
    // Only for log lines: the atlas is named by its source, or by its directory when no source was
    // given.
    const std::string& atlas = source.empty() ? directory : source;
    const nlohmann::json plist = parsePropertyList(plistText);
    // The contains check has to come before the index, since operator[] on a constant json object
    // is undefined for a missing key.
    if (plist.is_discarded() || !plist.is_object() || !plist.contains("frames") || !plist["frames"].is_object()) {
        log("SPRITEFRAME: [%s] malformed atlas", atlas.c_str());
        return 0;
    }
    std::string pageName;
    if (plist.contains("metadata") && plist["metadata"].is_object()) {
        const auto& meta = plist["metadata"];
        if (meta.contains("textureFileName") && meta["textureFileName"].is_string()) {
            pageName = meta["textureFileName"].get<std::string>();
        }
    }
    // An absent or empty page name skips the lookup and ends in the same failure as a page that
    // cannot be loaded.
    const auto texture = pageName.empty() ? nullptr : TextureCache::getInstance().addImage(directory + pageName);
    if (!texture) {
        log("SPRITEFRAME: [%s%s] atlas page missing", directory.c_str(), pageName.c_str());
        return 0;
    }
    size_t added = 0;
    for (const auto& [name, entry] : plist["frames"].items()) {
        std::string fault;
        auto frame = readFrame(entry, fault);
        if (!frame) {
            log("SPRITEFRAME: [%s] frame [%s] skipped: %s", atlas.c_str(), name.c_str(), fault.c_str());
            continue;
        }
        frame->texture = texture;
        // A name already present is replaced and still counted in the result. Sprites that hold
        // the earlier frame keep it alive through their own pointer.
        frames_[name] = std::make_shared<const SpriteFrame>(std::move(*frame));
        ++added;
    }
    return added;
}

std::shared_ptr<const SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto found = frames_.find(name);
    if (found != frames_.end()) return found->second;
    // Each missing name is logged once, however often it is asked for. Frames are searched first,
    // so a name added after a miss is still found.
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
