// View scaling: the host may keep a strip of the screen for its banner, at the bottom or at the
// top. Every scene is laid out for the full window and then squeezed vertically as a whole, away
// from the strip, to the height the host allows. The scale is stored ("Scale_Ratio") so each later
// scene starts at it, and the strip's side ("Ad_Gravity_Bottom") decides every scene's pivot.
#pragma once

#include "engine/Director.h"

#include <string_view>

// The rules the director applies to every scene: the pivot when it is created, the stored
// vertical scale when it becomes current.
class ViewScaleRules : public eng::SceneRules {
public:
    void onSceneCreated(eng::Scene* scene) override;
    void onSceneBecomingCurrent(eng::Scene* scene, eng::Scene* previous) override;
};

// The host's "ScaleMyView" callback: the text is the height the game may use, in percent minus
// one ("89" lets the game use 90 %). A text without leading digits is ignored with a log line.
void receiveHostViewScale(std::string_view text);

// Animates the running scene to the scale the host last reported and stores it. With no scene
// running yet, the value waits and is applied when the first scene becomes current.
void scaleRunningSceneToHostView();
