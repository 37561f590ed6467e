#include "engine/PropertyList.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

class PlistParser {
public:
    explicit PlistParser(const std::string& text) : text_(text) {}

    nlohmann::json parse() {
        skipProlog();
        std::string tag;
        if (!openTag(tag) || tag != "plist") return fail();
        nlohmann::json value = parseValue();
        if (failed_) return fail();
        return value;
    }

private:
    static nlohmann::json fail() { return nlohmann::json(nlohmann::json::value_t::discarded); }

    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    void skipProlog() {
        for (;;) {
            skipSpace();
            if (text_.compare(pos_, 2, "<?") == 0 || text_.compare(pos_, 2, "<!") == 0) {
                const auto end = text_.find('>', pos_);
                pos_ = end == std::string::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // Reads "<name ...>" or "<name/>"; sets selfClosing_. Comments are skipped.
    bool openTag(std::string& name) {
        skipSpace();
        while (text_.compare(pos_, 4, "<!--") == 0) {
            const auto end = text_.find("-->", pos_);
            if (end == std::string::npos) return false;
            pos_ = end + 3;
            skipSpace();
        }
        if (pos_ >= text_.size() || text_[pos_] != '<' || text_.compare(pos_, 2, "</") == 0) return false;
        const auto end = text_.find('>', pos_);
        if (end == std::string::npos) return false;
        std::string inside = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        selfClosing_ = !inside.empty() && inside.back() == '/';
        if (selfClosing_) inside.pop_back();
        const auto space = inside.find_first_of(" \t\r\n");
        name = inside.substr(0, space);
        return !name.empty();
    }

    bool closeTag(const std::string& name) {
        skipSpace();
        const std::string expected = "</" + name + ">";
        if (text_.compare(pos_, expected.size(), expected) != 0) return false;
        pos_ += expected.size();
        return true;
    }

    bool atCloseTag() {
        skipSpace();
        return text_.compare(pos_, 2, "</") == 0;
    }

    std::string readText(const std::string& name) {
        if (selfClosing_) return "";
        const std::string closing = "</" + name + ">";
        const auto end = text_.find(closing, pos_);
        if (end == std::string::npos) {
            failed_ = true;
            return "";
        }
        std::string raw = text_.substr(pos_, end - pos_);
        pos_ = end + closing.size();
        return unescape(raw);
    }

    static std::string unescape(const std::string& raw) {
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            static const std::pair<const char*, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool matched = false;
            for (const auto& [entity, c] : entities) {
                const size_t n = std::char_traits<char>::length(entity);
                if (raw.compare(i, n, entity) == 0) {
                    out += c;
                    i += n - 1;
                    matched = true;
                    break;
                }
            }
            if (!matched) out += '&';
        }
        return out;
    }

    nlohmann::json parseValue() {
        if (++depth_ > 64) {
            failed_ = true;
            return nullptr;
        }
        std::string tag;
        if (!openTag(tag)) {
            failed_ = true;
            return nullptr;
        }
        nlohmann::json result;
        if (tag == "dict") {
            result = nlohmann::json::object();
            if (!selfClosing_) {
                while (!failed_ && !atCloseTag()) {
                    std::string keyTag;
                    if (!openTag(keyTag) || keyTag != "key") {
                        failed_ = true;
                        break;
                    }
                    const std::string key = readText("key");
                    result[key] = parseValue();
                }
                if (!failed_ && !closeTag("dict")) failed_ = true;
            }
        } else if (tag == "array") {
            result = nlohmann::json::array();
            if (!selfClosing_) {
                while (!failed_ && !atCloseTag()) result.push_back(parseValue());
                if (!failed_ && !closeTag("array")) failed_ = true;
            }
        } else if (tag == "string" || tag == "date" || tag == "data") {
            result = readText(tag);
        } else if (tag == "integer") {
            result = std::strtoll(readText(tag).c_str(), nullptr, 10);
        } else if (tag == "real") {
            result = std::strtod(readText(tag).c_str(), nullptr);
        } else if (tag == "true" || tag == "false") {
            result = (tag == "true");
            if (!selfClosing_ && !closeTag(tag)) failed_ = true;
        } else {
            failed_ = true;
        }
        --depth_;
        return result;
    }

    const std::string& text_;
    size_t pos_ = 0;
    bool selfClosing_ = false;
    bool failed_ = false;
    int depth_ = 0;
};

}  // namespace

nlohmann::json parsePropertyList(const std::string& xml) { return PlistParser(xml).parse(); }

}  // namespace engine
