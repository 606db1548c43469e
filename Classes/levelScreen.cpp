// levelScreen: the level buttons, their unlocking and the way to the phases and back to the title.
#include "levelScreen.h"

#include "GameState.h"
#include "GoogleAnalytics.h"
#include "LanguageSelection.h"
#include "Layout.h"
#include "Phase1Class.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "Phase4Class.h"
#include "SceneOf.h"
#include "demoClass.h"
#include "mainScreen_nail.h"

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SkeletonAnimation.h"

#include <cmath>

using eng::Vec2;

namespace {

// The phase scenes.
eng::Scene* phase1Scene() {
    return Phase1Class::scene();
}
eng::Scene* phase2Scene() {
    return Phase2Class::scene();
}
eng::Scene* phase3Scene() {
    return Phase3Class::scene();
}
eng::Scene* phase4Scene() {
    return Phase4Class::scene();
}

constexpr int kPopupZOrder = 10000;
constexpr int kBurstZOrder = 10000;

// Each button flies in from the right to the top of the stack, then drops to its place.
struct LevelButtonSpec {
    // The settled position. isAtRest compares the button with this same point, so moving a button
    // here needs no second change there.
    Vec2 place;         // authored point
    double waitSeconds; // before it starts
    double moveSeconds; // each of its two moves
    const char* labelPicture;
    Vec2 labelInButton;    // the button's own coordinates, unconverted
    Vec2 burstAt;          // authored point of the burst when it is pressed
    float redirectSeconds; // from the press to the phase
};
// The row index decides the phase (row 0 is phase 1), not the number in a picture's name. A button
// is in place after its wait plus two moves: 0.25 + 2 * 0.5 = 1.25 s for phase 1, and 0.5 + 2 *
// 0.3 = 1.1 s for phase 4.
const LevelButtonSpec kLevelButtons[4] = {
    {{114, 741}, 0.25, 0.5, "level1.png", {90, 60}, {120, 720}, 0.001f},
    {{114, 556}, 0.25, 0.5, "Level2.png", {90, 65}, {112, 534}, 0.0001f},
    {{114, 371}, 0.15, 0.4, "level4.png", {90, 60}, {124, 356}, 0.0001f},
    {{114, 182}, 0.5, 0.3, "Level3.png", {90, 70}, {114, 182}, 0.0001f},
};
constexpr Vec2 kStackTop(114, 954);
constexpr Vec2 kBackAt(83, 954);
constexpr Vec2 kLanguageAt(265, 950);
constexpr float kStartX = 1500;

// Takes a phase from 1 to 4 and does not check it. The pointer leads into gameState, so a flag
// raised through it outlives this screen.
bool* phaseFlag(int phase) {
    GameState& g = gameState;
    bool* flags[4] = {&g.phase1_Select, &g.phase2_Select, &g.phase3_Select, &g.phase4_Select};
    return flags[phase - 1];
}

void setInjuryRemoved(bool removed) {
    GameState& g = gameState;
    g.injuryRemove = g.injuryRemove1 = g.injuryRemove2 = g.injuryRemove3 = removed;
}

} // namespace

// ---- Construction

eng::Scene* levelScreen::scene() {
    return sceneOf<levelScreen>();
}

