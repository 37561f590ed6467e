/*
 * Reads the input as a recorded session, writes it out again through a Recorder, and loads that
 * file to compare header and events with the first reading. The comparison is between two parsed
 * recordings, not between texts, so the input may be laid out differently from what the Recorder
 * writes.
 */
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "autoplay/Replay.h"
#include "engine/FileUtils.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
bool sameHeader(const replay::Header& a, const replay::Header& b) {
    return a.seed == b.seed && a.width == b.width && a.height == b.height && a.language == b.language &&
           a.clockStart == b.clockStart && a.playerFile == b.playerFile && a.userDefaults == b.userDefaults;
}

// Equality is exact, with no tolerance for dt or point, so digits lost in writing count as a
// difference.
bool sameEvent(const replay::Event& a, const replay::Event& b) {
    return a.kind == b.kind && a.dt == b.dt && a.point == b.point && a.key == b.key && a.text == b.text;
}
}  // namespace

void runReplay(std::string_view input) {
    prepare();
    std::istringstream in{std::string(input)};
    std::string error;
    const auto recording = replay::read(in, error);
    if (!recording) {
        check(!error.empty(), "a refused recording says why");
        return;
    }
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "again.jsonl";
    {
        // The inner block destroys the recorder before the same path is loaded, so the file is
        // read only once its writer is gone.
        replay::Recorder recorder;
        check(recorder.open(path, recording->header), "the recording can be written");
        for (const replay::Event& event : recording->events) recorder.record(event);
    }
    const auto again = replay::load(path, error);
    check(again.has_value(), "a recorded session reads back: " + error);
    if (!again) return;
    check(sameHeader(again->header, recording->header), "the header reads back the same");
    check(again->events.size() == recording->events.size(), "every event reads back");
    // Bounded by both sizes, so a shorter second list is not read past its end.
    for (size_t i = 0; i < recording->events.size() && i < again->events.size(); ++i) {
        check(sameEvent(again->events[i], recording->events[i]), "event " + std::to_string(i) + " reads back the same");
    }
}

}  // namespace fuzz
