/*
 * Runs per-frame updates in priority order and then the timers that are due, skipping entries
 * whose node is not running. Callbacks may add or remove entries during the run, so removal then
 * only marks them dead and sets hasDead_, and compact erases them once the loops are done. Each
 * loop fixes its count before it starts, so entries appended during it wait for the next update.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

// An entry without a node can always run. A timer whose node is not running gathers no elapsed
// time, so it resumes where it stopped.
bool Scheduler::canRun(const Node* node) { return node == nullptr || node->isRunning(); }

// Owner and key together identify a timer. The repeat value counts firings after the first, so 2
// gives three in all, and a negative value never runs out.
void Scheduler::schedule(Callback callback, const void* owner, Node* node, float interval, int repeat, float delay,
                         const std::string& key) {
    for (auto& timer : timers_) {
        if (timer.alive && timer.owner == owner && timer.key == key) {
            // Rescheduling an existing key changes its timing instead of adding a second timer.
            timer.callback = std::move(callback);
            timer.interval = std::max(0.0f, interval);
            timer.delay = std::max(0.0f, delay);
            timer.elapsed = 0;
            timer.remaining = repeat;
            return;
        }
    }
    timers_.push_back({std::move(callback), owner, node, key, std::max(0.0f, interval), std::max(0.0f, delay), 0.0,
                       repeat, true});
}

void Scheduler::unschedule(const void* owner, const std::string& key) {
    for (auto& timer : timers_) {
        if (timer.alive && timer.owner == owner && timer.key == key) {
            timer.alive = false;
            hasDead_ = true;
        }
    }
    // Erasing during an update would shift entries under its index loops, so the dead ones stay
    // until the loops end.
    if (!updating_) compact();
}

// Drops the owner's per-frame update along with its timers.
void Scheduler::unscheduleAllForOwner(const void* owner) {
    for (auto& timer : timers_) {
        if (timer.owner == owner && timer.alive) {
            timer.alive = false;
            hasDead_ = true;
        }
    }
    unscheduleUpdate(owner);
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const void* owner, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.alive && t.owner == owner && t.key == key; });
}

// An owner has one live update at most, so an earlier one is removed first. Among equal priorities
// the entry goes last, which keeps them in the order they were scheduled.
void Scheduler::scheduleUpdate(Callback callback, const void* owner, Node* node, int priority, bool passive) {
    unscheduleUpdate(owner);
    Update entry{std::move(callback), owner, node, priority, true, passive};
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const Update& u) { return p < u.priority; });
    if (updating_) {
        // Inserting would shift entries under the running loop; append and sort afterwards.
        updates_.push_back(std::move(entry));
    } else {
        updates_.insert(at, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(const void* owner) {
    for (auto& update : updates_) {
        if (update.alive && update.owner == owner) {
            update.alive = false;
            hasDead_ = true;
        }
    }
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_) timer.alive = false;
    for (auto& update : updates_) update.alive = false;
    hasDead_ = true;
    if (!updating_) compact();
}

// Passive updates do not count as work here; hasPassiveUpdates reports them separately.
bool Scheduler::hasWork() const {
    return std::any_of(timers_.begin(), timers_.end(), [](const Timer& t) { return t.alive && canRun(t.node); }) ||
           hasUpdates();
}

bool Scheduler::hasUpdates() const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [](const Update& u) { return u.alive && !u.passive && canRun(u.node); });
}

bool Scheduler::hasPassiveUpdates() const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [](const Update& u) { return u.alive && u.passive && canRun(u.node); });
}

double Scheduler::timeToNextTimer() const {
    double best = -1;
    for (const auto& timer : timers_) {
        if (!timer.alive || !canRun(timer.node)) continue;
        const double due = (timer.delay > 0 ? timer.delay : timer.interval) - timer.elapsed;
        if (best < 0 || due < best) best = std::max(0.0, due);
    }
    return best;
}

void Scheduler::update(float dt) {
    updating_ = true;
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (!updates_[i].alive || !canRun(updates_[i].node)) continue;
        // Copy: the call-back may unschedule itself, which must not destroy it mid-call.
        Callback callback = updates_[i].callback;
        callback(dt);
    }

    // Counted after the per-frame updates, so a timer added by one of them is already served in
    // this call.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (!timers_[i].alive || !canRun(timers_[i].node)) continue;
        timers_[i].elapsed += dt;
        // Each firing may reschedule or remove timers (and reallocate the vector): re-read by
        // index after every call.
        for (int guard = 0; guard < 10000 && i < timers_.size() && timers_[i].alive; ++guard) {
            Timer& timer = timers_[i];
            // A delay replaces the interval for the first firing only; it is set to zero below.
            const double due = timer.delay > 0 ? timer.delay : timer.interval;
            if (timer.elapsed < due) break;
            // Keeping the remainder prevents drift and lets a long frame catch up: with interval
            // 0.1 and 0.25 elapsed the timer fires twice and 0.05 is left.
            timer.elapsed -= due;
            timer.delay = 0;
            // The callback gets the time it waited for, not the frame time, unless it fires every
            // frame.
            const double firedWith = due > 0 ? due : dt;
            if (timer.remaining == 0) {
                // Marked dead before its last call, so a callback that schedules the same key
                // again gets a new timer.
                timer.alive = false;
                hasDead_ = true;
            } else if (timer.remaining > 0) {
                --timer.remaining;
            }
            // The call may reallocate timers_, so the callback is copied and the timer reference
            // must not be used afterwards.
            Callback callback = timer.callback;
            callback(static_cast<float>(firedWith));
            if (due <= 0) break;  // every-frame timers fire once per frame
        }
    }
    updating_ = false;
    // During the loops updates_ can only grow, so a different size means entries were appended out
    // of order. The stable sort keeps equal priorities in scheduling order.
    if (updates_.size() != updateCount) {
        std::stable_sort(updates_.begin(), updates_.end(),
                         [](const Update& a, const Update& b) { return a.priority < b.priority; });
    }
    compact();
}

void Scheduler::compact() {
    if (!hasDead_) return;
    hasDead_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.alive; }), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return !u.alive; }),
                   updates_.end());
}

}  // namespace engine
