// Sprite benchmark against a peer: the largest number of moving sprites sharing one picture that
// still holds 60 frames per second, through our engine (one eng::Sprite per bunny in a scene,
// moved by a per-frame call, drawn by the director through SDL's OpenGL renderer and through our
// OpenGL ES 2 renderer) and through a small SFML program (bench/peer), all in hidden windows on
// the same OpenGL: run under Xvfb, that is Mesa's llvmpipe with LP_NUM_THREADS threads. The peer
// runs after ours, in the same run; the figures are the ratios of the counts.
#include "BenchDrawing.h"
#include "Bunnies.h"

#include "engine/Engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

double runOurs(int count) {
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(
        bunnies::kPictureWidth, bunnies::kPictureHeight, bunnies::picture(), "bunny");
    std::vector<bunnies::Bunny> all = bunnies::make(count);
    std::vector<eng::Sprite*> sprites;
    for (size_t i = 0; i < all.size(); ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 1}); // the bunnies' corner is their top-left
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    scene->schedule(
        [&](float) {
            bunnies::step(all);
            for (size_t i = 0; i < all.size(); ++i)
                sprites[i]->setPosition(all[i].x, float(bunnies::kWindowHeight) - all[i].y);
        },
        "moveBunnies");
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    for (int f = 0; f < bunnies::kWarmUpFrames; ++f)
        director.mainLoop(1.0 / 60);
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < bunnies::kMeasuredFrames; ++f)
        director.mainLoop(1.0 / 60);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        bunnies::kMeasuredFrames;
    scene->unschedule("moveBunnies"); // `all` and `sprites` go with this call
    return ms;
}

// Runs the SFML peer and reads its two counts; false if it could not run.
bool runPeer(int& sprites, int& vertexArray) {
#ifdef PAWVELLA_SFML_PEER
    FILE* peer = popen(PAWVELLA_SFML_PEER, "r");
    if (!peer) return false;
    char line[128];
    while (std::fgets(line, sizeof line, peer)) {
        std::sscanf(line, "sprites %d", &sprites);
        std::sscanf(line, "vertex-array %d", &vertexArray);
    }
    return pclose(peer) == 0 && sprites > 0 && vertexArray > 0;
#else
    (void)sprites;
    (void)vertexArray;
    return false;
#endif
}

// The largest count on `drawing`, every pixel drawn as SFML draws them; 0 (with the reason
// printed) when that drawing cannot be set up.
int measureOurs(bench_support::Drawing drawing, std::string& description) {
    eng::resetEngine();
    eng::Director::instance().setWindowSize({float(bunnies::kWindowWidth), float(bunnies::kWindowHeight)});
    bench_support::DrawingSetup setup(drawing, bunnies::kWindowWidth, bunnies::kWindowHeight, false,
                                      bench_support::Resolution::Full);
    if (!setup.ok()) {
        description = setup.failure() + " (run it under Xvfb, as bench/run.sh does)";
        return 0;
    }
    description = setup.describe();
    const int count = bunnies::largestCountAt60(runOurs);
    if (eng::GlesRenderer* gles = setup.gles())
        description += ", " + std::to_string(gles->drawCallsLastFrame()) + " draw calls a frame";
    eng::resetEngine();
    return count;
}

} // namespace

int main() {
    // PAWVELLA_SPRITES_AT=<count>[,<quads per draw call>]: one timing of our OpenGL ES 2 renderer
    // at that count, for trying settings quickly.
    if (const char* at = std::getenv("PAWVELLA_SPRITES_AT")) {
        int count = 0, quads = 0;
        std::sscanf(at, "%d,%d", &count, &quads);
        eng::resetEngine();
        eng::Director::instance().setWindowSize(
            {float(bunnies::kWindowWidth), float(bunnies::kWindowHeight)});
        bench_support::DrawingSetup setup(bench_support::Drawing::Gles, bunnies::kWindowWidth,
                                          bunnies::kWindowHeight, false, bench_support::Resolution::Full);
        if (!setup.ok()) return 1;
        if (quads > 0) setup.gles()->setMostQuadsPerDrawCall(quads);
        const std::clock_t cpuStart = std::clock();
        const double ms = runOurs(count);
        const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC /
                             (bunnies::kWarmUpFrames + bunnies::kMeasuredFrames);
        std::printf("%d sprites, %d quads a call at most: %.2f ms a frame (%.2f ms of CPU), %d draw calls\n",
                    count, quads, ms, cpuMs, setup.gles()->drawCallsLastFrame());
        eng::resetEngine();
        return 0;
    }
    std::string sdlDescription, glesDescription;
    const int sdl = measureOurs(bench_support::Drawing::OpenGL, sdlDescription);
    const int gles = measureOurs(bench_support::Drawing::Gles, glesDescription);
    std::printf("sprites at 60 fps, %dx%d window:\n", bunnies::kWindowWidth, bunnies::kWindowHeight);
    std::printf("  ours, SDL's OpenGL renderer        %7d   (%s)\n", sdl, sdlDescription.c_str());
    std::printf("  ours, our OpenGL ES 2 renderer     %7d   (%s)\n", gles, glesDescription.c_str());
    int sprites = 0, vertexArray = 0;
    if (!runPeer(sprites, vertexArray)) {
        std::printf("  SFML peer: did not run (is libsfml-dev installed?)\n");
        return 0;
    }
    std::printf("  SFML, one sf::Sprite per bunny     %7d   SDL's / SFML = %.2f, ES 2 / SFML = %.2f\n",
                sprites, double(sdl) / sprites, double(gles) / sprites);
    std::printf("  SFML, one sf::VertexArray          %7d   SDL's / SFML = %.2f, ES 2 / SFML = %.2f\n",
                vertexArray, double(sdl) / vertexArray, double(gles) / vertexArray);
    return 0;
}
