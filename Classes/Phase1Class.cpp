// Phase1Class: the paw-care scene. Building and restoring it, the tool bar, and the touch
// handling of the five tools with the rules that decide when each step and the phase are done.
#include "Phase1Class.h"

#include "GameState.h"
#include "GoogleAnalytics.h"
#include "Layout.h"
#include "PhaseCommon.h"
#include "SceneOf.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Settings.h"

namespace {

using eng::Vec2;

// One row of the tool table, indexed by tool number; row 0 is empty because tools count from 1.
// The points are authored ones and go through Layout where they are used. The two float fields
// stagger the entrance of the buttons.
struct ToolInfo {
    const char* icon;
    const char* picture;
    Vec2 rest; // where its button comes to rest and where the tool flies back to
    Vec2 slot; // its hit box
    const char* firstGrabVoice;
    float slideDelay, slideSeconds;
};
// clang-format off
constexpr std::array<ToolInfo, 6> kTools{{
    {},
    {"Phase1_PluckerBtn.png", "InjView_Puker_1.png", {118, 925}, {118, 930}, "remove the thorns .mp3",  0.0f, 0.3f},
    {"Phase1_TubeBtn.png",    "InjView_tube.png",    {118, 747}, {115, 750}, "apply the ointment .mp3", 0.3f, 0.5f},
    {"Phase1_ShopBtn.png",    "InjView_shop.png",    {118, 576}, {119, 576}, "apply the scrubber .mp3", 0.5f, 0.5f},
    {"Phase1_ShowerBtn.png",  "Phase_01_shower.png", {118, 399}, {122, 404}, "wash it properly .mp3",   0.7f, 0.5f},
    {"Phase1_SparyBtn.png",   "InjView_sprey.png",   {118, 220}, {122, 269}, "spray on the nails .mp3", 0.9f, 0.5f},
}};
// clang-format on

constexpr const char* kPluckerOpen = "InjView_Puker_1.png";
constexpr const char* kPluckerClosed = "InjView_Puker_2.png";
constexpr const char* kThornPicture = "Comm_Bg_Injury_2.png";
constexpr const char* kHandPicture = "InjView_hand.png";
constexpr const char* kMarkerPicture = "Phase01_Round_Indication.png";
constexpr const char* kHiddenBox = "hidden box.png";

// Draw order among the children of this layer: a dragged tool at 10000 passes over the plate hand
// at 1000, the ointment blobs at 100 and the foam at 1.
constexpr int kToolMenuZ = 502;
constexpr int kToolZ = 10000;
constexpr int kMarkerZ = 5;
constexpr int kPlateZ = 1000;
constexpr int kBlobZ = 100;
constexpr int kHitBoxZ = 100;
constexpr int kPlateMarkerZ = 100000;
constexpr int kShowerStreamZ = 999999;
constexpr int kLevelMenuZ = 10000;
constexpr int kPopZ = 9990;
constexpr int kStepDoneBurstZ = 9990000;

constexpr Vec2 kToolParked{20000, 20000};   // authored: out of sight
constexpr Vec2 kOutOfSight{5000, 5000};     // authored or window pixels, as each rule says
constexpr Vec2 kFarOutOfSight{5000, 50000}; // window pixels
constexpr float kToolLift = 100;            // tools 1, 2, 3 and 5 sit this far above the finger
constexpr Vec2 kLevelItemPoint{690, 950};
constexpr Vec2 kBurstCentre{500, 500};
constexpr Vec2 kOintmentDoneBurst{494, 500};

constexpr std::array<Vec2, 3> kThornMarkerPoints{{{486, 890}, {560, 647}, {360, 630}}};
// Entry 0 is a filler so that the nail number is the index. The foam tables and kSprayPops below
// do the same.
constexpr std::array<Vec2, 5> kNailMarkerPoints{{{}, {332, 360}, {431, 266}, {544, 271}, {630, 349}}};
// Where each wound's three ointment blobs sit, and their scale (times sy).
constexpr std::array<Vec2, 3> kBlobPoints{{{607, 523}, {434, 433}, {465, 736}}};
constexpr std::array<float, 3> kBlobScales{1.2f, 1.2f, 2.0f};
constexpr std::array<Vec2, 3> kOintmentPopPoints{{{601, 516}, {429, 434}, {466, 733}}};
// Nail 4 has no pop when its dirt is sprayed away, only the sound.
struct SprayPop {
    bool shown;
    Vec2 point;
    int zOrder;
};
constexpr std::array<SprayPop, 5> kSprayPops{
    {{}, {true, {326, 373}, 99900000}, {true, {433, 269}, 9990}, {true, {546, 274}, 9990}, {false, {}, 0}}};

constexpr std::array<Vec2, 35> kFoamAPoints{
    {{},         {497, 515}, {544, 841}, {397, 793}, {586, 733}, {470, 703}, {555, 765},
     {425, 621}, {399, 449}, {470, 818}, {419, 405}, {574, 463}, {502, 597}, {586, 888},
     {413, 940}, {365, 934}, {854, 940}, {545, 948}, {337, 854}, {328, 763}, {365, 934},
     {308, 532}, {534, 685}, {536, 639}, {640, 466}, {637, 478}, {332, 675}, {323, 581},
     {464, 655}, {397, 752}, {654, 715}, {523, 550}, {420, 564}, {618, 595}, {625, 597}}};
constexpr std::array<Vec2, 33> kFoamBPoints{
    {{},         {359, 523}, {623, 539}, {350, 718}, {398, 876}, {505, 372}, {494, 929},
     {578, 640}, {413, 434}, {559, 450}, {634, 660}, {328, 621}, {472, 449}, {565, 571},
     {616, 800}, {620, 803}, {313, 486}, {310, 529}, {427, 534}, {588, 513}, {565, 377},
     {621, 599}, {482, 768}, {376, 671}, {621, 600}, {437, 355}, {640, 600}, {358, 581},
     {446, 873}, {438, 580}, {433, 583}, {516, 433}, {625, 597}}};

// Foam opacity by the soap's count, and the shower's washing by its count: (count, opacity).
struct Step {
    int count;
    uint8_t opacity;
};
// runSoapStep looks for a row whose count equals its counter exactly. That works because the
// counter grows by one at a time; larger strides would jump over rows.
constexpr std::array<Step, 9> kFoamSteps{
    {{5, 10}, {50, 50}, {150, 80}, {200, 120}, {250, 150}, {300, 180}, {450, 220}, {500, 240}, {550, 255}}};
// Equal to the count of the last row, so the foam reaches full opacity at the moment its layer
// stops growing.
constexpr int kFoamFull = 550;
struct WashStep {
    int count;
    uint8_t foam;
    uint8_t dirt;
};
// Matched by equality like the foam rows, once per move event over the paw. At count 50, for
// example, foam and dirt both drop to opacity 150.
constexpr std::array<WashStep, 7> kWashSteps{{{10, 230, 240},
                                              {25, 200, 200},
                                              {50, 150, 150},
                                              {80, 100, 100},
                                              {120, 50, 50},
                                              {150, 30, 30},
                                              {200, 0, 0}}};
// Equal to the last row's count: foam and dirt are at opacity 0 when the dirt spots are moved
// away.
constexpr int kWashDone = 200;
// Has to divide 255, the starting opacity of the dirt, because a nail is finished only at exactly
// 0: 255 / 5 = 51 move events for each nail.
constexpr int kSprayPerEvent = 5;

eng::Sprite* makeSprite(const std::string& picture, Vec2 position, float scaleX, float scaleY, bool visible) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setScale(scaleX, scaleY);
    sprite->setPosition(position);
    sprite->setVisible(visible);
    return sprite;
}

