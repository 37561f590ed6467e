/*
 * Scans JSON text one character at a time without building a document. feed tracks nesting depth
 * and whether it is inside a string; startString decides if that string is worth keeping, keep
 * collects its raw characters, and endString decodes them into a key or a value. All state lives
 * in members, so a piece may end anywhere, even in the middle of an escape. Pieces must come in
 * order, and one object reads one frame, since nothing resets it.
 */
#include "server/net/FrameFields.h"

#include <nlohmann/json.hpp>

namespace keloserver {
namespace {

// The text of a JSON string written between its quotes; nothing when it is not one.
std::optional<std::string> decoded(const std::string& raw) {
    // The false makes a parse error yield a discarded value instead of an exception, and is_string
    // rejects that. Parsing also resolves escapes, so a key written with them matches its plain
    // form.
    const nlohmann::json value = nlohmann::json::parse("\"" + raw + "\"", nullptr, false);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

}  // namespace

FrameFields::FrameFields(std::vector<std::string> wanted) : wanted_(wanted.begin(), wanted.end()) {}

std::optional<std::string> FrameFields::text(const std::string& key) const {
    const auto value = values_.find(key);
    if (value == values_.end()) return std::nullopt;
    return value->second;
}

void FrameFields::feed(std::string_view piece) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (inString_) {
            // The bulk of a large frame is one string no one keeps: skipped to its next quote or
            // escape at once.
            if (!escaped_ && capture_ == Capture::None) {
                const std::size_t next = piece.find_first_of("\"\\", i);
                if (next == std::string_view::npos) return;
                i = next;
            }
            // Read again because i may have jumped ahead, leaving c stale.
            const char at = piece[i];
            if (escaped_) {
                escaped_ = false;
            } else if (at == '\\') {
                escaped_ = true;
            } else if (at == '"') {
                inString_ = false;
                endString();
                continue;
            }
            keep(at);
            continue;
        }
        switch (c) {
            case '"':
                inString_ = true;
                startString();
                break;
            case '{':
            case '[':
                if (depth_++ == 0) {
                    topIsObject_ = c == '{';
                    expectKey_ = true;
                }
                break;
            case '}':
            case ']':
                --depth_;
                break;
            case ':':
                if (depth_ == 1) expectKey_ = false;
                break;
            case ',':
                if (depth_ == 1) expectKey_ = true;
                break;
            default:
                break;
        }
    }
}

void FrameFields::startString() {
    capture_ = Capture::None;
    // In {"a":{"b":"x"}} the strings "b" and "x" stand at depth 2 and are passed over.
    if (depth_ != 1 || !topIsObject_) return;
    if (expectKey_) capture_ = Capture::Key;
    else if (wanted_.count(key_)) capture_ = Capture::Value;
    raw_.clear();
    tooLong_ = false;
}

void FrameFields::keep(char c) {
    if (capture_ == Capture::None) return;
    if (raw_.size() >= kMaxValueBytes) tooLong_ = true;
    else raw_ += c;
}

void FrameFields::endString() {
    if (capture_ == Capture::Key) {
        const std::optional<std::string> key = tooLong_ ? std::nullopt : decoded(raw_);
        // A key that is too long or malformed still replaces the previous one, so its value is not
        // stored under the wrong key.
        key_ = key ? *key : "";
        // Recorded before the value is known, so has() is true for numbers and objects too.
        if (wanted_.count(key_)) seen_.insert(key_);
    } else if (capture_ == Capture::Value && !tooLong_) {
        if (const std::optional<std::string> value = decoded(raw_)) values_[key_] = *value;
    }
    capture_ = Capture::None;
}

}  // namespace keloserver
