// The level screen: its build, the buttons' entrance, unlocking by the stored count of finished
// phases, the way into each phase with its state, and the ways back to the title.
#include "levelScreen.h"
#include "LanguageSelection.h"
#include "ScreenTestSupport.h"
#include "mainScreen_nail.h"

#include <typeinfo>

namespace screen_tests {
namespace {

// Builds the level screen over stored settings and game state, and recognises the phase that
// follows by the class of its layer.
class LevelScreenTest : public ScreenTest {
protected:
    // May be called repeatedly in one test; level then points to the newest screen.
    levelScreen* startLevel() {
        level = start<levelScreen>();
        return level;
    }
    // The buttons have flown in and the entrance is over.
    void finishEntrance() { harness().advance(1.3); }
    // Converts a place on the 768 by 1024 design to the window, each axis by its own factor. On
    // 1080 by 1920, (114, 741) becomes (160.3125, 1389.375). It reads the size at the call, so the
    // window has to be set first.
    Vec2 authored(float x, float y) const {
        eng::Size win = harness_size();
        return {x * win.width / 768, y * win.height / 1024};
    }
    eng::Size harness_size() const { return eng::Director::instance().getWinSize(); }

    // Which phase the running scene is, by its layer's class ("Phase2Class" ...), or empty.
    std::string runningPhase() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        // A missing scene or one without children gives an empty name, which fails a comparison
        // instead of crashing.
        if (!scene || scene->getChildren().empty()) return {};
        eng::Node* layer = scene->getChildren().front();
        // Taking typeid of the object, not of the pointer, gives the class it really has. The text
        // differs between compilers and may carry extra characters, as in 11Phase2Class, so it is
        // searched, not compared.
        std::string type = typeid(*layer).name();
        for (const char* phase : {"Phase1Class", "Phase2Class", "Phase3Class", "Phase4Class"})
            if (type.find(phase) != std::string::npos) return phase;
        return {};
    }

    levelScreen* level = nullptr;
};

TEST_F(LevelScreenTest, BuildCarriesPhaseOneStepsOverAndTellsTheHost) {
    struct Case {
        // The three values before the build, then those expected after it. In the rows below, 3
        // and 7 come out as 1 and zero stays zero for the last two, while the first one goes from
        // 0 to 5 and keeps 5 and 6.
        int plucker2, plucker3, plucker4;
        int expected2, expected3, expected4;
    };
    const Case cases[] = {{6, 0, 0, 6, 0, 0}, {0, 1, 7, 5, 1, 1}, {5, 3, 0, 5, 1, 0}};
    for (const Case& c : cases) {
        // Packs the three inputs into one number for a failure message: the second row shows as
        // 17, the third as 530.
        SCOPED_TRACE(c.plucker2 * 100 + c.plucker3 * 10 + c.plucker4);
        gameState.Is_Main_Screen = true;
        gameState.Plucker_State_2 = c.plucker2;
        gameState.Plucker_State_3 = c.plucker3;
        gameState.Plucker_State_4 = c.plucker4;
        // Cleared in each round, so the host log checked after the loop is that of the last build.
        clearHostCalls();
        startLevel();
        EXPECT_FALSE(gameState.Is_Main_Screen);
        EXPECT_EQ(gameState.Plucker_State_2, c.expected2);
        EXPECT_EQ(gameState.Plucker_State_3, c.expected3);
        EXPECT_EQ(gameState.Plucker_State_4, c.expected4);
    }
    const std::vector<std::string> built = {"mainScreenFalse", "sendScreen:Pawvella_levelScreen"};
    EXPECT_EQ(hostCalls(), built);
    // The two later calls come after a delay. Comparing the whole list again shows their order and
    // that nothing else was called.
    harness().advance(0.5);
    const std::vector<std::string> later = {"mainScreenFalse", "sendScreen:Pawvella_levelScreen", "showMore",
                                            "showInterstitialAd"};
    EXPECT_EQ(hostCalls(), later);
    EXPECT_EQ(eng::AudioEngine::instance().currentMusic(), "LEVEL SCREEN.mp3");
}

TEST_F(LevelScreenTest, NoLevelMusicWithSoundOff) {
    gameState.isSoundOn = false;
    startLevel();
    // Rules out the level tune alone and leaves open which music, if any, is current.
    EXPECT_NE(eng::AudioEngine::instance().currentMusic(), "LEVEL SCREEN.mp3");
}

TEST_F(LevelScreenTest, ButtonsFlyInToTheirPlaces) {
    harness().setWindowSize(1080, 1920);
    startLevel();
    const Vec2 places[] = {authored(114, 741), authored(114, 556), authored(114, 371), authored(114, 182)};
    // Before time moves on, the buttons still wait beyond the right edge of the 1080 pixel window.
    for (eng::Sprite* button : level->levelButtons)
        EXPECT_GT(button->getPositionX(), 1080);
    finishEntrance();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(level->levelButtons[i]->getPositionX(), places[i].x) << i;
        EXPECT_FLOAT_EQ(level->levelButtons[i]->getPositionY(), places[i].y) << i;
    }
    EXPECT_EQ(level->backButton->getPosition(), authored(83, 954));
    EXPECT_EQ(level->languageButton->getPosition(), authored(265, 950));
}

