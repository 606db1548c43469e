// Phase 1, paw care, played with real drags: grabbing tools from the tool bar, the five steps by
// their rules, the phase's completion, restoring finished steps on a later visit, and leaving.
// Aim points are worked out from the built nodes, since the asset pack's picture sizes decide
// every hit area.
#include "Phase1Class.h"
#include "SettingPanel.h"

#include "GameState.h"
#include "NailModel.h"
#include "NailPlay.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using eng::Vec2;

constexpr float kW = 1080, kH = 1920;
constexpr float kSx = kW / 768, kSy = kH / 1024;

Vec2 scaled(Vec2 authored) {
    return {authored.x * kSx, authored.y * kSy};
}

class Phase1Test : public screen_tests::ScreenTest {
protected:
    // Every test starts on the title screen, which puts phase 1's steps back to undone.
    void SetUp() override {
        ScreenTest::SetUp();
        REQUIRE_ASSET_PACK();
        harness().setWindowSize(kW, kH);
        start<mainScreen_nail>();
    }

    // Opens phase 1 from the level screen's first button, and waits for the tool bar to slide in.
    Phase1Class* enterPhaseOne() {
        levelScreen* level = current<levelScreen>();
        if (!level) level = start<levelScreen>();
        if (!level) {
            ADD_FAILURE() << "no level screen";
            return nullptr;
        }
        harness().advance(1.3); // the level buttons fly in
        harness().tap(centreOf(level->levelButtons[0]));
        harness().frames(2);
        phase = current<Phase1Class>();
        EXPECT_NE(phase, nullptr);
        harness().advance(2.0);
        return phase;
    }
    bool onLevelScreen() const { return current<levelScreen>() != nullptr; }
    int effects(const std::string& file) { return harness().audio().effectCount(file); }
    bool isPlaying(const std::string& file) {
        const std::vector<std::string> playing = harness().audio().effectsNotStopped();
        return std::find(playing.begin(), playing.end(), file) != playing.end();
    }

    // ---- Aiming
    // The finger that puts a tool where its own position is `toolAt`: tools ride 100 canvas units
    // above the finger, the shower hangs from it.
    Vec2 fingerFor(int tool, Vec2 toolAt) const {
        return tool == Phase1Class::kShower ? toolAt : toolAt - Vec2(0, 100 * kSy);
    }
    // The finger that puts a tool's quarter box, shifted by `shift` canvas units, with its corner
    // on `corner`.
    Vec2 fingerForBoxCorner(int tool, Vec2 shift, Vec2 corner) const {
        return fingerFor(tool, corner - Vec2(shift.x * kSx, shift.y * kSy));
    }
    // Presses a tool's button where its hit box is: the button picks the tool, the same touch
    // grabs it.
    void grab(int tool, int finger = 0) { harness().touchDown(finger, centreOf(phase->toolHitBoxes[tool])); }
    // Moves the finger to `point`, then one pixel aside and back, `events` times in all.
    void rubAt(Vec2 point, int events, int finger = 0) {
        for (int i = 0; i < events; ++i)
            harness().touchMove(finger, i % 2 ? point + Vec2(1, 0) : point);
    }

    // ---- Steps
    void pluckThorn(size_t thorn, bool intoHand) {
        const Vec2 tipShift{0, 75};
        harness().touchMove(0, fingerForBoxCorner(Phase1Class::kPlucker, tipShift,
                                                  phase->pawView->thorns[thorn]->getPosition()));
        harness().advance(0.3); // the hand reaches in
        if (intoHand)
            harness().touchMove(0, fingerForBoxCorner(Phase1Class::kPlucker, tipShift,
                                                      phase->plateProbe->getPosition() - Vec2(25 * kSx, 0)));
    }
    void treatWound(size_t wound) {
        harness().touchMove(0, fingerForBoxCorner(Phase1Class::kTube, {-105, 135},
                                                  phase->woundMarkers[wound]->getPosition()));
    }
    Vec2 sprayFingerFor(int nail) const {
        return fingerForBoxCorner(Phase1Class::kSpray, {100, 100},
                                  phase->pawView->nailDirt[nail]->getPosition());
    }
    // Rubs the soap over the paw until both foam layers are complete (or it gives up).
    void soapUntilFoamComplete() {
        grab(Phase1Class::kSoap);
        const std::vector<Vec2> strokes{scaled({400, 500}), scaled({520, 600}), scaled({420, 700}),
                                        scaled({560, 800}), scaled({380, 860})};
        for (int i = 0; i < 2000 && phase->scrubArmed; ++i)
            harness().touchMove(0, fingerFor(Phase1Class::kSoap, strokes[size_t(i) % strokes.size()]));
        harness().touchUp(0, {});
    }
    Vec2 showerFingerOverPaw() const {
        return fingerFor(Phase1Class::kShower, phase->pawZone->getPosition());
    }