// The markers that show where to work: a circle breathing between 0.6 and 0.55 of the layout scale.
eng::Sprite* pulsingMarker(Vec2 position, float scale) {
    const Layout layout;
    // Hidden until grabTool shows it. The scale passed in is only a starting size: the first
    // ScaleTo leads to 0.55 S, so the nail markers, made at 0.4 sy, grow to the common size.
    eng::Sprite* marker = makeSprite(kMarkerPicture, position, scale, scale, false);
    marker->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(0.5, 0.55f * layout.S), eng::ScaleTo::create(0.5, 0.6f * layout.S)})));
    return marker;
}

// A pulse for ever around the node's scale at this moment.
void pulse(eng::Node* node) {
    const Layout layout;
    // Read once, so both ends of the swing are fixed here. The level button of this scene stands
    // at S and therefore swings between S and 1.05 S.
    const float scale = node->getScale();
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(1.0, scale + 0.05f * layout.S), eng::ScaleTo::create(1.0, scale)})));
}

// The quarter box: from the node's position (its centre), half its picture wide and high, scaled
// by the window, optionally shifted by an authored offset. The tools' tips and targets use it.
eng::Rect quarterBox(const eng::Node* node, Vec2 shift = {}) {
    const Layout layout;
    // The content size is the picture's own, so the node's scale plays no part. In a 1536 by 2048
    // window (sx = sy = 2) a picture of 100 by 60 gives a box 100 wide and 60 high, reaching right
    // and up from the node's position.
    eng::Size size = node->getContentSize();
    Vec2 corner = node->getPosition() + Vec2(shift.x * layout.sx, shift.y * layout.sy);
    return {corner.x, corner.y, size.width * 0.5f * layout.sx, size.height * 0.5f * layout.sy};
}

bool meets(const eng::Rect& a, const eng::Rect& b) {
    return a.intersectsRect(b);
}

void playEffect(const std::string& file) {
    eng::AudioEngine::instance().playEffect(file);
}

} // namespace

eng::Scene* Phase1Class::scene() {
    return sceneOf<Phase1Class>();
}

// ---- Construction

bool Phase1Class::init() {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    GoogleAnalytics::sendScreen("Pawvella_Phase1Class");

    toolsArmed = true;
    // The remaining dirt doubles as the opacity of the dirt picture: 255 is untouched, 0 is
    // finished.
    for (int nail = 1; nail <= 4; ++nail)
        nailDirtLeft[nail] = 255;

    particles = ParticleSetup::create();
    if (particles) addChild(particles, kPhaseParticlesZOrder);
    // Has to exist before the wound markers, which take their places from it, and before
    // restoreFinishedSteps, which moves its pictures. The scene cannot be built without it,
    // whereas particles may be null and is tested at each use.
    pawView = Common_Bg_View::create();
    if (!pawView) return false;
    addChild(pawView, 1);

    // First of the builders: the thorn on the plucker's tip and the spray mist become children of
    // its tool sprites, and the hit boxes take their places from toolSlots.
    buildToolBar();
    scheduleOnce([this](float) { phase1_ButtonRunAction(); }, "phase1_ButtonRunAction", 0.5f);
    buildThornPictures();
    buildWoundPictures();
    buildFoam();
    buildNailMarkers();

    const Layout layout;
    // Never drawn. Soap, shower and spray compare their boxes with its bounding box to know
    // whether they are over the paw, so this position and scale define the working area.
    pawZone = makeSprite(kHiddenBox, layout.point(485, 668), 20 * layout.sx, 48 * layout.sy, false);
    addChild(pawZone, kHitBoxZ);
    // Waits far to the right of the window, already visible, and is brought to the plate by
    // movement when a thorn is picked up.
    plateMarker =
        makeSprite(kMarkerPicture, layout.point(6200, 770), 0.4f * layout.sx, 0.4f * layout.sy, true);
    addChild(plateMarker, kPlateMarkerZ);
    sprayMist = eng::ParticleSystem::create("Z_boatWaterSpray.plist");
    // In the spray picture's own coordinates, since the mist is its child and travels with it.
    sprayMist->setPosition(45, 200);
    sprayMist->setScale(0.3f);
    sprayMist->setVisible(false);
    toolSprites[kSpray]->addChild(sprayMist, 99900);
    for (int tool = kPlucker; tool <= kSpray; ++tool) {
        // Touch areas for starting a drag, also never drawn. The button records the choice in
        // selectedTool and this box lets onTouchesBegan set activeTool; a tool follows the finger
        // only when the two agree.
        toolHitBoxes[tool] = makeSprite(kHiddenBox, toolSlots[tool], 5 * layout.sx, 5 * layout.sy, false);
        addChild(toolHitBoxes[tool], kHitBoxZ);
    }

    // The opening voice greets the first visit after each title screen.
    if (gameState.Is_Sound_On) {
        playEffect("hey tibbet is injured can you help her.mp3");
        gameState.Is_Sound_On = false;
    }
    // Runs after all the builders, because it moves the thorns, blobs, markers and dirt they have
    // put in place.
    restoreFinishedSteps();

    showerStream = eng::ParticleSystem::create("shower_view1_particle.plist");
    // The stream is shown and hidden by position alone: runShowerStep brings it to the finger, and
    // the end of the drag or of the step sends it away again.
    showerStream->setPosition(layout.point(4200000, 2500000));
    addChild(showerStream, kShowerStreamZ);

    levelItem = eng::MenuItemImage::create("menu_setting.png", "menu_setting.png",
                                           [this](eng::MenuItem*) { method_level(); });
    levelItem->setScale(layout.S);
    levelItem->setTag(kLevelItemTag);
    levelItem->setPosition(layout.point(kLevelItemPoint));
    levelMenu = eng::Menu::create({levelItem});
    levelMenu->setPosition(0, 0);
    addChild(levelMenu, kLevelMenuZ);
    return true;
}

