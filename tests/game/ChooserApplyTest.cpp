// The chooser's apply operations in the phase scenes that own them: two quick taps give one apply
// operation, one second after the first tap, with the item tapped last.
#include "Common_Bg_View.h"
#include "NailPlay.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nail_play;
using eng::Vec2;
using testing_support::EngineHarness;
using testing_support::GameHarness;

// Looks at direct children only. A child that is not a sprite becomes null in the cast and is
// passed to textureName as such, so it does not count as a stick.
size_t sticksIn(Common_Bg_View* paw) {
    size_t n = 0;
    for (eng::Node* child : paw->getChildren())
        if (textureName(dynamic_cast<eng::Sprite*>(child)) == "Phase2_stick.png") ++n;
    return n;
}

// One chooser category with the phase scene that owns it. The tool number counts from 1, and the
// two items must differ, or the final picture could not tell which tap was applied.
struct ApplyCase {
    const char* name;
    int phase;
    int tool;
    ChooserCategory category;
    int firstItem, lastItem;
    // Checks, after everything settled, that the last item was applied exactly once.
    std::function<void(EngineHarness&, Common_Bg_View*)> appliedOnce;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
    *os << c.name;
}

// The picture is passed as a function, not as a string, because it has to be read after the stroke
// below has changed the nail.
void paintedOnce(EngineHarness& h, Common_Bg_View* paw, std::function<std::string()> picture,
                 const std::string& expected) {
    // One stick slide, finished one second after the apply: a second apply would still be moving it.
    EXPECT_EQ(paw->paintStick->getPosition(), authored({630, 617}));
    paintStroke(h, paw, {2});
    EXPECT_EQ(picture(), expected);
}

// The expected pictures carry the number of lastItem: the colour case taps 3 and then 11, so it
// looks for NailColor11_1.png.
const ApplyCase kCases[] = {
    {"shape", 2, 2, ChooserCategory::NailShape, 2, 6,
     [](EngineHarness&, Common_Bg_View* paw) {
         EXPECT_EQ(textureName(paw->nails[1]), "phase2_Nail6.png");
         EXPECT_EQ(sticksIn(paw), 2u) << "one rebuild of nails and stick";
     }},
    {"colour", 2, 3, ChooserCategory::NailColor, 3, 11,
     [](EngineHarness& h, Common_Bg_View* paw) {
         paintedOnce(
             h, paw, [paw] { return textureName(paw->nails[2]); }, "NailColor11_1.png");
     }},
    {"pattern", 2, 4, ChooserCategory::NailTexture, 1, 5,
     [](EngineHarness& h, Common_Bg_View* paw) {
         paintedOnce(
             h, paw, [paw] { return textureName(paw->nails[2]); }, "Pattern5_1.png");
     }},
    {"halfNail", 2, 5, ChooserCategory::HalfNailTexture, 10, 4,
     [](EngineHarness& h, Common_Bg_View* paw) {
         paintedOnce(
             h, paw, [paw] { return textureName(paw->halfNailOverlays[2]); }, "HalfNail4_1.png");
     }},
    {"nailArt", 3, 1, ChooserCategory::NailArtTexture, 7, 8,
     [](EngineHarness& h, Common_Bg_View* paw) {
         paintedOnce(
             h, paw, [paw] { return textureName(paw->nailArtOverlays[2]); }, "TextureNail8_1.png");
     }},
    {"nailTattoo", 3, 2, ChooserCategory::TattoNail, 12, 9,
     [](EngineHarness& h, Common_Bg_View* paw) {
         // Applying a nail tattoo only arms it; the picture appears on a nail once that nail is
         // tapped, here nail 4.
         EXPECT_TRUE(paw->nailTattooChosen);
         h.tap(centreOf(paw->nails[4]));
         EXPECT_EQ(textureName(paw->nailTattoos[4]), "TattoNail_9.png");
     }},
    {"anklet", 3, 3, ChooserCategory::AnkletOnLeg, 1, 4,
     [](EngineHarness& h, Common_Bg_View* paw) {
         // The picture alone would look the same after two applies, so the praise and the particle
         // sound are counted as well.
         EXPECT_EQ(textureName(paw->anklet), "Anklet_OnChar4.png");
         EXPECT_EQ(praiseCount(h), 1);
         EXPECT_EQ(h.audio().effectCount("particle 1.mp3"), 1);
     }},
    {"legTattoo", 3, 4, ChooserCategory::TattoOnLeg, 9, 2,
     [](EngineHarness& h, Common_Bg_View* paw) {
         EXPECT_EQ(textureName(paw->legTattoo), "Tatto_onChar2.png");
         EXPECT_EQ(praiseCount(h), 1);
         EXPECT_EQ(h.audio().effectCount("particle 1.mp3"), 1);
     }},
};

