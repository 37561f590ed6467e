#pragma once
// The application object a host drives through the program's life. Exactly one exists; it
// registers itself on construction. The host calls, in order: configureSurface (before the
// drawing surface exists), launch (once the surface and the director's view exist), then
// enterBackground / enterForeground as the program leaves and regains the foreground.
#include "engine/Director.h"

namespace engine {

class Application {
public:
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void configureSurface(SurfaceAttributes& attributes) {}
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;

    static Application* getInstance();

protected:
    Application();
};

}  // namespace engine
