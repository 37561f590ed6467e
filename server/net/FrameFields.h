#pragma once
// The few top-level fields of a frame too large to keep, read a piece at a time as it arrives:
// which keys of a JSON object's top level it names, and of those asked for, the value when it is
// a short string (a request's class, event key and id). Nothing else is kept, so a frame of any
// size costs a handful of bytes; what is not an object, or not JSON, simply yields nothing.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace keloserver {

class FrameFields {
public:
    explicit FrameFields(std::vector<std::string> wanted);

    void feed(std::string_view piece);

    // Whether the top level named the key (one of the wanted).
    bool has(const std::string& key) const { return seen_.count(key) > 0; }
    // The key's value when it was a string of at most kMaxValueBytes; nothing otherwise.
    std::optional<std::string> text(const std::string& key) const;

    static constexpr std::size_t kMaxValueBytes = 256;

private:
    enum class Capture { None, Key, Value };
    void startString();
    void endString();
    void keep(char c);

    const std::set<std::string> wanted_;
    std::set<std::string> seen_;
    std::map<std::string, std::string> values_;
    int depth_ = 0;
    bool topIsObject_ = false;
    bool expectKey_ = false;
    bool inString_ = false;
    bool escaped_ = false;
    Capture capture_ = Capture::None;
    // The string being kept, as written (escapes and all), and whether it outgrew the limit.
    std::string raw_;
    bool tooLong_ = false;
    std::string key_;
};

}  // namespace keloserver