void Phase1Class::buildToolBar() {
    const Layout layout;
    for (int tool = kPlucker; tool <= kSpray; ++tool) {
        const ToolInfo& info = kTools[tool];
        toolSlots[tool] = layout.point(info.slot);
        toolButtons[tool] = eng::MenuItemImage::create(
            "Phase1_Button.png", "", [this](eng::MenuItem* item) { tool_MenuAction(item); });
        toolButtons[tool]->setScale(layout.S);
        toolButtons[tool]->setTag(tool);
        toolMenus[tool] = BeganMenu::create(toolButtons[tool]);
        // Starts beyond the left edge of the window; phase1_ButtonRunAction later slides it to its
        // rest point.
        toolMenus[tool]->setPosition(layout.point(-3000, 118));
        addChild(toolMenus[tool], kToolMenuZ);
        toolSprites[tool] = makeSprite(info.picture, layout.point(kToolParked), layout.sx, layout.sy, true);
        // The finger holds the shower at this point of its picture, 62 percent across and 80
        // percent up, so most of the picture and of its bounding box lies below the touch.
        if (tool == kShower) toolSprites[tool]->setAnchorPoint({0.62f, 0.8f});
        addChild(toolSprites[tool], kToolZ);
    }
    // The icons lie over their buttons; the button comes first in its menu, so it takes a touch
    // on their overlap. An icon touched on its own stores its own (invalid) tag.
    for (int tool = kPlucker; tool <= kSpray; ++tool) {
        toolIcons[tool] = eng::MenuItemImage::create(kTools[tool].icon, "",
                                                     [this](eng::MenuItem* item) { tool_MenuAction(item); });
        toolIcons[tool]->setScale(layout.sx, layout.sy);
        toolIcons[tool]->setPosition(5, -5);
        toolMenus[tool]->addChild(toolIcons[tool], kToolMenuZ);
    }
}

void Phase1Class::buildThornPictures() {
    const Layout layout;
    for (size_t i = 0; i < 3; ++i) {
        thornMarkerPositions[i] = layout.point(kThornMarkerPoints[i]);
        thornMarkers[i] = pulsingMarker(thornMarkerPositions[i], 0.6f * layout.sy);
        addChild(thornMarkers[i], kMarkerZ);
    }
    // An invisible twin of the plate hand, used only for the drop test. The visible hand lingers
    // for a moment after a drop; testing against it would count the same thorn again on the next
    // move.
    plateProbe = makeSprite(kHandPicture, layout.point(6950, 701), layout.sx, layout.sy, false);
    addChild(plateProbe, kPlateZ);
    plateHand = makeSprite(kHandPicture, layout.point(1500, 701), layout.sx, layout.sy, true);
    addChild(plateHand, kPlateZ);
    // Two copies of the thorn, each a child of what carries it: this one appears in the hand after
    // a drop, tipThorn on the plucker while a thorn is held. The pulled thorn itself waits out of
    // sight meanwhile.
    handThorn = makeSprite(kThornPicture, {100, 200}, 1, 1, false);
    plateHand->addChild(handThorn, kPlateZ);
    tipThorn = makeSprite(kThornPicture, {108, 190}, 1, 1, false);
    toolSprites[kPlucker]->addChild(tipThorn, 100);
}

void Phase1Class::buildWoundPictures() {
    const Layout layout;
    for (size_t wound = 0; wound < 3; ++wound) {
        for (size_t layer = 0; layer < 3; ++layer) {
            const float scale = kBlobScales[wound] * layout.sy;
            eng::Sprite* blob = makeSprite("InjView_Liquid_" + std::to_string(layer + 1) + ".png",
                                           layout.point(kBlobPoints[wound]), scale, scale, true);
            // Visible but fully transparent, so the tube only has to fade the blobs in. The three
            // layers of a wound lie on the same point.
            blob->setOpacity(0);
            addChild(blob, kBlobZ);
            woundBlobs[wound][layer] = blob;
        }
    }
    for (size_t wound = 0; wound < 3; ++wound) {
        woundMarkers[wound] = pulsingMarker(pawView->woundPositions[wound], 0.6f * layout.sy);
        addChild(woundMarkers[wound], kMarkerZ);
    }
}

