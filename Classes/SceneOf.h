// The one way every screen becomes a scene: a new scene holding a new instance of the screen
// (an empty scene if the screen cannot be built).
#pragma once

#include "engine/Engine.h"

template <class Screen> eng::Scene* sceneOf() {
    eng::Scene* scene = eng::Scene::create();
    if (Screen* screen = Screen::create()) scene->addChild(screen);
    return scene;
}
