/*
 * Lays out three text fields and turns them into a new map on Save. The fields are read and
 * checked in one place, readMap, which shows the first fault it meets; only a map that passes goes
 * to the save call-back. The dialog does not close itself: that is left to the call-backs, which
 * receive it as an argument.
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
// Used as caption, placeholder and the field name in fault messages. The order is that of
// textFields, which readMap indexes by number.
const char* const kPlaceholders[3] = {"map Id", "Map Name", "requiredStars"};
}  // namespace

MapView* MapView::create() { return createComponent<MapView>(); }

void MapView::initOptions(SaveCallback onSave, CancelCallback onCancel, const GameMap* map) {
    onSave_ = std::move(onSave);
    onCancel_ = std::move(onCancel);
    shown = map;
    addTouchHandler(true);
    editorui::background(this, {53, 53, 53, 255});
    const Size size = getContentSize();
    const float dw = size.width, dh = size.height;
    const std::string values[3] = {map ? std::to_string(map->mapId) : "", map ? map->mapName : "",
                                   map ? std::to_string(map->requiredStars) : ""};
    for (int i = 0; i < 3; ++i) {
        // Each row takes a quarter of the width. At width 400 and height 514 the captions start at
        // 494, 394 and 294, and the last field ends at 214, above the message area, which reaches
        // up to 168.
        const float top = dh - dw * static_cast<float>(i) * 0.25f - 20;
        editorui::label(this, kPlaceholders[i], FONT_SIZE_EXTRA_MIN, {{0.5f, 1}, {dw / 2, top}, {dw, dw * 0.05f}});
        textFields.push_back(editorui::textField(this, kPlaceholders[i], values[i], FONT_SIZE_MIN,
                                                 {{0.5f, 1}, {dw / 2, top - dw * 0.06f}, {dw * 0.9f, dw * 0.14f}}));
    }
    messageLabel = editorui::label(this, "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {dw / 2, dw * 0.32f}, {dw * 0.9f, dw * 0.2f}});
    messageLabel->setTextColor(editorui::faultColor());
    editorui::button(this, "save.png", "Save", FONT_SIZE_MED, {{0, 0}, {0, 0}, {dw * 0.5f, dw * 0.2f}}, 0,
                     [this](Button&) { save(); });
    editorui::button(this, "discard.png", "discard", FONT_SIZE_MED, {{0, 0}, {dw * 0.5f, 0}, {dw * 0.5f, dw * 0.2f}}, 1,
                     [this](Button&) {
                         if (onCancel_) onCancel_(*this);
                     });
}

void MapView::showFault(const std::string& text) { messageLabel->setString(text); }

std::unique_ptr<GameMap> MapView::readMap() {
    int mapId = 0, requiredStars = 0;
    std::string fault = formnumbers::read(kPlaceholders[0], textFields[0]->getString(), 1, mapId);
    if (fault.empty()) fault = formnumbers::read(kPlaceholders[2], textFields[2]->getString(), 0, requiredStars);
    // Built even after a fault, but then dropped below. The content rules run only when both
    // numbers could be read.
    auto map = std::make_unique<GameMap>(textFields[1]->getString(), mapId, requiredStars);
    if (fault.empty()) fault = contentrules::mapFault(map->createJsonObject());
    if (!fault.empty()) {
        showFault(fault);
        return nullptr;
    }
    return map;
}

void MapView::save() {
    std::unique_ptr<GameMap> map = readMap();
    // Ownership passes to the call-back, so a refused map is made afresh from the fields at the
    // next Save.
    if (map && onSave_) onSave_(std::move(map), *this);
}
