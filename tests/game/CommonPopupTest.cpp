// The item chooser on its own: built for each category in a bare scene that owns it, opened with
// the phase scenes' protocol, tapped and closed through real touches.
#include "CommonPopup.h"
#include "EngineHarness.h"
#include "GameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using eng::Vec2;
using testing_support::EngineHarness;

namespace {

// A stand-in for a phase scene: it holds the prepared popup and counts its enable/disable calls.
class OwnerLayer : public eng::Layer, public ChooserOwner {
public:
    static OwnerLayer* create() { return eng::createAutoreleased<OwnerLayer>(); }
    bool init() override {
        if (!eng::Layer::init()) return false;
        button = eng::Sprite::create("Phase1_Button.png");
        icon = eng::Sprite::create("Phase2_BtnNail.png");
        addChild(button);
        addChild(icon);
        // The popup exists before any button is pressed, because opening a category uses the
        // prepared one and hands back a new one for the next time.
        prepared = CommonPopup::create();
        addChild(prepared, 1000);
        return true;
    }
    void enableChooserButtons() override { ++enableCalls; }
    CommonPopup* open(ChooserCategory category) {
        // Kept aside because the next statement replaces the member with the popup for the
        // following opening; callers want the one that is now on screen.
        CommonPopup* opened = prepared;
        prepared =
            CommonPopup::openCategory(this, prepared, category, button, icon, [this] { ++disableCalls; });
        return opened;
    }
    eng::Sprite* button = nullptr;
    eng::Sprite* icon = nullptr;
    CommonPopup* prepared = nullptr;
    int enableCalls = 0;
    int disableCalls = 0;
};

// What one category should show when opened. The points are on the 768 by 1024 canvas and pass
// through windowPoint before they are compared with the screen; a null voice means that the
// category has no spoken instruction.
struct CategoryCase {
    ChooserCategory category;
    const char* name;
    int items;
    Vec2 first, last; // authored points of item 1 and item N
    const char* voice;
    const char* firstImage;
};

// The space before ".mp3" in many voice names belongs to the name: the counts are looked up by the
// exact string, so trimming it would make the voice checks fail.
const CategoryCase kCases[] = {
    {ChooserCategory::NailShape,
     "shape",
     7,
     {450, 642},
     {218, 363},
     "choose the nails.mp3",
     "Nail_Shape1.png"},
    {ChooserCategory::NailColor,
     "colour",
     16,
     {612, 648},
     {197, 216},
     "apply the nail paint .mp3",
     "Nail_Color1.png"},
    {ChooserCategory::NailTexture,
     "pattern",
     7,
     {450, 642},
     {218, 363},
     "choose a nail design .mp3",
     "Nail_Texture1.png"},
    {ChooserCategory::HalfNailTexture, "halfNail", 10, {327, 691}, {574, 266}, nullptr, "halfNail_1.png"},
    {ChooserCategory::NailArtTexture,
     "nailArt",
     10,
     {327, 691},
     {574, 266},
     "choose the nail pattern .mp3",
     "NailArt_1.png"},
    {ChooserCategory::TattoNail,
     "nailTattoo",
     12,
     {385, 690},
     {597, 404},
     "it's time for nail tattoo .mp3",
     "Tatto_OnNail1.png"},
    {ChooserCategory::AnkletOnLeg,
     "anklet",
     5,
     {281, 681},
     {306, 225},
     "now select the anclat .mp3",
     "Anklet_1.png"},
    {ChooserCategory::TattoOnLeg,
     "legTattoo",
     9,
     {384, 689},
     {383, 483},
     "let's choose the tatto for tibbet .mp3",
     "Tatto_onLeg1.png"},
    {ChooserCategory::DressScreen,
     "dress",
     10,
     {384, 689},
     {383, 850},
     "select the dress for tibbet .mp3",
     "Dress_Screen1.png"},
    {ChooserCategory::CapScreen,
     "cap",
     10,
     {384, 689},
     {383, 850},
     "now choose the hat for tibbet .mp3",
     "Cap_Screen1.png"},
    {ChooserCategory::GlassScreen,
     "glasses",
     7,
     {572, 497},
     {383, 850},
     "now choose the glares for tibbet .mp3",
     "Glass_Screen1.png"},
    {ChooserCategory::BeltScreen,
     "belt",
     9,
     {220, 683},
     {383, 850},
     "now choose the collor .mp3",
     "Belt_Screen1.png"},
    {ChooserCategory::ShoesScreen,
     "shoes",
     9,
     {220, 683},
     {383, 850},
     "select the shoes for tibbet .mp3",
     "Shoes_Screen1.png"},
};

// Found by GoogleTest through the argument's type, so a failure prints the category's name instead
// of the raw bytes of the struct.
void PrintTo(const CategoryCase& c, std::ostream* os) {
    *os << c.name;
}

// A tall phone window, so that horizontal and vertical scales differ.
constexpr float kWidth = 1080, kHeight = 1920;
// This gives 1080 / 768 = 1.40625 across and 1920 / 1024 = 1.875 up, far enough apart that
// swapping the two axes makes a test fail.
constexpr float kSx = kWidth / 768, kSy = kHeight / 1024;

// Example: the authored point (450, 642) becomes (632.8125, 1203.75) on this window.
Vec2 windowPoint(Vec2 authored) {
    return {authored.x * kSx, authored.y * kSy};
}

// A bounding box is expressed in the parent's space, so the parent's transform is the one to
// apply. Taking the middle of the box gives the centre whatever the node's anchor is.
Vec2 worldCentre(eng::Node* node) {
    eng::Rect box = node->getParent()->nodeToWorldTransform().applyToRect(node->getBoundingBox());
    return {box.midX(), box.midY()};
}

class ChooserTest : public ::testing::TestWithParam<CategoryCase> {
protected:
    void SetUp() override {
        // The game state is global and outlives a test, so it is reset both here and in TearDown;
        // a selection or a played voice would otherwise leak into the next case.
        resetGameState();
        // The window size must be set before the layer is created, since the popup and its owner
        // are laid out with the window's scales.
        harness.setWindowSize(kWidth, kHeight);
        auto* scene = eng::Scene::create();
        owner = OwnerLayer::create();
        scene->addChild(owner);
        eng::Director::instance().runWithScene(scene);
        harness.frame();
    }
    void TearDown() override { resetGameState(); }