void Phase1Class::buildFoam() {
    const Layout layout;
    for (size_t i = 0; i < kFoamAPoints.size(); ++i)
        foamAPositions[i] = layout.point(kFoamAPoints[i]);
    for (size_t i = 0; i < kFoamBPoints.size(); ++i)
        foamBPositions[i] = layout.point(kFoamBPoints[i]);
    // Bubbles are in place from the start at opacity 0. The soap can therefore test against their
    // boxes before any foam is seen, and growing or washing the foam changes opacity only.
    auto bubble = [&](const char* picture, Vec2 at, float scale) {
        eng::Sprite* sprite = makeSprite(picture, at, scale * layout.sx, scale * layout.sy, true);
        sprite->setOpacity(0);
        sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::ScaleTo::create(1.0, 1.3f * layout.S), eng::ScaleTo::create(1.0, 1.4f * layout.S)})));
        addChild(sprite, 1);
        return sprite;
    };
    for (int i = 1; i <= kFoamBubbles; ++i)
        foamA[i] = bubble("InjView_babulls_1.png", foamAPositions[i], 1.3f);
    for (int i = 1; i <= kFoamBubbles; ++i)
        foamB[i] = bubble("InjView_babulls_2.png", foamBPositions[i], 1.2f);
}

void Phase1Class::buildNailMarkers() {
    const Layout layout;
    for (int nail = 1; nail <= 4; ++nail) {
        nailMarkerPositions[nail] = layout.point(kNailMarkerPoints[nail]);
        nailMarkers[nail] = pulsingMarker(nailMarkerPositions[nail], 0.4f * layout.sy);
        addChild(nailMarkers[nail], kMarkerZ);
    }
}

// Steps finished on an earlier visit since the title screen stay finished. The foam is not kept:
// the soap works again, and the shower waits for it.
void Phase1Class::restoreFinishedSteps() {
    const Layout layout;
    const GameState& g = gameState;
    // Two flags for one result: the first is set when the last thorn was put in the plate, the
    // second when it was let go in mid-air.
    if (g.Is_Plucker_State_1 || g.Is_Plucker_State) {
        for (size_t i = 0; i < 3; ++i) {
            pawView->thorns[i]->setPosition(kOutOfSight);
            thornMarkers[i]->setPosition(kOutOfSight);
        }
        // The step is done, so its instruction is not spoken at the next grab. The other restored
        // tools that set this value do it for the same reason.
        toolVoicePlayed[kPlucker] = 1;
    }
    // The value runTubeStep stores once all three wounds are treated. Treatment of one or two
    // wounds is not kept, and they start afresh.
    if (g.Plucker_State_2 == 5) {
        for (size_t wound = 0; wound < 3; ++wound) {
            for (eng::Sprite* blob : woundBlobs[wound])
                blob->setPosition(kOutOfSight);
            pawView->wounds[wound]->setPosition(kOutOfSight);
            woundMarkers[wound]->setPosition(kOutOfSight);
        }
        toolVoicePlayed[kTube] = 1;
    } else {
        for (eng::Sprite* blob : woundBlobs[1])
            blob->setScale(layout.S);
    }
    // The counters in nailDirtLeft stay at 255, but with the dirt out of reach the spray cannot
    // lower them or finish the step a second time.
    if (g.Plucker_State_3 == 1) {
        for (int nail = 1; nail <= 4; ++nail) {
            pawView->nailDirt[nail]->setPosition(layout.point(kOutOfSight));
            nailMarkers[nail]->setPosition(layout.point(kOutOfSight));
        }
        toolVoicePlayed[kSpray] = 1;
    } else {
        for (int nail = 1; nail <= 4; ++nail)
            pawView->nailDirt[nail]->setScale(layout.S);
    }
    // Only the dirt spots go; the shower's own state is untouched, so it still needs a full foam
    // before it washes.
    if (g.Plucker_State_4 == 1) {
        for (eng::Sprite* spot : pawView->dirtSpots)
            spot->setPosition(layout.point(5000, 50000));
    }
}

// ---- Tool bar

void Phase1Class::tool_MenuAction(eng::MenuItem* item) {
    // While a tool is held the other buttons are ignored, and of presses landing together the
    // first counts: a later press would leave the held tool with no button to fly back to.
    if (activeTool != kNoTool || !toolsArmed || toolPressedThisTouch) return;
    // For a button this is the tool number, which grabTool compares with the hit box under the
    // finger. It is stored before onTouchesBegan runs for the same touch.
    selectedTool = item->getTag();
    toolPressedThisTouch = true;
}

void Phase1Class::phase1_ButtonRunAction() {
    for (int tool = kPlucker; tool <= kSpray; ++tool) {
        const ToolInfo& info = kTools[tool];
        // The delays let the buttons arrive one after another from the plucker down: the last one
        // waits 0.9 seconds and takes 0.5, so the bar is complete 1.4 seconds after this call.
        slideToolIn(toolMenus[tool], info.slideDelay, info.slideSeconds, info.rest);
    }
}

void Phase1Class::method_level() {
    leaveForLevelScreen(this);
}

void Phase1Class::onBackKey() {
    backToLevelScreen();
}

void Phase1Class::onExit() {
    // A looping sound does not end by itself and would play on in the next scene.
    stopLoopSound();
    eng::Layer::onExit();
}

// ---- Touch handling

void Phase1Class::onTouchesBegan(const eng::TouchSet& touches) {
    // The tool buttons have fired for these touches already; the next touch may press again.
    toolPressedThisTouch = false;
    // front() needs at least one touch. Only the first touch of the set is followed.
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
    // A second finger cannot take a tool while the first one drags.
    if (!toolsArmed) return;
    for (int tool = kPlucker; tool <= kSpray; ++tool)
        if (toolHitBoxes[tool]->getBoundingBox().containsPoint(touchPoint)) grabTool(tool);
}

