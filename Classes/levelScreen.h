// levelScreen: the hub between the title screen and the four phases. The kitten on its sofa, four
// level buttons that fly in and react as far as the stored count of finished phases allows, a back
// button and a language button. At rest, it is built again for a new window size as the child
// left it (Relayout.h).
#pragma once

#include "Relayout.h"

#include "engine/Layer.h"

#include <array>

namespace eng {
class ParticleSystem;
class Scene;
class SkeletonAnimation;
class Sprite;
} // namespace eng

class levelScreen : public eng::Layer, public LaysOutAgain {
public:
    static eng::Scene* scene();
    static levelScreen* create(Entrance entrance = Entrance::Fresh) {
        return eng::createAutoreleased<levelScreen>(entrance);
    }
    bool init() override { return init(Entrance::Fresh); }
    // At rest: no new visit (no music, host calls or advert), the buttons already in their places.
    bool init(Entrance entrance);

    bool isAtRest() const override;
    eng::Scene* sceneAtRest() const override;

    void random_levelAction();
    void more_delay();
    void goToMainScreen();
    void language_Redirection();
    void Phase1_Redirection();
    void Phase2_Redirection();
    void Phase3_Redirection();
    void Phase4_Redirection();

    // The phase the game leads the player to now: the one after the last finished (phase 1
    // again once all are done). The others that are open react too, but this is the likely tap.
    static int nextPhaseToPlay();

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onBackKey() override;

    // Nodes, for the screen's own use and for tests; owned by the scene graph. Index 0 is phase 1.
    std::array<eng::Sprite*, 4> levelButtons{};
    std::array<eng::Sprite*, 4> levelLabels{}; // each a child of its button
    eng::Sprite* backButton = nullptr;
    eng::Sprite* languageButton = nullptr;
    eng::SkeletonAnimation* kitten = nullptr;
    eng::ParticleSystem* levelBurst = nullptr; // made when a level button is pressed
    eng::Vec2 touchPoint;                      // the last touch, window coordinates

    // Label opacity of a level button that does not react yet.
    static constexpr uint8_t kLockedLabelOpacity = 100;

public:
    levelScreen() = default;

private:
    void unlockLevels();
    void pressLevel(int phase);
    void squash(eng::Sprite* button, float squeeze);
};
