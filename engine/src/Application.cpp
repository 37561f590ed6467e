/*
 * Tracks the most recently constructed Application; destroying that one leaves getInstance() null,
 * even if an older one still lives.
 */
#include "engine/Application.h"

namespace engine {
namespace {
Application*& current() {
    static Application* instance = nullptr;
    return instance;
}
}  // namespace

Application::Application() { current() = this; }

Application::~Application() {
    if (current() == this) current() = nullptr;
}

Application* Application::getInstance() { return current(); }

}  // namespace engine