void Phase1Class::grabTool(int tool) {
    if (tool == kPlucker) playEffect("tap botton.mp3");
    // Spoken once per visit, and before the check on selectedTool below, so touching the hit box
    // is enough to hear it.
    if (!toolVoicePlayed[tool]) {
        playEffect(kTools[tool].firstGrabVoice);
        toolVoicePlayed[tool] = 1;
    }
    if (tool == kPlucker) {
        // The plucker becomes active even when its button was not the one chosen, but the markers
        // stay hidden then, and onTouchesMoved does not drag it.
        if (selectedTool == kPlucker)
            for (eng::Sprite* marker : thornMarkers)
                marker->setVisible(true);
        activeTool = kPlucker;
        return;
    }
    // The touch hit this tool's box while another choice is stored, so no drag begins.
    if (selectedTool != tool) return;
    playEffect("tap botton.mp3");
    if (tool == kTube)
        for (eng::Sprite* marker : woundMarkers)
            marker->setVisible(true);
    if (tool == kSpray)
        for (int nail = 1; nail <= 4; ++nail)
            nailMarkers[nail]->setVisible(true);
    activeTool = tool;
}

void Phase1Class::onTouchesMoved(const eng::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
    if (activeTool != kNoTool) {
        // Stays false until the finger lifts, even when the step finishes during the drag and
        // activeTool is cleared. No other tool can be chosen or taken in between.
        toolsArmed = false;
        pawView->settingPanel->SettingHide();
        // Without a matching choice the tool sprite stays parked and no step runs.
        if (selectedTool == activeTool) {
            const Layout layout;
            const int tool = activeTool;
            toolIcons[tool]->setVisible(false);
            // The shower hangs from the finger; the others sit above it, so the finger does not
            // hide what they touch.
            toolSprites[tool]->setPosition(tool == kShower ? touchPoint
                                                           : touchPoint + Vec2(0, kToolLift * layout.sy));
            switch (tool) {
            case kPlucker:
                runPluckerStep();
                break;
            case kTube:
                runTubeStep();
                break;
            case kSoap:
                runSoapStep();
                break;
            case kShower:
                runShowerStep();
                break;
            case kSpray:
                runSprayStep();
                break;
            default:
                break;
            }
        }
    }
    checkPhaseComplete();
}

void Phase1Class::onTouchesEnded(const eng::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
    toolsArmed = true;
    plateMarker->stopAllActions();
    plateMarker->setPosition(kFarOutOfSight);
    pawView->settingPanel->SettingShow();

    // Already kNoTool when the step finished during the drag. Then none of the cases below applies
    // and the tool is not sent home twice.
    const int tool = activeTool;
    switch (tool) {
    case kPlucker:
        for (eng::Sprite* marker : thornMarkers)
            marker->setVisible(false);
        // Must come before the final checkPhaseComplete, since it can set the flags of the thorn
        // step.
        letGoOfThorn();
        break;
    case kTube:
        for (eng::Sprite* marker : woundMarkers)
            marker->setVisible(false);
        break;
    case kShower:
        showerStream->setPosition(Layout().point(50000, 50000));
        break;
    case kSpray:
        for (int nail = 1; nail <= 4; ++nail)
            nailMarkers[nail]->setVisible(false);
        break;
    default:
        break;
    }
    // A tool whose button was not chosen never left its parking place, so there is nothing to fly
    // back.
    if (tool != kNoTool && selectedTool == tool) sendToolHome(tool);
    activeTool = kNoTool;
    stopLoopSound();
    // Letting go of the last thorn can finish the phase: celebrate now, not at the next touch.
    checkPhaseComplete();
}

// A lost touch ends the drag like a lifted finger, so no tool is left hanging in mid-air.
void Phase1Class::onTouchesCancelled(const eng::TouchSet& touches) {
    onTouchesEnded(touches);
}

void Phase1Class::sendToolHome(int tool) {
    const Layout layout;
    // The tool flies for 0.4 seconds to where its button rests, then jumps out of sight in a move
    // too short to see. The icon waits the same 0.4 seconds, so it appears as the tool vanishes.
    toolSprites[tool]->runAction(
        eng::Sequence::create({eng::MoveTo::create(0.4, layout.point(kTools[tool].rest)),
                               eng::MoveTo::create(0.0001, layout.point(kToolParked))}));
    toolIcons[tool]->runAction(eng::Sequence::create({eng::DelayTime::create(0.4), eng::Show::create()}));
}

// A step is done: the tool flies home and lets go of the finger.
void Phase1Class::finishTool(int tool) {
    sendToolHome(tool);
    activeTool = kNoTool;
}

// ---- Thorns

