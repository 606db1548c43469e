/*
 * Turns the game's requests into calls on the host bridge. Most methods pass a lambda to
 * withHost(), which looks the bridge up anew on each call and either runs the lambda on it or logs
 * the given name. The full-screen ad and the view scaling take other routes, without that check.
 */
#include "demoClass.h"

#include "AppDelegate.h"
#include "HostBridge.h"
#include "ViewScaling.h"

#include "engine/Log.h"

#include <string>

namespace {
// Runs `call` on the installed host, or logs that there is none.
template <class Call> void withHost(const char* what, Call call) {
    if (HostBridge* host = hostBridge())
        call(*host);
    else
        eng::logf(eng::LogLevel::Debug, "demoClass", "No host application: %s skipped", what);
}
} // namespace

void demoClass::NYMPromotion_ShowMoreButton() {
    withHost("showMore", [](HostBridge& host) { host.showMoreButton(); });
}

void demoClass::NYMPromotion_HideMoreButton() {
    withHost("hideMore", [](HostBridge& host) { host.hideMoreButton(); });
}

void demoClass::NYMPromotion_ShowHomeScreenPopup(bool onMainScreen) {
    // The text chosen here only names the call in the log; the flag itself reaches the host
    // through the lambda.
    withHost(onMainScreen ? "mainScreenTrue" : "mainScreenFalse",
             [onMainScreen](HostBridge& host) { host.showHomeScreenPopup(onMainScreen); });
}

void demoClass::My_LanguageCodeIs(int languageId) {
    withHost("call_multilang",
             [languageId](HostBridge& host) { host.languageCodeIs(std::to_string(languageId)); });
}

void demoClass::ShowFullScreenAd() {
    AppDelegate::ShowFullScreenAd();
}

void demoClass::Open_Share_Sheet() {
    withHost("SaveImageAndroidJNI", [](HostBridge& host) { host.shareImage("Image_Save.png"); });
}

void demoClass::getInstance() {
    withHost("getInstance", [](HostBridge& host) { host.backKeyOnTitle(); });
}

void demoClass::ScaleMyView_Global() {
    // Needs no host: it uses the value already kept in gameState.
    scaleRunningSceneToHostView();
}