    std::vector<eng::ParticleSystem*> burstsAt(Vec2 point) const {
        std::vector<eng::ParticleSystem*> found;
        for (eng::Node* child : phase->getChildren())
            if (auto* burst = dynamic_cast<eng::ParticleSystem*>(child))
                if (burst->getPosition().distance(point) < 0.5f) found.push_back(burst);
        return found;
    }

    Phase1Class* phase = nullptr;
};

TEST_F(Phase1Test, FirstVisitGreetsAndSlidesTheToolBarInOneAfterAnother) {
    levelScreen* level = start<levelScreen>();
    harness().advance(1.3);
    audio().clear();
    clearHostCalls();
    harness().tap(centreOf(level->levelButtons[0]));
    harness().frames(2);
    phase = current<Phase1Class>();
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(effects("hey tibbet is injured can you help her.mp3"), 1);
    EXPECT_FALSE(gameState.Is_Sound_On);
    EXPECT_EQ(hostCallCount("sendScreen:Pawvella_Phase1Class"), 1);

    // The buttons start sliding from 0.5 s (the plucker) to 1.4 s (the spray), each in turn.
    harness().advance(0.45);
    EXPECT_FLOAT_EQ(phase->toolMenus[Phase1Class::kPlucker]->getPositionX(), -3000 * kSx);
    harness().advance(0.4);
    EXPECT_EQ(phase->toolMenus[Phase1Class::kPlucker]->getPosition(), scaled({118, 925}));
    EXPECT_FLOAT_EQ(phase->toolMenus[Phase1Class::kSpray]->getPositionX(), -3000 * kSx);
    harness().advance(0.55);
    EXPECT_LT(phase->toolMenus[Phase1Class::kSpray]->getPositionX(), 0);
    EXPECT_EQ(phase->toolMenus[Phase1Class::kTube]->getPosition(), scaled({118, 747}));
    harness().advance(0.5);
    const std::vector<std::pair<int, Vec2>> rests{
        {1, {118, 925}}, {2, {118, 747}}, {3, {118, 576}}, {4, {118, 399}}, {5, {118, 220}}};
    for (auto [tool, rest] : rests)
        EXPECT_EQ(phase->toolMenus[tool]->getPosition(), scaled(rest)) << "tool " << tool;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(phase->pawView->thorns[i]->isVisible());
        EXPECT_FALSE(phase->thornMarkers[i]->isVisible());
    }
}

// The whole phase in one visit, as a player does it, tool after tool.
TEST_F(Phase1Test, PlayingAllFiveStepsCompletesThePhaseOnceWithItsCelebration) {
    ASSERT_EQ(eng::Settings::instance().getInt("Completlevel"), 0);
    enterPhaseOne();
    ASSERT_NE(phase, nullptr);

    grab(Phase1Class::kPlucker);
    for (size_t thorn = 0; thorn < 3; ++thorn)
        pluckThorn(thorn, true);
    harness().touchUp(0, {});
    grab(Phase1Class::kTube);
    for (size_t wound = 0; wound < 3; ++wound)
        treatWound(wound);
    harness().touchMove(0, scaled({300, 200}));
    harness().touchUp(0, {});
    soapUntilFoamComplete();
    grab(Phase1Class::kShower);
    rubAt(showerFingerOverPaw(), 200);
    harness().touchUp(0, {});
    ASSERT_TRUE(gameState.Is_Tools_Completed_1 && gameState.Is_Tools_Completed_2 &&
                gameState.Is_Tools_Completed_3 && gameState.Is_Tools_Completed_4);
    EXPECT_EQ(phase->completionBurst, nullptr);

    grab(Phase1Class::kSpray);
    for (int nail = 1; nail <= 4; ++nail)
        rubAt(sprayFingerFor(nail), 51);
    // Done on the move that cleaned the last nail.
    EXPECT_EQ(eng::Settings::instance().getInt("Completlevel"), 1);
    ASSERT_NE(phase->completionBurst, nullptr);
    EXPECT_EQ(phase->completionBurst->getPosition(), Vec2(kW / 2, kH));
    SettingPanel* panel = phase->pawView->settingPanel;
    EXPECT_GT(panel->levelButton->getNumberOfRunningActions(), 0u);
    EXPECT_GT(phase->levelItem->getNumberOfRunningActions(), 0u);
    harness().touchUp(0, {});

    // Both level buttons swell and shrink around their size; the panel's reacts after a second.
    const float S = (kSx + kSy) * 0.5f;
    EXPECT_FALSE(panel->levelButton->isEnabled());
    harness().advance(1.0);
    EXPECT_TRUE(panel->levelButton->isEnabled());
    EXPECT_NEAR(phase->levelItem->getScale(), 1.05f * S, 0.01f);
    EXPECT_NEAR(panel->levelButton->getScale(), 1.05f * S, 0.01f);
    EXPECT_TRUE(phase->isScheduled("stop_particle"));
    harness().advance(1.0);
    EXPECT_FALSE(phase->isScheduled("stop_particle"));
    EXPECT_NEAR(phase->levelItem->getScale(), S, 0.01f);

    // No second celebration on later moves, and phase 2 opens on the level screen.
    eng::ParticleSystem* burst = phase->completionBurst;
    grab(Phase1Class::kSoap);
    rubAt(scaled({450, 650}), 5);
    harness().touchUp(0, {});
    EXPECT_EQ(phase->completionBurst, burst);
    harness().tap(centreOf(phase->levelItem));
    harness().frame();
    ASSERT_TRUE(onLevelScreen());
    EXPECT_TRUE(gameState.phase2_Select);
}

