// The sprite benchmark both programs run (ours on the engine, the peer on SFML): N copies of one
// small picture bouncing under gravity in an 800 × 600 window, drawn as fast as the machine can,
// and the largest N that still holds 60 frames per second. Both use this picture, these moves and
// this search, so only the drawing stack differs. Plain C++, no engine or SFML here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace bunnies {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kPictureWidth = 26;
constexpr int kPictureHeight = 37;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 20;
constexpr int kMeasuredFrames = 90;

// RGBA, top row first: a rounded body with ears, soft edges, transparent around.
inline std::vector<uint8_t> picture() {
    std::vector<uint8_t> rgba(size_t(kPictureWidth * kPictureHeight * 4), 0);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const float bx = (x - 12.5f) / 12.5f, by = (y - 24.f) / 12.5f;
            const float ex = (std::min(std::abs(x - 7.f), std::abs(x - 18.f))) / 3.f, ey = (y - 8.f) / 9.f;
            const float body = bx * bx + by * by, ear = ex * ex + ey * ey;
            if (body > 1 && ear > 1) continue;
            uint8_t* p = &rgba[size_t((y * kPictureWidth + x) * 4)];
            p[0] = 250, p[1] = 245, p[2] = 240;
            p[3] = uint8_t(255 * std::min(1.f, 3 * (1 - std::min(body, ear)) + 0.2f));
        }
    return rgba;
}

struct Bunny {
    float x, y;   // top-left corner, window pixels, y down
    float vx, vy; // pixels per frame
};

// The same bunnies on every run: a fixed seed.
inline std::vector<Bunny> make(int count) {
    std::vector<Bunny> all(static_cast<size_t>(count));
    uint32_t state = 2024;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1 << 24);
    };
    for (Bunny& b : all)
        b = {next() * (kWindowWidth - kPictureWidth), next() * 100, next() * 10 - 5, next() * 5};
    return all;
}

// One frame of movement: gravity, bounces off the walls and the floor.
inline void step(std::vector<Bunny>& all) {
    const float right = kWindowWidth - kPictureWidth, bottom = kWindowHeight - kPictureHeight;
    for (Bunny& b : all) {
        b.x += b.vx;
        b.y += b.vy;
        b.vy += 0.5f;
        if (b.x > right) b.vx = -b.vx, b.x = right;
        if (b.x < 0) b.vx = -b.vx, b.x = 0;
        if (b.y > bottom) b.vy = -0.85f * b.vy, b.y = bottom;
        if (b.y < 0) b.vy = 0, b.y = 0;
    }
}

// The largest count whose mean frame (over kMeasuredFrames) fits 60 frames per second, to within
// 3%. `msPerFrame(n)` sets up n bunnies, runs the frames and returns the mean milliseconds.
inline int largestCountAt60(const std::function<double(int)>& msPerFrame) {
    int fits = 0, fails = 0;
    for (int n = 500;; n *= 2) {
        if (msPerFrame(n) <= kFrameBudgetMs) {
            fits = n;
        } else {
            fails = n;
            break;
        }
        if (n > 4'000'000) return n;
    }
    while (fails - fits > std::max(50, fits / 33)) {
        const int mid = (fits + fails) / 2;
        (msPerFrame(mid) <= kFrameBudgetMs ? fits : fails) = mid;
    }
    return fits;
}

} // namespace bunnies
