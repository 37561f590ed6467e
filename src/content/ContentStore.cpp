/*
 * Keeps a process-wide list of catalogues whose last element is the current one. Loading only
 * appends, and growth of the list moves the owning pointers, not the catalogues.
 */
#include "content/ContentStore.h"

#include "content/ZoFileUtils.h"

std::vector<std::unique_ptr<MapCatalogue>>& ContentStore::catalogues() {
    static std::vector<std::unique_ptr<MapCatalogue>> all;
    return all;
}

const MapCatalogue& ContentStore::current() {
    if (catalogues().empty()) return reload();
    return *catalogues().back();
}

const MapCatalogue& ContentStore::reload() {
    catalogues().push_back(std::make_unique<MapCatalogue>(ZoFileUtils::readMapFromFile()));
    return *catalogues().back();
}

std::vector<GameLevel*> ContentStore::levelsInOrder() {
    std::vector<GameLevel*> levels;
    for (const GameMap* map : current().getMaps()) {
        // The catalogue keeps ownership; callers must not delete these pointers.
        for (const auto& level : map->levelList) levels.push_back(level.get());
    }
    return levels;
}
