#include "sdk/desktop/analytics/AnalyticsFileSink.h"

#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace sdk::analytics {

FileSink::FileSink(std::string directory, std::size_t limitBytes)
    : directory_(directory.empty() || directory.back() == '/' ? std::move(directory) : directory + "/"),
      limit_(limitBytes) {}

void FileSink::append(const std::vector<Hit>& hits) {
    if (hits.empty()) return;
    std::string lines;
    for (const Hit& hit : hits) lines += jsonLine(hit) + "\n";
    // A file that cannot be rotated is not grown past its limit.
    if (!rotateIfNeeded(lines.size())) return;
    std::ofstream file(path(), std::ios::binary | std::ios::app);
    file << lines;
    file.flush();
    if (!file) {
        reportFailure("could not be written");
        return;
    }
    failing_ = false;
}

bool FileSink::rotateIfNeeded(std::size_t incoming) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path(), error);
    // An empty or missing file is never rotated, so a batch bigger than the limit still lands.
    if (error || size == 0 || size + incoming <= limit_) return true;
    std::filesystem::rename(path(), rotatedPath(), error);
    if (!error) return true;
    reportFailure("could not be rotated");
    return false;
}

void FileSink::reportFailure(const char* what) {
    if (failing_) return;
    failing_ = true;
    engine::log("ANALYTICS: [%s] %s; analytics lines are lost until it works again", kFileName, what);
}

}  // namespace sdk::analytics