// Builds the screen in one of two ways. A fresh visit starts the music, tells the host and lets
// the buttons fly in; at rest the same nodes are put straight at their final points and none of
// that is repeated. Anything added here that should happen once per visit belongs under `fresh`,
// or each change of window size would trigger it again.
bool levelScreen::init(Entrance entrance) {
    if (!eng::Layer::init()) return false;
    const Layout layout;
    GameState& g = gameState;
    const bool fresh = entrance == Entrance::Fresh;

    g.Is_Main_Screen = false;
    setBackKeyEnabled(true);
    if (fresh) {
        demoClass::NYMPromotion_ShowHomeScreenPopup(false);
        GoogleAnalytics::sendScreen("Pawvella_levelScreen");
    }

    // Steps of phase 1 done on an earlier visit count as done from here on.
    if (g.Plucker_State_2 != 6) g.Plucker_State_2 = 5;
    // A fresh title visit sets the three states to 6, 0 and 0. Those values pass through
    // untouched, and anything else becomes 5, 1 and 1, so running this again on a rebuild changes
    // nothing more.
    if (g.Plucker_State_3 != 0) g.Plucker_State_3 = 1;
    if (g.Plucker_State_4 != 0) g.Plucker_State_4 = 1;

    // With sound off this track is not started at all, whereas the title screen starts its own and
    // sets the volume to 0 when the player switches sound off.
    if (fresh && g.isSoundOn) eng::AudioEngine::instance().playBackgroundMusic("LEVEL SCREEN.mp3", true);
    setTouchEnabled(true);

    eng::Sprite* background = eng::Sprite::create("bg_levelScreen.png");
    background->setPosition(layout.point(384, 512));
    background->setScale(layout.sx, layout.sy);
    addChild(background);
    eng::Sprite* sofa = eng::Sprite::create("SOFASA_levelscreen.png");
    sofa->setPosition(layout.point(483, 298));
    sofa->setScale(layout.sx, layout.sy);
    addChild(sofa);

    kitten = mainScreen_nail::addIdleKitten(this, {290, 270});
    schedule([this](float) { mainScreen_nail::playRandomExpression(kitten); }, "character_RandomExpression",
             1.0f);

    for (int i = 0; i < 4; ++i) {
        const LevelButtonSpec& spec = kLevelButtons[i];
        eng::Sprite* button = eng::Sprite::create("button_levelscreen.png");
        button->setScale(layout.S);
        addChild(button);
        if (fresh) {
            button->setPosition(layout.point(kStartX, spec.place.y));
            button->runAction(eng::Sequence::create({
                eng::DelayTime::create(spec.waitSeconds),
                eng::MoveTo::create(spec.moveSeconds, layout.point(kStackTop.x, kStackTop.y)),
                eng::MoveTo::create(spec.moveSeconds, layout.point(spec.place.x, spec.place.y)),
            }));
        } else {
            button->setPosition(layout.point(spec.place.x, spec.place.y));
        }
        eng::Sprite* label = eng::Sprite::create(spec.labelPicture);
        label->setPosition(spec.labelInButton);
        // As a child of the button, the label follows its flight, wobble and squash without
        // actions of its own.
        button->addChild(label);
        levelButtons[size_t(i)] = button;
        levelLabels[size_t(i)] = label;
    }
    schedule([this](float) { random_levelAction(); }, "random_levelAction", 2.0f);

    backButton = eng::Sprite::create("back.png");
    backButton->setScale(layout.S);
    addChild(backButton);
    languageButton = eng::Sprite::create("multy.png");
    languageButton->setScale(layout.S);
    addChild(languageButton);
    if (fresh) {
        backButton->setPosition(layout.point(2000, 954));
        backButton->runAction(eng::MoveTo::create(0.5, layout.point(kBackAt.x, kBackAt.y)));
        // The move from 30000 to 265 takes the same half second as the back button's, so at an
        // even speed the button crosses the visible part only in the last hundredth of a second
        // and seems to pop into place.
        languageButton->setPosition(layout.point(30000, 950));
        languageButton->runAction(eng::MoveTo::create(0.5, layout.point(kLanguageAt.x, kLanguageAt.y)));
    } else {
        backButton->setPosition(layout.point(kBackAt.x, kBackAt.y));
        languageButton->setPosition(layout.point(kLanguageAt.x, kLanguageAt.y));
    }
    // The pulse takes 0.8 s and the pause 3 s. On a fresh visit it runs beside the fly-in, which
    // is possible because one changes the scale and the other the position.
    for (eng::Sprite* button : {backButton, languageButton}) {
        button->runAction(eng::RepeatForever::create(eng::Sequence::create({
            eng::ScaleTo::create(0.2, layout.S * 0.9f),
            eng::ScaleTo::create(0.2, layout.S),
            eng::ScaleTo::create(0.2, layout.S * 0.9f),
            eng::ScaleTo::create(0.2, layout.S),
            eng::DelayTime::create(3),
        })));
    }

    // Has to come after the loop above, because it sets the opacity of the labels stored there.
    unlockLevels();
    if (fresh) scheduleOnce([this](float) { more_delay(); }, "more_delay", 0.5f);
    return true;
}

