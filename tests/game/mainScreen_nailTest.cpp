// The title screen: what its build resets and tells the host, its intro, its hit areas, the jingle
// lock, the play and language buttons and the back key.
#include "mainScreen_nail.h"
#include "LanguageSelection.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"

#include "engine/ParticleSystem.h"
#include "engine/SkeletonAnimation.h"

namespace screen_tests {
namespace {

// Touches go through tapProbe(), which makes up for the title's offset, except where the offset
// itself is tested.
class TitleScreenTest : public ScreenTest {
protected:
    // Returns the new title with its intro still to run, so tests about the first moments can
    // start from zero.
    mainScreen_nail* startTitle() {
        title = start<mainScreen_nail>();
        return title;
    }
    // Past the intro: the buttons have landed and touch is on.
    void finishIntro() { harness().advance(0.7); }
    // A touch that the title's 44-pixel offset turns into a probe at `probe`.
    void tapProbe(Vec2 probe) { harness().tap({probe.x, probe.y + 44}); }

    // Follows the title started last; a test that leaves the title must not use it afterwards.
    mainScreen_nail* title = nullptr;
};

TEST_F(TitleScreenTest, BuildResetsTheVisitStateAndGreetsTheHost) {
    REQUIRE_ASSET_PACK();
    GameState& g = gameState;
    // The state is filled with values that differ from those expected, so a field the build
    // forgets to reset shows up.
    g.Is_Main_Screen = false;
    g.Is_Sound_On = false;
    g.Is_Tools_Completed_1 = g.Is_Tools_Completed_3 = g.Is_Tools_Completed_5 = true;
    g.Is_Plucker_State = g.Is_Plucker_State_1 = true;
    g.Plucker_State_2 = 5;
    g.Plucker_State_3 = g.Plucker_State_4 = 1;
    // All ten entries are 9, which shows the reach of the reset: entries 1 to 4 become 1, while
    // entry 5 must still be 9.
    g.Nail_Art_Selected = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    g.DressMaintain = true; // the look survives until play is pressed
    // The flag says that the player has picked a language, the number says which. Both are needed
    // before the start, as the build picks its picture by them.
    eng::Settings::instance().setBool(kIsLocalAppLanguageKey, true);
    eng::Settings::instance().setInt(kMyMultiLanguageIDKey, 3);

    startTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(g.Is_Main_Screen);
    EXPECT_TRUE(g.Is_Sound_On);
    EXPECT_FALSE(g.Is_Tools_Completed_1 || g.Is_Tools_Completed_3 || g.Is_Tools_Completed_5);
    EXPECT_FALSE(g.Is_Plucker_State || g.Is_Plucker_State_1);
    EXPECT_EQ(g.Plucker_State_2, 6);
    EXPECT_EQ(g.Plucker_State_3, 0);
    EXPECT_EQ(g.Plucker_State_4, 0);
    for (int nail = 1; nail <= 4; ++nail) {
        EXPECT_EQ(g.Nail_Art_Selected[size_t(nail)], 1);
        EXPECT_EQ(g.Half_Nail_Selected[size_t(nail)], 1);
    }
    EXPECT_EQ(g.Nail_Art_Selected[5], 9);
    EXPECT_TRUE(g.DressMaintain);

    EXPECT_EQ(g.LanguageID, 3);
    EXPECT_EQ(pictureOf(title->titlePicture), "Spanish.png");
    // The order is part of the check: the language is told first, and showMore comes twice, before
    // and after the two calls about the main screen.
    const std::vector<std::string> expected = {"call_multilang:3", "showMore", "mainScreenTrue",
                                               "sendScreen:Pawvella_mainScreen_nail", "showMore"};
    EXPECT_EQ(hostCalls(), expected);
    EXPECT_EQ(eng::AudioEngine::instance().currentMusic(), "MAIN SCREEN.mp3");

    // The jingle half a second in, whatever the sound switch.
    EXPECT_EQ(effectCount("pawvella.mp3"), 0);
    harness().advance(0.5);
    EXPECT_EQ(effectCount("pawvella.mp3"), 1);
}

TEST_F(TitleScreenTest, TouchesDuringTheFirstHalfSecondAreIgnored) {
    startTitle();
    // The tap comes at 0.42 s and is checked at 0.47 s, just before touch is turned on. The next
    // one, at 0.57 s, must give exactly one click, so the early tap was dropped and not kept for
    // later.
    harness().advance(0.42); // the play button has landed
    tapProbe(centreOf(title->playButton));
    harness().advance(0.05);
    EXPECT_EQ(effectCount("Other button.mp3"), 0);
    EXPECT_NE(current<mainScreen_nail>(), nullptr);

    harness().advance(0.1);
    tapProbe(centreOf(title->playButton));
    EXPECT_EQ(effectCount("Other button.mp3"), 1);
    harness().frames(2);
    EXPECT_NE(current<levelScreen>(), nullptr);
}

TEST_F(TitleScreenTest, HitAreasAreTheBoxesMovedUpBy44WindowPixels) {
    REQUIRE_ASSET_PACK();
    struct Case {
        const char* what;
        float aboveBottom; // where the finger lands, relative to the button's bottom edge
        bool hits;
    };
    // The finger is probed 44 pixels lower. At 30 above the bottom edge the probe is 14 below the
    // box and misses, at 45 it is 1 inside. At 40 above the top edge it is 4 inside, at 50 it is 6
    // above and misses.
    const Case cases[] = {
        {"30 px above the bottom edge", 30, false},
        {"45 px above the bottom edge", 45, true},
        {"40 px above the top edge", -1, true}, // -1: measured from the top edge instead
        {"50 px above the top edge", -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        startTitle();
        finishIntro();
        audio().clear();
        const eng::Rect box = title->playButton->getBoundingBox();
        float y = box.minY() + c.aboveBottom;
        // The two negative values are marks, not distances: they choose the top edge as the
        // starting point.
        if (c.aboveBottom == -1) y = box.maxY() + 40;
        if (c.aboveBottom == -2) y = box.maxY() + 50;
        // Taps the raw place instead of using tapProbe(), which would cancel the offset being
        // measured.
        harness().tap({box.midX(), y});
        EXPECT_EQ(effectCount("particle 1.mp3"), c.hits ? 1 : 0);
    }
}

TEST_F(TitleScreenTest, PlayClearsTheLookBurstsAndLeavesForTheLevelScreen) {
    GameState& g = gameState;
    startTitle();
    finishIntro();
    // Set after the build and the intro, so that it is the press on play that clears them.
    g.DressMaintain = g.NailColorMaintain2 = g.TattoMaintain = true;
    g.NailArtMaintain[3] = true;
    audio().clear();

    // Play reacts on touch-down and the title is replaced 0.01 s later: look before lifting.
    const Vec2 press = centreOf(title->playButton) + Vec2(0, 44);
    harness().touchDown(0, press);
    EXPECT_FALSE(g.DressMaintain || g.NailColorMaintain2 || g.TattoMaintain || g.NailArtMaintain[3]);
    EXPECT_EQ(effectCount("Other button.mp3"), 1);
    EXPECT_EQ(effectCount("particle 1.mp3"), 1);
    EXPECT_TRUE(title->playBurst->isVisible());
    // The button and the title picture must stand still as soon as play is pressed; their idle
    // movements are stopped, not left to run out.
    EXPECT_EQ(title->playButton->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(title->titlePicture->getNumberOfRunningActions(), 0u);

    harness().touchUp(0, press);
    harness().frames(2);
    EXPECT_NE(current<levelScreen>(), nullptr);
    EXPECT_FALSE(g.Is_Main_Screen);
}

TEST_F(TitleScreenTest, TheJingleIsLockedForASecondButTheTitleWobblesEveryTime) {
    startTitle();
    // Lets the jingle of the intro, due at half a second, pass before the log is emptied.
    harness().advance(2.0);
    audio().clear();

    tapProbe(centreOf(title->titlePicture));
    EXPECT_EQ(effectCount("pawvella.mp3"), 1);
    EXPECT_TRUE(title->jingleLocked);
    harness().advance(0.1);
    EXPECT_NE(title->titlePicture->getRotation(), 0.0f);

    // Touch comes back after 0.8 s; the jingle stays locked until 1.0 s.
    harness().advance(0.8);
    tapProbe(centreOf(title->titlePicture));
    EXPECT_EQ(effectCount("pawvella.mp3"), 1);
    harness().advance(0.1);
    EXPECT_NE(title->titlePicture->getRotation(), 0.0f);

    // Both the lock and the wobble have run out by now, so the third tap sounds again.
    harness().advance(1.5);
    EXPECT_FALSE(title->jingleLocked);
    EXPECT_EQ(title->titlePicture->getRotation(), 0.0f);
    tapProbe(centreOf(title->titlePicture));
    EXPECT_EQ(effectCount("pawvella.mp3"), 2);
}

TEST_F(TitleScreenTest, TheSplashHandsOverToTheTitle) {
    // No title is started by the test, so the one found here was put up by the splash.
    harness().skipSplash();
    title = current<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(gameState.Is_Main_Screen);
}

TEST_F(TitleScreenTest, WithoutAStoredPickTheTitleFollowsTheDeviceLanguage) {
    REQUIRE_ASSET_PACK();
    // Codes are matched exactly as written: fr is known, while FR in capitals falls back to
    // English just as the unlisted pt does.
    const struct {
        const char* device;
        const char* picture;
    } cases[] = {{"fr", "French.png"}, {"ar", "Arabic.png"}, {"pt", "English.png"}, {"FR", "English.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        harness().setDeviceLanguage(c.device);
        clearHostCalls();
        ASSERT_NE(startTitle(), nullptr);
        EXPECT_EQ(pictureOf(title->titlePicture), c.picture);
        ASSERT_FALSE(hostCalls().empty());
        // Whatever language was chosen, its number has to be the first thing the host hears from
        // the build.
        EXPECT_EQ(hostCalls().front(), "call_multilang:" + std::to_string(gameState.LanguageID));
    }
    // Once the player has picked a language, it wins over the device.
    eng::Settings::instance().setBool(kIsLocalAppLanguageKey, true);
    // The device says French and the stored pick 6 stands for Japanese, so the picture tells which
    // of the two was used.
    eng::Settings::instance().setInt(kMyMultiLanguageIDKey, 6);
    harness().setDeviceLanguage("fr");
    ASSERT_NE(startTitle(), nullptr);
    EXPECT_EQ(pictureOf(title->titlePicture), "Japanese.png");
}

TEST_F(TitleScreenTest, TitlePictureFollowsTheLanguage) {
    REQUIRE_ASSET_PACK();
    // The number is the index into the expected names below, so their order matters; 10 is the
    // last and gives English.
    for (int id = 0; id <= 10; ++id) {
        SCOPED_TRACE(id);
        eng::Settings::instance().setBool(kIsLocalAppLanguageKey, true);
        eng::Settings::instance().setInt(kMyMultiLanguageIDKey, id);
        ASSERT_NE(startTitle(), nullptr);
        static const char* const kExpected[] = {"Chinese(Simplified).png",
                                                "French.png",
                                                "German.png",
                                                "Spanish.png",
                                                "Russian.png",
                                                "Korean.png",
                                                "Japanese.png",
                                                "Dutch.png",
                                                "Arabic.png",
                                                "Hindi.png",
                                                "English.png"};
        EXPECT_EQ(pictureOf(title->titlePicture), kExpected[id]);
    }
    // Numbers outside 0 to 10 are tried on the function directly, without a build, and fall back
    // to English.
    EXPECT_EQ(mainScreen_nail::titlePictureFor(11), "English.png");
    EXPECT_EQ(mainScreen_nail::titlePictureFor(-1), "English.png");
}

TEST_F(TitleScreenTest, LanguageButtonOpensThePopupAndTheBackKeyClosesIt) {
    GameState& g = gameState;
    startTitle();
    finishIntro();
    audio().clear();
    clearHostCalls();

    tapProbe(centreOf(title->languageButton));
    // Set by the tap at once, half a second before the popup itself exists.
    EXPECT_EQ(g.var_multi_lang, 1);
    EXPECT_EQ(effectCount("Other button.mp3"), 1);
    // The checks at 0.45 s and 0.55 s lie on either side of the half second after which the popup
    // appears.
    harness().advance(0.45);
    EXPECT_EQ(g.lang1, nullptr);
    harness().advance(0.1);
    ASSERT_NE(g.lang1, nullptr);
    EXPECT_EQ(g.lang1->getParent(), title);
    // Far above the settings panel's order of 100, so the popup covers it.
    EXPECT_EQ(g.lang1->getZOrder(), 10000);

    clearHostCalls();
    harness().pressBack();
    // Checked without running a frame: the key press itself takes the popup away and clears the
    // pointer to it.
    EXPECT_EQ(g.var_multi_lang, 0);
    EXPECT_EQ(g.lang1, nullptr);
    for (eng::Node* child : title->getChildren())
        EXPECT_EQ(dynamic_cast<LanguageSelection*>(child), nullptr);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"mainScreenTrue"});

    // With no popup up, the back key is the host's business; the game stays where it is.
    clearHostCalls();
    harness().pressBack();
    harness().frame();
    // The key is passed on as a single host call, and the same title is still running a frame
    // later.
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"getInstance"});
    EXPECT_EQ(current<mainScreen_nail>(), title);
}

TEST_F(TitleScreenTest, BackKeyBeforeThePopupAppearsCancelsIt) {
    GameState& g = gameState;
    startTitle();
    finishIntro();
    tapProbe(centreOf(title->languageButton));
    // The key comes 0.2 s after the tap, before the popup is due. The second that follows runs
    // past that moment, so a timer left running would bring it up after all.
    harness().advance(0.2);
    harness().pressBack();
    harness().advance(1.0);
    EXPECT_EQ(g.var_multi_lang, 0);
    EXPECT_EQ(g.lang1, nullptr);
}

TEST_F(TitleScreenTest, KittenPullsARandomExpressionEverySecond) {
    startTitle();
    if (title->kitten->isEmpty()) GTEST_SKIP() << "the skeleton is not loaded by this engine build";
    // The animation set by the build, before the first random pick.
    EXPECT_EQ(title->kitten->currentAnimation(), "idle2_Happy_eye_blink");
    std::vector<std::string> seen;
    // One look per second gives twelve names. What is checked is that they belong to the known set
    // and vary, not which ones come up.
    for (int second = 0; second < 12; ++second) {
        harness().advance(1.0);
        seen.push_back(title->kitten->currentAnimation());
    }
    for (const std::string& name : seen) {
        // An expression is a first animation followed by a looping one, and a look may fall on
        // either, so both names are accepted.
        bool known = std::any_of(mainScreen_nail::kExpressions.begin(), mainScreen_nail::kExpressions.end(),
                                 [&](const auto& e) { return name == e.first || name == e.thenLooping; });
        EXPECT_TRUE(known) << name;
    }
    // unique removes just neighbouring repeats, so the names are sorted first. Left unsorted, a
    // sequence such as a, b, a would count as three different ones instead of two.
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1);
}

} // namespace
} // namespace screen_tests
