#include "settings/PlayerSettings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/UserDefaults.h"

namespace settings {
namespace {

constexpr const char* kTileSymbolsKey = "tileSymbols";
constexpr const char* kReducedMotionKey = "reducedMotion";
constexpr const char* kRelaxedPaceKey = "relaxedPace";
constexpr const char* kTextSizeKey = "textSize";

std::optional<PlayerSettings>& cache() {
    static std::optional<PlayerSettings> choices;
    return choices;
}

bool knownTextSize(int percent) {
    return std::find(kTextSizes.begin(), kTextSizes.end(), percent) != kTextSizes.end();
}

PlayerSettings load() {
    auto& file = engine::UserDefaults::getInstance();
    PlayerSettings choices;
    choices.tileSymbols = file.getBoolForKey(kTileSymbolsKey, false);
    choices.reducedMotion = file.getBoolForKey(kReducedMotionKey, false);
    choices.relaxedPace = file.getBoolForKey(kRelaxedPaceKey, false);
    const int size = file.getIntegerForKey(kTextSizeKey, 100);
    choices.textSize = knownTextSize(size) ? size : 100;
    return choices;
}

}  // namespace

const PlayerSettings& current() {
    if (!cache()) cache() = load();
    return *cache();
}

void store(const PlayerSettings& choices) {
    const PlayerSettings before = current();
    PlayerSettings after = choices;
    if (!knownTextSize(after.textSize)) after.textSize = before.textSize;
    auto& file = engine::UserDefaults::getInstance();
    // Each write rewrites the whole file: only what changed.
    if (after.tileSymbols != before.tileSymbols) file.setBoolForKey(kTileSymbolsKey, after.tileSymbols);
    if (after.reducedMotion != before.reducedMotion) file.setBoolForKey(kReducedMotionKey, after.reducedMotion);
    if (after.relaxedPace != before.relaxedPace) file.setBoolForKey(kRelaxedPaceKey, after.relaxedPace);
    if (after.textSize != before.textSize) file.setIntegerForKey(kTextSizeKey, after.textSize);
    cache() = after;
}

int nextTextSize(int percent) {
    const auto at = std::find(kTextSizes.begin(), kTextSizes.end(), percent);
    if (at == kTextSizes.end() || at + 1 == kTextSizes.end()) return kTextSizes.front();
    return *(at + 1);
}

void reset() { cache().reset(); }

}  // namespace settings
