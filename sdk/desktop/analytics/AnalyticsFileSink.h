#pragma once
// The local analytics log: one JSON line per hit in "analytics.log" in a directory. When the
// next lines would take the file past its size limit it is rotated: the current file becomes
// "analytics.log.1" (replacing the previous one) and a new file is started, so the two together
// never hold much more than twice the limit.
//
// Not thread-safe; the analytics worker is its only user.
#include <cstddef>
#include <string>
#include <vector>

#include "sdk/desktop/analytics/AnalyticsHit.h"

namespace sdk::analytics {

class FileSink {
public:
    static constexpr const char* kFileName = "analytics.log";
    static constexpr std::size_t kDefaultLimit = 1024 * 1024;

    FileSink(std::string directory, std::size_t limitBytes);

    // Appends the hits' lines. A failure is logged once (until a write works again) and the lines
    // are lost; the game never hears of it.
    void append(const std::vector<Hit>& hits);

    std::string path() const { return directory_ + kFileName; }
    std::string rotatedPath() const { return path() + ".1"; }

private:
    // False when the file is full and could not be rotated.
    bool rotateIfNeeded(std::size_t incoming);
    void reportFailure(const char* what);

    std::string directory_;
    std::size_t limit_;
    bool failing_ = false;
};

}  // namespace sdk::analytics
