/*
 * Lays out three choice buttons with save and discard below them, and routes each pick to the
 * subclass. A button's index goes into its list as the tag and comes back with the picked value,
 * so the value lands on the button that opened the list. build has to run before openList, which
 * fills its lists from the choices build stored.
 */
#include "editor/ChoiceDialog.h"

#include "editor/EditorWidgets.h"
#include "widgets/TextSizes.h"

using namespace engine;

void ChoiceDialog::build(const std::array<Choice, kChoices>& choices, const std::array<std::string, kChoices>& current) {
    choices_ = choices;
    addTouchHandler(true);
    editorui::background(this, {3, 53, 103, 255});
    for (size_t i = 0; i < kChoices; ++i) {
        // The centres step down a quarter of the height from the top: 0.9, 0.65 and 0.4 for i = 0,
        // 1 and 2.
        const float y = 1 - (0.25f * static_cast<float>(i) + 0.1f);
        buttons[i] = editorui::button(this, "buttonBg.png", choices[i].firstTitle + current[i], FONT_SIZE_MED,
                                      {{0.5f, 0.5f}, getProportionalPosition(0.5f, y), getProportionalSize(0.9f, 0.15f)},
                                      static_cast<int>(i), [this, i](Button&) { openList(i); });
    }
    editorui::button(this, "save.png", "save", FONT_SIZE_MED, {{0, 0}, {0, 0}, getProportionalSize(0.5f, 0.15f)}, 0,
                     [this](Button&) { save(); });
    editorui::button(this, "discard.png", "discard", FONT_SIZE_MED,
                     {{0, 0}, getProportionalPosition(0.5f, 0), getProportionalSize(0.5f, 0.15f)}, 0,
                     [this](Button&) { discard(); });
}

void ChoiceDialog::dropDownListReturnedValue(const std::string& value, DropDownList* list, int index) {
    // The sign is tested before the cast. An index out of range changes no title, but the list is
    // still removed.
    if (index >= 0 && static_cast<size_t>(index) < kChoices) {
        const size_t i = static_cast<size_t>(index);
        buttons[i]->setTitleText(choices_[i].chosenTitle + value);
        valueChosen(i, value);
    }
    list->removeFromParent(true);
}

DropDownList* ChoiceDialog::openList(size_t index) {
    if (index >= kChoices) return nullptr;
    return DropDownList::openOn(this, static_cast<int>(index), choices_[index].values,
                                [this](const std::string& value, DropDownList& list) {
                                    dropDownListReturnedValue(value, &list, list.getTag());
                                });
}
