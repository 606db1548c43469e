/*
 * Makes the Application constructed last reachable through instance() and turns the launch result
 * into an exit code, 0 for success.
 */
#include "engine/Application.h"

namespace eng {

namespace {
Application* gApplication = nullptr;
}

Application::Application() {
    gApplication = this;
}

Application::~Application() {
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::instance() {
    return gApplication;
}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

} // namespace eng