void Phase1Class::runPluckerStep() {
    const Layout layout;
    eng::Sprite* plucker = toolSprites[kPlucker];
    // The tip lies 75 authored units above the middle of the picture, so the test box is shifted
    // up by that much.
    const eng::Rect tip = quarterBox(plucker, {0, 75});
    for (size_t i = 0; i < 3; ++i) {
        // pluckerEmpty is tested again for every thorn, so when the tip covers two at once only
        // the first is taken.
        if (!pluckerEmpty || !meets(tip, quarterBox(pawView->thorns[i]))) continue;
        playEffect("plucker.mp3");
        // Probe and visible hand slide in together over 0.3 seconds. The probe is still out of
        // reach during this event, so a thorn cannot be picked up and dropped in the same move.
        plateProbe->runAction(eng::MoveTo::create(0.3, layout.point(697, 700)));
        plateHand->stopAllActions();
        plateHand->runAction(eng::MoveTo::create(0.3, layout.point(697, 700)));
        tipThorn->setVisible(true);
        thornMarkers[i]->setPosition(kOutOfSight);
        pawView->thorns[i]->setPosition(kOutOfSight);
        plucker->setTexture(kPluckerClosed);
        pluckerEmpty = false;
        // Remembered for letGoOfThorn, which makes this same picture fall if the finger lifts
        // before the plate is reached.
        heldThorn = int32_t(i);
        holdingThorn = true;
        plateMarker->runAction(eng::MoveTo::create(0.3, layout.point(620, 770)));
    }

    // The probe is only on screen while a thorn is held, so only a held thorn can be dropped.
    if (meets(tip, quarterBox(plateProbe, {-25, 0}))) {
        holdingThorn = false;
        playEffect("thorn put in plate.mp3");
        // The tip can meet the probe while it is still sliding in. Without stopping that move, it
        // would carry the probe back to the plate and the empty plucker would drop again.
        plateProbe->stopAllActions();
        plateProbe->setPosition(kOutOfSight);
        pluckerEmpty = true;
        tipThorn->setVisible(false);
        plucker->setTexture(kPluckerOpen);
        plateHand->stopAllActions();
        // The hand waits 0.2 seconds and then leaves to the right, carrying the thorn that the
        // next action shows in it.
        plateHand->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.2), eng::MoveTo::create(0.3, layout.point(1500, 707))}));
        handThorn->runAction(eng::Sequence::create({eng::DelayTime::create(0.1), eng::Show::create(),
                                                    eng::DelayTime::create(1.2), eng::Hide::create()}));
        ++thornsRemoved;
        addBurst("pop.plist", layout.point(607, 773), kPopZ);
        playEffect("particle 1.mp3");
        ++gameState.Plucker_State_1;
        plateMarker->stopAllActions();
        plateMarker->setPosition(kOutOfSight);
    }

    if (thornsRemoved == 3) {
        addBurst("blue_particle.plist", layout.point(kBurstCentre), kStepDoneBurstZ);
        playEffect("particle 1.mp3");
        gameState.Plucker_State_1 = 2;
        // Moves the count past 3, so that further moves do not repeat the celebration. The wound
        // count uses the same device.
        thornsRemoved = 4;
        plucker->stopAllActions();
        // Clears activeTool, so the plucker stops following a finger that is still down.
        finishTool(kPlucker);
        gameState.Is_Tools_Completed_1 = true;
        playEffect("doing good .mp3");
        // Kept in the game state for restoreFinishedSteps, which takes the thorns away on the next
        // visit.
        gameState.Is_Plucker_State_1 = true;
        plateMarker->stopAllActions();
        plateMarker->setPosition(kOutOfSight);
        gameState.Is_Panel_Done = true;
    }
}

// Lifting the finger while the plucker holds a thorn drops it off the bottom of the screen; it
// counts as pulled all the same.
void Phase1Class::letGoOfThorn() {
    // An empty plucker let go changes nothing; neither does one whose thorn is already in the
    // plate.
    if (!holdingThorn) return;
    const Layout layout;
    tipThorn->setVisible(false);
    eng::Sprite* thorn = pawView->thorns[size_t(heldThorn)];
    // The thorn was moved out of sight when it was pulled, so it is first placed back at a fixed
    // point near the middle, wherever the finger is, and falls from there for half a second.
    thorn->runAction(eng::Sequence::create({eng::Place::create(layout.point(490, 638)),
                                            eng::MoveTo::create(0.5, layout.point(500, -500)),
                                            eng::ScaleTo::create(0, 0)}));
    toolSprites[kPlucker]->setTexture(kPluckerOpen);

    plateHand->stopAllActions();
    plateHand->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.2), eng::MoveTo::create(0.3, layout.point(1500, 707))}));
    // Stops a slide still under way, as in runPluckerStep; otherwise the probe would arrive at the
    // plate with no thorn held.
    plateProbe->stopAllActions();
    plateProbe->setPosition(kOutOfSight);
    plateMarker->stopAllActions();
    plateMarker->setPosition(kOutOfSight);
    pluckerEmpty = true;
    // Both ways of losing a thorn share this count: two in the plate and one dropped here also
    // make 3.
    ++thornsRemoved;
    holdingThorn = false;

    if (thornsRemoved == 3) {
        addBurst("blue_particle.plist", layout.point(kBurstCentre), kPopZ);
        playEffect("particle 1.mp3");
        // With the last thorn gone the plucker is marked as not empty, which closes the pick-up
        // test for good. onTouchesEnded sends the tool home itself, so finishTool is not called
        // here.
        pluckerEmpty = false;
        thornsRemoved = 4;
        gameState.Plucker_State_1 = 2;
        plateMarker->setPosition(kFarOutOfSight);
        gameState.Is_Plucker_State = true;
        gameState.Is_Tools_Completed_1 = true;
        gameState.Is_Panel_Done = true;
    }
}

// ---- Ointment

