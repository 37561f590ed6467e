#pragma once
// The map dialog: a new map's id, name and required stars, or an existing map's, to rename or
// renumber it. Save refuses what the game could not use, naming the field ("map Id is not a whole
// number"), and otherwise hands a new map (with no levels) to the save call-back, which may still
// refuse it (an id that is taken) through showFault.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GameMap.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/TextField.h"
#include "widgets/BaseComponent.h"

class MapView : public BaseComponent {
public:
    using SaveCallback = std::function<void(std::unique_ptr<GameMap> map, MapView& dialog)>;
    using CancelCallback = std::function<void(MapView& dialog)>;

    static MapView* create();
    // The size is set first. `shown` fills the fields (null: empty fields, a new map).
    void initOptions(SaveCallback onSave, CancelCallback onCancel, const GameMap* shown = nullptr);
    void showFault(const std::string& text);

    // Save's action: the map the fields describe, or null with the fault shown.
    std::unique_ptr<GameMap> readMap();

    std::vector<engine::TextField*> textFields;  // map Id, Map Name, requiredStars
    engine::Label* messageLabel = nullptr;
    // The map the dialog was opened for, or null for a new one.
    const GameMap* shown = nullptr;

private:
    void save();

    SaveCallback onSave_;
    CancelCallback onCancel_;
};
