// WaitingScreen: stands in for a screen whose pictures and sounds have not all arrived yet (a
// browser on a slow link fetches them while the game plays). It shows the splash picture with
// three paw prints hopping in turn, so a child sees that the game is on its way; a tap makes every
// paw jump. In the first frame the screen's files are all there, the screen itself replaces it.
// The back key leaves for where the screen's own back key would lead (a phase's to the level
// screen, the level screen's to the title); the title has nowhere to go back to. On a new window
// size it is built again at once: the paws only start their hops over.
#pragma once

#include "Relayout.h"

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <array>
#include <functional>
#include <string>

class WaitingScreen : public eng::Layer, public LaysOutAgain {
public:
    // `group`: the files being waited for; `build` makes the screen once they are there.
    static eng::Scene* scene(std::string group, std::function<eng::Scene*()> build);
    static WaitingScreen* create(std::string group, std::function<eng::Scene*()> build);
    bool init() override;

    const std::string& waitingFor() const { return group_; }
    std::array<eng::Sprite*, 3> paws{}; // owned by the layer

    void update(float dt) override;
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onBackKey() override;

    bool isAtRest() const override { return !leaving_; }
    eng::Scene* sceneAtRest() const override { return scene(group_, build_); }

private:
    std::string group_;
    std::function<eng::Scene*()> build_;
    bool leaving_ = false;
};
