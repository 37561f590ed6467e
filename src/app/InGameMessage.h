#pragma once
// How a host shows the game's messages (HostBridge::showMessageBox) where it has no box of its
// own that belongs to the game's window: as a dialog in the middle of the game's screen.
#include <string>

void showMessageInGame(const std::string& title, const std::string& text);
