/*
 * Turns a live session into JSON lines and feeds such lines back to the engine. While recording,
 * the director's frame observer and the dispatcher's input observer hand their events to one
 * Recorder, which writes them in the order they come. On the way back, read checks each line and
 * builds a Recording, and play dispatches its events in that same order. The write side (toJson,
 * record) and the read side (readHeader, readEvent) share key names and touch codes, so a change
 * to one needs the same change in the other. The reading helpers throw BadLine, which is caught in
 * this file and becomes the caller's error text.
 */
#include "autoplay/Replay.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "content/ZoFileUtils.h"
#include "engine/BoundedJson.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"
#include "player/PlayerClock.h"
#include "storage/FileOperation.h"

#include <memory>

namespace replay {
namespace {
using nlohmann::json;

// The default stands for TOUCH_ENDED: record asks only for the four touch kinds, so no other kind
// reaches it. readEvent maps the letters back.
const char* touchCode(Event::Kind kind) {
    switch (kind) {
        case Event::Kind::TOUCH_BEGAN: return "b";
        case Event::Kind::TOUCH_MOVED: return "m";
        case Event::Kind::TOUCH_CANCELLED: return "c";
        default: return "e";
    }
}

// Copies point, key and text whatever the kind is; record later writes only the fields that belong
// to the kind.
Event eventOf(const engine::InputRecord& input) {
    Event e;
    e.point = input.point;
    e.key = static_cast<int>(input.key);
    e.text = input.text;
    switch (input.kind) {
        case engine::InputRecord::Kind::TOUCH_BEGAN: e.kind = Event::Kind::TOUCH_BEGAN; break;
        case engine::InputRecord::Kind::TOUCH_MOVED: e.kind = Event::Kind::TOUCH_MOVED; break;
        case engine::InputRecord::Kind::TOUCH_ENDED: e.kind = Event::Kind::TOUCH_ENDED; break;
        case engine::InputRecord::Kind::TOUCH_CANCELLED: e.kind = Event::Kind::TOUCH_CANCELLED; break;
        case engine::InputRecord::Kind::KEY_PRESSED: e.kind = Event::Kind::KEY_PRESSED; break;
        case engine::InputRecord::Kind::KEY_RELEASED: e.kind = Event::Kind::KEY_RELEASED; break;
        case engine::InputRecord::Kind::TEXT: e.kind = Event::Kind::TEXT; break;
    }
    return e;
}

// Owns the running Recorder. The observers hold only a raw pointer to it, so it must stay here for
// as long as they are installed.
std::unique_ptr<Recorder>& activeRecorder() {
    static std::unique_ptr<Recorder> recorder;
    return recorder;
}

// The player file goes in as hex because its bytes need not be valid UTF-8, and nlohmann's dump
// throws on a string that is not.
json toJson(const Header& h) {
    return {{"kelotileReplay", 1}, {"seed", h.seed}, {"width", h.width}, {"height", h.height}, {"language", h.language},
            {"clockStart", h.clockStart}, {"playerFile", toHex(h.playerFile)}, {"userDefaults", h.userDefaults}};
}

// Reading a recording: every value is checked for its type and range before it is taken, since
// a number cast to a type it does not fit is undefined behaviour and a mistyped one would throw.
struct BadLine {
    // Worded to follow a prefix: readHeader puts "bad header: " in front of it, read the line
    // number.
    std::string why;
};

// The reference points into `line`, so it is good only as long as that object lives.
const json& member(const json& line, const char* key) {
    const auto it = line.find(key);
    if (it == line.end()) throw BadLine{std::string("\"") + key + "\" is missing"};
    return *it;
}

// A whole number within [lowest, highest].
std::int64_t integer(const json& line, const char* key, std::int64_t lowest, std::int64_t highest) {
    const json& value = member(line, key);
    bool fits = false;
    // nlohmann's parser stores whole numbers without a minus sign as unsigned. Comparing with
    // `highest` first proves that n fits the signed type before it is cast, so 9223372036854775808
    // fails there even with INT64_MAX as the limit. This needs `highest` to be zero or more.
    // Negative numbers take the second branch; a number written as 540.0 takes neither and is
    // refused.
    if (value.is_number_unsigned()) {
        const std::uint64_t n = value.get<std::uint64_t>();
        fits = n <= static_cast<std::uint64_t>(highest) && static_cast<std::int64_t>(n) >= lowest;
    } else if (value.is_number_integer()) {
        const std::int64_t n = value.get<std::int64_t>();
        fits = n >= lowest && n <= highest;
    }
    if (!fits) throw BadLine{std::string("\"") + key + "\" is not a whole number in range"};
    return value.get<std::int64_t>();
}

double number(const json& line, const char* key, double lowest, double highest) {
    const json& value = member(line, key);
    // The range test is negated as a whole so that a NaN, which compares false with everything,
    // would be refused too. Whole numbers are accepted as well as fractions.
    if (!value.is_number() || !(value.get<double>() >= lowest && value.get<double>() <= highest)) {
        throw BadLine{std::string("\"") + key + "\" is not a number in range"};
    }
    return value.get<double>();
}

std::string text(const json& line, const char* key) {
    const json& value = member(line, key);
    if (!value.is_string()) throw BadLine{std::string("\"") + key + "\" is not a string"};
    return value.get<std::string>();
}

// A touch far outside any screen is not a recording of one.
constexpr double kFarestPoint = 1e6;
// Applied when reading: a frame line above it, such as {"f":10.5}, makes read refuse the whole
// recording.
constexpr double kLongestFrame = 10;
constexpr int kLargestScreen = 16384;

bool readHeader(const json& line, Header& h, std::string& error) {
    // Members are looked up only in an object, so any other parse result ends here as "no header".
    // A marker other than 1 is refused before any field is read.
    const auto marker = line.is_object() ? line.find("kelotileReplay") : line.end();
    if (!line.is_object() || marker == line.end() || *marker != 1) {
        error = "not a recording (no header)";
        return false;
    }
    try {
        // The seed may use all 64 bits, and integer() can return only signed values, so it is
        // checked here by itself. A negative seed is not stored as unsigned and fails.
        const json& seed = member(line, "seed");
        if (!seed.is_number_unsigned()) throw BadLine{"\"seed\" is not a whole number in range"};
        h.seed = seed.get<std::uint64_t>();
        h.width = static_cast<int>(integer(line, "width", 1, kLargestScreen));
        h.height = static_cast<int>(integer(line, "height", 1, kLargestScreen));
        h.language = text(line, "language");
        h.clockStart = integer(line, "clockStart", 0, INT64_MAX);
        h.userDefaults = text(line, "userDefaults");
        // An empty text is valid hex and gives an empty player file, which is what startRecording
        // writes when it could not read one.
        const auto player = fromHex(text(line, "playerFile"));
        if (!player) throw BadLine{"\"playerFile\" is not hex"};
        h.playerFile = *player;
    } catch (const BadLine& bad) {
        // The fields taken before the bad one stay set in `h`, so the caller must drop the header
        // when this returns false, as read does.
        error = "bad header: " + bad.why;
        return false;
    }
    return true;
}

// The first key found, in the order f, t, k, s, decides the kind, and keys that do not belong to
// it are ignored. Throws BadLine, so it must be called inside a try block such as the one in read.
Event readEvent(const json& line) {
    if (!line.is_object()) throw BadLine{"not a JSON object"};
    Event e;
    if (line.contains("f")) {
        e.kind = Event::Kind::FRAME;
        e.dt = number(line, "f", 0, kLongestFrame);
    } else if (line.contains("t")) {
        const std::string t = text(line, "t");
        if (t == "b") e.kind = Event::Kind::TOUCH_BEGAN;
        else if (t == "m") e.kind = Event::Kind::TOUCH_MOVED;
        else if (t == "e") e.kind = Event::Kind::TOUCH_ENDED;
        else if (t == "c") e.kind = Event::Kind::TOUCH_CANCELLED;
        else throw BadLine{"\"t\" is not a touch"};
        // The range check comes before the narrowing to float.
        e.point = {static_cast<float>(number(line, "x", -kFarestPoint, kFarestPoint)),
                   static_cast<float>(number(line, "y", -kFarestPoint, kFarestPoint))};
    } else if (line.contains("k")) {
        const auto pressed = line.find("p");
        if (pressed != line.end() && !pressed->is_boolean()) throw BadLine{"\"p\" is not true or false"};
        // A missing "p" counts as a release: {"k":13} gives KEY_RELEASED, {"k":13,"p":true} gives
        // KEY_PRESSED.
        e.kind = pressed != line.end() && pressed->get<bool>() ? Event::Kind::KEY_PRESSED : Event::Kind::KEY_RELEASED;
        e.key = static_cast<int>(integer(line, "k", 0, INT32_MAX));
    } else if (line.contains("s")) {
        e.kind = Event::Kind::TEXT;
        e.text = text(line, "s");
    } else {
        throw BadLine{"no frame, touch, key or text"};
    }
    return e;
}
}  // namespace

bool Recorder::open(const std::string& path, const Header& header) {
    // Truncating means that an earlier recording at the same path is lost.
    out_.open(path, std::ios::trunc);
    if (!out_) {
        engine::log("replay: [%s] cannot be written", path.c_str());
        return false;
    }
    out_ << toJson(header).dump() << "\n";
    return true;
}

void Recorder::record(const Event& event) {
    // Once a write has failed, the stream stays failed and later events are dropped without a
    // message, while the game goes on.
    if (!out_) return;
    json line;
    switch (event.kind) {
        // The observer's float was widened to double, and nlohmann writes enough digits to read
        // the same double back, so the cast in play restores the exact frame length.
        case Event::Kind::FRAME: line = {{"f", event.dt}}; break;
        case Event::Kind::TOUCH_BEGAN:
        case Event::Kind::TOUCH_MOVED:
        case Event::Kind::TOUCH_ENDED:
        case Event::Kind::TOUCH_CANCELLED: line = {{"t", touchCode(event.kind)}, {"x", event.point.x}, {"y", event.point.y}}; break;
        case Event::Kind::KEY_PRESSED:
        case Event::Kind::KEY_RELEASED: line = {{"k", event.key}, {"p", event.kind == Event::Kind::KEY_PRESSED}}; break;
        case Event::Kind::TEXT: line = {{"s", event.text}}; break;
    }
    out_ << line.dump() << "\n";
    // Flushed per line: a recording is most useful exactly when the game crashes.
    out_.flush();
}

std::optional<Recording> load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    return read(in, error);
}

