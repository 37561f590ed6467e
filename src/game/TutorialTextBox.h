#pragma once
// The tutorial's wooden speech box; its text folds away and back when it changes. It takes the
// touches that land on it, so nothing drawn below it (a button, the board) answers them.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

class TutorialTextBox : public engine::Sprite {
public:
    static TutorialTextBox* create();
    // Shows the "wood_asset.png" frame stretched to the size the builder gave, and the label laid
    // out in that size, unstretched.
    void initOptions();
    // Folds the box flat over 0.3 s, changes the text, unfolds it over 0.3 s.
    void changeText(const std::string& text);

    engine::Label* textLabel = nullptr;

private:
    TutorialTextBox() = default;
    std::shared_ptr<engine::EventListenerTouchOneByOne> touchListener_;
};
