#pragma once
// Actions: timed changes of a node's properties, delays, call-backs and their combinations.
//
// Timing contract: `step(dt)` advances an action and returns the part of dt it did not need
// (non-zero only when it finishes). Sequences hand that overshoot to their next step, so a chain
// of 0.3 s delays fires at 0.3, 0.6, 0.9 s however the frames fall.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the unused remainder once done.
    virtual double step(double dt) = 0;
    virtual bool isDone() const { return done_; }
    virtual void stop() { target_ = nullptr; }
    // Marks the action as stopped from outside (its target cleaned up, stopped by tag, ...);
    // composites forward it so a sequence never runs a step after a call-back stopped it.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;
    bool cancelled_ = false;

private:
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }

protected:
    double duration_ = 0;
};

// Actions that last a time: update(t) receives the progress 0..1.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double getElapsed() const { return elapsed_; }

    // Applies the progress 0..1 to the target (public so easing wrappers can drive it).
    virtual void update(float progress) = 0;

protected:
    void initWithDuration(double duration);

private:
    double elapsed_ = 0;
};

// [SECTION] Property actions
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;
    Vec2 start_, end_;
};

class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;

private:
    Vec2 delta_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;
    Vec2 start_, end_;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    Vec2 factor_;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;
    float start_ = 0, end_ = 0;
};

class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;

private:
    float delta_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;
    std::uint8_t start_ = 0, end_ = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;
    Color3B start_, end_;
};

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Cubic Bezier from the node's position through two control points to an end point (absolute).
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;
    BezierConfig config_;
    Vec2 start_;
};

// Visibility toggled `times` times over the duration; the original visibility comes back.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    void update(float t) override;
    int times_ = 1;
    bool originalVisible_ = true;
};

// Drives a ProgressBar's percentage (0..100).
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

protected:
    void update(float t) override;
    float from_ = 0, to_ = 0;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float toPercentage);
    void startWithTarget(Node* target) override;
};

// [SECTION] Timing and call-backs
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

protected:
    void update(float) override {}
};

class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> function);
    double step(double dt) override;

private:
    std::function<void()> function_;
};

// [SECTION] Composites
class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    void cancel() override;

private:
    std::vector<FiniteTimeAction*> actions_;
    size_t current_ = 0;
};

class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    void cancel() override;

private:
    std::vector<FiniteTimeAction*> actions_;
};

class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    void cancel() override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned completed_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    void cancel() override;

private:
    FiniteTimeAction* inner_ = nullptr;
};

// Progress curve applied to an interval action.
class EaseAction : public ActionInterval {
public:
    enum class Curve { SINE_IN, SINE_OUT, SINE_IN_OUT, QUAD_IN, QUAD_OUT, BACK_OUT };
    static EaseAction* create(ActionInterval* inner, Curve curve);
    ~EaseAction() override;
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    void update(float t) override;

private:
    ActionInterval* inner_ = nullptr;
    Curve curve_ = Curve::SINE_OUT;
};

}  // namespace engine
