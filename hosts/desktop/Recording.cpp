/*
 * Starts the session's replay file with the seed, frame size and language, where anything but
 * Turkish is written as "en"; a failure is reported on stderr.
 */
#include "Recording.h"

#include <cstdio>

#include "Startup.h"
#include "autoplay/Replay.h"
#include "engine/Device.h"

bool startSessionRecording(const Options& options) {
    const bool turkish = engine::Device::getCurrentLanguage() == engine::LanguageType::TURKISH;
    if (!replay::startRecording(options.record, sessionSeed(), options.width, options.height, turkish ? "tr" : "en")) {
        std::fprintf(stderr, "kelotile: cannot write the recording %s\n", options.record.c_str());
        return false;
    }
    return true;
}
