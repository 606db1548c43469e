// Pictures across changes of screen, played through the level screen with every picture really
// drawn: leaving a phase lets its pictures go (from the cache and from the renderer) while the
// level screen's stay, and the level screen gets the pictures of the phase it points to ready
// before it is tapped, even after another phase let them go.
#include "Phase1Class.h"
#include "Phase2Class.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"

#include "engine/SdlRenderer.h"

#include <set>

namespace screen_tests {
namespace {

class ScenePicturesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto renderer = eng::SdlRenderer::createHeadless(768, 1024);
        ASSERT_NE(renderer, nullptr);
        renderer_ = renderer.get();
        eng::Director::instance().setRenderer(std::move(renderer));
    }

    // The stored progress: the level screen points to the phase after the last finished one.
    static void finishedPhases(int count) {
        eng::Settings::instance().setInt(kCompletlevelKey, count);
        eng::Settings::instance().flush();
    }

    levelScreen* openLevelScreen() {
        levelScreen* level = start<levelScreen>();
        harness().advance(1.3); // the buttons have flown in
        return level;
    }

    // Taps the phase's button, lets the phase run a second, and returns what its sprites show.
    template <class Phase> std::set<std::string> visitPhase(levelScreen* level, int phase) {
        harness().tap(centreOf(level->levelButtons[size_t(phase - 1)]));
        harness().advance(1.0);
        EXPECT_NE(current<Phase>(), nullptr) << "phase " << phase << " did not open";
        return picturesShown();
    }

    levelScreen* backToLevelScreen() {
        harness().pressBack();
        harness().frame();
        levelScreen* level = current<levelScreen>();
        EXPECT_NE(level, nullptr) << "the back key did not lead to the level screen";
        harness().advance(1.3);
        return level;
    }

    // Every picture a sprite of the running scene shows.
    std::set<std::string> picturesShown() const {
        std::set<std::string> names;
        std::vector<eng::Node*> nodes{eng::Director::instance().getRunningScene()};
        while (!nodes.empty()) {
            eng::Node* node = nodes.back();
            nodes.pop_back();
            if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && sprite->getTexture())
                names.insert(sprite->getTexture()->name());
            nodes.insert(nodes.end(), node->getChildren().begin(), node->getChildren().end());
        }
        return names;
    }

    static std::set<std::string> without(std::set<std::string> all, const std::set<std::string>& some) {
        for (const std::string& name : some)
            all.erase(name);
        return all;
    }

    // In the cache, uploaded, and with no decoded copy left beside the upload.
    bool ready(const std::string& picture) const {
        eng::Texture2D* texture = eng::TextureCache::instance().textureForKey(picture);
        return texture && texture->rendererData(renderer_) && !texture->holdsPixels();
    }

    eng::SdlRenderer* renderer_ = nullptr; // owned by the director
};

TEST_F(ScenePicturesTest, LeavingAPhaseLetsItsPicturesGoAndKeepsTheLevelScreens) {
    REQUIRE_ASSET_PACK();
    finishedPhases(3); // every phase opens; the level screen points to phase 4
    levelScreen* level = openLevelScreen();
    const std::set<std::string> levelPictures = picturesShown();
    const size_t levelUploads = renderer_->uploadedBytes();
    ASSERT_FALSE(levelPictures.empty());

    const std::set<std::string> phaseOnly = without(visitPhase<Phase2Class>(level, 2), levelPictures);
    ASSERT_FALSE(phaseOnly.empty());
    for (const std::string& picture : levelPictures)
        EXPECT_TRUE(ready(picture)) << picture << ": the level screen is where the phase leads";

    backToLevelScreen();
    for (const std::string& picture : phaseOnly)
        EXPECT_EQ(eng::TextureCache::instance().textureForKey(picture), nullptr) << picture << " is kept";
    for (const std::string& picture : levelPictures)
        EXPECT_TRUE(ready(picture)) << picture;
    EXPECT_EQ(renderer_->uploadedBytes(), levelUploads) << "the renderer let the phase's pictures go too";
}

TEST_F(ScenePicturesTest, TheLevelScreenReadiesThePhaseItPointsToAfterAnotherLetItGo) {
    REQUIRE_ASSET_PACK();
    finishedPhases(1); // the level screen points to phase 2; phase 1 opens too
    levelScreen* level = openLevelScreen();
    const std::set<std::string> levelPictures = picturesShown();
    const std::set<std::string> phase2Pictures = without(visitPhase<Phase2Class>(level, 2), levelPictures);
    ASSERT_FALSE(phase2Pictures.empty());
    level = backToLevelScreen();
    for (const std::string& picture : phase2Pictures)
        EXPECT_TRUE(ready(picture)) << picture << ": ready on the level screen it leads back to";

    // Phase 1 in between: while it runs, only it and the level screen are kept.
    const std::set<std::string> phase1Pictures = visitPhase<Phase1Class>(level, 1);
    const std::set<std::string> phase2Only = without(phase2Pictures, phase1Pictures);
    ASSERT_FALSE(phase2Only.empty());
    for (const std::string& picture : phase2Only)
        EXPECT_EQ(eng::TextureCache::instance().textureForKey(picture), nullptr) << picture << " is kept";

    // Back on the level screen, idle frames get phase 2's pictures ready again, and phase 1's go.
    level = backToLevelScreen();
    for (const std::string& picture : phase2Pictures)
        EXPECT_TRUE(ready(picture)) << picture << ": ready before the tap";
    for (const std::string& picture : without(without(phase1Pictures, phase2Pictures), levelPictures))
        EXPECT_EQ(eng::TextureCache::instance().textureForKey(picture), nullptr) << picture << " is kept";
    EXPECT_EQ(eng::TextureCache::instance().preloadsWaiting(), 0u);

    // The phase then shows them as drawn the first time.
    visitPhase<Phase2Class>(level, 2);
    for (const std::string& picture : phase2Pictures)
        EXPECT_TRUE(ready(picture)) << picture;
}

} // namespace
} // namespace screen_tests
