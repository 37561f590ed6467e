#pragma once
// The application object: fixes the surface format, adapts the design to the screen, picks the
// art tier, preloads, and opens the first scene. It holds no state of its own.
#include <string>

#include "engine/Application.h"

class GameApp : public engine::Application {
public:
    GameApp() = default;
    void configureSurface(engine::SurfaceAttributes& attributes) override;
    // Runs the launch sequence; always returns true (nothing of it is allowed to stop start-up).
    bool launch() override;
    // Only stop and restart the frame loop: every change of the player record is saved when it
    // happens, so nothing is saved here.
    void enterBackground() override;
    void enterForeground() override;
};

// The prefix of the environment variables that override the game's settings (KELO_INTERNET=off);
// hosts name it to the engine's settings before they load them.
inline constexpr const char* kSettingsEnvironmentPrefix = "KELO_";

// Why the settings cannot run the game, or "" when they can. Hosts check it once the settings are
// loaded and refuse to start on a fault: a scrambling key of the wrong length would leave the
// player's file unreadable, so no built-in key stands in for it.
std::string settingsFault();

// The native entry: called once by the host before any view exists. Creates the GameApp, which
// lives until the process ends.
void nativeEntry();
