#pragma once
// Recorded sessions: everything that reaches the game from outside (the length of every frame,
// every touch, key and typed text) with what it started from (the random seed, the screen, the
// language, the clock, the player's files). Played back headless, a file gives the same game
// every time: the same score, stars and final board.
//
// File: JSON lines. The first is the header, then one line per frame ({"f":dt}) or input
// ({"t":"b"|"m"|"e"|"c","x":..,"y":..} in design points; {"k":code,"p":true|false}; {"s":"text"}).
#include <cstdint>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace replay {

struct Header {
    std::uint64_t seed = 0;
    int width = 540, height = 960;
    std::string language = "en";
    std::int64_t clockStart = 0;     // the player clock (epoch seconds) when the session began
    std::string playerFile;          // the player file's bytes, as they were on disk
    std::string userDefaults;        // the user-default file's text
};

struct Event {
    enum class Kind { FRAME, TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, TOUCH_CANCELLED, KEY_PRESSED, KEY_RELEASED, TEXT };
    Kind kind = Kind::FRAME;
    double dt = 0;
    engine::Vec2 point;
    int key = 0;
    std::string text;
};

class Recorder {
public:
    // Starts the file with its header; false (and a log line) when it cannot be written.
    bool open(const std::string& path, const Header& header);
    bool isOpen() const { return out_.is_open(); }
    void record(const Event& event);

private:
    std::ofstream out_;
};

// Records everything the engine is given from now on into `path`, starting with a header made
// from the current player files and the given start-up facts. False when the file cannot be
// written (logged).
bool startRecording(const std::string& path, std::uint64_t seed, int width, int height, const std::string& language);
void stopRecording();

struct Recording {
    Header header;
    std::vector<Event> events;
};

// Nothing, with `error` set (naming the line and what is wrong), for a file that is missing or
// not a recording; never throws.
std::optional<Recording> load(const std::string& path, std::string& error);
// The same for a recording's text.
std::optional<Recording> read(std::istream& in, std::string& error);

// Feeds the events to the running engine: frames through the director, input through the event
// dispatcher. The engine must already be launched as the header says.
void play(const Recording& recording);

std::string toHex(const std::string& bytes);
std::optional<std::string> fromHex(const std::string& hex);

}  // namespace replay