void Phase1Class::runTubeStep() {
    const Layout layout;
    // The opening of the tube is to the upper left of the picture's middle, hence the shift of
    // -105 and 135.
    const eng::Rect nozzle = quarterBox(toolSprites[kTube], {-105, 135});
    // Tested before this event's wounds, so the step completes on the move after the third.
    if (woundsTreated == 3) {
        // If the finger lifts right after the third wound, the count stays at 3 and this runs on
        // the first move of the next drag with the tube. The tube is not taken from the finger
        // here; it goes home when the touch ends.
        scheduleOnce([this](float) { Tube_Complete_Partical(); }, "Tube_Complete_Partical", 0.2f);
        toolIcons[kTube]->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.4), eng::Show::create()}));
        gameState.Is_Tools_Completed_2 = true;
        // The value restoreFinishedSteps looks for.
        gameState.Plucker_State_2 = 5;
        woundsTreated = 4;
        if (particles) particles->ResetParticle(false, layout.point(kOintmentDoneBurst), 0.2f);
    }
    for (size_t wound = 0; wound < 3; ++wound) {
        if (!meets(woundMarkers[wound]->getBoundingBox(), nozzle)) continue;
        // Tube_Partical reads this 0.2 seconds later to find the place of its pop.
        currentWound = int32_t(wound);
        // Moving the marker away is also what keeps a wound from being counted twice, since the
        // marker's box is the target of the test.
        woundMarkers[wound]->setPosition(layout.point(kOutOfSight));
        playEffect("tube.mp3");
        scheduleOnce([this](float) { Tube_Partical(); }, "Tube_Partical", 0.2f);
        ++woundsTreated;
        // All three layers fade in within 0.2 seconds. The second fade starts at 255 already and
        // so merely holds, which keeps the ointment visible for about 1.6 seconds before it
        // shrinks to nothing.
        for (eng::Sprite* blob : woundBlobs[wound]) {
            blob->runAction(eng::Sequence::create({eng::FadeTo::create(0.2, 255), eng::DelayTime::create(0.2),
                                                   eng::FadeTo::create(0.2, 255), eng::DelayTime::create(1.0),
                                                   eng::ScaleTo::create(0, 0)}));
        }
        // The wound fades first and moves only afterwards, so it melts away under the ointment and
        // does not jump.
        pawView->wounds[wound]->runAction(eng::Sequence::create(
            {eng::FadeTo::create(0.2, 0), eng::Place::create(layout.point(kOutOfSight))}));
    }
}

void Phase1Class::Tube_Partical() {
    playEffect("particle 1.mp3");
    addBurst("pop.plist", Layout().point(kOintmentPopPoints[size_t(currentWound)]), kPopZ);
}

void Phase1Class::Tube_Complete_Partical() {
    if (particles) particles->ResetParticle(false, Layout().point(kOintmentDoneBurst), 0.1f);
}

void Phase1Class::stop_particle() {
    // The pointer is set by checkPhaseComplete, which also schedules this call for two seconds
    // later.
    if (completionBurst) completionBurst->stopSystem();
}

// ---- Soap

void Phase1Class::runSoapStep() {
    const eng::Rect soap = quarterBox(toolSprites[kSoap]);
    if (!scrubArmed) return;
    // The rubbing sound follows the paw area, while the foam below follows the single bubbles.
    if (!meets(soap, pawZone->getBoundingBox()))
        stopLoopSound();
    else if (!loopSoundPlaying)
        startLoopSound("soap rub.mp3");

    // Each covered bubble adds one, so the foam grows faster where bubbles lie close together.
    auto grow = [&](FoamLayer& layer, int32_t& count, bool& growing) {
        for (int i = 1; i <= kFoamBubbles; ++i) {
            // growing is read again for each bubble, so the count stops at 550 even when several
            // more bubbles are covered in the same move. With 10 bubbles under the soap on every
            // move, a layer is full after 55 moves.
            if (!growing || !meets(soap, layer[i]->getBoundingBox())) continue;
            ++count;
            // A row that matches sets the opacity of the whole layer, not only of the bubbles
            // under the soap, so the foam thickens evenly.
            for (const Step& step : kFoamSteps)
                if (count == step.count)
                    for (int j = 1; j <= kFoamBubbles; ++j)
                        layer[j]->setOpacity(step.opacity);
            if (count == kFoamFull) {
                growing = false;
                stopLoopSound();
            }
        }
    };
    grow(foamA, rubCount, foamAGrowing);
    grow(foamB, rubCountB, foamBGrowing);

    if (!foamAGrowing && !foamBGrowing) {
        playEffect("particle 1.mp3");
        gameState.Is_Tools_Completed_3 = true;
        // Keeps this block from running again on the next move. Soap and shower take turns: each
        // disarms itself and arms the other when it is done.
        scrubArmed = false;
        scheduleOnce([this](float) { Tube_Complete_Partical(); }, "Tube_Complete_Partical", 0.1f);
        // runShowerStep counts its washing in the same variable, so it has to start from 0.
        rubCount = 0;
        rubCountB = 0;
        showerArmed = true;
        playEffect("doing good .mp3");
        finishTool(kSoap);
    }
}

// ---- Shower

void Phase1Class::runShowerStep() {
    const Layout layout;
    // Puts the source of the water at the shower head, up and to the right of the finger.
    showerStream->setPosition(touchPoint + Vec2(120 * layout.sx, 155 * layout.sy));
    // The water runs whenever the shower is dragged, armed or not.
    if (!loopSoundPlaying) startLoopSound("water shower.m4a");
    if (!showerArmed) return;
    // Off the paw the water falls silent and the count stands still, but washing already done is
    // kept.
    if (!meets(toolSprites[kShower]->getBoundingBox(), pawZone->getBoundingBox())) {
        stopLoopSound();
        return;
    }
    // One for each move event over the paw, so the washing depends on movement: a finger held
    // still does not clean.
    ++rubCount;
    for (const WashStep& step : kWashSteps) {
        if (rubCount != step.count) continue;
        for (int i = 1; i <= kFoamBubbles; ++i) {
            foamA[i]->setOpacity(step.foam);
            foamB[i]->setOpacity(step.foam);
        }
        for (eng::Sprite* spot : pawView->dirtSpots)
            spot->setOpacity(step.dirt);
    }
    // Reached in the same event that set foam and dirt to opacity 0 above, so moving the spots
    // away is not seen.
    if (rubCount == kWashDone) {
        for (eng::Sprite* spot : pawView->dirtSpots)
            spot->setPosition(kOutOfSight);
        showerArmed = false;
        rubCount = 0;
        // The soap works again, on the now invisible foam.
        scrubArmed = foamAGrowing = foamBGrowing = true;
        addBurst("blue_particle.plist", layout.point(kBurstCentre), kStepDoneBurstZ);
        playEffect("particle 1.mp3");
        stopLoopSound();
        finishTool(kShower);
        // finishTool has cleared activeTool, so onTouchesEnded will skip its shower case; without
        // this line the water would stay on the screen.
        showerStream->setPosition(layout.point(kOutOfSight));
        gameState.Is_Tools_Completed_4 = true;
        // Tells restoreFinishedSteps to leave the dirt spots away on the next visit.
        gameState.Plucker_State_4 = 1;
        playEffect("doing good .mp3");
    }
}

