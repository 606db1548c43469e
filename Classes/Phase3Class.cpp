/*
 * Builds the phase's screen once in `init` and then mostly hands work on: the tool menus start
 * parked off screen, and a one-shot timer slides them in. A tap on a tool button travels through
 * `tool_MenuAction`, which turns the button's tag into an index shared by the icon, category and
 * slide tables and opens the chooser for that category. The chooser gets a callback that disables
 * the buttons, and `enableChooserButtons` is the way back. Leaving goes through the level button
 * or the back key.
 */
#include "Phase3Class.h"

#include "Common_Bg_View.h"
#include "GameState.h"
#include "GoogleAnalytics.h"
#include "Layout.h"
#include "ParticleSetup.h"
#include "PhaseCommon.h"
#include "SceneOf.h"

using eng::Vec2;

namespace {

// Above the background at 1, below the tool menus and the chooser at 1000.
constexpr int kPawViewZOrder = 990;

constexpr const char* kToolIcons[Phase3Class::kToolCount] = {"Phase3_Tool1.png", "Phase3_Tool2.png",
                                                             "Phase3_Tool3.png", "Phase3_Tool4.png"};
constexpr ChooserCategory kToolCategories[Phase3Class::kToolCount] = {
    ChooserCategory::NailArtTexture, ChooserCategory::TattoNail, ChooserCategory::AnkletOnLeg,
    ChooserCategory::TattoOnLeg};

// Times are in seconds, counted from the start of the slide-in; `y` is in authored units. The last
// tool waits 0.7 s and moves for 0.5 s, so it arrives 1.2 s after the start.
struct SlideIn {
    float delay, duration, y;
};
constexpr SlideIn kSlideIns[Phase3Class::kToolCount] = {
    {0.0f, 0.3f, 847}, {0.3f, 0.5f, 658}, {0.5f, 0.5f, 476}, {0.7f, 0.5f, 285}};

} // namespace

eng::Scene* Phase3Class::scene() {
    return sceneOf<Phase3Class>();
}

bool Phase3Class::init() {
    const Layout layout;
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    GoogleAnalytics::sendScreen("Pawvella_Phase3Class");

    particles = ParticleSetup::create();
    addChild(particles, kPhaseParticlesZOrder);
    pawView = Common_Bg_View::create();
    addChild(pawView, kPawViewZOrder);

    startPhaseMusic(this, "phase3_InstructionSound", [this] { phase3_InstructionSound(); });

    stageBackground = eng::Sprite::create("Comm_Bg_bg.png");
    stageBackground->setPosition(layout.W * 0.5f, layout.H * 0.5f);
    stageBackground->setScale(layout.sx, layout.sy);
    addChild(stageBackground, 1);

    auto onTool = [this](eng::MenuItem* item) { tool_MenuAction(item); };
    for (int i = 0; i < kToolCount; ++i) {
        toolButtons[i] = eng::MenuItemImage::create("Phase1_Button.png", "", onTool);
        toolButtons[i]->setScale(layout.S);
        // Tags run from 1 to 4, so an item without a tag can't pass for the first tool in
        // `tool_MenuAction`.
        toolButtons[i]->setTag(i + 1);
        // Ordinary menus: a tool fires when the finger is lifted on it.
        toolMenus[i] = eng::Menu::create({toolButtons[i]});
        // Parked far to the left; the slide-in later brings each menu to x 118 and its own height.
        toolMenus[i]->setPosition(layout.point(-3000, 118));
        addChild(toolMenus[i], 1000);
    }
    scheduleOnce([this](float) { phase3_ButtonRunAction(); }, "phase3_ButtonRunAction", 0.5f);
    // Untagged icons: the button, earlier in the menu, takes taps on the overlap unless disabled.
    for (int i = 0; i < kToolCount; ++i) {
        toolIcons[i] = eng::MenuItemImage::create(kToolIcons[i], "", onTool);
        toolIcons[i]->setScale(layout.sx, layout.sy);
        toolIcons[i]->setPosition(layout.point(5, -5));
        toolMenus[i]->addChild(toolIcons[i], 1000);
    }

    chooser = CommonPopup::create();
    addChild(chooser, 1000);

    const LevelButton level = addLevelButton(this, kLevelTag, 10000, [this] { method_level(); });
    levelItem = level.item;
    levelMenu = level.menu;
    return true;
}

void Phase3Class::phase3_ButtonRunAction() {
    for (int i = 0; i < kToolCount; ++i)
        slideToolIn(toolMenus[i], kSlideIns[i].delay, kSlideIns[i].duration, {118, kSlideIns[i].y});
}

void Phase3Class::phase3_InstructionSound() {
    if (gameState.isSoundOn)
        eng::AudioEngine::instance().playEffect(
            "hey tibbly wants to go out let's make her more beautiful.mp3");
}

void Phase3Class::phase3_btnEnable() {
    for (eng::MenuItemImage* button : toolButtons)
        button->setEnabled(true);
}

// Only the buttons are switched. The icons stay enabled and may then receive the tap, which
// `tool_MenuAction` drops.
void Phase3Class::phase3_btnDesable() {
    for (eng::MenuItemImage* button : toolButtons)
        button->setEnabled(false);
}

void Phase3Class::tool_MenuAction(eng::MenuItem* item) {
    const int tag = item->getTag();
    // Filters out the icons, which share this callback. A button with tag 3 gives index 2, the
    // anklet category.
    if (tag < 1 || tag > kToolCount) return;
    const int index = tag - 1;
    // The returned chooser must replace the old pointer, because the next tool press passes it in
    // again.
    chooser = CommonPopup::openCategory(this, chooser, kToolCategories[index], toolButtons[index],
                                        toolIcons[index], [this] { phase3_btnDesable(); });
}

// The paw view and the menus do this phase's touch work.
void Phase3Class::onTouchesBegan(const eng::TouchSet& touches) {
    // An empty set leaves the previous point in place.
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}
void Phase3Class::onTouchesMoved(const eng::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}
void Phase3Class::onTouchesEnded(const eng::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}

void Phase3Class::method_level() {
    leaveForLevelScreen(this);
}

void Phase3Class::onBackKey() {
    backToLevelScreen();
}