// "Completlevel" decides which buttons react; every button is tapped in every case: an unlocked
// one leaves for its phase, a locked one stays silent and still.
TEST_F(LevelScreenTest, UnlockingFollowsTheFinishedPhaseCount) {
    struct Case {
        const char* what;
        // False leaves the key unset, which must act like a stored zero.
        bool stored;
        int completlevel;
        int reacting; // buttons 1 .. reacting react
    };
    // A count from 0 to 3 unlocks one button more than itself, so 2 lets buttons 1 to 3 react. The
    // count 4 falls back to the first button alone, as does -1, which turns into a huge number
    // when read unsigned.
    const Case cases[] = {
        {"fresh install", false, 0, 1},
        {"none finished", true, 0, 1},
        {"phase 1 finished", true, 1, 2},
        {"phase 2 finished", true, 2, 3},
        {"all finished", true, 3, 4},
        {"out of range", true, 4, 1},
        {"negative (read unsigned)", true, -1, 1},
    };
    for (const Case& c : cases) {
        for (int phase = 1; phase <= 4; ++phase) {
            SCOPED_TRACE(std::string(c.what) + ", button " + std::to_string(phase));
            // Flags once raised are not lowered by a new build, so without the reset one round
            // would unlock buttons for the next. The count is stored after the reset and before
            // the build that reads it.
            resetGameState();
            if (c.stored) eng::Settings::instance().setInt(kCompletlevelKey, c.completlevel);
            startLevel();
            finishEntrance();
            // Pointers to the live flags, so the loops can go by number; buttons and labels count
            // from 0, phases from 1.
            const bool* flags[] = {&gameState.phase1_Select, &gameState.phase2_Select,
                                   &gameState.phase3_Select, &gameState.phase4_Select};
            for (int n = 1; n <= 4; ++n) {
                EXPECT_EQ(*flags[n - 1], n <= c.reacting) << "flag " << n;
                // Locked labels are dimmed, not hidden. With a count of 1 the four opacities are
                // 255, 255, 100 and 100.
                EXPECT_EQ(level->levelLabels[size_t(n - 1)]->getOpacity(), n <= c.reacting ? 255 : 100)
                    << "label " << n;
            }

            // Leaves just the sounds of the press, so silence can be checked as an empty log.
            audio().clear();
            eng::Sprite* button = level->levelButtons[size_t(phase - 1)];
            const float scaleBefore = button->getScaleX();
            // The press reacts on touch-down; the screen is replaced a frame later, so look now.
            harness().touchDown(0, centreOf(button));
            if (phase <= c.reacting) {
                EXPECT_EQ(effectCount("Other button.mp3"), 1);
                EXPECT_EQ(effectCount("particle 1.mp3"), 1);
                // The burst is looked at before the release and the next frame, after which this
                // screen is gone.
                ASSERT_NE(level->levelBurst, nullptr);
                harness().touchUp(0, centreOf(button));
                harness().frame();
                EXPECT_EQ(runningPhase(), "Phase" + std::to_string(phase) + "Class");
            } else {
                harness().touchUp(0, centreOf(button));
                EXPECT_TRUE(audio().events().empty());
                EXPECT_EQ(level->levelBurst, nullptr);
                EXPECT_EQ(button->getScaleX(), scaleBefore);
                // Gives a delayed change of screen time to show itself; comparing with level makes
                // sure it is the same screen and not a rebuilt one.
                harness().advance(0.5);
                EXPECT_EQ(current<levelScreen>(), level);
            }
        }
    }
}

TEST_F(LevelScreenTest, LevelFlagsRaisedEarlierStayRaised) {
    // The first build raises all four flags. The second, with a count of 0, dims the label again
    // but leaves the flag up, and the tap shows that the flag decides whether the button reacts.
    eng::Settings::instance().setInt(kCompletlevelKey, 3);
    startLevel();
    eng::Settings::instance().setInt(kCompletlevelKey, 0);
    startLevel();
    finishEntrance();
    EXPECT_TRUE(gameState.phase4_Select);
    EXPECT_EQ(level->levelLabels[3]->getOpacity(), 100); // the label follows the stored count
    harness().tap(centreOf(level->levelButtons[3]));
    harness().frame();
    EXPECT_EQ(runningPhase(), "Phase4Class");
}

TEST_F(LevelScreenTest, AFinishedPhaseStaysUnlockedAfterARestart) {
    startLevel();
    eng::Settings::instance().setInt(kCompletlevelKey, 1);
    // The count has to be on disk before the relaunch, because it is all that carries the progress
    // over.
    eng::Settings::instance().flush();
    harness().relaunch();
    // The flags do not survive a relaunch; building the level screen raises them again from the
    // stored count.
    EXPECT_FALSE(gameState.phase2_Select);
    startLevel();
    finishEntrance();
    EXPECT_TRUE(gameState.phase2_Select);
    EXPECT_FALSE(gameState.phase3_Select);
    harness().tap(centreOf(level->levelButtons[1]));
    harness().frame();
    EXPECT_EQ(runningPhase(), "Phase2Class");
}

