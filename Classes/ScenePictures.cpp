#include "ScenePictures.h"

#include "Phase1Class.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "Phase4Class.h"
#include "SceneOf.h"
#include "SplashScreen.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

namespace {

eng::Node* screenOf(eng::Scene* scene) {
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

std::string phaseScreen(int phase) {
    switch (phase) {
    case 2:
        return screenName<Phase2Class>();
    case 3:
        return screenName<Phase3Class>();
    case 4:
        return screenName<Phase4Class>();
    default:
        return screenName<Phase1Class>();
    }
}

} // namespace

std::string likelyNextScreen(eng::Scene* scene) {
    eng::Node* screen = screenOf(scene);
    if (!screen) return {};
    // The splash always gives way to the title, and the title's big button is play.
    if (dynamic_cast<SplashScreen*>(screen)) return screenName<mainScreen_nail>();
    if (dynamic_cast<mainScreen_nail*>(screen)) return screenName<levelScreen>();
    // Of the level buttons, the one the game points to; the way back to the title is rarely
    // taken by a player who has just come to play.
    if (dynamic_cast<levelScreen*>(screen)) return phaseScreen(levelScreen::nextPhaseToPlay());
    // Every phase ends, or is left, on the level screen.
    return screenName<levelScreen>();
}

void GameSceneRules::onSceneChangeDone(eng::Scene* current) {
    eng::TextureCache& cache = eng::TextureCache::instance();
    const std::string next = likelyNextScreen(current);
    const std::vector<std::string> nextPictures =
        next.empty() ? std::vector<std::string>{} : cache.recordedPictures(next);
    cache.removeUnusedTextures(nextPictures);
    cache.preload(nextPictures);
}

void installGameSceneRules() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static GameSceneRules& rules = *new GameSceneRules();
    eng::Director::instance().setSceneRules(&rules);
}