// True only when a rebuilt screen would look and behave like this one: buttons settled, nothing
// scheduled, no popup and touches on. The half-pixel tolerance absorbs rounding in the finished
// moves.
bool levelScreen::isAtRest() const {
    const Layout layout;
    auto isAt = [&](const eng::Sprite* button, Vec2 authored) {
        const Vec2 place = layout.point(authored);
        const Vec2 now = button->getPosition();
        return std::abs(now.x - place.x) < 0.5f && std::abs(now.y - place.y) < 0.5f;
    };
    for (int i = 0; i < 4; ++i)
        if (!isAt(levelButtons[size_t(i)], kLevelButtons[i].place)) return false;
    if (!isAt(backButton, kBackAt) || !isAt(languageButton, kLanguageAt)) return false;
    // These names must match the ones given to scheduleOnce. A timed step missing from the list
    // would be lost if the screen were rebuilt while it was pending, such as a language popup
    // asked for less than 0.7 s ago.
    for (const char* pending : {"more_delay", "goToMainScreen", "language_Redirection", "Phase1_Redirection",
                                "Phase2_Redirection", "Phase3_Redirection", "Phase4_Redirection"})
        if (isScheduled(pending)) return false;
    const GameState& g = gameState;
    const bool languagePopup = g.var_multi_lang == 1 && LanguageSelection::isShownOn(this, g.lang);
    return isTouchEnabled() && !languagePopup;
}

eng::Scene* levelScreen::sceneAtRest() const {
    return sceneOf<levelScreen>(Entrance::AtRest);
}

int levelScreen::nextPhaseToPlay() {
    // Compared unsigned: a damaged negative count opens no more than a fresh install.
    const auto finished = unsigned(eng::Settings::instance().getInt(kCompletlevelKey));
    // A count of 0 gives phase 1 and 3 gives phase 4, while 4 or more starts again at phase 1. A
    // stored -1 turns into a huge unsigned number and so gives 1 as well.
    return finished <= 3 ? int(finished) + 1 : 1;
}

// Opens each phase up to the next one to play. With two phases finished that is phase 3, so labels
// 1 to 3 get opacity 255 and label 4 gets 100. Touches go by the flags, not by the opacity, and
// this method never lowers a flag.
void levelScreen::unlockLevels() {
    const int reacting = nextPhaseToPlay();
    for (int phase = 1; phase <= 4; ++phase) {
        const bool unlocked = phase <= reacting;
        if (unlocked) *phaseFlag(phase) = true; // raised once, kept for the process
        levelLabels[size_t(phase - 1)]->setOpacity(unlocked ? 255 : kLockedLabelOpacity);
    }
}

// ---- Timed operations

void levelScreen::random_levelAction() {
    // The mask keeps the lowest two bits, giving 0 to 3, which fits the four buttons exactly. The
    // wobble lasts 1.5 s and so ends upright before the next call 2 s later.
    eng::Sprite* button = levelButtons[gameRandom() & 3u];
    button->runAction(eng::Sequence::create({
        eng::RotateTo::create(0.5, -15),
        eng::RotateTo::create(0.5, 15),
        eng::RotateTo::create(0.5, 0),
    }));
}

void levelScreen::more_delay() {
    demoClass::NYMPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
}

void levelScreen::goToMainScreen() {
    clearChosenLook();
    eng::Director::instance().replaceScene(mainScreen_nail::scene());
}

void levelScreen::language_Redirection() {
    LanguageSelection* popup = LanguageSelection::create();
    // Without a popup, neither the flag nor the pointer is touched. Both are set together below
    // because isAtRest and onBackKey need the two to recognise an open popup.
    if (!popup) return;
    gameState.var_multi_lang = 1;
    gameState.lang = popup;
    addChild(popup, kPopupZOrder);
}

void levelScreen::Phase1_Redirection() {
    // Phase 1 always starts with the injured paw and plain nails.
    setInjuryRemoved(false);
    clearNailLook();
    eng::Director::instance().replaceScene(phase1Scene());
}

void levelScreen::Phase2_Redirection() {
    // Phase1_Redirection clears these four flags, so they are set here whatever an earlier phase 1
    // left in them. Phase4_Redirection leaves them as they are.
    setInjuryRemoved(true);
    eng::Director::instance().replaceScene(phase2Scene());
}

