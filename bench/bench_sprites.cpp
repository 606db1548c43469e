// Sprite benchmark against a peer: the largest number of moving sprites sharing one picture that
// still holds 60 frames per second, through our engine (one eng::Sprite per bunny in a scene,
// moved by a per-frame call, drawn by the director through SDL's OpenGL renderer) and through a
// small SFML program (bench/peer), both in hidden windows on the same OpenGL: run under Xvfb,
// that is Mesa's llvmpipe with LP_NUM_THREADS threads. The peer runs after ours, in the same run;
// the figure is the ratio of the two counts.
#include "BenchDrawing.h"
#include "Bunnies.h"

#include "engine/Engine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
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

} // namespace

int main() {
    eng::resetEngine();
    eng::Director::instance().setWindowSize({float(bunnies::kWindowWidth), float(bunnies::kWindowHeight)});
    int ours = 0;
    std::string renderer;
    {
        // Every pixel, as SFML draws them.
        bench_support::DrawingSetup setup(bench_support::Drawing::OpenGL, bunnies::kWindowWidth,
                                          bunnies::kWindowHeight, false, bench_support::Resolution::Full);
        if (!setup.ok()) {
            std::printf("bench_sprites: %s (run it under Xvfb, as bench/run.sh does)\n",
                        setup.failure().c_str());
            return 0;
        }
        renderer = setup.describe();
        ours = bunnies::largestCountAt60(runOurs);
        eng::resetEngine();
    }
    std::printf("sprites at 60 fps, %dx%d window, %s:\n", bunnies::kWindowWidth, bunnies::kWindowHeight,
                renderer.c_str());
    std::printf("  ours (eng::Sprite nodes)        %7d\n", ours);
    int sprites = 0, vertexArray = 0;
    if (!runPeer(sprites, vertexArray)) {
        std::printf("  SFML peer: did not run (is libsfml-dev installed?)\n");
        return 0;
    }
    std::printf("  SFML, one sf::Sprite per bunny  %7d   ours / SFML = %.2f\n", sprites,
                double(ours) / sprites);
    std::printf("  SFML, one sf::VertexArray       %7d   ours / SFML = %.2f\n", vertexArray,
                double(ours) / vertexArray);
    return 0;
}
