#pragma once
// What the mission and tile-table dialogs share: three values, each picked from a drop-down
// list that its button opens, and "save" and "discard". The dialog is modal and sits over the
// level designer; the subclass says what the lists hold, how the buttons are titled, and what
// record a save hands back.
#include <array>
#include <string>
#include <vector>

#include "editor/DropDownList.h"
#include "engine/Button.h"
#include "widgets/BaseComponent.h"

class ChoiceDialog : public BaseComponent {
public:
    static constexpr size_t kChoices = 3;

    struct Choice {
        std::string firstTitle;   // "type - ", then the value the dialog opened with
        std::string chosenTitle;  // "type - ", then the value picked
        std::vector<std::string> values;
    };

    // Opens list 0, 1 or 2 (what its button does).
    DropDownList* openList(size_t index);
    // Takes the value picked in list `index` and removes the list.
    void dropDownListReturnedValue(const std::string& value, DropDownList* list, int index);

    std::array<engine::Button*, kChoices> buttons{};

protected:
    // Builds the dialog (its size set first); `current` are the values it opens with.
    void build(const std::array<Choice, kChoices>& choices, const std::array<std::string, kChoices>& current);
    virtual void valueChosen(size_t index, const std::string& value) = 0;
    virtual void save() = 0;
    virtual void discard() = 0;

private:
    std::array<Choice, kChoices> choices_;
};
