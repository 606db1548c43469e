// The one way every screen becomes a scene: a new scene holding a new instance of the screen
// (an empty scene if the screen cannot be built). The pictures the screen asks for while it is
// shown are remembered under its name, so that the screen before it can keep them ready.
//
// Where a screen's files are still on their way (a browser on a slow link), the scene is a
// waiting screen instead, which gives way to the real one as soon as they are all there.
//
// A new window size the host asked for and no screen has taken up yet is taken up here, before
// the screen is laid out (Relayout.h). `arguments` go to the screen's create().
#pragma once

#include "Relayout.h"
#include "WaitingScreen.h"

#include "engine/Engine.h"

#include <algorithm>
#include <string>
#include <typeinfo>

template <class Screen> std::string screenName() {
    return typeid(Screen).name();
}

// The screen's class name as written in the code ("levelScreen"): the name of its group of files.
template <class Screen> std::string resourceGroupOf() {
    const std::string mangled = screenName<Screen>();
    return mangled.substr(std::min(mangled.find_first_not_of("0123456789"), mangled.size()));
}

template <class Screen, class... Arguments> eng::Scene* sceneOf(Arguments... arguments) {
    applyRequestedWindowSize();
    const std::string group = resourceGroupOf<Screen>();
    if (!eng::FileUtils::instance().isResourceGroupReady(group))
        return WaitingScreen::scene(group, [arguments...] { return sceneOf<Screen>(arguments...); });
    eng::TextureCache::instance().beginRecording(screenName<Screen>());
    eng::Scene* scene = eng::Scene::create();
    if (Screen* screen = Screen::create(arguments...)) scene->addChild(screen);
    return scene;
}
