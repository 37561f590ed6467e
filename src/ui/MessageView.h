#pragma once
// A message of the host (a failed sign-in, for one) as a dialog of the game: a title, the text
// and OK, in the middle of the game's screen over whatever scene runs, in place of a window of
// the operating system that may sit half outside the game's. OK and the back key close it.
#include <string>

#include "engine/Node.h"
#include "widgets/PopupView.h"

class MessageView : public PopupView {
public:
    static MessageView* create();

    // Builds the dialog (0.84 x 0.58 of the design width, as the warnings), adds it on top of
    // `parent` in the middle of the screen and pops it in.
    static MessageView* showOn(engine::Node* parent, const std::string& title, const std::string& text);
    // The same on the running scene; nothing (but a log line) when no scene runs yet.
    static MessageView* showOnRunningScene(const std::string& title, const std::string& text);

    void initOptions(const std::string& title, const std::string& text);
};
