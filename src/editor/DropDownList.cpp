/*
 * Shows a column of choice buttons in a panel and reports one pick to its opener. openOn sizes,
 * tags and adds the list, then initOptions copies the choices and builds the rows. choose passes
 * the text and the list to the call-back, which has to remove the list, as nothing here does.
 */
#include "editor/DropDownList.h"

#include <utility>

#include "editor/EditorWidgets.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

DropDownList* DropDownList::create() { return createComponent<DropDownList>(); }

DropDownList* DropDownList::openOn(Node* owner, int tag, const std::vector<std::string>& choices,
                                   ChoiceCallback onChoice) {
    const Size size = owner->getContentSize();
    // Both sides come from the owner's width: an owner 400 wide gets a list of 320 by 480,
    // whatever its height.
    DropDownList* list = WidgetBuilder<DropDownList>::create()
                             .setBounds({0.5f, 0.5f}, {size.width * 0.5f, size.height * 0.5f}, {size.width * 0.8f, size.width * 1.2f})
                             .getObject();
    list->setTag(tag);
    WidgetBuilder<DropDownList>(list, false).addToParentAnimated(owner);
    list->initOptions(choices, std::move(onChoice));
    return list;
}

void DropDownList::initOptions(const std::vector<std::string>& choices, ChoiceCallback onChoice) {
    choices_ = choices;
    onChoice_ = std::move(onChoice);
    addTouchHandler(true);
    editorui::background(this, {53, 53, 53, 255});
    const Size size = getContentSize();
    scrollView = editorui::list(this, {{0, 0}, {2, 2}, {size.width - 4, size.height - 4}});
    const float rowHeight = size.width * 0.2f;
    editorui::setListHeight(scrollView, rowHeight * static_cast<float>(choices.size()));
    const float inner = scrollView->getInnerContainerSize().height;
    for (size_t i = 0; i < choices.size(); ++i) {
        // Rows are placed by their bottom edge, first choice on top: with rows of 60 and an inner
        // height of 600 they sit at 540, 480 and so on.
        editorui::listButton(scrollView, scrollView, "buttonBg.png", choices[i], FONT_SIZE_MED,
                             {{0, 0}, {0, inner - rowHeight * static_cast<float>(i + 1)}, {size.width - 4, rowHeight}},
                             static_cast<int>(i), [this, i](Button&) { choose(i); });
    }
}

void DropDownList::choose(size_t index) {
    if (index >= choices_.size() || !onChoice_ || !getParent()) return;
    // A second touch during the pop-out must not choose again.
    const ChoiceCallback onChoice = std::exchange(onChoice_, nullptr);
    // The text is a reference into the list, so the call-back must use it before removing the
    // list.
    onChoice(choices_[index], *this);
}
