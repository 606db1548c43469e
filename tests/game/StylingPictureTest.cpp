// What the styling phases put on screen, drawn off-screen: the chooser over the paw, the painted
// nails, and the decorated paw and leg. Each picture is compared with the one drawn before the
// change, where the change should show. With PAWVELLA_SCREENSHOT_DIR set, the pictures are kept
// there to be looked at.
#include "Common_Bg_View.h"
#include "NailPlay.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "ScreenTestSupport.h"

#include "engine/RenderTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace nail_play;
using eng::Vec2;
using testing_support::GameHarness;

// A decoded PNG: four bytes per pixel, rows stored from the top down, so `rgba` holds width *
// height * 4 bytes. It starts empty and stays unusable until a decode has filled all three fields.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Mean colour of the 7 × 7 pixels around a window point (origin bottom-left).
    std::array<int, 3> colourAt(Vec2 p) const {
        std::array<int, 3> sum{};
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                // Window points count up from the bottom while rows count down from the top, so y
                // is flipped: in a picture 1920 high, y = 0 reads row 1919.
                const int x = int(p.x) + dx, row = height - 1 - (int(p.y) + dy);
                // Pixels beyond the edge are left out of both the sum and the count, so a point in
                // the corner (0, 0) averages the 16 pixels that exist instead of being darkened by
                // 33 missing ones.
                if (x < 0 || x >= width || row < 0 || row >= height) continue;
                const size_t at = (size_t(row) * size_t(width) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c)
                    sum[size_t(c)] += rgba[at + size_t(c)];
                ++n;
            }
        // With no pixel counted, as in an empty picture or far outside it, the result is black
        // rather than a division by zero.
        for (int& c : sum)
            c = n ? c / n : 0;
        return sum;
    }
};

// Sum of the three channel distances, from 0 for equal colours to 765 for black against white. A
// threshold of 30 is passed by, say, a shift of 11 in every channel.
int difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class StylingPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ASSET_PACK();
        // The harness is a member and so already built here; these flags are set after its
        // construction and before a test starts its phase.
        gameState.injuryRemove = gameState.injuryRemove1 = gameState.injuryRemove2 = gameState.injuryRemove3 =
            true;
        // A tiny empty node tries out the renderer first, so a build that cannot draw off-screen
        // skips the tests instead of failing at every picture.
        if (!eng::renderNodeToPng(eng::Node::create(), 4, 4, h.writableDir() + "/probe.png"))
            GTEST_SKIP() << "off-screen drawing is not available in this engine build";
    }

    // Draws the running scene at window size into `name`.
    Picture draw(const std::string& name) {
        const char* keep = std::getenv("PAWVELLA_SCREENSHOT_DIR");
        const std::string path = (keep ? std::string(keep) : h.writableDir()) + "/" + name;
        const eng::Size win = window();
        Picture picture;
        std::string error;
        // The picture is compared as read back from the written file. A failure here doesn't end
        // the function, since it has to return a Picture; the decode below then reports its own
        // failure.
        EXPECT_TRUE(eng::renderNodeToPng(h.runningScene(), int(win.width), int(win.height), path, &error))
            << error;
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        EXPECT_TRUE(eng::decodePng(bytes, picture.width, picture.height, picture.rgba)) << path;
        return picture;
    }

    // Tools are numbered from 1 as in the phase, the buttons from 0: tool 3 presses
    // `toolButtons[2]`.
    template <class Phase> void choose(Phase* phase, int tool, ChooserCategory category, int item) {
        nail_play::choose(h, phase->chooser, phase->toolButtons[size_t(tool - 1)], category, item);
    }

    GameHarness h;
};

