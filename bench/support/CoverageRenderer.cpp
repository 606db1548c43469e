/*
 * Measures how much area each picture covers in a frame instead of drawing it. drawTriangles clips
 * every triangle to the target and adds its area to the entry for its texture's name; the entries
 * stay readable until the next beginFrame clears them. Overlapping triangles are each counted in
 * full, so the total can exceed the target's own area, and that excess shows the overdraw.
 */
#include "CoverageRenderer.h"

#include "engine/Texture.h"

#include <cmath>
#include <vector>

namespace bench_support {

namespace {

struct P {
    float x, y;
};

// Area of a triangle after clipping it to [0, w] × [0, h] (Sutherland-Hodgman, then the shoelace).
double clippedArea(P a, P b, P c, float w, float h) {
    std::vector<P> poly{a, b, c};
    // Walks the edges, keeping corners that are inside and adding a point where an edge changes
    // sides. Clipping (-10, 0), (10, 0), (10, 20) at x >= 0 gives (0, 0), (10, 0), (10, 20), (0,
    // 10), and the area drops from 200 to 150.
    auto clip = [&](auto inside, auto cross) {
        std::vector<P> kept;
        for (size_t i = 0; i < poly.size(); ++i) {
            P p = poly[i], q = poly[(i + 1) % poly.size()];
            if (inside(p)) kept.push_back(p);
            if (inside(p) != inside(q)) kept.push_back(cross(p, q));
        }
        poly.swap(kept);
    };
    // Called only for an edge whose ends lie on opposite sides, so q.x - p.x can't be 0.
    auto atX = [](float x) {
        return [x](P p, P q) { return P{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    };
    auto atY = [](float y) {
        return [y](P p, P q) { return P{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    };
    clip([](P p) { return p.x >= 0; }, atX(0));
    if (poly.size() >= 3) clip([w](P p) { return p.x <= w; }, atX(w));
    if (poly.size() >= 3) clip([](P p) { return p.y >= 0; }, atY(0));
    if (poly.size() >= 3) clip([h](P p) { return p.y <= h; }, atY(h));
    if (poly.size() < 3) return 0;
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        P p = poly[i], q = poly[(i + 1) % poly.size()];
        // Each term is signed by the winding; taking the absolute value of the sum makes both
        // directions count alike.
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::abs(twice) / 2;
}

} // namespace

void CoverageRenderer::drawTriangles(eng::Texture2D* texture, const eng::Vertex* v, int count,
                                     eng::BlendMode) {
    // Pictures with the same name share one entry, created at zero on first use.
    PerPicture& entry = frame_[texture ? texture->name() : std::string("(solid)")];
    ++entry.drawCalls;
    // One or two vertices left over at the end form no triangle and are ignored.
    for (int i = 0; i + 2 < count; i += 3) {
        double area = clippedArea({v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}, {v[i + 2].x, v[i + 2].y},
                                  float(width_), float(height_));
        entry.pixels += area;
        if (v[i].a == 0) entry.clearPixels += area;
    }
}

double CoverageRenderer::totalPixels() const {
    double total = 0;
    for (const auto& [name, entry] : frame_)
        total += entry.pixels;
    return total;
}

} // namespace bench_support