// ---- Spray

void Phase1Class::flashSprayMist() {
    // Cancels the pending hide of the previous flash. During steady movement the mist therefore
    // stays on, and it disappears 0.4 seconds after the last call.
    sprayMist->stopAllActions();
    sprayMist->setVisible(true);
    sprayMist->runAction(eng::Sequence::create({eng::DelayTime::create(0.4), eng::Hide::create()}));
}

void Phase1Class::runSprayStep() {
    const Layout layout;
    eng::Sprite* spray = toolSprites[kSpray];
    if (!meets(spray->getBoundingBox(), pawZone->getBoundingBox()))
        stopLoopSound();
    else if (!loopSoundPlaying)
        startLoopSound("spray.mp3");
    // The mist shows on every move with the spray, whether or not the nozzle meets a nail.
    flashSprayMist();

    const eng::Rect nozzle = quarterBox(spray, {100, 100});
    // sprayArmed is part of the condition because the last clean nail clears it inside the loop,
    // which then ends at once.
    for (int nail = 1; nail <= 4 && sprayArmed; ++nail) {
        eng::Sprite* dirt = pawView->nailDirt[nail];
        if (meets(nozzle, quarterBox(dirt))) {
            flashSprayMist();
            nailMarkers[nail]->setVisible(false);
            nailDirtLeft[nail] -= kSprayPerEvent;
            // The count is never negative here: a nail that reaches 0 is moved away below. One
            // more step from 0 would give -5, which as an 8-bit opacity is 251, almost fully dirty
            // again.
            dirt->setOpacity(uint8_t(nailDirtLeft[nail]));
            if (nailDirtLeft[nail] == 0) {
                dirt->setPosition(layout.point(kOutOfSight));
                nailMarkers[nail]->setPosition(layout.point(kOutOfSight));
                const SprayPop& pop = kSprayPops[size_t(nail)];
                if (pop.shown) addBurst("pop.plist", layout.point(pop.point), pop.zOrder);
                playEffect("particle 1.mp3");
                stopLoopSound();
            }
        }
        // Tested for all four together, so the nails may be cleaned in any order and the step ends
        // with whichever comes last.
        if (nailDirtLeft[1] == 0 && nailDirtLeft[2] == 0 && nailDirtLeft[3] == 0 && nailDirtLeft[4] == 0) {
            sprayArmed = false;
            addBurst("blue_particle.plist", layout.point(kBurstCentre), kPopZ);
            playEffect("look nails are sparkling .mp3");
            finishTool(kSpray);
            playEffect("particle 1.mp3");
            // Read by restoreFinishedSteps to keep the nails clean on the next visit.
            gameState.Plucker_State_3 = 1;
            gameState.Is_Tools_Completed_5 = true;
            stopLoopSound();
        }
    }
}

// ---- Completion

void Phase1Class::checkPhaseComplete() {
    GameState& g = gameState;
    // The flags live in the shared game state and not in this scene, so steps finished on an
    // earlier visit count as well and the order of the steps does not matter.
    if (!(g.Is_Tools_Completed_1 && g.Is_Tools_Completed_2 && g.Is_Tools_Completed_3 &&
          g.Is_Tools_Completed_4 && g.Is_Tools_Completed_5 && g.Is_Panel_Done))
        return;
    // Phase 1 only ever unlocks phase 2; a later phase's progress is never lowered.
    eng::Settings& settings = eng::Settings::instance();
    // Only the step from 0 to 1 is written and flushed; a stored 3, for example, stays 3.
    if (settings.getInt(kCompletlevelKey) == 0) {
        settings.setInt(kCompletlevelKey, 1);
        settings.flush();
    }
    g.Is_Tools_Completed_1 = false; // so the phase completes once
    pawView->settingPanel->OpenSettingPannel();
    // This button and the scene's own level button below both pulse to show the way on.
    pulse(pawView->settingPanel->levelButton);

    const Layout layout;
    playEffect("particle 1.mp3");
    completionBurst = eng::ParticleSystem::create("Complete_Particle.plist");
    completionBurst->setScale(layout.sx, layout.sy);
    // Middle of the top edge, in window pixels, so the burst rains down over the screen.
    completionBurst->setPosition(layout.W / 2, layout.H);
    addChild(completionBurst, kPopZ);
    scheduleOnce([this](float) { stop_particle(); }, "stop_particle", 2.0f);
    pulse(levelItem);
}

// ---- Helpers

void Phase1Class::startLoopSound(const std::string& file) {
    // Only one loop is remembered. Callers test loopSoundPlaying first, because starting a second
    // loop would overwrite the id and leave the first one with nothing to stop it.
    loopSoundId = eng::AudioEngine::instance().playEffect(file, true);
    loopSoundPlaying = true;
}

void Phase1Class::stopLoopSound() {
    // May be called at any time, also twice in a row: without a running loop the old id is not
    // used again.
    if (loopSoundPlaying) eng::AudioEngine::instance().stopEffect(loopSoundId);
    loopSoundPlaying = false;
}

void Phase1Class::addBurst(const std::string& plist, Vec2 windowPoint, int zOrder) {
    eng::ParticleSystem* burst = eng::ParticleSystem::create(plist);
    const Layout layout;
    // Stretched per axis like a full-screen picture. The point is already in window pixels, so
    // callers convert authored points with Layout first.
    burst->setScale(layout.sx, layout.sy);
    burst->setPosition(windowPoint);
    addChild(burst, zOrder);
}