// Finished steps stay finished until the title screen is shown again.
TEST_F(Phase1Test, AVisitAfterTheTitleScreenStartsAfresh) {
    enterPhaseOne();
    grab(Phase1Class::kPlucker);
    for (size_t thorn = 0; thorn < 3; ++thorn)
        pluckThorn(thorn, true);
    harness().touchUp(0, {});
    harness().tap(centreOf(phase->levelItem));
    harness().frame();
    ASSERT_TRUE(onLevelScreen());

    audio().clear();
    enterPhaseOne();
    EXPECT_EQ(effects("hey tibbet is injured can you help her.mp3"), 0);
    EXPECT_GT(phase->pawView->thorns[0]->getPositionX(), kW);

    start<mainScreen_nail>();
    audio().clear();
    enterPhaseOne();
    EXPECT_EQ(effects("hey tibbet is injured can you help her.mp3"), 1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(phase->pawView->thorns[i]->getPosition(), phase->pawView->thornPositions[i]);
        EXPECT_TRUE(phase->pawView->thorns[i]->isVisible());
    }
    EXPECT_FALSE(gameState.Is_Tools_Completed_1);
    grab(Phase1Class::kPlucker);
    EXPECT_EQ(effects("remove the thorns .mp3"), 1);
}

// Thorns go into the hand one by one; the last one either too, or dropped by lifting the finger.
TEST_F(Phase1Test, ThornStepCompletesByHandOrByLettingGoOfTheLastThorn) {
    for (bool lastIntoHand : {true, false}) {
        SCOPED_TRACE(lastIntoHand ? "last thorn into the hand" : "last thorn let go");
        resetGameState();         // a fresh process...
        start<mainScreen_nail>(); // ...on its title screen
        enterPhaseOne();
        harness().audio().clear();
        grab(Phase1Class::kPlucker);
        EXPECT_EQ(effects("remove the thorns .mp3"), 1);
        EXPECT_TRUE(phase->thornMarkers[0]->isVisible());

        pluckThorn(0, true);
        EXPECT_EQ(effects("plucker.mp3"), 1);
        EXPECT_EQ(effects("thorn put in plate.mp3"), 1);
        EXPECT_EQ(gameState.Plucker_State_1, 1);
        EXPECT_EQ(phase->thornsRemoved, 1);
        EXPECT_GT(phase->pawView->thorns[0]->getPositionX(), kW); // out of sight
        EXPECT_EQ(burstsAt(scaled({607, 773})).size(), 1u);
        harness().advance(0.1);
        EXPECT_TRUE(phase->handThorn->isVisible()); // the thorn shows in the hand for a while
        harness().advance(1.3);
        EXPECT_FALSE(phase->handThorn->isVisible());

        pluckThorn(1, true);
        pluckThorn(2, lastIntoHand);
        EXPECT_EQ(gameState.Is_Tools_Completed_1, lastIntoHand);
        if (!lastIntoHand) {
            EXPECT_TRUE(phase->tipThorn->isVisible());
            harness().touchUp(0, {});
            harness().advance(0.5);
            EXPECT_LT(phase->pawView->thorns[2]->getPositionY(), 0); // fell out of the bottom
        }
        EXPECT_TRUE(gameState.Is_Tools_Completed_1);
        EXPECT_TRUE(gameState.Is_Panel_Done);
        EXPECT_EQ(gameState.Plucker_State_1, 2);
        EXPECT_EQ(gameState.Is_Plucker_State_1, lastIntoHand);
        EXPECT_EQ(gameState.Is_Plucker_State, !lastIntoHand);
        EXPECT_EQ(effects("doing good .mp3"), lastIntoHand ? 1 : 0);
        EXPECT_EQ(effects("thorn put in plate.mp3"), lastIntoHand ? 3 : 2);
        EXPECT_EQ(phase->activeTool, Phase1Class::kNoTool);
        harness().touchUp(0, {});
        harness().advance(0.5);
        EXPECT_TRUE(phase->toolIcons[Phase1Class::kPlucker]->isVisible());
        EXPECT_EQ(phase->toolSprites[Phase1Class::kPlucker]->getPosition(), scaled({20000, 20000}));
    }
}

