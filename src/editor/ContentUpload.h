#pragma once
// Sync: a map or one level sent to the game's server. Only authors may change the server's
// content (its "authors" setting); the server judges what comes by the game's own content rules,
// stores it and raises the content version, and players get it at their next launch.
//
// The result shows in a message box titled "Results": "Sync succeeded", or "Sync failed" with the
// reason on the next line (the server's, or why nothing was sent). The view that asked hears of
// it through an UploadWatcher; one upload goes at a time.
//
// The answer comes to a plain function inside the backend's per-frame pump, so it can never reach
// a view that is gone: a watcher stops listening when it is destroyed.
#include <string>

#include <nlohmann/json_fwd.hpp>

class UploadWatcher {
public:
    virtual ~UploadWatcher();
    // `message` is what the message box said.
    virtual void uploadFinished(bool succeeded, const std::string& message) = 0;
};

namespace contentupload {

inline constexpr const char* kTitle = "Results";
inline constexpr const char* kSucceeded = "Sync succeeded";
inline constexpr const char* kFailed = "Sync failed";

// Whether an upload is waiting for its answer.
bool inFlight();
// Sends a level's or a map's JSON (its createJsonObject(), written compactly). When nothing can
// be sent (no signed-in session, another upload under way) the failure is reported at once.
void sendLevel(const nlohmann::json& level, UploadWatcher* watcher);
void sendMap(const nlohmann::json& map, UploadWatcher* watcher);
// Reports a Sync the editor refused before sending, with the reason.
void refuse(const std::string& reason, UploadWatcher* watcher);

// A person's reading of the server's error: "this device is not one of the server's authors",
// "levelData: no mission", "the server did not answer".
std::string failureReason(const nlohmann::json& error);

}  // namespace contentupload
