// kelotile in a browser: the page (page/index.html) mounts the player's storage and starts this
// with the page's choices as arguments; main() sizes the canvas, fetches the assets for its art
// tier and returns, and from then on the browser's events drive the game (BrowserLoop).
//
// Arguments (the page takes them from its address's query):
//   --scene NAME   open a named screen after the launch, as the desktop's --scene does
//   --seed N       the random seed (otherwise a fresh one)
//   --lang en|tr   the language (otherwise the browser's)
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "AssetPacks.h"
#include "BrowserCanvas.h"
#include "BrowserInput.h"
#include "BrowserLoop.h"
#include "PagePeek.h"
#include "WebAudio.h"
#include "app/FirstScene.h"
#include "app/GameApp.h"
#include "app/ResourceTiers.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UserDefaults.h"
#include "engine/gl/GlRenderer.h"
#include "sdk/web/analytics/BrowserAnalytics.h"
#include "sdk/web/host/BrowserHostBridge.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace {

// Where the page mounted the browser's storage for this site (IndexedDB), synced back after
// every write (page/pre.js).
constexpr const char* kWritableDirectory = "/data/";

struct Options {
    std::string scene;
    std::optional<std::uint64_t> seed;
    std::string language;
};

Options parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--scene") {
            options.scene = value;
        } else if (flag == "--seed") {
            char* end = nullptr;
            const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            if (end && *end == '\0' && !value.empty()) options.seed = seed;
        } else if (flag == "--lang") {
            options.language = value;
        }
    }
    return options;
}

EM_JS(void, showProblem, (const char* text), {
    if (Module.showProblem) Module.showProblem(UTF8ToString(text));
});

engine::LanguageType language(const Options& options) {
    if (!options.language.empty()) return engine::Device::languageFromCode(options.language);
    // Emscripten fills LANG from the browser's first language.
    if (const char* locale = std::getenv("LANG")) return engine::Device::languageFromCode(locale);
    return engine::LanguageType::ENGLISH;
}

std::uint64_t prepareEngine(const Options& options) {
    auto& files = engine::FileUtils::getInstance();
    files.setAssetRoots({webhost::kAssetRoot});
    files.setWritablePath(kWritableDirectory);
    engine::Settings::getInstance().setEnvironmentPrefix(kSettingsEnvironmentPrefix);
    engine::Settings::getInstance().load();
    engine::UserDefaults::getInstance().reset();
    engine::Device::setCurrentLanguage(language(options));
    const std::uint64_t seed = options.seed.value_or((std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
    engine::seedRandom(seed);
    engine::log("main: random seed %llu", static_cast<unsigned long long>(seed));
    sdk::HostBridge::setInstance(std::make_unique<sdk::BrowserHostBridge>());
    sdk::Analytics::setInstance(std::make_unique<sdk::BrowserAnalytics>());
    // The backend is the server the page came from (page/pre.js names it in the settings).
    sdk::backend::WebSocketConnection::install();
    if (auto audio = webhost::openWebAudio()) engine::AudioEngine::setInstance(std::move(audio));
    return seed;
}

void startGame(const Options& options) {
    const std::uint64_t seed = prepareEngine(options);
    const std::string fault = settingsFault();
    if (!fault.empty()) {
        showProblem(("The game's settings cannot run it: " + fault).c_str());
        return;
    }
    nativeEntry(seed);
    engine::SurfaceAttributes surface;
    engine::Application::getInstance()->configureSurface(surface);
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = webhost::createGlContext(surface);
    if (!context) {
        showProblem("This browser gives the page no WebGL, which the game draws with.");
        return;
    }
    auto* director = engine::Director::getInstance();
    auto view = std::make_unique<engine::View>("KeloTileGame", webhost::fitCanvasToPage());
    view->surfaceAttributes = surface;
    director->setView(std::move(view));
    director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    engine::Application::getInstance()->launch();
    if (!options.scene.empty()) {
        // Named scenes are made after the launch: some need the content it loads.
        if (engine::Scene* scene = createSceneNamed(options.scene)) {
            director->replaceScene(scene);
        } else {
            engine::log("main: no scene named \"%s\"", options.scene.c_str());
        }
    }
    static webhost::BrowserLoop loop(context);
    static webhost::BrowserInput input(loop);
    webhost::exposeToPage(loop);
    input.install();
    loop.start();
}

}  // namespace

int main(int argc, char** argv) {
    static const Options options = parseArguments(argc, argv);
    // The art tier follows the canvas the page laid out, as the launch will choose it.
    const std::string tier = adaptToScreen(webhost::fitCanvasToPage()).tier->directory;
    webhost::loadAssetPacks({"common.pack", webhost::tierPackName(tier)}, [](bool loaded) {
        if (loaded) startGame(options);
    });
    return 0;
}
