// Pictures at a change of screen: the cache keeps what the screen now shown uses and what the
// screen a player most likely goes to next used on its last visit, and lets everything else go,
// so the game holds about two screens' pictures however long it is played. The likely next
// screen's pictures, if they are not there, are readied over the frames that follow.
#pragma once

#include "ViewScaling.h"

#include <string>

// The screen (by its name from SceneOf.h) a player most likely goes to from `scene`'s screen;
// empty when there is none to guess.
std::string likelyNextScreen(eng::Scene* scene);

// The rules the director applies to every scene: view scaling, and the pictures kept at a change.
class GameSceneRules final : public ViewScaleRules {
public:
    void onSceneChangeDone(eng::Scene* current) override;
};

// Puts the game's scene rules on the director (once per director).
void installGameSceneRules();
