#pragma once
// The base of the widgets that watch the player record: they override update() to redraw.
#include "player/Observer.h"

class PlayerObserver : public Observer {
public:
    void update() override {}
};
