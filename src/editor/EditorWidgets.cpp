/*
 * Builds the editor's widgets from a Box and adds each to its parent, so callers get back a widget
 * that is already placed. button and listButton share makeButton for the looks and differ in how a
 * touch becomes a click. A list is made by list and then sized by setListHeight, whose result
 * callers need before they place rows from the top down.
 */
#include "editor/EditorWidgets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "widgets/AppConstants.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace editorui {
namespace {
// A list that moved more than this under a finger was scrolled, not tapped.
constexpr float kScrolledDistance = 8;

Button* makeButton(const std::string& frame, const std::string& title, int fontSize, const Box& box, int tag) {
    // Built unscaled: the frame stretches to the box and the title keeps its point size.
    WidgetBuilder<Button> built(frame.empty() ? Button::create() : Button::create(frame, "", ""), false);
    built.setBounds(box.anchor, box.position, box.size).setTag(tag);
    // Set even without a title: a title given later takes them.
    built.object->setTitleFontName(FONT_DEFAULT);
    built.object->setTitleFontSize(static_cast<float>(fontSize));
    if (!title.empty()) {
        built.setText(title, fontSize, FONT_DEFAULT).setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        // A fixed width with height 0 lets a long title wrap and grow downwards instead of running
        // past the frame.
        built.object->getTitleLabel()->setDimensions(box.size.width * 0.96f, 0);
    }
    return built.object;
}
}  // namespace

Color4B faultColor() { return {255, 150, 120, 255}; }

Button* button(Node* parent, const std::string& frame, const std::string& title, int fontSize, const Box& box, int tag,
               ButtonCallback onClick) {
    Button* made = makeButton(frame, title, fontSize, box, tag);
    // The listener is kept by the button it points to, so `made` is valid whenever it runs. An
    // empty call-back is allowed and makes a button that does nothing.
    made->addClickEventListener([made, onClick = std::move(onClick)](Ref*) {
        if (onClick) onClick(*made);
    });
    parent->addChild(made);
    return made;
}

Button* listButton(ScrollView* list, Node* parent, const std::string& frame, const std::string& title, int fontSize,
                   const Box& box, int tag, ButtonCallback onClick) {
    Button* made = makeButton(frame, title, fontSize, box, tag);
    // The list must see the touch too, or a drag that starts on a row could not scroll it.
    made->setSwallowTouches(false);
    // Shared because two separate listeners use it: the touch listener writes where the list
    // stood, the click listener reads it later. A local variable would be gone by then.
    auto pressedAt = std::make_shared<float>(0.0f);
    made->addTouchEventListener([list, pressedAt](Ref*, Button::TouchEventType type) {
        if (type == Button::TouchEventType::BEGAN) *pressedAt = list->getInnerContainer()->getPositionY();
    });
    made->addClickEventListener([made, list, pressedAt, onClick = std::move(onClick)](Ref*) {
        // Compares the list's position, not the finger's. Pressed with the list at -200 and
        // released at -208, the row still fires; at -209 it counts as scrolled.
        const float moved = std::fabs(list->getInnerContainer()->getPositionY() - *pressedAt);
        if (onClick && moved <= kScrolledDistance) onClick(*made);
    });
    parent->addChild(made);
    return made;
}

Label* label(Node* parent, const std::string& text, int fontSize, const Box& box, TextHAlignment alignment) {
    Label* made = WidgetBuilder<Label>::createWithTTF(text, FONT_DEFAULT, fontSize)
                      .setBounds(box.anchor, box.position, box.size)
                      .setTextAlignment(alignment, TextVAlignment::CENTER)
                      .addToParent(parent);
    return made;
}

TextField* textField(Node* parent, const std::string& placeholder, const std::string& text, int fontSize,
                     const Box& box) {
    LayerColor* frame = LayerColor::create({250, 245, 235, 255}, box.size.width, box.size.height);
    // The layer is placed by its lower left corner, so the box's anchor is worked out by hand:
    // anchor (0.5, 0.5), position (100, 50) and size 60 x 20 give (70, 40).
    frame->setPosition(box.position - Vec2(box.anchor.x * box.size.width, box.anchor.y * box.size.height));
    parent->addChild(frame);
    TextField* field = WidgetBuilder<TextField>::createWithTTF(placeholder, FONT_DEFAULT, fontSize)
                           .setBounds(box.anchor, box.position, box.size)
                           .addToParent(parent);
    field->setTextColor({40, 30, 20, 255});
    field->setString(text);
    return field;
}

LayerColor* background(Node* parent, const Color4B& color) {
    const Size size = parent->getContentSize();
    LayerColor* layer = LayerColor::create(color, size.width, size.height);
    // Order -1 puts the colour behind children added with the default order, even those added
    // earlier.
    parent->addChild(layer, -1);
    return layer;
}

ScrollView* list(Node* parent, const Box& box) {
    ScrollView* view = WidgetBuilder<ScrollView>::create().setBounds(box.anchor, box.position, box.size).addToParent(parent);
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->setClippingEnabled(true);
    view->setBounceEnabled(true);
    return view;
}

void setListHeight(ScrollView* list, float contentHeight) {
    const Size view = list->getContentSize();
    // Never smaller than the view: with a view 300 high, rows of 120 give 300 and rows of 450 give
    // 450. Callers that count down from the top must therefore read the inner height back.
    list->setInnerContainerSize({view.width, std::max(view.height, contentHeight)});
    list->jumpToTop();
}

}  // namespace editorui
