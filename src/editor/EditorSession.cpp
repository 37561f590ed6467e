/*
 * Signs this device in to the server and keeps one line of text telling how far that has got.
 * start hands onAvailable to the connection, which asks for the device sign-in once the server is
 * available; the answer reaches onSignedIn. The call-backs are plain functions, so they share
 * their progress through the one State, whose line status returns. ready does not look at that
 * text but asks the client and the network afresh.
 */
#include "editor/EditorSession.h"

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "engine/Log.h"
#include "services/LocalNotification.h"

namespace editorsession {
namespace {
using Connection = GSHelper::Connection;
using Response = GSHelper::Response;

struct State {
    std::string deviceId;
    std::string line = "server: offline";
};

State& state() {
    static State s;
    return s;
}

void onSignedIn(Connection&, const Response& response) {
    if (response.getHasErrors()) {
        state().line = "server: the sign-in was refused (" + response.getErrors().dump() + ")";
        engine::log("EDITOR: %s", state().line.c_str());
        return;
    }
    state().line = "server: signed in (device " + state().deviceId + ")";
    engine::log("EDITOR: signed in to the server as device %s", state().deviceId.c_str());
}

void onAvailable(Connection& connection, bool available) {
    if (!available) {
        state().line = "server: not reachable; trying again";
        return;
    }
    GSHelper* client = GSHelper::getInstance();
    client->setIsAuth(true);
    // Kept because the texts of onSignedIn name the device.
    state().deviceId = connection.getDeviceId();
    state().line = "server: signing in";
    // One handler serves both outcomes and tells them apart by the response's errors.
    client->authDevice(connection.getDeviceId(), connection.getDeviceOS(), &onSignedIn, &onSignedIn);
}
}  // namespace

void start() {
    GSHelper* client = GSHelper::getInstance();
    if (client->getIsAuth()) {
        state().line = "server: signed in";
        return;
    }
    if (!InternetStatus::hasInternetConnection()) {
        state().line = "server: offline";
        return;
    }
    // Starting again while a start is under way only hands the connection the same call-backs.
    state().line = "server: connecting";
    client->initialiseConnection(&onAvailable, nullptr);
}

std::string status() { return state().line; }

bool ready() { return GSHelper::getInstance()->getIsAuth() && InternetStatus::hasInternetConnection(); }

}  // namespace editorsession
