#pragma once
// The content the running game plays: read from the content file once, kept for the whole
// process. Screens and the game scene hold plain pointers into it, so a reload (after the
// backend sent new content) keeps the previous catalogue alive instead of freeing levels a
// scene may still point at; reloads are rare (once per sign-in), so the cost is bounded.
#include <memory>
#include <vector>

#include "content/MapCatalogue.h"

class ContentStore {
public:
    // The current catalogue, read on first use.
    static const MapCatalogue& current();
    // Reads the content file again; pointers into earlier catalogues stay valid.
    static const MapCatalogue& reload();
    // The current catalogue's levels in play order (MapCatalogue::levelsInOrder).
    static std::vector<GameLevel*> levelsInOrder();

private:
    static std::vector<std::unique_ptr<MapCatalogue>>& catalogues();
};
