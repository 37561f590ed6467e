#pragma once
// The question the game scene asks before it leaves a level being played: the life the level
// took is not given back. LEAVE calls the scene's call-back; STAY, the close button and the back
// key close the question, and the level goes on where it stood (it is paused under any dialog).
#include <functional>

#include "engine/Node.h"
#include "widgets/PopupView.h"

class LeaveLevelView : public PopupView {
public:
    static LeaveLevelView* create();

    // Builds the question (the warnings' size), adds it to `parent` in the middle of the screen
    // and pops it in.
    static LeaveLevelView* showOn(engine::Node* parent, std::function<void()> leave);

    void initOptions(std::function<void()> leave);

    KeloButton* leaveButton = nullptr;
    KeloButton* stayButton = nullptr;
};
