/*
 * Changes node properties over time and combines such changes into sequences, groups, repeats and
 * eased versions. startWithTarget() resets an action and records the node's starting values;
 * step() then takes the frame's time, and timed actions turn it into a fraction from 0 to 1 for
 * update(). step() returns the time it did not use, which composites pass on so that no time is
 * lost between one child and the next. The create() functions return autoreleased objects, and
 * composites retain their children until they are destroyed. Cancelling marks an action and its
 * children, so that a call-back can end the composite it is running in.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/ProgressBar.h"

namespace engine {
namespace {
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rounds to the nearest value instead of cutting off: halfway from 0 to 255 is 127.5, which gives
// 128.
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(lerp(a, b, t)));
}

void retainAll(const std::vector<FiniteTimeAction*>& actions) {
    for (auto* a : actions) a->retain();
}
void releaseAll(const std::vector<FiniteTimeAction*>& actions) {
    for (auto* a : actions) a->release();
}
}  // namespace

// Clearing both flags lets one action object run again, which Repeat and RepeatForever rely on for
// their bodies.
void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
    cancelled_ = false;
}

// [SECTION] ActionInterval

void ActionInterval::initWithDuration(double duration) { duration_ = std::max(0.0, duration); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

// Returns the time left over once the action ends, and 0 while it still runs. With a duration of
// 1.0, 0.9 elapsed and dt 0.25, update() gets 1 and 0.15 is returned.
double ActionInterval::step(double dt) {
    elapsed_ += dt;
    // The test for a zero duration also keeps the division below from dividing by zero; such an
    // action ends on its first step and gives back all of dt.
    if (duration_ <= 0 || elapsed_ >= duration_) {
        // The last update gets exactly 1, however far the frame overshot, so the end value is
        // reached.
        update(1.0f);
        done_ = true;
        const double leftover = duration_ <= 0 ? dt : elapsed_ - duration_;
        elapsed_ = duration_;
        return leftover;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

// [SECTION] Property actions

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
// The start is read here and not in create(), so a move that comes later in a sequence begins
// where the earlier ones left the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
// The base call must come first because it fills start_. From (10, 20) a delta of (5, 0) ends at
// (15, 20), and since end_ is worked out at each start, repeated moves add up.
void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    end_ = start_ + delta_;
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->end_ = {scaleX, scaleY};
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->factor_ = {factorX, factorY};
    return autoreleased(a);
}
// The factor applies to the scale found at the start: a node at 2 with factor 1.5 ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    end_ = {start_.x * factor_.x, start_.y * factor_.y};
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = deltaDegrees;
    return autoreleased(a);
}
// Turns the relative angle into an absolute end for RotateTo::update(), once the base has read the
// current rotation.
void RotateBy::startWithTarget(Node* target) {
    RotateTo::startWithTarget(target);
    end_ = start_ + delta_;
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->end_ = opacity;
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->end_ = 255;
    return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->end_ = 0;
    return autoreleased(a);
}

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->end_ = {r, g, b};
    return autoreleased(a);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_) {
        target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
    }
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    a->config_ = config;
    return autoreleased(a);
}
void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierTo::update(float t) {
    if (!target_) return;
    const float u = 1 - t;
    // These are the cubic Bezier weights, which add up to 1. At t = 0.5 they are 0.125, 0.375,
    // 0.375 and 0.125. The control points and the end are used as absolute positions, not as
    // offsets from the start.
    const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    const Vec2 p = start_ * w0 + config_.controlPoint1 * w1 + config_.controlPoint2 * w2 + config_.endPosition * w3;
    target_->setPosition(p);
}

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink();
    a->initWithDuration(duration);
    // At least one blink, since update() divides by this count.
    a->times_ = std::max(1, times);
    return autoreleased(a);
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
// Each blink takes an equal slice of the time, its first half with visibility flipped and its
// second half as it was. With two blinks a slice is 0.5, so the node is flipped up to 0.25, normal
// up to 0.5, and then the same again.
void Blink::update(float t) {
    if (!target_) return;
    // At exactly 1 the remainder would be about 0 and land in the flipped half, so the end is
    // handled on its own.
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    const float slice = 1.0f / static_cast<float>(times_);
    const float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2 ? originalVisible_ : !originalVisible_);
}
// Stopping in the middle of a flipped half would otherwise leave the node in the wrong state.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->from_ = fromPercentage;
    a->to_ = toPercentage;
    return autoreleased(a);
}
void ProgressFromTo::update(float t) {
    // On a target that is not a ProgressBar the cast gives null and the action merely lets its
    // time pass.
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(lerp(from_, to_, t));
}

ProgressTo* ProgressTo::create(float duration, float toPercentage) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->to_ = toPercentage;
    return autoreleased(a);
}
// Replaces from_ with the bar's percentage at the moment of starting.
void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (auto* bar = dynamic_cast<ProgressBar*>(target)) from_ = bar->getPercentage();
}

// [SECTION] Timing and call-backs

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->function_ = std::move(function);
    return autoreleased(a);
}
// Takes no time, so all of dt goes on to whatever follows. The action already counts as done while
// the function runs, and a cancelled one does not call it.
double CallFunc::step(double dt) {
    done_ = true;
    if (function_ && !cancelled_) function_();
    return dt;
}

// [SECTION] Composites

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
// Null entries are skipped. The children are retained because their own create() only autoreleased
// them, and the total duration is the sum of theirs.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    for (auto* action : actions) {
        if (action) a->actions_.push_back(action);
    }
    retainAll(a->actions_);
    for (auto* action : a->actions_) a->duration_ += action->getDuration();
    return autoreleased(a);
}
Sequence::~Sequence() { releaseAll(actions_); }

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    // Only the first child starts now. Each later one starts when its turn comes, so it reads the
    // values its predecessor left behind.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

// Runs as many children as the time allows. With a 0.1 delay before a move and dt 0.25, the delay
// returns 0.15 and the move advances by that in the same call. An empty sequence is done at once
// and returns all of dt.
double Sequence::step(double dt) {
    // Instant steps run even with no time left, so a call-back right after a delay fires in the
    // same frame as the delay ends.
    while (current_ < actions_.size()) {
        if (cancelled_) return 0;
        FiniteTimeAction* action = actions_[current_];
        const double leftover = action->step(dt);
        // The child may have run a call-back that cancelled this sequence; in that case no further
        // child is stopped or started.
        if (cancelled_) return 0;
        if (!action->isDone()) return 0;
        action->stop();
        dt = leftover;
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    done_ = true;
    return dt;
}

// Only the current child needs stopping: earlier ones were stopped by step(), and later ones have
// not started.
void Sequence::stop() {
    if (current_ < actions_.size()) actions_[current_]->stop();
    Action::stop();
}

void Sequence::cancel() {
    Action::cancel();
    // Children are cancelled too, so a nested composite in the middle of its own loop also sees it
    // and leaves.
    for (auto* action : actions_) action->cancel();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* a = new Spawn();
    for (auto* action : actions) {
        if (action) a->actions_.push_back(action);
    }
    retainAll(a->actions_);
    // The children run side by side, so the longest one sets the duration.
    for (auto* action : a->actions_) a->duration_ = std::max(a->duration_, action->getDuration());
    return autoreleased(a);
}
Spawn::~Spawn() { releaseAll(actions_); }

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto* action : actions_) action->startWithTarget(target);
}

// Steps every unfinished child with the same dt. When all are done, the smallest leftover counts,
// as it belongs to the child that ended last: children of 0.2 and 0.5 with dt 1.0 leave 0.8 and
// 0.5, so 0.5 is returned.
double Spawn::step(double dt) {
    double leftover = dt;
    bool allDone = true;
    for (auto* action : actions_) {
        if (cancelled_) return 0;
        // A child that ended in an earlier frame has already been stopped and must not run again.
        if (action->isDone()) continue;
        const double left = action->step(dt);
        if (action->isDone()) {
            action->stop();
            leftover = std::min(leftover, left);
        } else {
            allDone = false;
        }
    }
    if (!allDone || cancelled_) return 0;
    done_ = true;
    return leftover;
}

void Spawn::stop() {
    for (auto* action : actions_) {
        if (!action->isDone()) action->stop();
    }
    Action::stop();
}

void Spawn::cancel() {
    Action::cancel();
    for (auto* action : actions_) action->cancel();
}

// The action must not be null, as it is used right away. A count of 0 is raised to 1.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* a = new Repeat();
    a->inner_ = action;
    action->retain();
    a->times_ = std::max(1u, times);
    a->duration_ = action->getDuration() * a->times_;
    return autoreleased(a);
}
Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

// Carries leftover time from one round into the next. With a body of 0.3, three rounds and dt 0.7,
// two rounds finish and the third begins with 0.1.
double Repeat::step(double dt) {
    while (!cancelled_) {
        const double leftover = inner_->step(dt);
        // Cancelling is checked before the restart, because startWithTarget() would clear the
        // body's cancelled flag.
        if (cancelled_ || !inner_->isDone()) return 0;
        inner_->stop();
        if (++completed_ >= times_) {
            done_ = true;
            return leftover;
        }
        inner_->startWithTarget(target_);
        // A zero-length body would spin here forever within one frame.
        if (inner_->getDuration() <= 0 && leftover >= dt && dt > 0) dt = 0;
        else dt = leftover;
    }
    return 0;
}

void Repeat::stop() {
    inner_->stop();
    Action::stop();
}

void Repeat::cancel() {
    Action::cancel();
    inner_->cancel();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* a = new RepeatForever();
    a->inner_ = action;
    action->retain();
    return autoreleased(a);
}
RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Never sets done_, so it goes on until it is stopped or cancelled. A short body may run several
// times in one frame, but at most 1000 times.
double RepeatForever::step(double dt) {
    // A body of zero length runs once per frame instead of looping without end.
    int rounds = inner_->getDuration() <= 0 ? 1 : 1000;
    while (rounds-- > 0 && !cancelled_) {
        const double leftover = inner_->step(dt);
        if (cancelled_ || !inner_->isDone()) return 0;
        inner_->stop();
        inner_->startWithTarget(target_);
        dt = leftover;
        // The body has already been restarted here, so the next frame simply goes on with it.
        if (dt <= 0) break;
    }
    return 0;
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::cancel() {
    Action::cancel();
    inner_->cancel();
}

// Takes over the inner action's duration and keeps the time itself. The inner action gets update()
// calls with the bent fraction; its own step() is not used.
EaseAction* EaseAction::create(ActionInterval* inner, Curve curve) {
    auto* a = new EaseAction();
    a->initWithDuration(inner->getDuration());
    a->inner_ = inner;
    inner->retain();
    a->curve_ = curve;
    return autoreleased(a);
}
EaseAction::~EaseAction() { inner_->release(); }

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Bends the even progress t into the curve's progress. At t = 0.5, QUAD_IN gives 0.25 and QUAD_OUT
// 0.75.
void EaseAction::update(float t) {
    constexpr float kPi = 3.14159265f;
    float eased = t;
    switch (curve_) {
        case Curve::SINE_IN: eased = 1 - std::cos(t * kPi / 2); break;
        case Curve::SINE_OUT: eased = std::sin(t * kPi / 2); break;
        case Curve::SINE_IN_OUT: eased = -0.5f * (std::cos(kPi * t) - 1); break;
        case Curve::QUAD_IN: eased = t * t; break;
        case Curve::QUAD_OUT: eased = t * (2 - t); break;
        case Curve::BACK_OUT: {
            // This curve runs past the goal and comes back: at t = 0.5 it is already at about
            // 1.088, and it settles at 1.
            const float s = 1.70158f, u = t - 1;
            eased = u * u * ((s + 1) * u + s) + 1;
            break;
        }
    }
    // Passes an exact 1 at the end, as rounding in the sine and cosine could miss it slightly.
    inner_->update(t >= 1.0f ? 1.0f : eased);
}

}  // namespace engine
