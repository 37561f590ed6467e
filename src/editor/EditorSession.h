#pragma once
// The editor's session with the game's server, for uploads: this device signs in as the game's
// own sign-in does (the device id, then the server's player), but nothing of the player record is
// fetched or merged. Who may upload is the server's choice: the devices and social accounts in
// its "authors" setting. The device id shown here is what an author gives the server's keeper.
//
// All on the main thread; the answers come inside the backend's per-frame pump.
#include <string>

namespace editorsession {

// Starts the session, unless one is signed in already (the game's splash may have done it);
// without internet it stays offline.
void start();
// One line for the editor's screens: "server: signed in (device 3f9a...)", "server: offline", ...
std::string status();
// Whether uploads can go out now.
bool ready();

}  // namespace editorsession
