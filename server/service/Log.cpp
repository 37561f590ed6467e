/*
 * Writes each log line with a UTC time in milliseconds, under a switch any thread may flip.
 */
#include "server/service/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace keloserver {
namespace {
std::atomic<bool> enabled{true};
std::mutex writing;
}  // namespace

void setLogEnabled(bool on) { enabled = on; }

void logLine(const std::string& line) {
    if (!enabled) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    // The cast to unsigned keeps UTF-8 text: where char is signed, bytes from 0x80 up would be
    // negative and be blanked.
    std::string flat = line;
    for (char& c : flat)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    // The time was taken before this lock, so lines of two threads can appear slightly out of time
    // order.
    std::lock_guard<std::mutex> lock(writing);
    std::fprintf(stderr, "%s.%03dZ %s\n", stamp, static_cast<int>(millis), flat.c_str());
}

}  // namespace keloserver
