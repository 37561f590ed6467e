#pragma once
// The gem counter. It shows the gems the player owns and follows every change of the record.
#include "engine/Label.h"
#include "player/PlayerObserver.h"
#include "widgets/BaseComponent.h"

class GemBar : public BaseComponent, public PlayerObserver {
public:
    static GemBar* create();

    // Watches the player and lays the bar out in its content size: background, gem icon and the
    // counter showing the gem count.
    void initOptions();

    // The player record changed: the counter shows the current gem count.
    void update() override;
    using BaseComponent::update;

    engine::Label* counterLabel = nullptr;
};
