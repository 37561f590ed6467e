// The record of an attempt in JSON: what a client reports and a server replays, so it is read as
// untrusted input: every value is checked, nothing throws.
#include <cinttypes>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "level/LevelSession.h"

namespace level {

namespace {

// Caps on what one record may hold, checked by fromJson before it walks a list, so the size of a
// document can't drive the loops or the vectors they fill without bound.
constexpr std::size_t kMostInputs = 100000;
constexpr std::size_t kMostCellsInASelection = 64;

// The seed travels as zero-padded text because many JSON readers hold numbers as doubles, which
// lose digits above 2^53. The buffer is 16 digits plus the terminating null.
std::string hex16(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Accepts just the form hex16 writes: upper case, a prefix or a shorter text is refused, so a seed
// has one spelling. On a bad digit value is left half built, so use it only after true.
bool readHex16(const std::string& text, std::uint64_t& value) {
    if (text.size() != 16) return false;
    value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return false;
        // Shifts one hex digit in from the right: "1f" at the end of a zero-padded text gives 1,
        // then 1 * 16 + 15 = 31. Sixteen digits fill the 64 bits exactly, so none is pushed out.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

bool readTime(const nlohmann::json& object, const char* key, Micros& time) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return false;
    const auto number = found->get<std::int64_t>();
    // Also catches an unsigned JSON number too large for 64 signed bits, which turns negative in
    // the conversion above.
    if (number < 0) return false;
    time = number;
    return true;
}

}  // namespace

nlohmann::json AttemptRecord::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Input& input : inputs) {
        nlohmann::json line = {{"at", input.at}};
        switch (input.kind) {
            case Input::Kind::SELECT: line["select"] = input.cells; break;
            case Input::Kind::CONTINUE: line["continue"] = input.continueKind; break;
            case Input::Kind::LEAVE: line["leave"] = true; break;
        }
        list.push_back(std::move(line));
    }
    return {{"seed", hex16(seed)}, {"end", end}, {"inputs", std::move(list)}};
}

// Stops at the first fault and returns nothing of the half-read record; error is written only on
// failure. Each value's type is tested before get, which would throw on a mismatch.
std::optional<AttemptRecord> AttemptRecord::fromJson(const nlohmann::json& value, std::string& error) {
    AttemptRecord record;
    if (!value.is_object()) {
        error = "a record is a JSON object";
        return std::nullopt;
    }
    const auto seed = value.find("seed");
    if (seed == value.end() || !seed->is_string() || !readHex16(seed->get<std::string>(), record.seed)) {
        error = "\"seed\" is not 16 lower-case hex digits";
        return std::nullopt;
    }
    if (!readTime(value, "end", record.end)) {
        error = "\"end\" is not a time (whole microseconds, not negative)";
        return std::nullopt;
    }
    const auto inputs = value.find("inputs");
    if (inputs == value.end() || !inputs->is_array() || inputs->size() > kMostInputs) {
        error = "\"inputs\" is not a list of at most " + std::to_string(kMostInputs) + " inputs";
        return std::nullopt;
    }
    Micros last = 0;
    for (std::size_t i = 0; i < inputs->size(); ++i) {
        const nlohmann::json& line = (*inputs)[i];
        const std::string where = "inputs[" + std::to_string(i) + "]: ";
        Input input;
        // Equal times pass, both between neighbours and with the end: times 5, 5, 9 with end 9 are
        // accepted, 5, 4 are not.
        if (!line.is_object() || !readTime(line, "at", input.at) || input.at < last || input.at > record.end) {
            error = where + "\"at\" is not a time in order, before \"end\"";
            return std::nullopt;
        }
        last = input.at;
        // The first key found decides, in the order select, continue, leave. The kind isn't set
        // here because Input starts as SELECT; an empty list is accepted.
        if (const auto cells = line.find("select"); cells != line.end()) {
            if (!cells->is_array() || cells->size() > kMostCellsInASelection) {
                error = where + "\"select\" is not a list of cells";
                return std::nullopt;
            }
            for (const nlohmann::json& cell : *cells) {
                // The range is tested in 64 bits, before the narrowing to int below could wrap a
                // huge number into a valid cell.
                if (!cell.is_number_integer() || cell.get<std::int64_t>() < 0 || cell.get<std::int64_t>() >= board::kCells) {
                    error = where + "\"select\" holds something that is not a cell";
                    return std::nullopt;
                }
                input.cells.push_back(cell.get<int>());
            }
        } else if (const auto kind = line.find("continue"); kind != line.end()) {
            if (!kind->is_number_integer() || kind->get<std::int64_t>() < 0 || kind->get<std::int64_t>() > 100) {
                error = where + "\"continue\" is not an offer's kind";
                return std::nullopt;
            }
            input.kind = Input::Kind::CONTINUE;
            input.continueKind = kind->get<int>();
        } else if (const auto leave = line.find("leave"); leave != line.end() && leave->is_boolean() && leave->get<bool>()) {
            input.kind = Input::Kind::LEAVE;
        } else {
            error = where + "not a selection, a continue or a leave";
            return std::nullopt;
        }
        record.inputs.push_back(std::move(input));
    }
    return record;
}

}  // namespace level