std::optional<Recording> read(std::istream& in, std::string& error) {
    Recording recording;
    std::string text;
    if (!std::getline(in, text)) {
        error = "empty file";
        return std::nullopt;
    }
    // The first line is always taken as the header; blank lines are skipped only from the second
    // line on.
    if (!readHeader(engine::parseBoundedJson(text, "replay header"), recording.header, error)) return std::nullopt;
    int lineNumber = 1;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (text.empty()) continue;
        try {
            recording.events.push_back(readEvent(engine::parseBoundedJson(text, "replay event")));
        } catch (const BadLine& bad) {
            // One bad line refuses the whole recording, since a game played with an event left out
            // would no longer be the recorded one.
            error = "line " + std::to_string(lineNumber) + " is not an event: " + bad.why;
            return std::nullopt;
        }
    }
    return recording;
}

void play(const Recording& recording) {
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* input = director->getEventDispatcher();
    // Input recorded between two frame lines is dispatched between the same two mainLoop calls;
    // changing this order would change the game.
    for (const Event& e : recording.events) {
        switch (e.kind) {
            case Event::Kind::FRAME: director->mainLoop(static_cast<float>(e.dt)); break;
            case Event::Kind::TOUCH_BEGAN: input->dispatchTouchBegan(e.point); break;
            case Event::Kind::TOUCH_MOVED: input->dispatchTouchMoved(e.point); break;
            case Event::Kind::TOUCH_ENDED: input->dispatchTouchEnded(e.point); break;
            case Event::Kind::TOUCH_CANCELLED: input->dispatchTouchCancelled(e.point); break;
            case Event::Kind::KEY_PRESSED: input->dispatchKeyPressed(static_cast<engine::KeyCode>(e.key)); break;
            case Event::Kind::KEY_RELEASED: input->dispatchKeyReleased(static_cast<engine::KeyCode>(e.key)); break;
            case Event::Kind::TEXT: input->dispatchText(e.text); break;
        }
        // Checked after each event, since that event may have ended the director; the remaining
        // events are then not dispatched.
        if (director->isEnded()) return;
    }
}

