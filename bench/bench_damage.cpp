// Drawing only what changed, beside drawing every frame whole, in one run: for each screen at
// rest and at its busiest, on each renderer, the drawing time a frame, how many frames were
// presented, and (SDL's renderers) the pixels filled as a share of the whole frames'. The same
// frames are drawn both ways (the harness's fixed seed and 1/60 s steps).
#include "BenchDrawing.h"
#include "BusyScreens.h"

#include <cstdio>
#include <string>

namespace {

using bench_support::BusyScreen;
using bench_support::Drawing;

enum class Screen { TitleAtRest, LevelAtRest, Phase1Busy, Phase2Busy, Phase4Faces };

const char* nameOf(Screen screen) {
    switch (screen) {
    case Screen::TitleAtRest:
        return "title";
    case Screen::LevelAtRest:
        return "level";
    case Screen::Phase1Busy:
        return "phase1";
    case Screen::Phase2Busy:
        return "phase2";
    case Screen::Phase4Faces:
        return "phase4";
    }
    return "?";
}

bool reach(bench_support::GameHarness& game, Screen screen, std::string& failure) {
    switch (screen) {
    case Screen::TitleAtRest:
        return bench_support::reachBusiest(game, BusyScreen::Title, failure);
    case Screen::LevelAtRest:
        if (!bench_support::reachLevelScreen(game, failure)) return false;
        game.advance(2.0); // the buttons' pulse and the kitten settle into their loops
        return true;
    case Screen::Phase1Busy:
        return bench_support::reachBusiest(game, BusyScreen::Phase1, failure);
    case Screen::Phase2Busy:
        return bench_support::reachBusiest(game, BusyScreen::Phase2, failure);
    case Screen::Phase4Faces:
        return bench_support::reachBusiest(game, BusyScreen::Phase4, failure);
    }
    return false;
}

struct Figures {
    double msPerFrame = 0;
    int presented = 0;
    double pixelsFilled = 0;
    std::string failure;
};

Figures measure(Drawing drawing, Screen screen, bool onlyChanges, int width, int height, int frames) {
    Figures figures;
    bench_support::GameHarness game;
    game.setWindowSize(float(width), float(height));
    bench_support::unlockEveryPhase();
    if (!reach(game, screen, figures.failure)) return figures;
    bench_support::DrawingSetup setup(drawing, width, height, true);
    if (!setup.ok()) {
        figures.failure = setup.failure();
        return figures;
    }
    eng::Renderer* renderer = setup.renderer() ? static_cast<eng::Renderer*>(setup.renderer())
                                               : static_cast<eng::Renderer*>(setup.gles());
    renderer->setDrawsOnlyChanges(onlyChanges);
    game.frames(3); // pictures uploaded, the first (whole) frame drawn
    setup.timer()->resetDrawingSeconds();
    for (int i = 0; i < frames; ++i) {
        game.frame();
        figures.presented += renderer->presentedLastFrame();
        if (setup.renderer()) figures.pixelsFilled += setup.renderer()->pixelsFilledLastFrame();
    }
    figures.msPerFrame = setup.timer()->drawingSeconds() * 1000.0 / frames;
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    // The desktop window's default on a 1080-line screen, or another size (WxH) after the frames.
    int width = 652, height = 870;
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &width, &height);
    std::printf("%d x %d, %d frames a screen; drawing ms a frame (whole / only changes), frames presented,\n"
                "pixels filled with only changes as a share of the whole frames'\n",
                width, height, frames);
    for (Drawing drawing : {Drawing::Software, Drawing::OpenGL, Drawing::Gles}) {
        for (Screen screen : {Screen::TitleAtRest, Screen::LevelAtRest, Screen::Phase1Busy,
                              Screen::Phase2Busy, Screen::Phase4Faces}) {
            const Figures whole = measure(drawing, screen, false, width, height, frames);
            const Figures changes = measure(drawing, screen, true, width, height, frames);
            if (!whole.failure.empty() || !changes.failure.empty()) {
                std::printf("%-9s %-7s: %s%s\n", bench_support::drawingName(drawing), nameOf(screen),
                            whole.failure.c_str(), changes.failure.c_str());
                continue;
            }
            std::printf("%-9s %-7s %6.2f / %6.2f ms   presented %3d / %3d",
                        bench_support::drawingName(drawing), nameOf(screen), whole.msPerFrame,
                        changes.msPerFrame, whole.presented, changes.presented);
            if (whole.pixelsFilled > 0)
                std::printf("   filled %5.1f %%", 100.0 * changes.pixelsFilled / whole.pixelsFilled);
            std::printf("\n");
        }
    }
    return 0;
}
