#pragma once
// Scenes are the roots of the tree; layers are full-screen groups. Both take the director's
// window size and keep their anchor at the bottom left.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();

protected:
    Scene();
};

class Layer : public Node {
public:
    static Layer* create();

protected:
    Layer();
};

// Two-scene change animations. The incoming scene starts running at once; the outgoing one is
// cleaned up when the transition ends. No input reaches either while it runs.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    Scene* getInScene() const { return inScene_; }
    void onEnter() override;
    void onExit() override;
    void visit(RenderQueue& queue, const AffineTransform& parentTransform, bool parentDirty) override;
    void update(float dt) override;
    float getDuration() const { return duration_; }
    // A pushed transition leaves the outgoing scene on the stack instead of ending it.
    void setOutgoingKept(bool kept) { outgoingKept_ = kept; }

protected:
    bool initWithDuration(float duration, Scene* incoming);
    // Transforms of the two scenes at progress t (0..1).
    virtual void layout(float t, AffineTransform& outTransform, bool& outVisible, AffineTransform& inTransform,
                        bool& inVisible) const = 0;

    float duration_ = 0;
    double elapsed_ = 0;
    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    bool finished_ = false;
    bool outgoingKept_ = false;
};

// Flips horizontally: the outgoing scene turns away over the first half, the incoming one turns
// in over the second.
class TransitionFlipX : public TransitionScene {
public:
    static TransitionFlipX* create(float duration, Scene* incoming);

protected:
    void layout(float t, AffineTransform& outTransform, bool& outVisible, AffineTransform& inTransform,
                bool& inVisible) const override;
};

// The incoming scene slides in from the right over the outgoing one.
class TransitionMoveInR : public TransitionScene {
public:
    static TransitionMoveInR* create(float duration, Scene* incoming);

protected:
    void layout(float t, AffineTransform& outTransform, bool& outVisible, AffineTransform& inTransform,
                bool& inVisible) const override;
};

}  // namespace engine
