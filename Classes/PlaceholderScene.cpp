/*
 * Wraps a fully opaque pink colour layer in a new scene and logs the screen name when the layer is
 * entered.
 */
#include "PlaceholderScene.h"

#include "engine/Log.h"
#include "engine/Ref.h"

eng::Scene* PlaceholderScene::scene(const std::string& screenName) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(PlaceholderScene::create(screenName));
    return scene;
}

PlaceholderScene* PlaceholderScene::create(const std::string& screenName) {
    PlaceholderScene* layer = eng::createAutoreleased<PlaceholderScene>();
    // The name is stored after createAutoreleased() returns, so it is still empty during anything
    // that call runs.
    if (layer) layer->screenName_ = screenName;
    return layer;
}

bool PlaceholderScene::init() {
    return initWithColor({250, 214, 226}, 255);
}

void PlaceholderScene::onEnter() {
    eng::LayerColor::onEnter();
    eng::logf(eng::LogLevel::Info, "PlaceholderScene", "Showing the stand-in for %s", screenName_.c_str());
}