TEST_F(StylingPictureTest, PhaseTwoWithTheColourChooserOpen) {
    auto* phase = h.startOn<Phase2Class>();
    ASSERT_NE(phase, nullptr);
    h.advance(2.0);
    const Picture before = draw("phase2-start.png");
    CommonPopup* popup = phase->chooser;
    h.tap(centreOf(phase->toolButtons[2]));
    h.advance(1.3);
    const Picture open = draw("phase2-colour-chooser.png");
    // Item centres are read with the chooser open, then the same window points are sampled in the
    // earlier picture, which shows what lay there before.
    for (int item : {1, 6, 16}) {
        const Vec2 at =
            centreOf(popup->itemButtons[static_cast<int>(ChooserCategory::NailColor)][size_t(item)]);
        EXPECT_GT(difference(open.colourAt(at), before.colourAt(at)), 30) << "colour " << item;
    }
    EXPECT_GT(
        difference(open.colourAt(centreOf(popup->closeItem)), before.colourAt(centreOf(popup->closeItem))),
        30);
}

TEST_F(StylingPictureTest, PhaseTwoWithAllFourNailsShapedColouredAndPatterned) {
    auto* phase = h.startOn<Phase2Class>();
    ASSERT_NE(phase, nullptr);
    h.advance(2.0);
    Common_Bg_View* paw = phase->pawView;
    const Picture plain = draw("phase2-plain-nails.png");
    choose(phase, 2, ChooserCategory::NailShape, 4);
    choose(phase, 3, ChooserCategory::NailColor, 2);
    paintStroke(h, paw, {1, 2, 3, 4});
    const Picture coloured = draw("phase2-coloured-nails.png");
    choose(phase, 4, ChooserCategory::NailTexture, 6);
    paintStroke(h, paw, {2, 4});
    h.advance(1.5);
    const Picture patterned = draw("phase2-patterned-nails.png");
    // Each nail is sampled at one point in all three pictures, so the paw must not move between
    // them. Nails 1 and 3 must match exactly, which also fails if anything is left lying over
    // them.
    for (int nail = 1; nail <= 4; ++nail) {
        const Vec2 at = centreOf(paw->nails[nail]);
        EXPECT_GT(difference(coloured.colourAt(at), plain.colourAt(at)), 30) << "nail " << nail;
        // Nails 2 and 4 changed from colour to pattern; 1 and 3 kept their colour.
        if (nail % 2 == 0) {
            EXPECT_GT(difference(patterned.colourAt(at), coloured.colourAt(at)), 10) << "nail " << nail;
        } else {
            EXPECT_EQ(patterned.colourAt(at), coloured.colourAt(at)) << "nail " << nail;
        }
    }
}

TEST_F(StylingPictureTest, PhaseThreeWithTheDecoratedPawAndLeg) {
    auto* phase = h.startOn<Phase3Class>();
    ASSERT_NE(phase, nullptr);
    h.advance(2.0);
    Common_Bg_View* paw = phase->pawView;
    const Picture bare = draw("phase3-bare.png");
    choose(phase, 1, ChooserCategory::NailArtTexture, 3);
    paintStroke(h, paw, {1, 2, 3, 4});
    choose(phase, 2, ChooserCategory::TattoNail, 5);
    // A nail tattoo is put on by tapping each nail after the choice, whereas the anklet and leg
    // tattoo below need only the choice.
    for (int nail = 1; nail <= 4; ++nail)
        h.tap(centreOf(paw->nails[nail]));
    choose(phase, 3, ChooserCategory::AnkletOnLeg, 2);
    choose(phase, 4, ChooserCategory::TattoOnLeg, 7);
    h.advance(1.5);
    const Picture decorated = draw("phase3-decorated.png");
    EXPECT_GT(difference(decorated.colourAt(centreOf(paw->anklet)), bare.colourAt(centreOf(paw->anklet))),
              30);
    EXPECT_GT(
        difference(decorated.colourAt(centreOf(paw->legTattoo)), bare.colourAt(centreOf(paw->legTattoo))),
        30);
    for (int nail = 1; nail <= 4; ++nail) {
        const Vec2 at = centreOf(paw->nailTattoos[nail]);
        EXPECT_GT(difference(decorated.colourAt(at), bare.colourAt(at)), 30) << "nail " << nail;
    }
}

} // namespace
