/*
 * Fills the designer's row thumbs for missions and tile-table entries. Each initOptions first
 * stores the record and its two call-backs through keep, then has build lay out picture, caption
 * and buttons; their touches come back through the virtual edit and remove to those call-backs.
 * The layout is computed once from the content size, so the size must be set before initOptions.
 */
#include "editor/ThumbViews.h"

#include "content/convertenum.h"
#include "editor/EditorWidgets.h"
#include "engine/Sprite.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

void ThumbView::build(const std::string& image, const std::string& text) {
    const Size size = getContentSize();
    const float tw = size.width, th = size.height;
    editorui::button(this, "addLevel.png", "", FONT_SIZE_MED, {{0, 0}, {0, 0}, size}, 0, [this](Button&) { edit(); });
    // The picture's box is centred in a square at the left end and the caption takes the rest: in
    // a 200 x 50 view the picture gets 40 x 40 around (25, 25), the text 150 points around x =
    // 125.
    WidgetBuilder<Sprite>::create(image, true).setBounds({0.5f, 0.5f}, {th / 2, th / 2}, {th * 0.8f, th * 0.8f}).addToParent(this);
    editorui::label(this, text, FONT_SIZE_MED, {{0.5f, 0.5f}, {(tw + th) / 2, th / 2}, {tw - th, th}});
    editorui::button(this, "close.png", "", FONT_SIZE_MED, {{0, 1}, getProportionalPosition(0, 1), {th / 2, th / 2}}, 0,
                     [this](Button&) { remove(); });
}

MissionThumbView* MissionThumbView::create() { return createComponent<MissionThumbView>(); }

void MissionThumbView::initOptions(RecordCallback onDelete, RecordCallback onEdit, GameMission* mission) {
    keep(std::move(onDelete), std::move(onEdit), mission);
    build(convertenum::missionObjectImageName(mission->missionObject), std::to_string(mission->missionCount));
}

DynamicThumbView* DynamicThumbView::create() { return createComponent<DynamicThumbView>(); }

void DynamicThumbView::initOptions(RecordCallback onDelete, RecordCallback onEdit, GameLevelDynamic* dynamic) {
    keep(std::move(onDelete), std::move(onEdit), dynamic);
    build(convertenum::dynamicObjectImageName(dynamic->objectName), "%" + std::to_string(dynamic->probability));
    const Size size = getContentSize();
    editorui::label(this, dynamic->dynamicObjectType, FONT_SIZE_EXTRA_MIN,
                    {{1, 1}, {size.width - 10, size.height - 10}, {size.width * 0.5f, size.height * 0.4f}},
                    TextHAlignment::RIGHT);
}
