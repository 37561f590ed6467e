/*
 * Sends a level or map as compact JSON and reports the outcome in the log, in a message box and to
 * the watcher. A send first claims the single shared slot in mayStart(), and onAnswer() frees it
 * when the server replies. Refusals made before sending take the same report() path, so a view
 * handles one kind of result.
 */
#include "editor/ContentUpload.h"

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "editor/EditorSession.h"
#include "engine/Log.h"
#include "sdk/host/HostBridge.h"

namespace {
using Connection = GSHelper::Connection;
using Response = GSHelper::Response;

struct Upload {
    bool inFlight = false;
    UploadWatcher* watcher = nullptr;
};

Upload& upload() {
    static Upload u;
    return u;
}

void report(bool succeeded, const std::string& reason, UploadWatcher* watcher) {
    const std::string message = succeeded ? contentupload::kSucceeded : std::string(contentupload::kFailed) + "\n" + reason;
    engine::log("EDITOR: %s", succeeded ? message.c_str() : (std::string(contentupload::kFailed) + ": " + reason).c_str());
    sdk::HostBridge::getInstance().showMessageBox(contentupload::kTitle, message);
    if (watcher) watcher->uploadFinished(succeeded, message);
}

void onAnswer(Connection&, const Response& response) {
    Upload& u = upload();
    UploadWatcher* watcher = u.watcher;
    // The slot is emptied before reporting, so a watcher may start its next upload from within
    // uploadFinished(). The watcher is copied out first because this clears it.
    u = Upload();
    if (response.getHasErrors()) {
        report(false, contentupload::failureReason(response.getErrors()), watcher);
    } else {
        report(true, "", watcher);
    }
}

// Names typed by authors may hold bytes that are not UTF-8; they go as U+FFFD.
std::string compact(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether the upload may go out; otherwise it has been reported failed.
bool mayStart(UploadWatcher* watcher) {
    if (upload().inFlight) {
        // The refusal goes to the new caller's watcher; the waiting upload keeps its slot and its
        // own watcher.
        report(false, "another upload is waiting for the server", watcher);
        return false;
    }
    if (!editorsession::ready()) {
        report(false, "not signed in to the server (" + editorsession::status() + ")", watcher);
        return false;
    }
    upload() = {true, watcher};
    return true;
}
}  // namespace

UploadWatcher::~UploadWatcher() {
    // Only the watcher is cleared: the upload stays in flight, and its answer still reaches the
    // log and the message box.
    if (upload().watcher == this) upload().watcher = nullptr;
}

namespace contentupload {

bool inFlight() { return upload().inFlight; }

void sendLevel(const nlohmann::json& level, UploadWatcher* watcher) {
    if (!mayStart(watcher)) return;
    const std::string data = compact(level);
    engine::log("level data %s", data.c_str());
    // One function serves as both call-backs, since onAnswer() tells success from failure by the
    // response itself.
    GSHelper::getInstance()->updateGameLevel(data, &onAnswer, &onAnswer);
}

void sendMap(const nlohmann::json& map, UploadWatcher* watcher) {
    if (!mayStart(watcher)) return;
    const std::string data = compact(map);
    engine::log("map data %s", data.c_str());
    GSHelper::getInstance()->updateGameMap(data, &onAnswer, &onAnswer);
}

void refuse(const std::string& reason, UploadWatcher* watcher) { report(false, reason, watcher); }

// The first key other than "detail" decides. {"levelData": "BAD", "detail": "no mission"} gives
// "levelData: no mission", and without the detail "levelData: BAD".
std::string failureReason(const nlohmann::json& error) {
    if (!error.is_object() || error.empty()) return "the server gave no reason";
    const std::string detail = error.value("detail", "");
    for (const auto& [key, value] : error.items()) {
        if (key == "detail") continue;
        const std::string code = value.is_string() ? value.get<std::string>() : value.dump();
        if (key == "authorisation" && code == "NOT_AN_AUTHOR") return "this device is not one of the server's authors";
        if (key == "authentication") return "not signed in to the server (" + code + ")";
        if (key == "timeout") return "the server did not answer";
        return detail.empty() ? key + ": " + code : key + ": " + detail;
    }
    // Reached only when "detail" is the sole key.
    return detail;
}

}  // namespace contentupload
