#pragma once
// A scrolling list of choices over the view that opened it: touching one hands it to the
// call-back (with the list), which removes the list. The list is modal: nothing under it takes a
// touch while it is up.
#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "widgets/BaseComponent.h"

class DropDownList : public BaseComponent {
public:
    using ChoiceCallback = std::function<void(const std::string& choice, DropDownList& list)>;

    static DropDownList* create();
    // The list's size must be set first (the builder's bounds).
    void initOptions(const std::vector<std::string>& choices, ChoiceCallback onChoice);

    // Opens a list of the usual size (0.8 x 1.2 of the owner's width), tagged `tag`, in the middle
    // of `owner`, popping in.
    static DropDownList* openOn(engine::Node* owner, int tag, const std::vector<std::string>& choices,
                                ChoiceCallback onChoice);

    engine::ScrollView* scrollView = nullptr;

private:
    void choose(size_t index);

    std::vector<std::string> choices_;
    ChoiceCallback onChoice_;
};
