#pragma once
// Touch and keyboard events. One touch at a time: a listener that claims a touch on began gets
// its moves and its end; with swallowing, no listener after it sees that touch at all.
//
// Listeners are registered with scene-graph priority on a node: what is drawn on top is asked
// first, and listeners of nodes that are not running (hidden scene, detached node) are skipped.
// A listener is removed with its node's cleanup.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Node;

class Touch {
public:
    int getId() const { return id_; }
    // Location in world (design) coordinates.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, Vec2 location) {
        id_ = id;
        previous_ = location_;
        location_ = location;
    }
    void begin(int id, Vec2 location) {
        id_ = id;
        start_ = previous_ = location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    void reset() { stopped_ = false; }

private:
    bool stopped_ = false;
};

class EventListener {
public:
    virtual ~EventListener() = default;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getOwner() const { return owner_; }

private:
    friend class EventDispatcher;
    Node* owner_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
    unsigned order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static std::shared_ptr<EventListenerTouchOneByOne> create() { return std::make_shared<EventListenerTouchOneByOne>(); }
    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    bool swallowTouches_ = false;
};

// Key codes of the keys the game uses. The back key is 6 on every host.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_BACKSPACE = 7,
    KEY_ENTER = 35,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_DELETE = 23,
};

class EventListenerKeyboard : public EventListener {
public:
    static std::shared_ptr<EventListenerKeyboard> create() { return std::make_shared<EventListenerKeyboard>(); }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// Text typed on a keyboard or an on-screen keyboard, delivered to the focused text field.
class EventListenerText : public EventListener {
public:
    static std::shared_ptr<EventListenerText> create() { return std::make_shared<EventListenerText>(); }
    std::function<void(const std::string& utf8)> onText;
};

// Every input the dispatcher was given, for recording sessions.
struct InputRecord {
    enum class Kind { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, TOUCH_CANCELLED, KEY_PRESSED, KEY_RELEASED, TEXT };
    Kind kind;
    Vec2 point;
    KeyCode key = KeyCode::KEY_NONE;
    std::string text{};
};

class EventDispatcher {
public:
    using InputObserver = std::function<void(const InputRecord& input)>;
    // Sees every input before it is dispatched (one observer; empty to remove it).
    void setInputObserver(InputObserver observer) { observer_ = std::move(observer); }

    void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
    void removeEventListener(const std::shared_ptr<EventListener>& listener);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t listenerCount() const;

    // The host's (or a test's) single touch, in world coordinates. Returns whether a listener
    // claimed the touch on began.
    bool dispatchTouchBegan(Vec2 location, int id = 0);
    void dispatchTouchMoved(Vec2 location, int id = 0);
    void dispatchTouchEnded(Vec2 location, int id = 0);
    void dispatchTouchCancelled(Vec2 location, int id = 0);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    void dispatchText(const std::string& utf8);

    // Set by the director while a transition runs: no input reaches any scene.
    void setInputBlocked(bool blocked) { inputBlocked_ = blocked; }

private:
    struct Registered {
        std::shared_ptr<EventListener> listener;
    };
    // Listeners of running nodes in the order they are asked: top-most first.
    template <typename T>
    std::vector<std::shared_ptr<T>> orderedListeners() const;
    void finishTouch(Vec2 location, int id, bool cancelled);

    std::vector<std::shared_ptr<EventListener>> listeners_;
    std::vector<std::shared_ptr<EventListenerTouchOneByOne>> claimed_;
    Touch touch_;
    bool inputBlocked_ = false;
    unsigned nextOrder_ = 0;
    InputObserver observer_;
};

}  // namespace engine
