#pragma once
// Per-frame updates (by priority, lower first) and interval timers. Entries owned by a node run
// only while that node is running; entries with no node (services) always run.
//
// Timer contract: a timer due at time t fires in the first frame whose clock reaches t; the
// overshoot is kept, so a 1 s timer stepped in 0.4 s frames fires at 1.2, 2.0, 3.2 ... and
// never drifts. A frame longer than the interval fires the timer once per interval elapsed.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr int kRepeatForever = -1;

    // `owner` identifies the entry (with the key); `node`, when given, pauses it while the node
    // is not running.
    void schedule(Callback callback, const void* owner, Node* node, float interval, int repeat, float delay,
                  const std::string& key);
    void unschedule(const void* owner, const std::string& key);
    void unscheduleAllForOwner(const void* owner);
    bool isScheduled(const void* owner, const std::string& key) const;

    // A passive update runs in every frame there is but never asks for one: for pumps that only
    // pass on answers which may have arrived (a sleeping host still wakes for them, see
    // hasPassiveUpdates()).
    void scheduleUpdate(Callback callback, const void* owner, Node* node, int priority, bool passive = false);
    void unscheduleUpdate(const void* owner);

    void unscheduleAll();
    // True while any update or timer is registered (a host may sleep when there is none).
    bool hasWork() const;
    // True while a per-frame update is registered: such work needs every frame, a timer only
    // the frame in which it is due.
    bool hasUpdates() const;
    // True while a passive update is registered: a sleeping host should wake now and then.
    bool hasPassiveUpdates() const;
    // Seconds until the next timer is due, or a negative value when none is pending.
    double timeToNextTimer() const;

    void update(float dt);

private:
    struct Timer {
        Callback callback;
        const void* owner;
        Node* node;
        std::string key;
        double interval;
        double delay;
        double elapsed;
        int remaining;  // further firings after the next one; kRepeatForever for no end
        bool alive;
    };
    struct Update {
        Callback callback;
        const void* owner;
        Node* node;
        int priority;
        bool alive;
        bool passive;
    };
    static bool canRun(const Node* node);
    void compact();

    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    bool updating_ = false;
    bool hasDead_ = false;
};

}  // namespace engine
