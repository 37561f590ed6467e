#pragma once
// A one-line text input: shows its placeholder while empty, takes typed text while it has the
// focus (a touch on it gives the focus, a touch elsewhere takes it away), and shows a cursor.
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {

class Label;

class TextField : public Node {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setCursorChar(char cursor);
    void setCursorEnabled(bool enabled);
    // 0 = no limit; counted in characters, not bytes.
    void setMaxLength(int length) { maxLength_ = length; }
    void setTextColor(const Color4B& color);
    void setTextHorizontalAlignment(int alignment);  // 0 left, 1 centre, 2 right

    bool hasFocus() const { return focused_; }
    // Whether a text field in the tree under `root` (itself included) has the focus: hosts ask
    // it to tell a deleting Backspace from the back key.
    static bool focusedIn(const Node* root);
    void attachWithIME();
    void detachWithIME();
    void setContentSize(const Size& size) override;

    // Called after every change of the text by the user.
    std::function<void(TextField*)> onTextChanged;

    void onEnter() override;

protected:
    TextField() = default;

private:
    void refresh();
    void insertText(const std::string& utf8);
    void deleteBackward();

    Label* label_ = nullptr;
    std::string text_;
    std::string placeholder_;
    char cursor_ = '|';
    bool cursorEnabled_ = false;
    bool focused_ = false;
    int maxLength_ = 0;
    Color4B textColor_ = Color4B::white();
    std::shared_ptr<EventListenerTouchOneByOne> touchListener_;
    std::shared_ptr<EventListenerText> textListener_;
    std::shared_ptr<EventListenerKeyboard> keyListener_;
};

}  // namespace engine
