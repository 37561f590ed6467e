/*
 * Builds analytics hits and turns them into text for two destinations. wireForm() writes a
 * form-encoded line and batchesOf() joins such lines into request bodies, while jsonLine() writes
 * the record for the local log. The functions share no state. The wire line carries no time, so
 * timeMs shows up only in the JSON line. formEncode() turns a line break inside a value into %0A,
 * so among lines from wireForm() a raw '\n' can only be the separator between hits.
 */
#include "sdk/desktop/analytics/AnalyticsHit.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace sdk::analytics {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

void addField(std::string& out, const char* key, const std::string& value) {
    out += '&';
    out += key;
    out += '=';
    out += formEncode(value);
}

// UTC, with milliseconds: 2024-05-01T12:00:00.250Z.
std::string isoTime(std::int64_t timeMs) {
    // std::tm has no milliseconds, so they are split off and printed apart: 1714564800250 gives
    // 1714564800 s for strftime and a remainder of 250 for the suffix.
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char millis[8];
    // The zero padding matters: 7 ms must read .007Z, since .7Z would mean 700 ms.
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(timeMs % 1000));
    return std::string(text, length) + millis;
}

}  // namespace

Hit Hit::screenView(const std::string& screen, std::int64_t timeMs) {
    Hit hit;
    hit.type = Type::SCREEN_VIEW;
    hit.screen = screen;
    hit.timeMs = timeMs;
    return hit;
}

Hit Hit::event(const std::string& category, const std::string& action, const std::string& label, int value,
               std::int64_t timeMs) {
    Hit hit;
    hit.type = Type::EVENT;
    hit.category = category;
    hit.action = action;
    hit.label = label;
    hit.value = value;
    hit.timeMs = timeMs;
    return hit;
}

std::string formEncode(const std::string& value) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        // Where char is signed, byte 0xC3 would be negative and index before kHex. As unsigned it
        // splits into C and 3, so é (bytes C3 A9) becomes %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string wireForm(const Hit& hit, const std::string& trackingId, const std::string& clientId) {
    std::string out = "v=1";
    addField(out, "tid", trackingId);
    addField(out, "cid", clientId);
    if (hit.type == Hit::Type::SCREEN_VIEW) {
        addField(out, "t", "screenview");
        addField(out, "cd", hit.screen);
        return out;
    }
    addField(out, "t", "event");
    addField(out, "ec", hit.category);
    addField(out, "ea", hit.action);
    if (!hit.label.empty()) addField(out, "el", hit.label);
    if (hit.value >= 0) addField(out, "ev", std::to_string(hit.value));
    return out;
}

std::vector<Batch> batchesOf(const std::vector<std::string>& hits) {
    std::vector<Batch> batches;
    for (const std::string& hit : hits) {
        // The 1 is the joining line break. With 16000 bytes in the body, a hit of 383 makes
        // exactly 16384 and still fits; one of 384 opens a new batch.
        const bool full = !batches.empty() && (batches.back().hits == kMaxHitsPerBatch ||
                                               batches.back().body.size() + 1 + hit.size() > kMaxBatchBytes);
        if (batches.empty() || full) {
            // A batch's first hit is taken without a size check, which is why callers must keep to
            // kMaxHitBytes.
            batches.push_back({hit, 1});
            continue;
        }
        batches.back().body += '\n' + hit;
        ++batches.back().hits;
    }
    return batches;
}

std::string jsonLine(const Hit& hit) {
    nlohmann::json line = {{"time", isoTime(hit.timeMs)}};
    if (hit.type == Hit::Type::SCREEN_VIEW) {
        line["type"] = "screenview";
        line["screen"] = hit.screen;
    } else {
        line["type"] = "event";
        line["category"] = hit.category;
        line["action"] = hit.action;
        line["label"] = hit.label;
        line["value"] = hit.value;
    }
    // The strict default would throw on a byte that is not UTF-8.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sdk::analytics