void levelScreen::Phase3_Redirection() {
    setInjuryRemoved(true);
    eng::Director::instance().replaceScene(phase3Scene());
}

void levelScreen::Phase4_Redirection() {
    eng::Director::instance().replaceScene(phase4Scene());
}

// ---- Touch handling

void levelScreen::squash(eng::Sprite* button, float squeeze) {
    const Layout layout;
    // With a squeeze of 0.7 the button first narrows to 70 % of its width, then flattens to 70 %
    // of its height, and is back at the uniform scale after 0.6 s.
    button->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0.2, layout.sx * squeeze, layout.sy),
        eng::ScaleTo::create(0.2, layout.sx, layout.sy * squeeze),
        eng::ScaleTo::create(0.2, layout.S),
    }));
}

void levelScreen::onTouchesBegan(const eng::TouchSet& touches) {
    if (touches.empty()) return;
    // Only the first finger counts. The tests below are separate ifs, not a chain, so each button
    // under the point reacts.
    touchPoint = touches.front()->getLocation();
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    if (backButton->getBoundingBox().containsPoint(touchPoint)) {
        audio.playEffect("Other button.mp3");
        squash(backButton, 0.7f);
        scheduleOnce([this](float) { goToMainScreen(); }, "goToMainScreen", 0.01f);
    }
    if (languageButton->getBoundingBox().containsPoint(touchPoint)) {
        audio.playEffect("Other button.mp3");
        squash(languageButton, 0.7f);
        // The wait of 0.7 s lets the 0.6 s squash finish before the popup covers the button.
        scheduleOnce([this](float) { language_Redirection(); }, "language_Redirection", 0.7f);
    }
    for (int phase = 1; phase <= 4; ++phase) {
        if (*phaseFlag(phase) && levelButtons[size_t(phase - 1)]->getBoundingBox().containsPoint(touchPoint))
            pressLevel(phase);
    }
}

// Expects a phase from 1 to 4. Touches go off first and nothing in this class turns them on again,
// so one press leads to one phase; the scheduled redirection then replaces the scene.
void levelScreen::pressLevel(int phase) {
    const Layout layout;
    const LevelButtonSpec& spec = kLevelButtons[phase - 1];
    setTouchEnabled(false);
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    audio.playEffect("Other button.mp3");
    audio.playEffect("particle 1.mp3");
    // Ends fly-ins and wobbles that would otherwise go on during the press. This has to come
    // before squash, whose own action would be stopped too.
    for (eng::Sprite* button : levelButtons)
        button->stopAllActions();
    squash(levelButtons[size_t(phase - 1)], 0.8f);

    levelBurst = eng::ParticleSystem::create("pop.plist");
    levelBurst->setScale(layout.sx, layout.sy);
    levelBurst->setPosition(layout.point(spec.burstAt.x, spec.burstAt.y));
    addChild(levelBurst, kBurstZOrder);

    switch (phase) {
    case 1:
        scheduleOnce([this](float) { Phase1_Redirection(); }, "Phase1_Redirection", spec.redirectSeconds);
        break;
    case 2:
        scheduleOnce([this](float) { Phase2_Redirection(); }, "Phase2_Redirection", spec.redirectSeconds);
        break;
    case 3:
        scheduleOnce([this](float) { Phase3_Redirection(); }, "Phase3_Redirection", spec.redirectSeconds);
        break;
    default:
        scheduleOnce([this](float) { Phase4_Redirection(); }, "Phase4_Redirection", spec.redirectSeconds);
        break;
    }
}

void levelScreen::onBackKey() {
    GameState& g = gameState;
    // The flag can be left over from a popup asked for on the title screen just before play was
    // pressed; only a popup shown on this screen is closed by the back key.
    if (g.var_multi_lang == 1 && LanguageSelection::isShownOn(this, g.lang)) {
        g.var_multi_lang = 0;
        // The popup is removed while g.lang still points to it; the pointer is cleared only
        // afterwards.
        LanguageSelection::removeFromOpener(this, g.lang);
        g.lang = nullptr;
        demoClass::NYMPromotion_ShowMoreButton();
        return;
    }
    // Unlike the on-screen back button, the back key keeps the chosen look.
    eng::Director::instance().replaceScene(mainScreen_nail::scene());
}
