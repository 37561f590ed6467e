#pragma once
// Runs the actions of all nodes. Actions of a node that is not running are paused.
#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void removeAll();

    // Advances every action that existed before this call by dt. Actions added during the call
    // start on the next one, so an action started at time t ends at t + duration.
    void update(double dt);

private:
    struct Entry {
        Action* action;
        Node* target;
    };
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
    bool hasRemoved_ = false;
};

}  // namespace engine
