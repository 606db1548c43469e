// The application object a game derives from: the engine calls its three lifecycle operations.
#pragma once

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* instance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the application: calls applicationDidFinishLaunching once.
    int run();
};

} // namespace eng