TEST_F(Phase1Test, ThreeWoundsInOneStrokeCompleteOnTheNextMoveAndTheTubeStaysInHand) {
    enterPhaseOne();
    grab(Phase1Class::kTube);
    EXPECT_EQ(effects("apply the ointment .mp3"), 1);
    for (size_t wound = 0; wound < 3; ++wound)
        treatWound(wound);
    EXPECT_EQ(effects("tube.mp3"), 3);
    EXPECT_EQ(phase->woundsTreated, 3);
    EXPECT_FALSE(gameState.Is_Tools_Completed_2);

    harness().touchMove(0, scaled({300, 200}));
    EXPECT_TRUE(gameState.Is_Tools_Completed_2);
    EXPECT_EQ(gameState.Plucker_State_2, 5);
    EXPECT_EQ(phase->activeTool, Phase1Class::kTube);
    // One ointment pop for the quick stroke, at the wound treated last.
    harness().advance(0.3);
    EXPECT_EQ(burstsAt(scaled({466, 733})).size(), 1u);
    EXPECT_TRUE(burstsAt(scaled({601, 516})).empty());
    // The step's own burst, from the layer above everything.
    EXPECT_EQ(phase->particles->burstPoint(), scaled({494, 500}));
    EXPECT_FALSE(phase->particles->getChildren().empty());
    for (size_t wound = 0; wound < 3; ++wound)
        EXPECT_GT(phase->pawView->wounds[wound]->getPositionX(), kW);

    harness().touchMove(0, scaled({320, 220}));
    EXPECT_EQ(phase->toolSprites[Phase1Class::kTube]->getPosition(), scaled({320, 320}));
    harness().touchUp(0, scaled({320, 220}));
    harness().advance(0.5);
    EXPECT_EQ(phase->toolSprites[Phase1Class::kTube]->getPosition(), scaled({20000, 20000}));
}

// The foam's opacity follows the soap's count through the table; outside the paw the foam still
// grows under the soap, but the rub sound only plays over the paw.
TEST_F(Phase1Test, SoapGrowsTheFoamByItsTableAndArmsTheShower) {
    enterPhaseOne();
    grab(Phase1Class::kSoap);
    // Bubble 16 of the first layer lies beside the paw.
    const Vec2 besideThePaw = phase->foamA[16]->getPosition();
    rubAt(fingerFor(Phase1Class::kSoap, besideThePaw - Vec2(10, 10)), 5);
    EXPECT_GE(phase->rubCount, 5);
    EXPECT_EQ(effects("soap rub.mp3"), 0);

    struct Step {
        int count, opacity;
    };
    const std::vector<Step> table{{5, 10},    {50, 50},   {150, 80},  {200, 120}, {250, 150},
                                  {300, 180}, {450, 220}, {500, 240}, {550, 255}};
    auto expected = [&](int count) {
        int opacity = 0;
        for (Step step : table)
            if (count >= step.count) opacity = step.opacity;
        return opacity;
    };
    const std::vector<Vec2> strokes{scaled({400, 500}), scaled({520, 600}), scaled({420, 700}),
                                    scaled({560, 800})};
    int events = 0;
    for (; events < 2000 && phase->scrubArmed; ++events) {
        const int countA = phase->rubCount, countB = phase->rubCountB;
        harness().touchMove(0, fingerFor(Phase1Class::kSoap, strokes[size_t(events) % strokes.size()]));
        if (!phase->scrubArmed) break;
        ASSERT_EQ(phase->foamA[1]->getOpacity(), expected(phase->rubCount))
            << "layer A at " << phase->rubCount;
        ASSERT_EQ(phase->foamB[31]->getOpacity(), expected(phase->rubCountB))
            << "layer B at " << phase->rubCountB;
        ASSERT_GE(phase->rubCount, countA);
        ASSERT_GE(phase->rubCountB, countB);
    }
    EXPECT_GE(effects("soap rub.mp3"), 1);
    EXPECT_TRUE(gameState.Is_Tools_Completed_3);
    EXPECT_TRUE(phase->showerArmed);
    EXPECT_EQ(phase->foamA[7]->getOpacity(), 255);
    EXPECT_EQ(phase->foamB[7]->getOpacity(), 255);
    EXPECT_EQ(effects("doing good .mp3"), 1);
    EXPECT_EQ(phase->activeTool, Phase1Class::kNoTool);
}

