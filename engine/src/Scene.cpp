/*
 * Sets up a scene the size of the window, anchored at its middle, and then reports it to the
 * Director.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    Director::instance().notifySceneCreated(this);
    return true;
}

} // namespace eng
