// SplashScreen: the first screen of a launch. One full-screen picture for one second, then the
// title music starts and the title screen takes over. Touches and the back key do nothing here.
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class SplashScreen : public eng::Layer {
public:
    static eng::Scene* scene();
    static SplashScreen* create();
    bool init() override;

    // Ends the splash: title music, then the title screen.
    void RunMyScene();

    eng::Sprite* splashPicture = nullptr; // owned by the layer
};
