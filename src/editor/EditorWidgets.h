#pragma once
// The editor's few kinds of widget, made the one way every editor screen makes them: engine
// buttons through the widget builder (one frame for every state, the title at its own point size
// whatever the button's size), labels and text fields in FONT_DEFAULT, and flat colour layers.
// Positions and sizes are the caller's, in the parent's coordinates.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/ScrollView.h"
#include "engine/TextField.h"
#include "engine/Types.h"

namespace editorui {

// What a click does, given the button (handlers serving several tell them apart by tag). A
// call-back that captures the view that made the button is safe: the button dies with the view.
using ButtonCallback = std::function<void(engine::Button& button)>;

struct Box {
    engine::Vec2 anchor;
    engine::Vec2 position;
    engine::Size size;
};

// The colour of the editor's own texts of trouble: faults, refusals, maps to renumber.
engine::Color4B faultColor();

// A button showing `frame` (no picture when empty) with a centred title; fires when a touch that
// began on it ends on it.
engine::Button* button(engine::Node* parent, const std::string& frame, const std::string& title, int fontSize,
                       const Box& box, int tag, ButtonCallback onClick);
// The same for a button inside a scroll view's list (a child of `parent`, which is in the list or
// the list itself): a touch that scrolled the list does not fire it.
engine::Button* listButton(engine::ScrollView* list, engine::Node* parent, const std::string& frame,
                           const std::string& title, int fontSize, const Box& box, int tag, ButtonCallback onClick);
// A label wrapping at the box's width.
engine::Label* label(engine::Node* parent, const std::string& text, int fontSize, const Box& box,
                     engine::TextHAlignment alignment = engine::TextHAlignment::CENTER);
// A one-line text field on a light box, showing `text` (the placeholder while it is empty).
engine::TextField* textField(engine::Node* parent, const std::string& placeholder, const std::string& text,
                             int fontSize, const Box& box);
// A colour layer covering the node.
engine::LayerColor* background(engine::Node* parent, const engine::Color4B& color);
// A vertical list that scrolls, clipped to its box, bouncing at the ends.
engine::ScrollView* list(engine::Node* parent, const Box& box);
// Sets the list's inner height to the larger of the view's and `contentHeight`, showing its top.
void setListHeight(engine::ScrollView* list, float contentHeight);

}  // namespace editorui