class ChooserApplyTest : public ::testing::TestWithParam<ApplyCase> {
protected:
    void SetUp() override {
        REQUIRE_ASSET_PACK();
        // Set before the test body starts the phase scene, so the scene is built with these flags
        // already true.
        gameState.injuryRemove = gameState.injuryRemove1 = gameState.injuryRemove2 = gameState.injuryRemove3 =
            true;
    }
    GameHarness h;
};

TEST_P(ChooserApplyTest, TwoQuickTapsApplyTheLastItemOnceAtTheFirstTapsTime) {
    const ApplyCase& c = GetParam();
    if (c.phase == 2)
        h.startOn<Phase2Class>();
    else
        h.startOn<Phase3Class>();
    Common_Bg_View* paw = nullptr;
    CommonPopup* popup = nullptr;
    eng::MenuItem* tool = nullptr;
    // Whichever phase runs, the same three pointers are filled, and the rest of the test no longer
    // depends on the phase. The popup is read before the tool is tapped, and this same object is
    // the one watched as it opens and shrinks.
    if (auto* phase2 = runningLayer<Phase2Class>()) {
        paw = phase2->pawView;
        popup = phase2->chooser;
        tool = phase2->toolButtons[c.tool - 1];
    } else if (auto* phase3 = runningLayer<Phase3Class>()) {
        paw = phase3->pawView;
        popup = phase3->chooser;
        tool = phase3->toolButtons[c.tool - 1];
    }
    ASSERT_NE(paw, nullptr);
    h.advance(2.0);
    h.tap(centreOf(tool));
    // Covers the 1.0 s wait before the popup grows and the 0.3 s it takes to grow.
    h.advance(1.3);

    // Drops the click of the tool button, so that the count of 2 below comes from the item taps
    // alone.
    h.audio().clear();
    tapItem(h, popup, c.category, c.firstItem); // two frames: down and up
    // The first tap has already used two frames, 2/60 s, so the second one starts exactly 0.5 s
    // after the first.
    h.advance(0.5 - 2.0 / 60);
    tapItem(h, popup, c.category, c.lastItem);
    EXPECT_EQ(h.audio().effectCount("Other button.mp3"), 2) << "both taps click";
    // The choice is recorded on the tap itself, before anything is applied; the pending operation
    // can therefore pick up the later item.
    EXPECT_EQ(gameState.*chooserCategoryInfo(c.category).selection, c.lastItem);
    // The apply operation runs 1.0 s after the first tap and shrinks the popup in 0.3 s; had it
    // waited for the second tap, the popup would still be open 1.4 s after the first.
    h.advance(0.45);
    // About 0.98 s after the first tap (0.5 + 2/60 + 0.45), just short of the apply.
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
    // Now about 1.43 s after the first tap: the apply at 1.0 s and the shrink to 1.3 s are over.
    // Counted from the second tap, the shrink would begin only at 1.5 s.
    h.advance(0.45);
    EXPECT_NEAR(popup->getScaleX(), 0.0f, 1e-6);
    // Brings the time to about 2.43 s. A stick slide begun at 1.0 s has ended by 2.0 s, while one
    // begun by a second apply at 1.5 s would run until 2.5 s and be caught on the way.
    h.advance(1.0);
    c.appliedOnce(h, paw);
}

INSTANTIATE_TEST_SUITE_P(Categories, ChooserApplyTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