TEST_F(Phase1Test, ShowerWashesNothingBeforeTheFoamAndClearsItOnTheTwoHundredthEvent) {
    enterPhaseOne();
    // Before the foam is done the water runs wherever the shower goes, and washes nothing.
    grab(Phase1Class::kShower);
    rubAt(showerFingerOverPaw(), 10);
    rubAt(scaled({700, 100}), 4);
    EXPECT_EQ(effects("water shower.m4a"), 1);
    EXPECT_EQ(phase->rubCount, 0);
    EXPECT_EQ(phase->pawView->dirtSpots[0]->getOpacity(), 255);
    harness().touchUp(0, {});

    soapUntilFoamComplete();
    ASSERT_TRUE(phase->showerArmed);
    harness().advance(0.5);
    grab(Phase1Class::kShower);
    rubAt(showerFingerOverPaw(), 199);
    EXPECT_EQ(phase->foamA[3]->getOpacity(), 30);
    EXPECT_EQ(phase->foamB[3]->getOpacity(), 30);
    EXPECT_EQ(phase->pawView->dirtSpots[1]->getOpacity(), 30);
    EXPECT_FALSE(gameState.Is_Tools_Completed_4);

    rubAt(showerFingerOverPaw(), 1);
    EXPECT_EQ(phase->foamA[3]->getOpacity(), 0);
    EXPECT_EQ(phase->foamB[3]->getOpacity(), 0);
    for (eng::Sprite* spot : phase->pawView->dirtSpots)
        EXPECT_GT(spot->getPositionX(), kW);
    EXPECT_TRUE(gameState.Is_Tools_Completed_4);
    EXPECT_EQ(gameState.Plucker_State_4, 1);
    EXPECT_TRUE(phase->scrubArmed); // the soap works again
    EXPECT_FALSE(isPlaying("water shower.m4a"));
}

TEST_F(Phase1Test, EachNailTakesFiftyOneSprayEventsAndTheLastNailHasNoPop) {
    enterPhaseOne();
    grab(Phase1Class::kSpray);
    EXPECT_EQ(effects("spray on the nails .mp3"), 1);
    const std::vector<Vec2> pops{{}, scaled({326, 373}), scaled({433, 269}), scaled({546, 274})};
    auto particleSystems = [&] {
        return std::count_if(phase->getChildren().begin(), phase->getChildren().end(), [](eng::Node* child) {
            return dynamic_cast<eng::ParticleSystem*>(child) != nullptr;
        });
    };
    for (int nail = 1; nail <= 4; ++nail) {
        SCOPED_TRACE("nail " + std::to_string(nail));
        const int popsHeard = effects("particle 1.mp3");
        rubAt(sprayFingerFor(nail), 50);
        EXPECT_EQ(phase->pawView->nailDirt[nail]->getOpacity(), 5);
        EXPECT_EQ(effects("particle 1.mp3"), popsHeard);
        const auto systemsBefore = particleSystems();
        rubAt(sprayFingerFor(nail), 1);
        EXPECT_GT(phase->pawView->nailDirt[nail]->getPositionX(), kW);
        if (nail < 4) {
            EXPECT_EQ(burstsAt(pops[size_t(nail)]).size(), 1u);
            EXPECT_EQ(particleSystems(), systemsBefore + 1);
            EXPECT_EQ(effects("particle 1.mp3"), popsHeard + 1);
        } else {
            // Heard, but the only new burst is the step's own at the centre of the paw.
            EXPECT_EQ(particleSystems(), systemsBefore + 1);
            EXPECT_EQ(burstsAt(scaled({500, 500})).size(), 1u);
            EXPECT_EQ(effects("particle 1.mp3"), popsHeard + 2);
        }
    }
    EXPECT_TRUE(gameState.Is_Tools_Completed_5);
    EXPECT_EQ(gameState.Plucker_State_3, 1);
    EXPECT_EQ(effects("look nails are sparkling .mp3"), 1);
    EXPECT_TRUE(phase->sprayMist->isVisible());
    harness().advance(0.4);
    EXPECT_FALSE(phase->sprayMist->isVisible());
}

// The fifth step done in a visit where the other four were done before completes the phase on
// that move; the stored count only moves from 0 to 1.
TEST_F(Phase1Test, PhaseCompletesOnceAndRaisesTheStoredCountOnlyFromZero) {
    for (int stored : {0, 1, 2, 3}) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        resetGameState();         // a fresh process...
        start<mainScreen_nail>(); // ...on its title screen
        eng::Settings::instance().setInt("Completlevel", stored);
        GameState& g = gameState;
        g.Is_Tools_Completed_1 = g.Is_Tools_Completed_2 = g.Is_Tools_Completed_3 = g.Is_Tools_Completed_4 =
            true;
        g.Is_Panel_Done = true;
        g.Is_Plucker_State_1 = true;
        g.Plucker_State_2 = 5;
        g.Plucker_State_4 = 1;
        enterPhaseOne();
        grab(Phase1Class::kSpray);
        for (int nail = 1; nail <= 4; ++nail)
            rubAt(sprayFingerFor(nail), 51);

        EXPECT_EQ(eng::Settings::instance().getInt("Completlevel"), stored == 0 ? 1 : stored);
        EXPECT_FALSE(g.Is_Tools_Completed_1);
        ASSERT_NE(phase->completionBurst, nullptr);
        EXPECT_EQ(phase->completionBurst->getPosition(), Vec2(kW / 2, kH));
        EXPECT_GT(phase->levelItem->getNumberOfRunningActions(), 0u);
        EXPECT_GT(phase->pawView->settingPanel->levelButton->getNumberOfRunningActions(), 0u);
        // Both buttons grow by 0.05 of the layout scale over the first second of their pulse.
        harness().advance(1.0);
        const float S = (kSx + kSy) * 0.5f;
        EXPECT_NEAR(phase->levelItem->getScale(), 1.05f * S, 1e-3f);
        EXPECT_NEAR(phase->pawView->settingPanel->levelButton->getScale(), 1.05f * S, 1e-3f);
        EXPECT_TRUE(phase->pawView->settingPanel->levelButton->isEnabled());

        // Only once: further moves give no second celebration.
        eng::ParticleSystem* burst = phase->completionBurst;
        rubAt(scaled({300, 300}), 3);
        EXPECT_EQ(phase->completionBurst, burst);
        harness().touchUp(0, {});
    }
}