TEST_F(LevelScreenTest, EachPhaseIsEnteredWithItsOwnState) {
    // For phases 1 to 3 the injury flags start opposite to the expected value, so the change
    // itself is seen. For phase 4 they start true and must stay so.
    struct Case {
        int phase;
        bool injuryBefore;
        bool injuryRemoved; // the paw is clean
        bool nailLookKept;
    };
    const Case cases[] = {
        {1, true, false, false}, {2, false, true, true}, {3, false, true, true}, {4, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        resetGameState();
        // A count of 3 unlocks all four buttons, so each phase can be entered directly.
        eng::Settings::instance().setInt(kCompletlevelKey, 3);
        GameState& g = gameState;
        // The flags are set before the build, and the checks come after the tap, so they cover
        // what building and leaving do together.
        g.injuryRemove = g.injuryRemove1 = g.injuryRemove2 = g.injuryRemove3 = c.injuryBefore;
        g.NailShapeMaintain = g.NailColorMaintain3 = g.AnkletMaintain = true;
        g.HalfNailMaintain[2] = true;
        g.DressMaintain = g.ShoesMaintain = true;
        startLevel();
        finishEntrance();
        harness().tap(centreOf(level->levelButtons[size_t(c.phase - 1)]));
        harness().frame();
        ASSERT_EQ(runningPhase(), "Phase" + std::to_string(c.phase) + "Class");
        EXPECT_EQ(g.injuryRemove, c.injuryRemoved);
        EXPECT_EQ(g.injuryRemove3, c.injuryRemoved);
        EXPECT_EQ(g.NailShapeMaintain, c.nailLookKept);
        EXPECT_EQ(g.NailColorMaintain3, c.nailLookKept);
        EXPECT_EQ(g.AnkletMaintain, c.nailLookKept);
        EXPECT_EQ(g.HalfNailMaintain[2], c.nailLookKept);
        EXPECT_TRUE(g.DressMaintain && g.ShoesMaintain); // the outfit is never cleared here
    }
}

TEST_F(LevelScreenTest, BackButtonClearsTheLookButTheBackKeyKeepsIt) {
    GameState& g = gameState;
    startLevel();
    finishEntrance();
    // Set after the build, so that the tap on the back button is what clears them.
    g.DressMaintain = g.NailColorMaintain = true;
    audio().clear();
    harness().tap(centreOf(level->backButton));
    EXPECT_EQ(effectCount("Other button.mp3"), 1);
    harness().frames(2);
    ASSERT_NE(current<mainScreen_nail>(), nullptr);
    EXPECT_FALSE(g.DressMaintain || g.NailColorMaintain);

    startLevel();
    // The entrance is not waited for this time: the back key has to work while the buttons are
    // still flying in.
    g.DressMaintain = g.NailColorMaintain = true;
    harness().pressBack();
    harness().frame();
    ASSERT_NE(current<mainScreen_nail>(), nullptr);
    EXPECT_TRUE(g.DressMaintain && g.NailColorMaintain);
}

TEST_F(LevelScreenTest, BackKeyClosesThePopupFirstThenLeaves) {
    GameState& g = gameState;
    startLevel();
    finishEntrance();
    harness().tap(centreOf(level->languageButton));
    // 0.65 s and then 0.1 s more show that the popup appears between 0.65 and 0.75 s after the
    // tap.
    harness().advance(0.65);
    EXPECT_EQ(g.lang, nullptr);
    harness().advance(0.1);
    ASSERT_NE(g.lang, nullptr);
    EXPECT_EQ(g.var_multi_lang, 1);
    EXPECT_EQ(g.lang->getParent(), level);

    clearHostCalls();
    // The first press must be used up by the popup: the same screen still runs a frame later and
    // has no popup among its children.
    harness().pressBack();
    harness().frame();
    EXPECT_EQ(current<levelScreen>(), level);
    EXPECT_EQ(g.var_multi_lang, 0);
    for (eng::Node* child : level->getChildren())
        EXPECT_EQ(dynamic_cast<LanguageSelection*>(child), nullptr);
    // Closing the popup makes this one host call and nothing else.
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"showMore"});

    harness().pressBack();
    harness().frame();
    EXPECT_NE(current<mainScreen_nail>(), nullptr);
}

TEST_F(LevelScreenTest, LevelButtonsWobbleAtRandomEveryTwoSeconds) {
    startLevel();
    finishEntrance();
    int wobbles = 0;
    // Each round looks in the middle of a two-second cycle. Six rounds of four buttons give 24
    // looks, and as the choice is random, just five turned buttons are asked for.
    for (int round = 0; round < 6; ++round) {
        harness().advance(1.0);
        for (eng::Sprite* button : level->levelButtons)
            if (button->getRotation() != 0.0f) ++wobbles;
        harness().advance(1.0);
    }
    EXPECT_GE(wobbles, 5);
}

} // namespace
} // namespace screen_tests
