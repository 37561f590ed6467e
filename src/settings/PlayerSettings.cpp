/*
 * Keeps one in-memory copy of three yes/no choices in front of the user defaults. The first
 * current() or store() fills it from the file, and later reads come from memory. store() compares
 * with that copy to decide which keys to write.
 */
#include "settings/PlayerSettings.h"

#include <optional>

#include "engine/UserDefaults.h"

namespace settings {
namespace {

constexpr const char* kTileSymbolsKey = "tileSymbols";
constexpr const char* kReducedMotionKey = "reducedMotion";
constexpr const char* kRelaxedPaceKey = "relaxedPace";

std::optional<PlayerSettings>& cache() {
    static std::optional<PlayerSettings> choices;
    return choices;
}

PlayerSettings load() {
    auto& file = engine::UserDefaults::getInstance();
    PlayerSettings choices;
    choices.tileSymbols = file.getBoolForKey(kTileSymbolsKey, false);
    choices.reducedMotion = file.getBoolForKey(kReducedMotionKey, false);
    choices.relaxedPace = file.getBoolForKey(kRelaxedPaceKey, false);
    return choices;
}

}  // namespace

const PlayerSettings& current() {
    if (!cache()) cache() = load();
    return *cache();
}

void store(const PlayerSettings& choices) {
    // On a first call this loads the file, so the comparisons below always have stored values to
    // work against.
    const PlayerSettings before = current();
    const PlayerSettings& after = choices;
    auto& file = engine::UserDefaults::getInstance();
    // Each write rewrites the whole file: only what changed.
    if (after.tileSymbols != before.tileSymbols) file.setBoolForKey(kTileSymbolsKey, after.tileSymbols);
    if (after.reducedMotion != before.reducedMotion) file.setBoolForKey(kReducedMotionKey, after.reducedMotion);
    if (after.relaxedPace != before.relaxedPace) file.setBoolForKey(kRelaxedPaceKey, after.relaxedPace);
    // The optional is already filled here, so this assigns in place and references handed out by
    // current() see the new choices.
    cache() = after;
}

void reset() { cache().reset(); }

}  // namespace settings