// Letting go of the last thorn may be the phase's last step: the celebration comes as the finger
// lifts, without waiting for another touch.
TEST_F(Phase1Test, LettingGoOfTheLastThornCanCompleteThePhase) {
    GameState& g = gameState;
    g.Is_Tools_Completed_2 = g.Is_Tools_Completed_3 = g.Is_Tools_Completed_4 = g.Is_Tools_Completed_5 = true;
    g.Plucker_State_2 = 5;
    g.Plucker_State_3 = g.Plucker_State_4 = 1;
    enterPhaseOne();
    grab(Phase1Class::kPlucker);
    pluckThorn(0, true);
    pluckThorn(1, true);
    pluckThorn(2, false);
    EXPECT_EQ(phase->completionBurst, nullptr);
    harness().touchUp(0, {});
    EXPECT_EQ(eng::Settings::instance().getInt("Completlevel"), 1);
    EXPECT_NE(phase->completionBurst, nullptr);
    EXPECT_GT(phase->levelItem->getNumberOfRunningActions(), 0u);
}

TEST_F(Phase1Test, SecondVisitRestoresFinishedStepsWithoutTheOpeningVoice) {
    GameState& g = gameState;
    g.Is_Sound_On = false; // greeted on an earlier visit
    g.Is_Plucker_State = true;
    g.Plucker_State_2 = 5;
    g.Plucker_State_3 = 1;
    g.Plucker_State_4 = 1;
    enterPhaseOne();
    EXPECT_EQ(effects("hey tibbet is injured can you help her.mp3"), 0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(phase->pawView->thorns[i]->getPositionX(), kW);
        EXPECT_GT(phase->thornMarkers[i]->getPositionX(), kW);
        EXPECT_GT(phase->pawView->wounds[i]->getPositionX(), kW);
        EXPECT_GT(phase->woundMarkers[i]->getPositionX(), kW);
        for (eng::Sprite* blob : phase->woundBlobs[i])
            EXPECT_GT(blob->getPositionX(), kW);
        EXPECT_GT(phase->pawView->dirtSpots[i]->getPositionY(), kH);
    }
    for (int nail = 1; nail <= 4; ++nail)
        EXPECT_GT(phase->pawView->nailDirt[nail]->getPositionX(), kW);
    // The foam is not kept: transparent again, the soap works and the shower waits for it.
    EXPECT_EQ(phase->foamA[1]->getOpacity(), 0);
    EXPECT_TRUE(phase->scrubArmed);
    EXPECT_FALSE(phase->showerArmed);

    // Finished tools no longer give their instructions.
    for (int tool : {Phase1Class::kPlucker, Phase1Class::kTube, Phase1Class::kSpray}) {
        grab(tool);
        harness().touchUp(0, {});
    }
    EXPECT_EQ(effects("remove the thorns .mp3"), 0);
    EXPECT_EQ(effects("apply the ointment .mp3"), 0);
    EXPECT_EQ(effects("spray on the nails .mp3"), 0);
}

