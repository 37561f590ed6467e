#include "autoplay/Replay.h"

#include <nlohmann/json.hpp>

#include "engine/Director.h"
#include "content/ZoFileUtils.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"
#include "player/PlayerClock.h"
#include "storage/FileOperation.h"

#include <memory>

namespace replay {
namespace {
using nlohmann::json;

const char* touchCode(Event::Kind kind) {
    switch (kind) {
        case Event::Kind::TOUCH_BEGAN: return "b";
        case Event::Kind::TOUCH_MOVED: return "m";
        case Event::Kind::TOUCH_CANCELLED: return "c";
        default: return "e";
    }
}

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

std::unique_ptr<Recorder>& activeRecorder() {
    static std::unique_ptr<Recorder> recorder;
    return recorder;
}

json toJson(const Header& h) {
    return {{"kelotileReplay", 1}, {"seed", h.seed}, {"width", h.width}, {"height", h.height}, {"language", h.language},
            {"clockStart", h.clockStart}, {"playerFile", toHex(h.playerFile)}, {"userDefaults", h.userDefaults}};
}

bool readHeader(const json& line, Header& h, std::string& error) {
    if (!line.is_object() || line.value("kelotileReplay", 0) != 1) {
        error = "not a recording (no header)";
        return false;
    }
    try {
        h.seed = line.at("seed").get<std::uint64_t>();
        h.width = line.at("width").get<int>();
        h.height = line.at("height").get<int>();
        h.language = line.at("language").get<std::string>();
        h.clockStart = line.at("clockStart").get<std::int64_t>();
        h.userDefaults = line.at("userDefaults").get<std::string>();
        const auto player = fromHex(line.at("playerFile").get<std::string>());
        if (!player) throw std::runtime_error("playerFile is not hex");
        h.playerFile = *player;
    } catch (const std::exception& e) {
        error = std::string("bad header: ") + e.what();
        return false;
    }
    if (h.width <= 0 || h.height <= 0 || h.width > 16384 || h.height > 16384) {
        error = "bad header: screen size";
        return false;
    }
    return true;
}

std::optional<Event> readEvent(const json& line) {
    if (!line.is_object()) return std::nullopt;
    Event e;
    if (line.contains("f") && line["f"].is_number()) {
        e.kind = Event::Kind::FRAME;
        e.dt = line["f"].get<double>();
        if (e.dt < 0 || e.dt > 10) return std::nullopt;
        return e;
    }
    if (line.contains("t") && line["t"].is_string() && line.contains("x") && line.contains("y") && line["x"].is_number() &&
        line["y"].is_number()) {
        const std::string t = line["t"];
        if (t == "b") e.kind = Event::Kind::TOUCH_BEGAN;
        else if (t == "m") e.kind = Event::Kind::TOUCH_MOVED;
        else if (t == "e") e.kind = Event::Kind::TOUCH_ENDED;
        else if (t == "c") e.kind = Event::Kind::TOUCH_CANCELLED;
        else return std::nullopt;
        e.point = {line["x"].get<float>(), line["y"].get<float>()};
        return e;
    }
    if (line.contains("k") && line["k"].is_number_integer()) {
        e.kind = line.value("p", false) ? Event::Kind::KEY_PRESSED : Event::Kind::KEY_RELEASED;
        e.key = line["k"].get<int>();
        return e;
    }
    if (line.contains("s") && line["s"].is_string()) {
        e.kind = Event::Kind::TEXT;
        e.text = line["s"].get<std::string>();
        return e;
    }
    return std::nullopt;
}
}  // namespace

bool Recorder::open(const std::string& path, const Header& header) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        engine::log("replay: [%s] cannot be written", path.c_str());
        return false;
    }
    out_ << toJson(header).dump() << "\n";
    return true;
}

void Recorder::record(const Event& event) {
    if (!out_) return;
    json line;
    switch (event.kind) {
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
    Recording recording;
    std::string text;
    if (!std::getline(in, text) || !readHeader(json::parse(text, nullptr, false), recording.header, error)) {
        if (error.empty()) error = "empty file";
        return std::nullopt;
    }
    int lineNumber = 1;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (text.empty()) continue;
        const auto event = readEvent(json::parse(text, nullptr, false));
        if (!event) {
            error = "line " + std::to_string(lineNumber) + " is not an event";
            return std::nullopt;
        }
        recording.events.push_back(*event);
    }
    return recording;
}

void play(const Recording& recording) {
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* input = director->getEventDispatcher();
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
        if (director->isEnded()) return;
    }
}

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
    if (!recorder->open(path, header)) return false;
    Recorder* sink = recorder.get();
    activeRecorder() = std::move(recorder);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameObserver([sink](float dt) {
        Event frame;
        frame.dt = dt;
        sink->record(frame);
    });
    director->getEventDispatcher()->setInputObserver([sink](const engine::InputRecord& input) { sink->record(eventOf(input)); });
    return true;
}

void stopRecording() {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameObserver({});
    director->getEventDispatcher()->setInputObserver({});
    activeRecorder().reset();
}

std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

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
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

}  // namespace replay
