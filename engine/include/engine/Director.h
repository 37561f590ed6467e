#pragma once
// The director: the running scene and the scene stack, the view (frame size and design
// resolution), the frame loop, and the process-wide scheduler, action manager and event
// dispatcher.
//
// One frame (`mainLoop(dt)`), in order: a pending scene change is applied; per-frame updates run
// by priority, then interval timers, then actions advance; nodes removed during the frame are
// destroyed; the renderer draws if anything changed. Input is dispatched between frames, as it
// arrives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Event.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {

class Node;
class Scene;

enum class ResolutionPolicy {
    SHOW_ALL,   // fit inside: the whole design area visible, bars where the aspects differ
    NO_BORDER,  // fill: the screen filled, the excess of the design area cropped
    EXACT_FIT,  // stretched to the screen, aspect not kept
};

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The drawing surface as the director sees it: pixels of the frame and how design points map
// onto them. Until the game sets a design resolution, one design point is one pixel.
class View {
public:
    View(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize), designSize_(frameSize) {}
    const std::string& getName() const { return name_; }
    Size getFrameSize() const { return frameSize_; }
    void setFrameSize(Size size);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The part of the design area that is on screen, and its origin in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The pixel rectangle (origin bottom-left) the design area is drawn into.
    Rect getViewport() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Frame pixel (origin top-left, as windows report) to design point (origin bottom-left).
    Vec2 frameToDesign(Vec2 pixel) const;
    Vec2 designToFrame(Vec2 point) const;

    SurfaceAttributes surfaceAttributes;

private:
    void updateScale();
    std::string name_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    float scaleX_ = 1, scaleY_ = 1;
};

class Director {
public:
    static Director* getInstance();

    // [SECTION] Scenes
    void runWithScene(Scene* scene);
    // Applied at the start of the next frame. The replaced or popped scene is cleaned up and
    // released; a pushed-over scene pauses until it is on top again.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Like replaceScene, but every scene below the running one ends and is released too, so
    // `scene` is then the only one: for a way back to a first screen that must not pile up
    // scenes pushed on the way.
    void replaceSceneStack(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    size_t getSceneStackSize() const { return stack_.size(); }
    // Called by a transition when it has finished.
    void finishTransition(Scene* transition, Scene* incoming);

    // [SECTION] View
    View* getView() const { return view_.get(); }
    void setView(std::unique_ptr<View> view);
    // The design size (zero while there is no view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }
    void setClearColor(Color4B color) { clearColor_ = color; }

    // [SECTION] Frame loop
    void mainLoop(float dt);
    // Sees the length of every frame that runs (one observer; empty to remove it).
    void setFrameObserver(std::function<void(float dt)> observer) { frameObserver_ = std::move(observer); }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    double getTotalTime() const { return totalTime_; }
    std::uint64_t getTotalFrames() const { return frames_; }
    // True when a frame now would change something: an action or per-frame update is running, a
    // timer is due, a scene change is pending, or the tree changed since the last draw. Hosts
    // sleep while this is false, until input arrives or getScheduler()->timeToNextTimer() has
    // passed; the frame after such a sleep gets the whole slept time as its dt.
    bool needsFrame() const;
    // Asks the program to end (the back key on the first screens).
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // [SECTION] Services
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }
    void setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
    Renderer* getRenderer() const { return renderer_.get(); }
    // Builds the draw commands of the running scene into `queue` (renderers and tests use it).
    void buildFrame(RenderQueue& queue);
    FrameInfo getFrameInfo() const;
    // Draws the running scene now, whatever changed.
    void drawScene();

    // Something drawn changed (nodes call this from their setters).
    void markSceneChanged() { sceneChanged_ = true; }

    // Ends every scene, drops every schedule, action, listener and cached frame, and destroys
    // what was removed: a clean engine for the next test or the end of the program.
    void reset();

private:
    Director() = default;
    void applyPendingScene();
    void setRunningScene(Scene* scene, bool enter);

    enum class Pending { NONE, REPLACE, REPLACE_STACK, PUSH, POP };
    void replaceWith(Scene* scene, Pending how);
    Scene* runningScene_ = nullptr;
    std::vector<Scene*> stack_;  // retained; back() is the running scene
    Scene* pendingScene_ = nullptr;
    Pending pending_ = Pending::NONE;

    std::unique_ptr<View> view_;
    float contentScaleFactor_ = 1.0f;
    bool depthTest_ = false;
    Color4B clearColor_{0, 0, 0, 255};

    bool animating_ = true;
    bool ended_ = false;
    bool sceneChanged_ = true;
    double totalTime_ = 0;
    std::uint64_t frames_ = 0;

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    RenderQueue queue_;
    std::function<void(float)> frameObserver_;
};

}  // namespace engine
