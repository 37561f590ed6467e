/*
 * Fills the engine's shared singletons step by step, then hands control to the game. prepareEngine
 * sets paths, settings, language, seed and services; enterGame passes the stored seed to the
 * game's entry and collects the surface wanted; launchGame needs that surface and a current GL
 * context. The seed travels between the first two through a static slot, so the calls must keep
 * this order. Named scenes are looked up among the editor's and the game's.
 */
#include "Startup.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "app/FirstScene.h"
#include "app/GameApp.h"
#include "editor/EditorScenes.h"
#include "editor/MapListScene.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/UserDefaults.h"
#include "engine/gl/GlRenderer.h"
#include "sdk/desktop/ads/HouseVideo.h"
#include "sdk/desktop/analytics/DesktopAnalytics.h"
#include "sdk/desktop/review/DesktopReviewPrompt.h"
#include "sdk/desktop/social/DesktopSocialLogin.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace {
// Holds 0 until prepareEngine writes it. The reference lets this file assign the seed, while
// sessionSeed() hands others a copy.
std::uint64_t& sessionSeedSlot() {
    static std::uint64_t seed = 0;
    return seed;
}
}  // namespace

std::uint64_t sessionSeed() { return sessionSeedSlot(); }

namespace {

// A variable set to nothing counts as unset, so callers can test the pointer alone and read its
// first character.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// KELO_ASSET_ROOTS=dir1:dir2 replaces the build's asset folders (an installed copy, a test art set).
std::vector<std::string> assetRoots() {
    // Each root ends up with exactly one slash added if it lacks one, and empty parts are dropped:
    // "a::b/" gives "a/" and "b/". A list of colons alone leaves nothing, and the build's folders
    // are used.
    std::vector<std::string> roots;
    if (const char* listed = environment("KELO_ASSET_ROOTS")) {
        std::stringstream list(listed);
        for (std::string root; std::getline(list, root, ':');) {
            if (!root.empty()) roots.push_back(root.back() == '/' ? root : root + "/");
        }
    }
    if (roots.empty()) roots = {KELO_GENERATED_ASSET_DIR "/", KELO_ASSET_DIR "/"};
    return roots;
}

// Never returns an empty string; prepareEngine looks at the last character without checking.
std::string dataDirectory(const Options& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    // XDG asks for relative values to be ignored.
    if (const char* xdg = environment("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/kelotile";
    if (const char* home = environment("HOME")) return std::string(home) + "/.local/share/kelotile";
    engine::log("main: no HOME; the game's files go to ./kelotile-data");
    return "kelotile-data";
}

// The first variable that is set decides alone, in the usual POSIX order: with LC_ALL and LANG
// both set, LANG is not looked at.
engine::LanguageType language(const Options& options) {
    if (!options.language.empty()) return engine::Device::languageFromCode(options.language);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* locale = environment(variable)) return engine::Device::languageFromCode(locale);
    }
    return engine::LanguageType::ENGLISH;
}

// The outside services' desktop stand-ins; the game starts them when it preloads. Social login
// signs in through the game server's identity provider, in the system browser. The backend is
// the game's own server, reached over a WebSocket once the splash starts the session.
void installDesktopServices() {
    // Two of these services take their options from the settings at this point, so the settings
    // must be loaded before this runs.
    sdk::backend::WebSocketConnection::install();
    sdk::Analytics::setInstance(std::make_unique<sdk::DesktopAnalytics>(sdk::DesktopAnalytics::optionsFromSettings()));
    sdk::RewardedVideo::setInstance(std::make_unique<sdk::HouseVideo>());
    sdk::ReviewPrompt::setInstance(std::make_unique<sdk::DesktopReviewPrompt>());
    sdk::SocialLogin::setInstance(
        std::make_unique<sdk::DesktopSocialLogin>(sdk::DesktopSocialLogin::optionsFromSettings()));
}

// The process id goes into the upper half, so two processes that read the same clock value still
// get different seeds. It is widened before the shift because shifting an int by 32 bits is
// undefined.
std::uint64_t clockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
           (static_cast<std::uint64_t>(getpid()) << 32);
}

}  // namespace

sdk::DesktopHostBridge& prepareEngine(const Options& options) {
    auto& files = engine::FileUtils::getInstance();
    // The asset and writable paths are set before the settings are loaded and the user defaults
    // reset; keep them first.
    files.setAssetRoots(assetRoots());
    std::string data = dataDirectory(options);
    files.setWritablePath(data.back() == '/' ? data : data + "/");
    engine::Settings::getInstance().setEnvironmentPrefix(kSettingsEnvironmentPrefix);
    engine::Settings::getInstance().load();
    engine::UserDefaults::getInstance().reset();
    engine::Device::setCurrentLanguage(language(options));
    // Whether a seed was given is tested, not its value, so "--seed 0" is honoured.
    const std::uint64_t seed = options.seed.value_or(clockSeed());
    sessionSeedSlot() = seed;
    engine::seedRandom(seed);
    // Logged so that a session can be replayed with --seed.
    engine::log("main: random seed %llu", static_cast<unsigned long long>(seed));
    auto bridge = std::make_unique<sdk::DesktopHostBridge>();
    // The reference is taken before the move. Moving the unique_ptr passes on ownership without
    // moving the bridge, so it stays valid for the caller.
    sdk::DesktopHostBridge& installed = *bridge;
    sdk::HostBridge::setInstance(std::move(bridge));
    installDesktopServices();
    return installed;
}

// Only reports the fault; ending the process is left to the caller.
bool settingsUsable() {
    const std::string fault = settingsFault();
    if (fault.empty()) return true;
    std::fprintf(stderr, "kelotile: %s; set it in %s or in the environment\n", fault.c_str(),
                 engine::Settings::kFileName);
    return false;
}

// The surface starts with its default values and the application adjusts it in place. It has to be
// known before a window is created, since the window's pixel format depends on it.
engine::SurfaceAttributes enterGame() {
    nativeEntry(sessionSeed());
    engine::SurfaceAttributes surface;
    engine::Application::getInstance()->configureSurface(surface);
    return surface;
}

// The view and the renderer are in place before launch() runs the game's own start-up code.
void launchGame(engine::Size framePixels, const engine::SurfaceAttributes& surface, const Options& options) {
    auto* director = engine::Director::getInstance();
    auto view = std::make_unique<engine::View>("KeloTileGame", framePixels);
    view->surfaceAttributes = surface;
    director->setView(std::move(view));
    director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    engine::Application::getInstance()->launch();
    // The launch's preloads and design size serve the editor too; its first scene never starts.
    if (options.editor) director->replaceScene(MapListScene::createScene());
}

// A name known to both resolves to the editor's scene. runScreenshot takes a null result as an
// unknown name.
engine::Scene* createNamedScene(const std::string& name) {
    if (engine::Scene* scene = editorscenes::createSceneNamed(name)) return scene;
    return createSceneNamed(name);
}

// Lists the game's names first, the reverse of the lookup order, and does not merge duplicates.
std::vector<std::string> namedScenes() {
    std::vector<std::string> names = sceneNames();
    for (const std::string& name : editorscenes::sceneNames()) names.push_back(name);
    return names;
}
