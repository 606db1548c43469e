#include "AppDelegate.h"

#include "GameState.h"
#include "GoogleAnalytics.h"
#include "HostBridge.h"
#include "Language.h"
#include "ScenePictures.h"
#include "SplashScreen.h"
#include "demoClass.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"

// The analytics tracking identifier is a build setting (PAWVELLA_ANALYTICS_TRACKING_ID in CMake).
#ifndef PAWVELLA_ANALYTICS_TRACKING_ID
#error "PAWVELLA_ANALYTICS_TRACKING_ID must be defined by the build"
#endif

namespace {
constexpr float kMusicVolume = 0.3f;
}

AppDelegate* AppDelegate::instance() {
    return dynamic_cast<AppDelegate*>(eng::Application::instance());
}

bool AppDelegate::applicationDidFinishLaunching() {
    GoogleAnalytics::setTrackerWithTrackingId(PAWVELLA_ANALYTICS_TRACKING_ID);

    eng::Director& director = eng::Director::instance();
    director.setHasView(true);
    installGameSceneRules();

    // A squeeze the host asked for in an earlier run does not survive a restart. Written once,
    // and only when the file does not hold these already: each write is synced to disk, and the
    // first frame waits for it.
    eng::Settings& settings = eng::Settings::instance();
    settings.setFloat(kScaleRatioKey, 1.0f);
    settings.setBool(kAdGravityBottomKey, true);
    if (settings.hasUnsavedChanges()) settings.flush();

    // The sound switch as the player last left it (the splash sets the music's volume by it).
    gameState.isSoundOn = settings.getBool(kIsSoundOnKey, gameState.isSoundOn);

    // No design resolution: the window size is the surface size.
    demoClass::My_LanguageCodeIs(chooseGameLanguage());

    director.runWithScene(SplashScreen::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // A write that failed (a full disk) is tried again before the system may end the app.
    eng::Settings& settings = eng::Settings::instance();
    if (settings.hasUnsavedChanges()) settings.flush();
    // A shared picture still being written is finished, so the file is whole if the app ends
    // here; the share sheet is asked for when frames run again.
    eng::Director::instance().finishBackgroundWork();
    eng::Director::instance().pause();
    eng::AudioEngine::instance().setBackgroundMusicVolume(0.0f);
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().resume();
    if (gameState.isSoundOn) eng::AudioEngine::instance().setBackgroundMusicVolume(kMusicVolume);
}

int AppDelegate::getCurrentLanguageID() const {
    return languageForDeviceCode(deviceLanguageCode());
}

void AppDelegate::ShowFullScreenAd() {
    if (HostBridge* host = hostBridge())
        host->showFullScreenAd();
    else
        eng::logf(eng::LogLevel::Debug, "AppDelegate", "No host application: showInterstitialAd skipped");
}
