/*
 * Keeps the list of running actions with their target nodes and steps them once per update.
 * Removing an action cancels it and clears the entry's target, which marks the entry as dead. Dead
 * entries are erased and their actions released in compact(), which waits until a running update
 * has finished. Call-backs can therefore add or remove actions during an update without disturbing
 * the loop.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

// The action starts at once, so its starting values are those of the node at this moment and not
// of the next update. The reference taken here is given back in compact().
void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->retain();
    action->startWithTarget(target);
    entries_.push_back({action, target});
}

void ActionManager::removeAction(Action* action) {
    for (auto& entry : entries_) {
        if (entry.action == action) {
            entry.action->cancel();
            entry.target = nullptr;
            hasRemoved_ = true;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& entry : entries_) {
        if (entry.target == target) {
            entry.action->cancel();
            entry.target = nullptr;
            hasRemoved_ = true;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& entry : entries_) {
        if (entry.target == target && entry.action->getTag() == tag) {
            entry.action->cancel();
            entry.target = nullptr;
            hasRemoved_ = true;
            // Stops at the first match, in the order of adding; removeAllActionsByTag() takes them
            // all.
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (auto& entry : entries_) {
        if (entry.target == target && entry.action->getTag() == tag) {
            entry.action->cancel();
            entry.target = nullptr;
            hasRemoved_ = true;
        }
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& entry : entries_) {
        // A removed entry has a null target, so it no longer matches a real node even before it is
        // erased.
        if (entry.target == target && entry.action->getTag() == tag) return entry.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [target](const Entry& e) { return e.target == target; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return e.target != nullptr; }));
}

void ActionManager::removeAll() {
    for (auto& entry : entries_) {
        entry.action->cancel();
        entry.target = nullptr;
    }
    hasRemoved_ = true;
    if (!updating_) compact();
}

void ActionManager::update(double dt) {
    updating_ = true;
    // The count is fixed up front, so actions added by call-backs during this loop get their first
    // step in the next update.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Index access: call-backs may append entries and reallocate the vector.
        Node* target = entries_[i].target;
        // Actions of a node that is not running keep their place and their progress, and go on
        // once it runs again.
        if (!target || !target->isRunning()) continue;
        Action* action = entries_[i].action;
        action->step(dt);
        // The step may have removed this very action, so the target is read again. The pointer is
        // still valid, because releases wait for compact().
        if (entries_[i].target && action->isDone()) {
            action->stop();
            entries_[i].target = nullptr;
            hasRemoved_ = true;
        }
    }
    updating_ = false;
    compact();
}

// Erases the dead entries and keeps the order of the others.
void ActionManager::compact() {
    if (!hasRemoved_) return;
    // Cleared before anything is released, so a removal triggered by a release can set it again
    // and do its own clean-up.
    hasRemoved_ = false;
    // Release after erasing: a released action may hold the last reference to a node whose
    // destruction calls back into this manager.
    std::vector<Action*> released;
    auto keep = std::remove_if(entries_.begin(), entries_.end(), [&released](const Entry& e) {
        if (e.target) return false;
        released.push_back(e.action);
        return true;
    });
    entries_.erase(keep, entries_.end());
    for (Action* action : released) action->release();
}

}  // namespace engine
