// Every milestone of a whole play-through, drawn by both renderers: what a mobile host shows
// through OpenGL ES must be what the desktop's software renderer shows, screen after screen.
#include "Autoplay.h"
#include "EglContext.h"
#include "GameHarness.h"
#include "HarnessFrameDriver.h"
#include "PictureComparison.h"

#include "engine/GlesRenderer.h"
#include "engine/SdlRenderer.h"

#include <cstdlib>
#include <filesystem>

using testing_support::GameTest;

namespace {

struct MilestonePictures {
    eng::RgbaImage sdl, gles;
};

// The director's renderer for the play: frames go to OpenGL, as on a host; each milestone's
// picture (an off-screen drawing of the running scene) is drawn by both renderers and kept.
class BothRenderers : public eng::Renderer {
public:
    BothRenderers(std::unique_ptr<eng::GlesRenderer> gles, std::unique_ptr<eng::SdlRenderer> sdl,
                  std::vector<MilestonePictures>& pictures)
        : gles_(std::move(gles)), sdl_(std::move(sdl)), pictures_(pictures) {}
    void beginFrame(eng::Color4F clearColour) override { gles_->beginFrame(clearColour); }
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                       eng::BlendMode blend) override {
        gles_->drawTriangles(texture, vertices, vertexCount, blend);
    }
    void endFrame() override { gles_->endFrame(); }
    eng::Size outputSize() const override { return gles_->outputSize(); }
    void prepareTexture(eng::Texture2D* texture) override { gles_->prepareTexture(texture); }
    eng::RgbaImage renderNodeOffscreen(eng::Node* node, int width, int height, eng::Color4F clearColour,
                                       std::string* error) override {
        MilestonePictures& pictures = pictures_.emplace_back();
        pictures.sdl = sdl_->renderNodeOffscreen(node, width, height, clearColour, error);
        pictures.gles = gles_->renderNodeOffscreen(node, width, height, clearColour, error);
        return pictures.gles;
    }

private:
    std::unique_ptr<eng::GlesRenderer> gles_;
    std::unique_ptr<eng::SdlRenderer> sdl_;
    std::vector<MilestonePictures>& pictures_;
};

} // namespace

TEST_F(GameTest, EveryAutoplayMilestoneLooksTheSameOnBothRenderers) {
    if (!std::filesystem::is_directory(testing_support::resourceDir())) GTEST_SKIP() << "no asset pack";
    // A phone's shape, small enough to keep the play quick.
    const int w = 360, h = 640;
    std::string why;
    auto context = testing_support::EglContext::create(w, h, &why);
    if (!context) {
        if (testing_support::eglRequired()) FAIL() << "no EGL context: " << why;
        GTEST_SKIP() << "no EGL context: " << why;
    }
    struct RendererGoesFirst { // its GL objects die before the context they live in
        ~RendererGoesFirst() { eng::Director::instance().setRenderer(nullptr); }
    } rendererGoesFirst;
    game().relaunch(float(w), float(h));
    auto gles = eng::GlesRenderer::create(w, h);
    ASSERT_NE(gles, nullptr);
    auto sdl = eng::SdlRenderer::createHeadless(w, h);
    ASSERT_NE(sdl, nullptr);
    std::vector<MilestonePictures> pictures;
    eng::Director::instance().setRenderer(
        std::make_unique<BothRenderers>(std::move(gles), std::move(sdl), pictures));

    testing_support::HarnessFrameDriver driver(game());
    autoplay::Options options;
    options.screenshotDir = game().writableDir() + "/milestones";
    autoplay::Result result = autoplay::playWholeGame(driver, options);
    ASSERT_TRUE(result.ok) << result.failure;
    ASSERT_EQ(int(pictures.size()), result.milestones);
    ASSERT_GE(result.milestones, 20);

    const char* dump = std::getenv("DUMP_DIR"); // a folder to see both pictures of each milestone in
    for (size_t i = 0; i < pictures.size(); ++i) {
        const MilestonePictures& milestone = pictures[i];
        const std::string what = "milestone " + std::to_string(i + 1);
        if (dump) testing_support::savePair(dump, what, milestone.sdl, "sdl", milestone.gles, "gles");
        ASSERT_FALSE(testing_support::isFlat(milestone.sdl)) << what << ": the software picture is blank";
        EXPECT_FALSE(testing_support::isFlat(milestone.gles)) << what << ": OpenGL drew a flat picture";
        const testing_support::PictureDifference d =
            testing_support::differenceOf(milestone.sdl, milestone.gles);
        // Measured over the whole play at 360 x 640: 0.1 to 5.8 apart on average (SDL's software
        // renderer samples shrunk and turned pictures at the nearest texel, OpenGL filters them),
        // at most 0.7 % of pixels far apart.
        EXPECT_LE(d.meanPerChannel, 7.5) << what;
        EXPECT_LE(d.farFraction, 0.01) << what;
        const testing_support::Shift shift = testing_support::bestShift(milestone.sdl, milestone.gles);
        EXPECT_LE(shift.largest(), 1) << what << ": moved by " << shift.dx << "," << shift.dy;
    }
}
