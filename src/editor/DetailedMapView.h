#pragma once
// The map's page: its name, id and required stars (touch them to rename or renumber the map),
// the list of its levels (touch one to edit it in the level designer, its cross deletes it), an
// add button for a new level, and
//   SAVE    writes the whole content to the cache, unless the map or one of its levels is one the
//           game could not use (then the reason shows and nothing is written);
//   DELETE  removes the map from the content;
//   Sync    uploads the map with all its levels (see ContentUpload.h), once the bot has won every
//           one of them at least once in its games.
// Level edits stay in memory until SAVE.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/GameMap.h"
#include "editor/BotCheck.h"
#include "editor/ContentUpload.h"
#include "editor/EditorWidgets.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "widgets/BaseComponent.h"

class EditorContent;
class LevelDesignView;
class MapView;

class DetailedMapView : public BaseComponent, public UploadWatcher {
public:
    using MapCallback = std::function<void(GameMap* map)>;

    static DetailedMapView* create();
    ~DetailedMapView() override;
    // The size is set first. onEdited follows a rename or renumber of the map; `content` holds the
    // map and judges its id, and outlives the page.
    void initOptions(MapCallback onDelete, MapCallback onSave, MapCallback onEdited, GameMap* map,
                     const EditorContent& content);

    void updateLevelList();
    // Open the level designer for a new level, or for one of the map's.
    LevelDesignView* createLevel();
    LevelDesignView* updateLevel(GameLevel* level);
    // Takes the level: it replaces the map's first level of the same id, or goes at the end.
    void saveLevel(std::unique_ptr<GameLevel> level);
    void deleteLevel(GameLevel* level);
    // The map's name, id and stars as the map now has them (after a rename or renumber).
    void updateHeader();

    // The buttons' actions.
    void save();
    void remove();
    void sync();
    MapView* editMap();

    void showMessage(const std::string& text, bool fault);
    void update(float dt) override;
    void uploadFinished(bool succeeded, const std::string& message) override;

    GameMap* map = nullptr;
    engine::ScrollView* scrollView = nullptr;
    std::vector<engine::Button*> levelButtons;
    engine::Label* nameLabel = nullptr;
    engine::Button* idButton = nullptr;
    engine::Button* starsButton = nullptr;
    engine::Button* addLevelButton = nullptr;
    engine::Label* problemLabel = nullptr;
    engine::Label* messageLabel = nullptr;

private:
    LevelDesignView* openDesigner(const GameLevel& level);
    // Sync: checks the next level of the map being sent, or sends it when all are checked.
    void continueSync();

    // A page button's action, unless the map was deleted and the page is on its way out.
    editorui::ButtonCallback whileShown(std::function<void()> action);
    void onLevelButton(size_t index, bool remove);
    void onMapEdited(std::unique_ptr<GameMap> values, MapView& dialog);

    MapCallback onDelete_, onSave_, onEdited_;
    const EditorContent* content_ = nullptr;
    // A Sync under way: the map as it was when Sync was touched (null when none is), and the
    // check of its next level.
    std::unique_ptr<nlohmann::json> syncing_;
    std::unique_ptr<BotCheck> syncCheck_;
};
