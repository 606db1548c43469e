/*
 * Builds a scene around a bare layer that logs the phase name it was given and answers the back
 * key by moving to the level screen.
 */
#include "PhasePlaceholder.h"

#include "levelScreen.h"

#include "engine/Engine.h"

eng::Scene* PhasePlaceholder::scene(const std::string& phaseName) {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new PhasePlaceholder();
    // A failed init releases the layer at once; the caller then gets a scene without a child, not
    // null.
    if (layer->initWithPhaseName(phaseName)) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        layer->release();
    }
    return scene;
}

bool PhasePlaceholder::initWithPhaseName(std::string phaseName) {
    if (!eng::Layer::init()) return false;
    phaseName_ = std::move(phaseName);
    setBackKeyEnabled(true);
    eng::logf(eng::LogLevel::Info, "PhasePlaceholder", "%s is not built yet", phaseName_.c_str());
    return true;
}

void PhasePlaceholder::onBackKey() {
    eng::Director::instance().replaceScene(levelScreen::scene());
}
