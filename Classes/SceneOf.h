// The one way every screen becomes a scene: a new scene holding a new instance of the screen
// (an empty scene if the screen cannot be built). The pictures the screen asks for while it is
// shown are remembered under its name, so that the screen before it can keep them ready.
#pragma once

#include "engine/Engine.h"

#include <string>
#include <typeinfo>

template <class Screen> std::string screenName() {
    return typeid(Screen).name();
}

template <class Screen> eng::Scene* sceneOf() {
    eng::TextureCache::instance().beginRecording(screenName<Screen>());
    eng::Scene* scene = eng::Scene::create();
    if (Screen* screen = Screen::create()) scene->addChild(screen);
    return scene;
}
