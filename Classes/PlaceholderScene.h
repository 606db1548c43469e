// A stand-in for a screen that is not written yet: a plain coloured layer that knows the name of
// the screen it stands for (and logs it when shown).
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

#include <string>

class PlaceholderScene : public eng::LayerColor {
public:
    static eng::Scene* scene(const std::string& screenName);
    static PlaceholderScene* create(const std::string& screenName);
    bool init() override;
    void onEnter() override;

    const std::string& screenName() const { return screenName_; }

private:
    std::string screenName_;
};
