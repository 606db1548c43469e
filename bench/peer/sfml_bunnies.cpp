// The peer in the sprite benchmark: the same bunnies on SFML, in a hidden window, no vsync and no
// frame limit. Two ways, as SFML programs are written: one sf::Sprite drawn per bunny, and every
// bunny in one vertex array (one draw call). Prints "sprites <n>" and "vertex-array <n>".
#include "Bunnies.h"

#include <SFML/Graphics.hpp>

#include <chrono>
#include <cstdio>

namespace {

// Returns the mean milliseconds per frame for `count` bunnies. Moving the bunnies happens inside
// the timed frame, so the figure holds update and drawing together, as it does in runVertexArray.
double runSprites(sf::RenderWindow& window, const sf::Texture& texture, int count) {
    std::vector<bunnies::Bunny> all = bunnies::make(count);
    // SFML sprites only point at their texture, so all these copies share the one passed in, and
    // it has to outlive them.
    std::vector<sf::Sprite> sprites(all.size(), sf::Sprite(texture));
    auto frame = [&] {
        bunnies::step(all);
        window.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            sprites[i].setPosition(all[i].x, all[i].y);
            window.draw(sprites[i]);
        }
        window.display();
    };
    // Warm-up frames do exactly the measured work but before the clock is read, which keeps
    // first-use costs out of the mean.
    for (int f = 0; f < bunnies::kWarmUpFrames; ++f)
        frame();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < bunnies::kMeasuredFrames; ++f)
        frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           bunnies::kMeasuredFrames;
}

double runVertexArray(sf::RenderWindow& window, const sf::Texture& texture, int count) {
    std::vector<bunnies::Bunny> all = bunnies::make(count);
    // Bunny i owns vertices i * 4 to i * 4 + 3, so bunny 2 has 8 to 11.
    sf::VertexArray quads(sf::Quads, all.size() * 4);
    const float w = bunnies::kPictureWidth, h = bunnies::kPictureHeight;
    // Texture coordinates never change, so they are written once, in pixels as SFML expects by
    // default. Their corner order (top left, top right, bottom right, bottom left) must match the
    // positions written in each frame, or the picture is twisted.
    for (size_t i = 0; i < all.size(); ++i) {
        quads[i * 4 + 0].texCoords = {0, 0};
        quads[i * 4 + 1].texCoords = {w, 0};
        quads[i * 4 + 2].texCoords = {w, h};
        quads[i * 4 + 3].texCoords = {0, h};
    }
    // A vertex array carries no texture of its own; without these states the quads would be drawn
    // untextured.
    sf::RenderStates states(&texture);
    auto frame = [&] {
        bunnies::step(all);
        window.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            const float x = all[i].x, y = all[i].y;
            quads[i * 4 + 0].position = {x, y};
            quads[i * 4 + 1].position = {x + w, y};
            quads[i * 4 + 2].position = {x + w, y + h};
            quads[i * 4 + 3].position = {x, y + h};
        }
        window.draw(quads, states);
        window.display();
    };
    for (int f = 0; f < bunnies::kWarmUpFrames; ++f)
        frame();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < bunnies::kMeasuredFrames; ++f)
        frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           bunnies::kMeasuredFrames;
}

} // namespace

int main() {
    sf::RenderWindow window(sf::VideoMode(bunnies::kWindowWidth, bunnies::kWindowHeight), "bunnies",
                            sf::Style::None);
    window.setVisible(false);
    // Vertical sync or a frame limit would add waiting time to each frame, and the benchmark would
    // then measure the wait.
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    sf::Image image;
    const std::vector<uint8_t> pixels = bunnies::picture();
    image.create(bunnies::kPictureWidth, bunnies::kPictureHeight, pixels.data());
    sf::Texture texture;
    texture.loadFromImage(image);
    texture.setSmooth(true);

    // Each probe of a count builds its own bunnies and reports its milliseconds per frame, so no
    // state is carried from one count to the next except the window and the texture.
    const int sprites = bunnies::largestCountAt60([&](int n) { return runSprites(window, texture, n); });
    std::printf("sprites %d\n", sprites);
    const int batched = bunnies::largestCountAt60([&](int n) { return runVertexArray(window, texture, n); });
    std::printf("vertex-array %d\n", batched);
    std::fflush(stdout);
    return 0;
}
