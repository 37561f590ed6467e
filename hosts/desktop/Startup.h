#pragma once
#include <cstdint>
// The start-up shared by the window and the screenshot: the engine learns where assets and the
// player's files are, the settings, the language and the random seed, and the game gets the
// desktop's host bridge; then the game's native entry, and its launch once a GL context exists.
#include <string>
#include <vector>

#include "Flags.h"
#include "engine/Director.h"
#include "sdk/desktop/host/DesktopHostBridge.h"

// Returns the host bridge it installed (it lives until the process ends or another is installed).
sdk::DesktopHostBridge& prepareEngine(const Options& options);
// After prepareEngine: false, with the reason on standard error, when the settings cannot run
// the game (a scrambling key of the wrong length would make the player's file unreadable).
bool settingsUsable();

// The random seed prepareEngine chose (the --seed one, or one from the clock).
std::uint64_t sessionSeed();

// Runs the game's native entry and returns the drawing surface it asks for.
engine::SurfaceAttributes enterGame();

// With a GL context of `framePixels` current: the view, the GL renderer, and the game's launch;
// with --editor the level editor's map list then replaces the first scene.
void launchGame(engine::Size framePixels, const engine::SurfaceAttributes& surface, const Options& options);

// A screen by name: the editor's (editor/EditorScenes.h), then the game's (app/FirstScene.h).
engine::Scene* createNamedScene(const std::string& name);
std::vector<std::string> namedScenes();