// Call it before the first frame: both files are read as they are on disk at this moment, and
// earlier frames or input are not in the recording.
bool startRecording(const std::string& path, std::uint64_t seed, int width, int height, const std::string& language) {
    const std::string dir = engine::FileUtils::getInstance().getWritablePath();
    Header header;
    header.seed = seed;
    header.width = width;
    header.height = height;
    header.language = language;
    header.clockStart = playerclock::nowSeconds();
    header.playerFile = engine::FileUtils::readFile(FileOperation::fullPath(ZoFileUtils::kPlayerFileName)).value_or("");
    header.userDefaults = engine::FileUtils::readFile(dir + engine::UserDefaults::kFileName).value_or("");
    auto recorder = std::make_unique<Recorder>();
    // Nothing is installed yet, so a failure leaves activeRecorder and the observers as they were.
    if (!recorder->open(path, header)) return false;
    // Moving the unique_ptr does not move the Recorder, so this pointer stays valid while
    // activeRecorder owns it.
    Recorder* sink = recorder.get();
    activeRecorder() = std::move(recorder);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameObserver([sink](float dt) {
        // Event's default kind is FRAME, so only the length has to be filled in.
        Event frame;
        frame.dt = dt;
        sink->record(frame);
    });
    director->getEventDispatcher()->setInputObserver([sink](const engine::InputRecord& input) { sink->record(eventOf(input)); });
    return true;
}

void stopRecording() {
    engine::Director* director = engine::Director::getInstance();
    // The observers go first: a frame or input arriving after the reset would otherwise write
    // through a pointer to a destroyed Recorder. Destroying it closes the file.
    director->setFrameObserver({});
    director->getEventDispatcher()->setInputObserver({});
    activeRecorder().reset();
}

std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The loop variable is unsigned because a plain char may be negative, and shifting it would
    // then give an index before the table. Byte 175 gives digits 10 and 15, "af".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Takes capitals too, though toHex writes small letters. The even length checked first is what
// makes hex[i + 1] valid in the loop.
std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "af" gives 10 * 16 + 15 = 175; the cast keeps the byte even where char is signed.
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

}  // namespace replay
