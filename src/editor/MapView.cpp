/*
 * Lets the author type a map's id, name and required stars, and turns the text into a new map.
 * Saving runs through readMap, which shows the first fault and keeps the dialog open, or passes
 * the map on to the save call-back. The dialog never closes itself: that is left to the
 * call-backs.
 */
#include "editor/MapView.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "content/ContentRules.h"
#include "editor/EditorWidgets.h"
#include "editor/FormNumbers.h"
#include "widgets/TextSizes.h"

using namespace engine;

namespace {
enum Tag { SAVE = 0, DISCARD = 1 };
// These serve as captions, as placeholders and as the field names in fault messages. Their order
// is also that of the values and of textFields, which readMap indexes by number.
const char* const kPlaceholders[3] = {"map Id", "Map Name", "requiredStars"};
}  // namespace

MapView* MapView::create() { return createComponent<MapView>(); }

void MapView::initOptions(SaveCallback onSave, CancelCallback onCancel, const GameMap* map) {
    onSave_ = onSave;
    onCancel_ = onCancel;
    shown = map;
    addTouchHandler(true);
    editorui::background(this, {53, 53, 53, 255});
    const Size size = getContentSize();
    const float dw = size.width, dh = size.height;
    const std::string values[3] = {map ? std::to_string(map->mapId) : "", map ? map->mapName : "",
                                   map ? std::to_string(map->requiredStars) : ""};
    for (int i = 0; i < 3; ++i) {
        // Each caption and field pair takes a quarter of the width. For a dialog of 400 by 500 the
        // captions start at 480, 380 and 280, and the last field ends at 200, above the message
        // (88 to 168) and the buttons (0 to 80).
        const float top = dh - dw * static_cast<float>(i) * 0.25f - 20;
        editorui::label(this, kPlaceholders[i], FONT_SIZE_EXTRA_MIN, {{0.5f, 1}, {dw / 2, top}, {dw, dw * 0.05f}});
        textFields.push_back(editorui::textField(this, kPlaceholders[i], values[i], FONT_SIZE_MIN,
                                                 {{0.5f, 1}, {dw / 2, top - dw * 0.06f}, {dw * 0.9f, dw * 0.14f}}));
    }
    messageLabel = editorui::label(this, "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {dw / 2, dw * 0.32f}, {dw * 0.9f, dw * 0.2f}});
    messageLabel->setTextColor(editorui::faultColor());
    editorui::button(this, "save.png", "Save", FONT_SIZE_MED, {{0, 0}, {0, 0}, {dw * 0.5f, dw * 0.2f}}, SAVE, this,
                     &MapView::onButton);
    editorui::button(this, "discard.png", "discard", FONT_SIZE_MED, {{0, 0}, {dw * 0.5f, 0}, {dw * 0.5f, dw * 0.2f}},
                     DISCARD, this, &MapView::onButton);
}

void MapView::showFault(const std::string& text) { messageLabel->setString(text); }

GameMap* MapView::readMap() {
    int mapId = 0, requiredStars = 0;
    std::string fault = formnumbers::read(kPlaceholders[0], textFields[0]->getString(), 1, mapId);
    // Each check runs only while no fault is found, so the author sees one at a time: id, then
    // stars, then the content rules for the whole map.
    if (fault.empty()) fault = formnumbers::read(kPlaceholders[2], textFields[2]->getString(), 0, requiredStars);
    auto map = std::make_unique<GameMap>(textFields[1]->getString(), mapId, requiredStars);
    if (fault.empty()) fault = contentrules::mapFault(map->createJsonObject());
    if (!fault.empty()) {
        showFault(fault);
        return nullptr;
    }
    return map.release();
}

void MapView::onButton(Node* owner, Button* button) {
    auto* dialog = static_cast<MapView*>(owner);
    if (button->getTag() == DISCARD) {
        if (dialog->onCancel_) dialog->onCancel_(dialog);
        return;
    }
    if (GameMap* map = dialog->readMap()) {
        if (dialog->onSave_) {
            // The map now belongs to the call-back, which may also remove the dialog, so nothing
            // here touches either afterwards.
            dialog->onSave_(map, dialog, dialog->getParent());
        } else {
            delete map;
        }
    }
}
