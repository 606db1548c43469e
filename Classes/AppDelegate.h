// The application object: the engine drives it through the app's life. Launching prepares the
// view-scaling settings, picks the language, starts analytics and shows the splash screen; going
// to the background pauses the game and silences the music; coming back undoes both.
#pragma once

#include "engine/Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The one application object, null before the host's first native init.
    static AppDelegate* instance();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The game language the device's language maps to (English when it has none of ours).
    int getCurrentLanguageID() const;

    // Asks the host for a full-screen ad.
    static void ShowFullScreenAd();
};
