#pragma once
// The application object: fixes the surface format, adapts the design to the screen, picks the
// art tier, preloads, and opens the first scene. It owns the source of the games' seeds and
// keeps what the last attempt came to.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Application.h"

struct GameOptions;  // game/HelloWorld.h
struct GameSnapshot;

class GameApp : public engine::Application {
public:
    // Every attempt's seed comes from a stream of the session's seed (the host's --seed, or a
    // fresh one): the same session seed deals the same games in the same order, whatever else
    // drew random numbers meanwhile.
    explicit GameApp(std::uint64_t sessionSeed);
    ~GameApp() override;
    // The application object of this process, or null before nativeEntry.
    static GameApp* current();
    void configureSurface(engine::SurfaceAttributes& attributes) override;
    // Runs the launch sequence; always returns true (nothing of it is allowed to stop start-up).
    bool launch() override;
    // Only stop and restart the frame loop: every change of the player record is saved when it
    // happens, so nothing is saved here.
    void enterBackground() override;
    void enterForeground() override;

    // What a game opened by the application is given: a seed from the stream, and a report of
    // its result to lastAttempt.
    GameOptions gameOptions();
    std::uint64_t nextSeed();
    // The attempt whose result page came up or that was left last; null before the first.
    const GameSnapshot* lastAttempt() const { return lastAttempt_.get(); }

private:
    std::uint64_t seedState_;
    std::unique_ptr<GameSnapshot> lastAttempt_;
};

// The prefix of the environment variables that override the game's settings (KELO_INTERNET=off);
// hosts name it to the engine's settings before they load them.
inline constexpr const char* kSettingsEnvironmentPrefix = "KELO_";

// Why the settings cannot run the game, or "" when they can. Hosts check it once the settings are
// loaded and refuse to start on a fault: a scrambling key of the wrong length would leave the
// player's file unreadable, so no built-in key stands in for it.
std::string settingsFault();

// The native entry: called once by the host before any view exists, with the session's seed.
// Creates the GameApp, which lives until the process ends.
void nativeEntry(std::uint64_t sessionSeed);