    // Opens the category and waits until the popup is at full size.
    CommonPopup* openAndGrow(ChooserCategory category) {
        CommonPopup* popup = owner->open(category);
        // The popup waits 1.0 s at scale 0 and then grows for 0.3 s; tests that tap items need all
        // 1.3 s to pass first.
        harness.advance(1.3);
        return popup;
    }
    // Indexed by item number, counting from 1, so slot 0 is not an item. The vector is returned by
    // reference and belongs to the popup.
    std::vector<eng::MenuItemImage*>& buttons(CommonPopup* popup, ChooserCategory category) {
        return popup->itemButtons[static_cast<int>(category)];
    }

    EngineHarness harness;
    OwnerLayer* owner = nullptr;
};

TEST_P(ChooserTest, BuildsTheCategoryItemsAtTheirPlaces) {
    const CategoryCase& c = GetParam();
    CommonPopup* popup = openAndGrow(c.category);

    auto& items = buttons(popup, c.category);
    // One slot more than there are items: 7 shapes need a size of 8. This is asserted because the
    // loop below indexes up to the item count.
    ASSERT_EQ(int(items.size()), c.items + 1);
    for (int n = 1; n <= c.items; ++n) {
        ASSERT_NE(items[n], nullptr);
        // The tag has to equal the slot, since it is the item's number.
        EXPECT_EQ(items[n]->getTag(), n);
        EXPECT_FLOAT_EQ(items[n]->getScaleX(), kSx);
        EXPECT_FLOAT_EQ(items[n]->getScaleY(), kSy);
    }
    Vec2 first = worldCentre(items[1]), last = worldCentre(items[c.items]);
    // Half a pixel of tolerance absorbs the rounding that builds up through the chain of
    // transforms.
    EXPECT_NEAR(first.x, windowPoint(c.first).x, 0.5f);
    EXPECT_NEAR(first.y, windowPoint(c.first).y, 0.5f);
    EXPECT_NEAR(last.x, windowPoint(c.last).x, 0.5f);
    EXPECT_NEAR(last.y, windowPoint(c.last).y, 0.5f);
    // The texture cache returns the same object for a name it already holds, so comparing pointers
    // is enough to identify the picture.
    EXPECT_EQ(items[1]->getNormalImage()->getTexture(), eng::TextureCache::instance().addImage(c.firstImage));

    // No other category was built.
    for (int other = 0; other < kChooserCategoryCount; ++other) {
        if (other != static_cast<int>(c.category)) {
            EXPECT_TRUE(popup->itemButtons[other].empty());
        }
    }
    // Building leaves the selection at the last item until something is tapped.
    EXPECT_EQ(gameState.*chooserCategoryInfo(c.category).selection, c.items);
}

TEST_P(ChooserTest, PlaysTheInstructionVoiceOnceAndOnlyWithSoundOn) {
    const CategoryCase& c = GetParam();
    auto& audio = harness.audio();
    // The muted opening comes first on purpose: it must not mark the voice as played, or the
    // player would miss the instruction after turning the sound on.
    gameState.isSoundOn = false;
    openAndGrow(c.category);
    EXPECT_EQ(audio.effectCount("open popUp window.mp3"), 0);
    if (c.voice) {
        EXPECT_EQ(audio.effectCount(c.voice), 0);
        EXPECT_FALSE(gameState.*chooserCategoryInfo(c.category).voicePlayed);
    }

    gameState.isSoundOn = true;
    openAndGrow(c.category);
    // Each call opens the popup prepared by the one before it. Two openings with sound give two
    // window sounds but one voice, because the voice is remembered per category and not per popup.
    openAndGrow(c.category);
    EXPECT_EQ(audio.effectCount("open popUp window.mp3"), 2);
    if (c.voice) {
        EXPECT_EQ(audio.effectCount(c.voice), 1);
    }
    // No category's voice but its own.
    for (const CategoryCase& other : kCases) {
        // A category without a voice has a null name here, which must not be passed to the count.
        if (other.voice && other.category != c.category) {
            EXPECT_EQ(audio.effectCount(other.voice), 0) << other.name;
        }
    }
}

// Closed without a pick, a chooser changes no selection: building ran its category's number up
// to the last item, and closing puts back what it held before, also the shape number that the
// shape button's default would once have set to 3.
TEST_P(ChooserTest, CloseButtonShrinksEnablesTheOwnerAndPutsTheSelectionBack) {
    const CategoryCase& c = GetParam();
    // A reference into the global state, so the later checks read the current value and not a copy
    // made here.
    int& selection = gameState.*chooserCategoryInfo(c.category).selection;
    gameState.phase2_NailShapeDefault = true;
    gameState.nailShape_Select = 5;
    // This must come after the shape number is set. In the shape case both names mean the same
    // variable, which ends up as 2; in the other cases the shape number stays 5, and that is what
    // the check after closing tells apart.
    selection = 2;
    CommonPopup* popup = openAndGrow(c.category);
    EXPECT_EQ(owner->disableCalls, 1);
    EXPECT_EQ(selection, c.items) << "while open it holds the last item built";

    // Opening clicks too, so the record is emptied to count the close button's click alone.
    harness.audio().clear();
    harness.tap(worldCentre(popup->closeItem));
    // The owner's buttons come back on the tap itself, without waiting for the 0.3 s shrink.
    EXPECT_EQ(owner->enableCalls, 1);
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(gameState.nailShape_Select, c.category == ChooserCategory::NailShape ? 2 : 5);
    EXPECT_FALSE(gameState.phase2_NailShapeDefault);
    EXPECT_EQ(harness.audio().effectCount("Other button.mp3"), 1);
    harness.advance(0.3);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Categories, ChooserTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Shares the parameterised fixture's setup but runs as plain tests, so there is no parameter here:
// calling GetParam in one of these would abort.
class ChooserProtocolTest : public ChooserTest {};

TEST_F(ChooserProtocolTest, OpeningGrowsThePopupAfterOneSecondAndPreparesTheNext) {
    CommonPopup* first = owner->prepared;
    // A flag left over from another category; opening must clear it, so that a single category
    // counts as open.
    gameState.phase3_TattoOnLeg = true;
    CommonPopup* popup = owner->open(ChooserCategory::NailColor);
    EXPECT_EQ(popup, first);
    EXPECT_NE(owner->prepared, first);
    EXPECT_EQ(owner->prepared->getParent(), owner);
    EXPECT_EQ(owner->prepared->getZOrder(), 1000);
    EXPECT_TRUE(gameState.phase2_NailColor);
    EXPECT_FALSE(gameState.phase3_TattoOnLeg);
    EXPECT_EQ(openChooserCategory()->category, ChooserCategory::NailColor);
    EXPECT_EQ(harness.audio().effectCount("Other button.mp3"), 1);

    EXPECT_EQ(owner->disableCalls, 1) << "the buttons are disabled on the press itself";
    harness.frame();
    // Still 1 after a frame: the call made on the press is not repeated by anything that runs
    // later.
    EXPECT_EQ(owner->disableCalls, 1);
    // One frame has already passed, so this completes exactly 1.0 s since the press, the last
    // moment at which the popup is still shrunk.
    harness.advance(1.0 - 1.0 / 60);
    EXPECT_NEAR(popup->getScaleX(), 0.0f, 1e-6);
    harness.advance(0.3);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
    // The button and icon pulse and come back to their scales.
    EXPECT_FLOAT_EQ(owner->button->getScaleX(), (kSx + kSy) * 0.5f);
    // The icon keeps a separate scale for each axis, here 1.875 vertically, while the button uses
    // the mean of both, (1.40625 + 1.875) / 2 = 1.640625.
    EXPECT_FLOAT_EQ(owner->icon->getScaleY(), kSy);
}

TEST_F(ChooserProtocolTest, WhileGrowingOrShrunkThePopupTakesNoTouches) {
    CommonPopup* popup = owner->open(ChooserCategory::NailColor);
    harness.frame();
    Vec2 itemPoint = worldCentre(buttons(popup, ChooserCategory::NailColor)[5]);
    harness.audio().clear();
    harness.tap(itemPoint); // still at scale 0
    harness.tap({40, 40});
    // 16 is the number left by building the last colour, so the tap at scale 0 chose nothing.
    EXPECT_EQ(gameState.nailColor_Select, 16);
    EXPECT_EQ(harness.audio().effectCount("Other button.mp3"), 0);
    harness.advance(1.3);
    harness.tap(worldCentre(popup->closeItem));
    harness.advance(0.3);
    // The close button has just clicked; without this the silence expected below could not be
    // checked.
    harness.audio().clear();
    harness.tap(itemPoint);
    harness.tap({40, 40});
    EXPECT_EQ(gameState.nailColor_Select, 1) << "closed without a pick: back to what it was";
    EXPECT_EQ(harness.audio().effectCount("Other button.mp3"), 0);
}

// A pick is kept when the chooser is closed before the pick is applied.
TEST_F(ChooserProtocolTest, ClosingAfterAPickKeepsThePick) {
    // Three distinct numbers tell the outcomes apart: 4 would mean the old choice was put back, 16
    // the last item built, 7 the pick.
    gameState.nailColor_Select = 4;
    CommonPopup* popup = openAndGrow(ChooserCategory::NailColor);
    harness.tap(worldCentre(buttons(popup, ChooserCategory::NailColor)[7]));
    // The close follows within a few frames of the pick, well inside the one second after which a
    // phase scene applies it.
    harness.tap(worldCentre(popup->closeItem));
    EXPECT_EQ(gameState.nailColor_Select, 7);
}

TEST_F(ChooserProtocolTest, TappingTheBackdropDoesNothing) {
    CommonPopup* popup = openAndGrow(ChooserCategory::NailShape);
    // Set after the opening and checked after the tap, because the close button does clear this
    // flag and a backdrop tap must not act like it.
    gameState.phase2_NailShapeDefault = true;
    harness.audio().clear();
    harness.tap({30, 30});
    EXPECT_TRUE(harness.audio().events().empty());
    EXPECT_EQ(gameState.nailShape_Select, 7);
    EXPECT_TRUE(gameState.phase2_NailShapeDefault);
    EXPECT_EQ(owner->enableCalls, 0);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
}

TEST_F(ChooserProtocolTest, AnItemTapRecordsTheChoiceClicksAndPulses) {
    CommonPopup* popup = openAndGrow(ChooserCategory::NailTexture);
    // These flags start out true so that the tap can be seen to clear them; from false the checks
    // would prove nothing.
    gameState.isNail_ColorChangeDone = gameState.isTattoNailChange = gameState.NailTattoMaintain = true;
    gameState.particle_TextureStop2 = true;
    eng::MenuItemImage* item = buttons(popup, ChooserCategory::NailTexture)[4];
    harness.audio().clear();
    harness.tap(worldCentre(item));
    EXPECT_EQ(gameState.nailTexture_Select, 4);
    EXPECT_TRUE(gameState.isNail_TextureSelect);
    EXPECT_FALSE(gameState.isNail_ColorChangeDone);
    EXPECT_FALSE(gameState.isTattoNailChange);
    EXPECT_FALSE(gameState.NailTattoMaintain);
    EXPECT_FALSE(gameState.particle_TextureStop2);
    EXPECT_EQ(harness.audio().effectCount("Other button.mp3"), 1);
    // Halfway through the pulse, at its smallest: 1.40625 * 0.95 is about 1.336. Another 0.3 s
    // brings the item back to its own scale, not to 1.
    harness.advance(0.3);
    EXPECT_NEAR(item->getScaleX(), kSx * 0.95f, 1e-4);
    harness.advance(0.3);
    EXPECT_FLOAT_EQ(item->getScaleX(), kSx);
}

} // namespace
