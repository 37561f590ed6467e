/*
 * A one-line text input drawn through a child label. Touches set or clear the focus, and text and
 * backspace events change text_ only while the field is focused. Setters and edits that alter what
 * is shown end in refresh, which works out the label's text and colour from the text, placeholder,
 * cursor and focus. The label must exist before refresh runs, so create builds it first.
 */
#include "engine/TextField.h"

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Label.h"

namespace engine {

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize) {
    auto* field = new TextField();
    field->autorelease();
    field->setAnchorPoint({0.5f, 0.5f});
    field->placeholder_ = placeholder;
    field->label_ = Label::createWithTTF("", fontFile, fontSize, Size(), TextHAlignment::CENTER, TextVAlignment::CENTER);
    field->label_->setAnchorPoint({0.5f, 0.5f});
    field->Node::addChild(field->label_, 0);

    field->touchListener_ = EventListenerTouchOneByOne::create();
    // The three callbacks hold a bare pointer to the field, so they must not run once it is gone.
    field->touchListener_->onTouchBegan = [field](Touch* touch, Event*) {
        const Rect box = field->getNodeToWorldTransform().applyToRect(
            Rect(0, 0, field->getContentSize().width, field->getContentSize().height));
        if (box.containsPoint(touch->getLocation())) {
            field->attachWithIME();
        } else {
            field->detachWithIME();
        }
        // False is returned for a hit as well as a miss, so the field does not claim the touch
        // even when it takes the focus.
        return false;
    };
    field->textListener_ = EventListenerText::create();
    field->textListener_->onText = [field](const std::string& text) {
        if (field->focused_) field->insertText(text);
    };
    field->keyListener_ = EventListenerKeyboard::create();
    field->keyListener_->onKeyPressed = [field](KeyCode key, Event*) {
        if (field->focused_ && key == KeyCode::KEY_BACKSPACE) field->deleteBackward();
    };
    field->refresh();
    return field;
}

// The listeners are made in create but registered only here, so a field outside a running scene
// gets no input from them.
void TextField::onEnter() {
    Node::onEnter();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
    dispatcher->addEventListenerWithSceneGraphPriority(textListener_, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener_, this);
}

void TextField::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The label is null until create has made it. Its anchor is its middle, so half the size
    // centres it.
    if (label_) {
        label_->setDimensions(size.width, size.height);
        label_->setPosition(size.width / 2, size.height / 2);
    }
}

void TextField::setString(const std::string& text) {
    text_ = text;
    refresh();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextField::setCursorChar(char cursor) {
    cursor_ = cursor;
    refresh();
}

void TextField::setCursorEnabled(bool enabled) {
    cursorEnabled_ = enabled;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refresh();
}

// 0 is left and 2 is right; any other number centres.
void TextField::setTextHorizontalAlignment(int alignment) {
    label_->setHorizontalAlignment(alignment == 0 ? TextHAlignment::LEFT
                                   : alignment == 2 ? TextHAlignment::RIGHT : TextHAlignment::CENTER);
}

void TextField::attachWithIME() {
    focused_ = true;
    refresh();
}

void TextField::detachWithIME() {
    focused_ = false;
    refresh();
}

// A line break gives up the focus and drops the whole piece, so "ab" followed by a newline inserts
// nothing.
void TextField::insertText(const std::string& utf8) {
    for (const char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n' || c == U'\r') {
            detachWithIME();
            return;
        }
    }
    // The limit counts code points, not bytes, and 0 or less means no limit. Text that does not
    // fit is refused whole: with a limit of 5, adding "ef" to "abcd" changes nothing.
    if (maxLength_ > 0 && static_cast<int>(decodeUtf8(text_ + utf8).size()) > maxLength_) return;
    text_ += utf8;
    refresh();
    if (onTextChanged) onTextChanged(this);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // Steps back over UTF-8 continuation bytes to the lead byte, so one whole code point goes. For
    // "a" followed by the bytes C3 A9, cut moves from 2 to 1 and "a" remains.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    refresh();
    // Called last, so the listener sees the new text and an updated label. setString does not call
    // it.
    if (onTextChanged) onTextChanged(this);
}

void TextField::refresh() {
    const bool showCursor = cursorEnabled_ && focused_;
    const bool empty = text_.empty();
    // The placeholder gives way to the cursor. With the cursor disabled it stays visible in an
    // empty field even when focused.
    std::string shown = empty && !showCursor ? placeholder_ : text_;
    if (showCursor) shown += cursor_;
    label_->setString(shown);
    Color4B color = textColor_;
    // The placeholder is drawn in the text colour at 60 percent of its alpha, so 255 becomes 153.
    if (empty && !showCursor) color.a = static_cast<std::uint8_t>(color.a * 0.6f);
    label_->setTextColor(color);
}

// Searches the root and everything below it, depth first, and stops at the first focused field.
bool TextField::focusedIn(const Node* root) {
    if (!root) return false;
    if (const auto* field = dynamic_cast<const TextField*>(root); field && field->hasFocus()) return true;
    for (const Node* child : root->getChildren()) {
        if (focusedIn(child)) return true;
    }
    return false;
}

}  // namespace engine