// Whatever was painted in phases 2 and 3, phase 1 shows the injured paw with plain nails.
TEST_F(Phase1Test, PhaseOneAlwaysShowsTheInjuredPawWithPlainNails) {
    GameState& g = gameState;
    g.injuryRemove = g.injuryRemove1 = g.injuryRemove2 = g.injuryRemove3 = true; // as phases 2 and 3 leave it
    g.NailShapeMaintain = g.NailColorMaintain = g.NailTattoMaintain = g.TattoMaintain = g.AnkletMaintain =
        true;
    g.NailDesignMaintain[2] = g.HalfNailMaintain[3] = g.NailArtMaintain[4] = true;
    enterPhaseOne();
    const float S = (kSx + kSy) * 0.5f;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(phase->pawView->thorns[i]->isVisible());
        EXPECT_TRUE(phase->pawView->dirtSpots[i]->isVisible());
        EXPECT_TRUE(phase->pawView->wounds[i]->isVisible());
    }
    for (eng::Sprite* blob : phase->woundBlobs[1])
        EXPECT_FLOAT_EQ(blob->getScale(), S);
    for (int nail = 1; nail <= 4; ++nail) {
        EXPECT_EQ(pictureOf(phase->pawView->nails[nail]), "Common_Bg_Nail_1.png");
        EXPECT_FALSE(phase->pawView->halfNailOverlays[nail]->isVisible());
        EXPECT_FALSE(phase->pawView->nailArtOverlays[nail]->isVisible());
        EXPECT_FALSE(phase->pawView->nailTattoos[nail]->isVisible());
        EXPECT_TRUE(phase->pawView->nailDirt[nail]->isVisible());
        EXPECT_FLOAT_EQ(phase->pawView->nailDirt[nail]->getScale(), S);
        EXPECT_EQ(phase->pawView->nailDirt[nail]->getPosition(), phase->pawView->nailPositions[nail]);
    }
    EXPECT_FALSE(phase->pawView->legTattoo->isVisible());
    EXPECT_FALSE(phase->pawView->anklet->isVisible());
}

// A press anywhere on a tool button's drawn face picks that tool and grabs it: the face is the
// 110-unit disc drawn 23 units above the button's middle (the asset pack's tool button).
TEST_F(Phase1Test, EachToolIsGrabbedFromAnywhereOnItsDrawnFace) {
    enterPhaseOne();
    const float S = (kSx + kSy) / 2;
    const Vec2 away = scaled({700, 150});
    for (int tool = Phase1Class::kPlucker; tool <= Phase1Class::kSpray; ++tool) {
        const Vec2 face = phase->toolMenus[tool]->getPosition() + Vec2(0, 23 * S);
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE("tool " + std::to_string(tool) + ", direction " + std::to_string(k * 45));
            const float a = float(k) * std::numbers::pi_v<float> / 4;
            const Vec2 press = face + Vec2(std::cos(a), std::sin(a)) * (50 * S);
            harness().touchDown(0, press);
            harness().touchMove(0, away);
            EXPECT_EQ(phase->selectedTool, tool);
            EXPECT_EQ(phase->activeTool, tool);
            EXPECT_EQ(phase->toolSprites[tool]->getPosition(),
                      tool == Phase1Class::kShower ? away : away + Vec2(0, 100 * kSy))
                << "the tool follows the finger";
            harness().touchUp(0, away);
            harness().advance(0.5);
        }
    }
}

TEST_F(Phase1Test, SecondFingerCannotGrabAToolWhileTheFirstDrags) {
    enterPhaseOne();
    grab(Phase1Class::kPlucker, 0);
    harness().touchMove(0, scaled({300, 300}));
    ASSERT_FALSE(phase->toolsArmed);
    harness().touchDown(1, centreOf(phase->toolHitBoxes[Phase1Class::kTube]));
    EXPECT_EQ(phase->activeTool, Phase1Class::kPlucker);
    EXPECT_EQ(effects("apply the ointment .mp3"), 0);
    for (eng::Sprite* marker : phase->woundMarkers)
        EXPECT_FALSE(marker->isVisible());
}

TEST_F(Phase1Test, LevelButtonAndBackKeyLeaveInTheMiddleOfAStep) {
    for (bool useBackKey : {false, true}) {
        SCOPED_TRACE(useBackKey ? "back key" : "level button");
        resetGameState();         // a fresh process...
        start<mainScreen_nail>(); // ...on its title screen
        enterPhaseOne();
        grab(Phase1Class::kPlucker);
        pluckThorn(0, false); // a thorn in the plucker
        ASSERT_TRUE(phase->holdingThorn);
        harness().audio().clear();
        if (useBackKey) {
            harness().pressBack();
        } else {
            harness().tap(centreOf(phase->levelItem), 1);
        }
        harness().frame();
        EXPECT_TRUE(onLevelScreen());
        EXPECT_EQ(effects("Other button.mp3"), useBackKey ? 0 : 1);
        harness().touchUp(0, {});
    }
}

// ---- Faults a child could hit

