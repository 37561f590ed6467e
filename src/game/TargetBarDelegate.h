#pragma once
// What a mission bar tells the game scene.
class TargetBarDelegate {
public:
    virtual ~TargetBarDelegate() = default;
    // Called once, when the bar's mission is complete.
    virtual void targetFinished() = 0;
};
