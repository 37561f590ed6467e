/*
 * Delivers touch, key and text input to listeners attached to nodes of the running scene, top-most
 * node first. A touch is offered to listeners when it begins; those that accept it are kept in
 * claimed_ and receive its moves and its end, without a new search. Handlers may remove listeners
 * or nodes at any point, so dispatch works on copies of the lists and checks registered_ before
 * each call. The observer sees the input before the listeners do.
 */
#include "engine/Event.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {
// Numbers every node of the running scene in draw order.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, unsigned>& order, unsigned& next) {
    // Sorting first is required: the loops below rely on children with negative order standing in
    // front. A node with children at -1 and 1 is numbered between them: 0, 1, 2.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}
}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node) {
    // A listener belongs to one node at a time; it must be removed before it can be attached to
    // another.
    if (!listener || !node || listener->registered_) return;
    listener->owner_ = node;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeEventListener(const std::shared_ptr<EventListener>& listener) {
    removeEventListener(listener.get());
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto at = std::find_if(listeners_.begin(), listeners_.end(), [listener](const auto& l) { return l.get() == listener; });
    if (at == listeners_.end()) return;
    (*at)->registered_ = false;
    (*at)->owner_ = nullptr;
    listeners_.erase(at);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    // Clearing the flag, and not just erasing, matters because a running dispatch may hold its own
    // pointer to the listener and checks registered_ before calling it.
    for (auto& listener : listeners_) {
        if (listener->owner_ == node) {
            listener->registered_ = false;
            listener->owner_ = nullptr;
        }
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->registered_; }),
                     listeners_.end());
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& listener : listeners_) {
        listener->registered_ = false;
        listener->owner_ = nullptr;
    }
    listeners_.clear();
    claimed_.clear();
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

template <typename T>
std::vector<std::shared_ptr<T>> EventDispatcher::orderedListeners() const {
    std::vector<std::shared_ptr<T>> result;
    Scene* scene = Director::getInstance()->getRunningScene();
    // Blocked input stops new touches, keys and text, but moves and ends of a touch already
    // claimed go through claimed_ and still arrive.
    if (!scene || inputBlocked_) return result;
    std::unordered_map<const Node*, unsigned> order;
    unsigned next = 0;
    // Draw order is worked out afresh for each dispatch, so changes to the tree or to z orders
    // count at once.
    numberInDrawOrder(scene, order, next);
    std::vector<std::pair<std::pair<unsigned, unsigned>, std::shared_ptr<T>>> ranked;
    for (const auto& listener : listeners_) {
        auto typed = std::dynamic_pointer_cast<T>(listener);
        if (!typed || !typed->isEnabled() || !typed->owner_ || !typed->owner_->isRunning()) continue;
        const auto found = order.find(typed->owner_);
        if (found == order.end()) continue;
        // Top-most node first; among listeners of one node, the latest registered first.
        ranked.push_back({{found->second, typed->order_}, typed});
    }
    // Pairs compare by draw number, then by registration number: (5, 1) comes before (3, 9), and
    // (3, 9) before (3, 2).
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    result.reserve(ranked.size());
    for (auto& entry : ranked) result.push_back(std::move(entry.second));
    return result;
}

bool EventDispatcher::dispatchTouchBegan(Vec2 location, int id) {
    if (observer_) observer_({InputRecord::Kind::TOUCH_BEGAN, location});
    touch_.begin(id, location);
    // A new touch drops the claims of the one before it.
    claimed_.clear();
    Event event;
    for (const auto& listener : orderedListeners<EventListenerTouchOneByOne>()) {
        // An earlier handler may have removed this listener or its node.
        if (!listener->registered_ || !listener->onTouchBegan) continue;
        // Checked again after the call, because the handler may have removed its own listener;
        // such a listener claims nothing.
        if (listener->onTouchBegan(&touch_, &event) && listener->registered_) {
            claimed_.push_back(listener);
            // A listener that does not swallow lets those below it claim the same touch as well.
            if (listener->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    return !claimed_.empty();
}

void EventDispatcher::dispatchTouchMoved(Vec2 location, int id) {
    if (observer_) observer_({InputRecord::Kind::TOUCH_MOVED, location});
    touch_.setTouchInfo(id, location);
    Event event;
    // Copied because a handler can change claimed_, for example through removeAllEventListeners.
    const auto claimed = claimed_;
    for (const auto& listener : claimed) {
        if (listener->registered_ && listener->onTouchMoved) listener->onTouchMoved(&touch_, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchEnded(Vec2 location, int id) {
    if (observer_) observer_({InputRecord::Kind::TOUCH_ENDED, location});
    finishTouch(location, id, false);
}

void EventDispatcher::dispatchTouchCancelled(Vec2 location, int id) {
    if (observer_) observer_({InputRecord::Kind::TOUCH_CANCELLED, location});
    finishTouch(location, id, true);
}

void EventDispatcher::finishTouch(Vec2 location, int id, bool cancelled) {
    touch_.setTouchInfo(id, location);
    Event event;
    // Emptied before the handlers run, so that a touch begun from inside one of them keeps its own
    // claims.
    const auto claimed = std::move(claimed_);
    claimed_.clear();
    for (const auto& listener : claimed) {
        if (!listener->registered_) continue;
        // A cancelled touch goes to onTouchEnded when the listener has no cancel handler, so it
        // still learns that the touch is over.
        auto& handler = cancelled && listener->onTouchCancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (handler) handler(&touch_, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    if (observer_) observer_({InputRecord::Kind::KEY_PRESSED, {}, key});
    Event event;
    for (const auto& listener : orderedListeners<EventListenerKeyboard>()) {
        if (listener->registered_ && listener->onKeyPressed) listener->onKeyPressed(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    if (observer_) observer_({InputRecord::Kind::KEY_RELEASED, {}, key});
    Event event;
    for (const auto& listener : orderedListeners<EventListenerKeyboard>()) {
        if (listener->registered_ && listener->onKeyReleased) listener->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchText(const std::string& utf8) {
    if (observer_) observer_({InputRecord::Kind::TEXT, {}, KeyCode::KEY_NONE, utf8});
    Event event;
    for (const auto& listener : orderedListeners<EventListenerText>()) {
        // Text has no stop check: stopping the event does not keep it from later listeners.
        if (listener->registered_ && listener->onText) listener->onText(utf8);
    }
}

}  // namespace engine