// However the phase is left, a looping tool sound stops with it: it is not heard on the level
// screen, the title or the next visit.
TEST_F(Phase1Test, LeavingWhileAToolLoopsItsSoundStopsTheSound) {
    struct Case {
        const char* what;
        int tool;
        const char* loop;
        bool useBackKey;
    } cases[] = {
        {"shower, back key", Phase1Class::kShower, "water shower.m4a", true},
        {"soap, back key", Phase1Class::kSoap, "soap rub.mp3", true},
        {"shower, level button", Phase1Class::kShower, "water shower.m4a", false},
        {"soap, level button", Phase1Class::kSoap, "soap rub.mp3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start<mainScreen_nail>();
        enterPhaseOne();
        grab(c.tool);
        rubAt(fingerFor(c.tool, phase->pawZone->getPosition()), 3);
        ASSERT_TRUE(isPlaying(c.loop));
        if (c.useBackKey)
            harness().pressBack();
        else
            harness().tap(centreOf(phase->levelItem), 1);
        harness().frame();
        ASSERT_TRUE(onLevelScreen());
        EXPECT_FALSE(isPlaying(c.loop)) << "on the level screen";
        harness().touchUp(0, {});
        harness().pressBack();
        harness().frame();
        EXPECT_FALSE(isPlaying(c.loop)) << "on the title";
        enterPhaseOne();
        EXPECT_FALSE(isPlaying(c.loop)) << "on the next visit";
    }
}

// While one finger holds a tool, a second finger on another tool button changes nothing, whether
// the first finger has started to drag or not yet: the held tool keeps following its finger and
// flies home to its own button when let go.
TEST_F(Phase1Test, ASecondFingerOnAnotherToolButtonLeavesTheHeldToolAlone) {
    for (bool draggedFirst : {true, false}) {
        SCOPED_TRACE(draggedFirst ? "pressed while dragging" : "pressed before the first move");
        start<mainScreen_nail>();
        enterPhaseOne();
        grab(Phase1Class::kPlucker, 0);
        if (draggedFirst) harness().touchMove(0, scaled({300, 500}));
        harness().touchDown(1, centreOf(phase->toolHitBoxes[Phase1Class::kTube]));
        EXPECT_EQ(phase->selectedTool, Phase1Class::kPlucker);
        const Vec2 finger = scaled({320, 520});
        harness().touchMove(0, finger);
        EXPECT_EQ(phase->toolSprites[Phase1Class::kPlucker]->getPosition(), finger + Vec2(0, 100 * kSy))
            << "the plucker still follows the first finger";
        harness().touchUp(1, centreOf(phase->toolHitBoxes[Phase1Class::kTube]));
        harness().touchUp(0, finger);
        harness().advance(0.5);
        EXPECT_GT(phase->toolSprites[Phase1Class::kPlucker]->getPositionX(), kW) << "home and parked";
        EXPECT_TRUE(phase->toolIcons[Phase1Class::kPlucker]->isVisible()) << "its button shows it again";
        EXPECT_GT(phase->toolSprites[Phase1Class::kTube]->getPositionX(), kW) << "the tube never left";
    }
}

// Two fingers landing on two tool buttons in the same instant: the first one counts, and its
// tool follows that finger.
TEST_F(Phase1Test, OfTwoToolButtonsPressedTogetherTheFirstCounts) {
    for (auto [first, second] : {std::pair{Phase1Class::kPlucker, Phase1Class::kTube},
                                 std::pair{Phase1Class::kSpray, Phase1Class::kSoap}}) {
        SCOPED_TRACE("first tool " + std::to_string(first));
        start<mainScreen_nail>();
        enterPhaseOne();
        harness().touchesDown(
            {{0, centreOf(phase->toolHitBoxes[first])}, {1, centreOf(phase->toolHitBoxes[second])}});
        EXPECT_EQ(phase->selectedTool, first);
        const Vec2 finger = scaled({300, 120});
        harness().touchMove(0, finger);
        EXPECT_EQ(phase->toolSprites[first]->getPosition(), finger + Vec2(0, 100 * kSy))
            << "it rides above its finger";
        EXPECT_GT(phase->toolSprites[second]->getPositionX(), kW);
        harness().touchesUp({{0, finger}, {1, centreOf(phase->toolHitBoxes[second])}});
        harness().advance(0.5);
        EXPECT_TRUE(phase->toolIcons[first]->isVisible());
        EXPECT_TRUE(phase->toolIcons[second]->isVisible());
    }
}

// A painting mode left over from phase 2 does not let a bare touch where the hidden paint stick
// rests paint the injured paw's nails.
TEST_F(Phase1Test, NoPaintingWithoutTheStickShown) {
    GameState& g = gameState;
    g.isNail_ColorChangeDone = true; // as a colour pick in phase 2 leaves it
    g.nailColor_Select = 5;
    enterPhaseOne();
    Common_Bg_View* paw = phase->pawView;
    ASSERT_FALSE(paw->paintStick->isVisible());
    audio().clear();
    nail_play::paintStroke(harness(), paw, {1, 2, 3, 4});
    harness().advance(0.5);
    EXPECT_FALSE(paw->stickGrabbed);
    for (int nail = 1; nail <= 4; ++nail) {
        EXPECT_EQ(pictureOf(paw->nails[nail]), "Common_Bg_Nail_1.png") << "nail " << nail;
        EXPECT_FALSE(NailModel::colourKept(nail)) << "nail " << nail;
    }
    EXPECT_EQ(effects("paint brush.mp3"), 0);
}

} // namespace
