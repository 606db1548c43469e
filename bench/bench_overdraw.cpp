// Where the drawing time goes: for each busy screen at 1080 × 1920, how many screens' worth of
// pixels one frame covers, and the pictures that cover the most. A rasteriser without a GPU (SDL's
// software renderer, Mesa's llvmpipe) pays for every covered pixel, transparent or not.
#include "BusyScreens.h"
#include "CoverageRenderer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    using bench_support::BusyScreen;
    const int width = 1080, height = 1920;
    std::printf("%-8s %8s  %s\n", "screen", "screens",
                "largest pictures (screens of pixels; of which at opacity 0)");
    for (BusyScreen screen :
         {BusyScreen::Title, BusyScreen::Phase1, BusyScreen::Phase2, BusyScreen::Phase4}) {
        bench_support::GameHarness game;
        game.setWindowSize(float(width), float(height));
        bench_support::unlockEveryPhase();
        std::string failure;
        if (!bench_support::reachBusiest(game, screen, failure)) {
            std::printf("%-8s: %s\n", bench_support::screenName(screen), failure.c_str());
            continue;
        }
        auto owned = std::make_unique<bench_support::CoverageRenderer>(width, height);
        bench_support::CoverageRenderer* coverage = owned.get();
        eng::Director::instance().setRenderer(std::move(owned));
        game.frame();
        std::vector<std::pair<std::string, bench_support::CoverageRenderer::PerPicture>> rows(
            coverage->lastFrame().begin(), coverage->lastFrame().end());
        std::sort(rows.begin(), rows.end(),
                  [](auto& a, auto& b) { return a.second.pixels > b.second.pixels; });
        const double screenPixels = double(width) * height;
        std::printf("%-8s %8.2f ", bench_support::screenName(screen), coverage->screens());
        for (size_t i = 0; i < rows.size() && i < 8; ++i)
            std::printf(" %s %.2f (%.2f);", rows[i].first.c_str(), rows[i].second.pixels / screenPixels,
                        rows[i].second.clearPixels / screenPixels);
        std::printf("\n");
        eng::Director::instance().setRenderer(nullptr);
    }
    return 0;
}
