/*
 * Shows one picture and leaves it on a timer. init() puts up the picture and schedules
 * RunMyScene() once; that call starts the looping music, sets its volume from the sound switch and
 * replaces the scene. Without the timer nothing here would move the game on.
 */
#include "SplashScreen.h"

#include "GameState.h"
#include "Layout.h"
#include "SceneOf.h"
#include "demoClass.h"
#include "mainScreen_nail.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Ref.h"

namespace {
constexpr float kSplashSeconds = 1.0f;
constexpr float kTitleMusicVolume = 0.3f;

eng::Scene* titleScene() {
    return mainScreen_nail::scene();
}
} // namespace

eng::Scene* SplashScreen::scene() {
    return sceneOf<SplashScreen>();
}

SplashScreen* SplashScreen::create() {
    return eng::createAutoreleased<SplashScreen>();
}

bool SplashScreen::init() {
    if (!eng::Layer::init()) return false;

    demoClass::NYMPromotion_HideMoreButton();
    demoClass::NYMPromotion_ShowHomeScreenPopup(false);

    const Layout layout;
    splashPicture = eng::Sprite::create("Splash_ipad_Potrait@Normal.png");
    splashPicture->setPosition(layout.W * 0.5f, layout.H * 0.5f);
    splashPicture->setScale(layout.sx, layout.sy);
    addChild(splashPicture);

    scheduleOnce([this](float) { RunMyScene(); }, "RunMyScene", kSplashSeconds);
    return true;
}

void SplashScreen::RunMyScene() {
    // The music starts unasked; a sound switch the player left off at the last run keeps it
    // silent, as the switch itself would.
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    audio.playBackgroundMusic("MAIN SCREEN.mp3", true);
    // With sound off the music still runs, at volume 0, so raising the volume later is enough to
    // make it heard. The volume is set after the start and before the scene is replaced.
    audio.setBackgroundMusicVolume(gameState.isSoundOn ? kTitleMusicVolume : 0.0f);
    eng::Director::instance().replaceScene(titleScene());
}
