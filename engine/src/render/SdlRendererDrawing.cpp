// How a frame's triangles reach SDL. A frame is recorded first (upright pictures as rectangles,
// everything else as loose triangles) and handed to SDL when it ends or must be read. On the way
// the pixels a later opaque picture covers are left out, and the opaque middle of a picture is
// filled without blending: a rasteriser without a GPU pays for every pixel, and a blended one
// costs it about twice an opaque one. What ends up on the target is the same.
#include "engine/SdlRenderer.h"

#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

namespace eng {

namespace {

// Triangles reaching further than this past the target are cut down first: on the GPU to keep
// floats precise; in software because SDL's software rasteriser works in fixed point and breaks
// on coordinates far outside its target (nearer ones it clips well itself).
constexpr float kSoftwareGuardBand = 512.0f;
constexpr float kGpuGuardBand = 4096.0f;
// SDL's software triangle blitter interpolates texture coordinates in 32-bit fixed point, which
// overflows (and fetches pixels from anywhere) once a triangle's area in pixels times its
// picture's size passes about 2^29; bigger triangles are split before they get there.
constexpr double kSoftwareTriangleLimit = 2.5e8;
// Hidden-pixel bookkeeping is only worth it for pictures of some size.
constexpr double kSmallestOccluder = 48.0 * 48.0;
constexpr double kSmallestSplit = 160.0 * 160.0;
constexpr size_t kMostOccluders = 16;
constexpr size_t kMostParts = 24;

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

// The two triangles (bl, br, tl), (tl, br, tr) of a parallelogram, as sprites send them.
bool isQuad(const Vertex* v) {
    if (!sameVertex(v[3], v[2]) || !sameVertex(v[4], v[1])) return false;
    auto near = [](float a, float b) { return std::abs(a - b) <= 0.01f * (1 + std::abs(a)); };
    return near(v[0].x + v[5].x, v[1].x + v[2].x) && near(v[0].y + v[5].y, v[1].y + v[2].y) &&
           near(v[0].u + v[5].u, v[1].u + v[2].u) && near(v[0].v + v[5].v, v[1].v + v[2].v);
}

double triangleArea(const float* x, const float* y) {
    return std::abs(double(x[1] - x[0]) * double(y[2] - y[0]) - double(x[2] - x[0]) * double(y[1] - y[0])) *
           0.5;
}

bool nearWhole(float value) {
    return std::abs(value - std::round(value)) < 0.01f;
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

} // namespace

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                BlendMode blend) {
    if (!vertices || vertexCount < 3) return;
    const int usable = vertexCount - vertexCount % 3;
    for (int i = 0; i < usable;) {
        if (i + 6 <= usable && isQuad(vertices + i) && recordRect(texture, blend, vertices + i)) {
            i += 6;
            continue;
        }
        addTriangle(texture, blend, vertices + i);
        i += 3;
    }
}

SdlRenderer::BatchVertex SdlRenderer::flipped(const Vertex& v) const {
    return {v.x * scaleX_, flipHeight_ - v.y * scaleY_, v.r, v.g, v.b, v.a, v.u, v.v};
}

// Records a quad that is an upright rectangle showing its picture upright (or mirrored) in one
// colour. False when it is not one, or when SDL's software renderer must get it as triangles.
bool SdlRenderer::recordRect(Texture2D* texture, BlendMode blend, const Vertex* quad) {
    const Vertex &a = quad[0], &b = quad[1], &c = quad[5], &d = quad[2]; // bl, br, tr, tl of the sprite
    const bool upright = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && a.v == b.v && b.u == c.u &&
                         c.v == d.v && d.u == a.u;
    const bool oneColour = a.r == b.r && a.r == c.r && a.r == d.r && a.g == b.g && a.g == c.g && a.g == d.g &&
                           a.b == b.b && a.b == c.b && a.b == d.b && a.a == b.a && a.a == c.a && a.a == d.a;
    if (!upright || !oneColour) return false;
    const BatchVertex p = flipped(a), q = flipped(c); // opposite corners
    DrawItem item;
    item.texture = texture;
    item.blend = blend;
    item.isRect = true;
    item.r = a.r, item.g = a.g, item.b = a.b, item.a = a.a;
    const bool pLeft = p.x <= q.x, pTop = p.y <= q.y;
    item.x0 = pLeft ? p.x : q.x, item.u0 = pLeft ? p.u : q.u;
    item.x1 = pLeft ? q.x : p.x, item.u1 = pLeft ? q.u : p.u;
    item.y0 = pTop ? p.y : q.y, item.v0 = pTop ? p.v : q.v;
    item.y1 = pTop ? q.y : p.y, item.v1 = pTop ? q.v : p.v;
    if (!(item.x1 > item.x0 && item.y1 > item.y0)) return true; // flat (or NaN): nothing to draw
    if (!(item.x1 > 0 && item.x0 < targetWidth_ && item.y1 > 0 && item.y0 < flipHeight_))
        return true; // off the target

    // One texel to a pixel, on whole pixels: pieces of it can be drawn exactly on any rasteriser.
    const float pictureWide = texture ? float(texture->pixelsWide()) : 1.0f;
    const float pictureHigh = texture ? float(texture->pixelsHigh()) : 1.0f;
    const bool wholeCorners =
        nearWhole(item.x0) && nearWhole(item.y0) && nearWhole(item.x1) && nearWhole(item.y1);
    if (!texture) {
        item.pixelExact = wholeCorners;
    } else {
        const float texelsWide = (item.u1 - item.u0) * pictureWide,
                    texelsHigh = (item.v1 - item.v0) * pictureHigh;
        item.pixelExact = wholeCorners && nearWhole(item.u0 * pictureWide) &&
                          nearWhole(item.v0 * pictureHigh) &&
                          std::abs(texelsWide - (item.x1 - item.x0)) < 0.01f &&
                          std::abs(texelsHigh - (item.y1 - item.y0)) < 0.01f;
    }
    if (item.pixelExact) {
        item.x0 = std::round(item.x0), item.y0 = std::round(item.y0);
        item.x1 = std::round(item.x1), item.y1 = std::round(item.y1);
        if (texture) {
            item.u0 = std::round(item.u0 * pictureWide) / pictureWide;
            item.v0 = std::round(item.v0 * pictureHigh) / pictureHigh;
            item.u1 = item.u0 + (item.x1 - item.x0) / pictureWide;
            item.v1 = item.v0 + (item.y1 - item.y0) / pictureHigh;
        }
    }

    if (!software_ || item.pixelExact) {
        // Cut to the target: exact for any rectangle on the GPU, and for whole pixels in software.
        const float width = item.x1 - item.x0, height = item.y1 - item.y0;
        const float du = item.u1 - item.u0, dv = item.v1 - item.v0;
        const PixelRect kept =
            PixelRect{item.x0, item.y0, item.x1, item.y1}.intersection({0, 0, targetWidth_, flipHeight_});
        const float u0 = item.u0 + (kept.x0 - item.x0) / width * du,
                    u1 = item.u0 + (kept.x1 - item.x0) / width * du;
        const float v0 = item.v0 + (kept.y0 - item.y0) / height * dv,
                    v1 = item.v0 + (kept.y1 - item.y0) / height * dv;
        item.x0 = kept.x0, item.x1 = kept.x1, item.y0 = kept.y0, item.y1 = kept.y1;
        item.u0 = u0, item.u1 = u1, item.v0 = v0, item.v1 = v1;
    } else {
        // SDL's software renderer copies an upright rectangle as a picture (much faster than two
        // triangles, and free of the triangle blitter's overflow) and clips it well itself, but
        // not when it reaches far out: that goes as cut triangles.
        const float guard = kSoftwareGuardBand;
        if (item.x0 < -guard || item.x1 > targetWidth_ + guard || item.y0 < -guard ||
            item.y1 > flipHeight_ + guard)
            return false;
    }
    items_.push_back(item);
    return true;
}

SdlRenderer::DrawItem& SdlRenderer::looseItem(Texture2D* texture, BlendMode blend) {
    if (items_.empty() || items_.back().isRect || items_.back().oneCallPerTriangle ||
        items_.back().texture != texture || items_.back().blend != blend) {
        DrawItem item;
        item.texture = texture;
        item.blend = blend;
        item.first = looseVertices_.size();
        items_.push_back(item);
    }
    return items_.back();
}

void SdlRenderer::addTriangle(Texture2D* texture, BlendMode blend, const Vertex* vertices) {
    BatchVertex triangle[3];
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int k = 0; k < 3; ++k) {
        triangle[k] = flipped(vertices[k]);
        minX = std::min(minX, triangle[k].x), maxX = std::max(maxX, triangle[k].x);
        minY = std::min(minY, triangle[k].y), maxY = std::max(maxY, triangle[k].y);
    }
    // Nothing of it on the target (this also drops NaN corners): nothing to draw. The game
    // parks many nodes far outside the window.
    if (!(maxX >= 0 && minX <= targetWidth_ && maxY >= 0 && minY <= flipHeight_)) return;
    const float guard = software_ ? kSoftwareGuardBand : kGpuGuardBand;
    const bool reachesOut =
        minX < -guard || maxX > targetWidth_ + guard || minY < -guard || maxY > flipHeight_ + guard;
    if (!software_ || !reachesOut) {
        DrawItem& item = looseItem(texture, blend);
        if (!software_ && reachesOut)
            appendClipped(triangle, guard, looseVertices_);
        else if (!software_)
            looseVertices_.insert(looseVertices_.end(), triangle, triangle + 3);
        else
            appendSoftwareTriangle(triangle);
        item.count = looseVertices_.size() - item.first;
        return;
    }
    // One call per cut piece: SDL's software renderer takes two triangles that form a rectangle
    // as a picture copy, which goes wrong when the piece shows less than a texel of the picture
    // (a hugely magnified sprite).
    DrawItem pieces;
    pieces.texture = texture;
    pieces.blend = blend;
    pieces.oneCallPerTriangle = true;
    pieces.first = looseVertices_.size();
    items_.push_back(pieces);
    std::vector<BatchVertex> clipped;
    appendClipped(triangle, guard, clipped);
    for (size_t k = 0; k + 2 < clipped.size(); k += 3)
        appendSoftwareTriangle(&clipped[k]);
    items_.back().count = looseVertices_.size() - items_.back().first;
}

// Adds a triangle for the software blitter, split in two across its longest side for as long
// as it is too big for the blitter's fixed point.
void SdlRenderer::appendSoftwareTriangle(const BatchVertex* triangle) {
    const float x[3] = {triangle[0].x, triangle[1].x, triangle[2].x};
    const float y[3] = {triangle[0].y, triangle[1].y, triangle[2].y};
    Texture2D* texture = items_.back().texture;
    const double pictureSize = texture ? double(std::max(texture->pixelsWide(), texture->pixelsHigh())) : 1.0;
    if (triangleArea(x, y) * pictureSize <= kSoftwareTriangleLimit) {
        looseVertices_.insert(looseVertices_.end(), triangle, triangle + 3);
        return;
    }
    int longest = 0; // the side from corner `longest` to the next corner
    float longestLength = -1;
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        float length = std::hypot(x[n] - x[k], y[n] - y[k]);
        if (length > longestLength) longestLength = length, longest = k;
    }
    const BatchVertex& p = triangle[longest];
    const BatchVertex& q = triangle[(longest + 1) % 3];
    const BatchVertex& opposite = triangle[(longest + 2) % 3];
    auto mid = [](uint8_t a, uint8_t b) { return uint8_t((int(a) + int(b) + 1) / 2); };
    const BatchVertex m{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, mid(p.r, q.r),      mid(p.g, q.g),
                        mid(p.b, q.b),      mid(p.a, q.a),      (p.u + q.u) * 0.5f, (p.v + q.v) * 0.5f};
    const BatchVertex first[3] = {p, m, opposite}, second[3] = {m, q, opposite};
    appendSoftwareTriangle(first);
    appendSoftwareTriangle(second);
}

// Cuts a triangle to the guard band around the target (Sutherland-Hodgman) and adds the piece
// left as a fan of triangles, with texture coordinates and colours carried along.
void SdlRenderer::appendClipped(const BatchVertex* triangle, float guard, std::vector<BatchVertex>& out) {
    struct Point {
        float x, y, u, v, r, g, b, a;
    };
    auto lerp = [](const Point& p, const Point& q, float t) {
        auto mix = [t](float a, float b) { return a + (b - a) * t; };
        return Point{mix(p.x, q.x), mix(p.y, q.y), mix(p.u, q.u), mix(p.v, q.v),
                     mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
    };
    std::vector<Point> polygon;
    for (int k = 0; k < 3; ++k) {
        const BatchVertex& v = triangle[k];
        polygon.push_back({v.x, v.y, v.u, v.v, float(v.r), float(v.g), float(v.b), float(v.a)});
    }
    const float left = -guard, right = targetWidth_ + guard;
    const float top = -guard, bottom = flipHeight_ + guard;
    // Each edge as a signed distance: points at 0 or more are inside.
    const std::function<float(const Point&)> edges[] = {
        [&](const Point& p) { return p.x - left; }, [&](const Point& p) { return right - p.x; },
        [&](const Point& p) { return p.y - top; }, [&](const Point& p) { return bottom - p.y; }};
    for (const auto& inside : edges) {
        std::vector<Point> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point& p = polygon[i];
            const Point& q = polygon[(i + 1) % polygon.size()];
            const float dp = inside(p), dq = inside(q);
            if (dp >= 0) kept.push_back(p);
            if ((dp >= 0) != (dq >= 0)) kept.push_back(lerp(p, q, dp / (dp - dq)));
        }
        polygon.swap(kept);
        if (polygon.size() < 3) return;
    }
    auto toVertex = [](const Point& p) {
        auto byte = [](float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 255.0f))); };
        return BatchVertex{p.x, p.y, byte(p.r), byte(p.g), byte(p.b), byte(p.a), p.u, p.v};
    };
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(toVertex(polygon[0]));
        out.push_back(toVertex(polygon[i]));
        out.push_back(toVertex(polygon[i + 1]));
    }
}

// ---- Handing the frame to SDL

// The whole pixels of a rect item that it certainly covers with fully opaque colour: empty when
// it blends, adds, is faded, or its picture has no opaque middle worth the bother.
PixelRect SdlRenderer::opaquePixelsOf(const DrawItem& item) const {
    if (!item.isRect || item.blend != BlendMode::Alpha || item.a != 255) return {};
    const PixelRect rect{item.x0, item.y0, item.x1, item.y1};
    // Scaled copies in software are stretched by SDL's own rounding: keep a pixel clear of it.
    const float margin = software_ && !item.pixelExact ? 1.0f : 0.0f;
    if (!item.texture) return rect.wholePixelsInside(margin);
    if (item.u1 == item.u0 || item.v1 == item.v0) return {};
    Texture2D* texture = item.texture;
    TexelRect core = texture->opaqueCore();
    if (core.empty()) return {};
    if (!texture->isOpaque()) {
        // Filtering reads the neighbouring texel too: stay one texel inside.
        core = {core.x + 1, core.y + 1, core.width - 2, core.height - 2};
        if (core.empty()) return {};
    }
    const float wide = float(texture->pixelsWide()), high = float(texture->pixelsHigh());
    auto xAt = [&](float u) { return item.x0 + (u - item.u0) / (item.u1 - item.u0) * (item.x1 - item.x0); };
    auto yAt = [&](float v) { return item.y0 + (v - item.v0) / (item.v1 - item.v0) * (item.y1 - item.y0); };
    const float xa = xAt(float(core.x) / wide), xb = xAt(float(core.x + core.width) / wide);
    const float ya = yAt(float(core.y) / high), yb = yAt(float(core.y + core.height) / high);
    const PixelRect opaque{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
    return opaque.intersection(rect).wholePixelsInside(margin);
}

// Remembers an opaque area for the items drawn before it, keeping the largest few.
void SdlRenderer::addOccluder(const PixelRect& opaque) {
    if (opaque.area() < kSmallestOccluder) return;
    if (std::any_of(occluders_.begin(), occluders_.end(),
                    [&](const PixelRect& o) { return o.contains(opaque); }))
        return;
    std::erase_if(occluders_, [&](const PixelRect& o) { return opaque.contains(o); });
    if (occluders_.size() < kMostOccluders) {
        occluders_.push_back(opaque);
        return;
    }
    auto smallest =
        std::min_element(occluders_.begin(), occluders_.end(),
                         [](const PixelRect& x, const PixelRect& y) { return x.area() < y.area(); });
    if (smallest->area() < opaque.area()) *smallest = opaque;
}

// Back to front: each rect item keeps the pieces no later opaque picture covers; loose
// triangles are dropped only when something opaque covers all of them.
void SdlRenderer::findVisibleParts() {
    const size_t count = items_.size();
    partRanges_.assign(count * 2, 0);
    parts_.clear();
    occluders_.clear();
    for (size_t i = count; i-- > 0;) {
        DrawItem& item = items_[i];
        const size_t begin = parts_.size();
        if (!item.isRect) {
            bool hidden = false;
            if (!occluders_.empty() && item.count > 0) {
                PixelRect bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
                for (size_t k = item.first; k < item.first + item.count; ++k) {
                    const BatchVertex& v = looseVertices_[k];
                    bounds = {std::min(bounds.x0, v.x), std::min(bounds.y0, v.y), std::max(bounds.x1, v.x),
                              std::max(bounds.y1, v.y)};
                }
                hidden = std::any_of(occluders_.begin(), occluders_.end(),
                                     [&](const PixelRect& o) { return o.contains(bounds); });
            }
            partRanges_[i * 2] = 0;
            partRanges_[i * 2 + 1] = hidden ? 0 : 1;
            continue;
        }
        const PixelRect rect{item.x0, item.y0, item.x1, item.y1};
        parts_.push_back(rect);
        // Cutting pieces out is exact on the GPU; in software only on whole pixels, one texel to
        // a pixel (SDL rounds the picture area of a scaled copy).
        const bool canCut = !software_ || item.pixelExact;
        for (const PixelRect& occluder : occluders_) {
            if (!canCut) {
                if (occluder.contains(rect)) parts_.resize(begin);
                if (parts_.size() == begin) break;
                continue;
            }
            scratch_.clear();
            for (size_t k = begin; k < parts_.size(); ++k)
                subtractRect(parts_[k], occluder, scratch_);
            parts_.resize(begin);
            parts_.insert(parts_.end(), scratch_.begin(), scratch_.end());
            if (parts_.size() - begin > kMostParts) { // too fragmented to be worth it: draw it whole
                parts_.resize(begin);
                parts_.push_back(rect);
                break;
            }
            if (parts_.size() == begin) break;
        }
        partRanges_[i * 2] = begin;
        partRanges_[i * 2 + 1] = parts_.size();
        item.opaque = opaquePixelsOf(item);
        addOccluder(item.opaque);
    }
}

void SdlRenderer::flush() {
    if (items_.empty()) {
        clearNow();
        return;
    }
    if (skipsHiddenPixels_) {
        findVisibleParts();
        // Nothing of the clear colour would show.
        const PixelRect target{0, 0, targetWidth_, flipHeight_};
        if (std::any_of(occluders_.begin(), occluders_.end(),
                        [&](const PixelRect& o) { return o.contains(target); }))
            clearPending_ = false;
        clearNow();
    } else {
        clearNow();
        parts_.clear();
        partRanges_.assign(items_.size() * 2, 0);
        for (size_t i = 0; i < items_.size(); ++i) {
            const DrawItem& item = items_[i];
            partRanges_[i * 2] = parts_.size();
            if (item.isRect) parts_.push_back({item.x0, item.y0, item.x1, item.y1});
            partRanges_[i * 2 + 1] = item.isRect ? parts_.size() : 1;
        }
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        if (item.isRect)
            submitRect(item, partRanges_[i * 2], partRanges_[i * 2 + 1]);
        else if (partRanges_[i * 2 + 1] != 0)
            submitLoose(item);
    }
    issueBatch();
    items_.clear();
    looseVertices_.clear();
}

void SdlRenderer::submitRect(const DrawItem& item, size_t firstPart, size_t endPart) {
    if (firstPart == endPart) return;
    const bool opaquePicture = !item.texture || item.texture->isOpaque();
    const SDL_BlendMode mode = item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                               : opaquePicture && item.a == 255  ? SDL_BLENDMODE_NONE
                                                                 : SDL_BLENDMODE_BLEND;
    // A blended picture's opaque middle is filled without blending, where that is exact.
    PixelRect middle;
    if (skipsHiddenPixels_ && mode == SDL_BLENDMODE_BLEND && (!software_ || item.pixelExact) &&
        PixelRect{item.x0, item.y0, item.x1, item.y1}.area() >= kSmallestSplit)
        middle = item.opaque;

    const float width = item.x1 - item.x0, height = item.y1 - item.y0;
    auto uAt = [&](float x) {
        return x == item.x0   ? item.u0
               : x == item.x1 ? item.u1
                              : item.u0 + (x - item.x0) / width * (item.u1 - item.u0);
    };
    auto vAt = [&](float y) {
        return y == item.y0   ? item.v0
               : y == item.y1 ? item.v1
                              : item.v0 + (y - item.y0) / height * (item.v1 - item.v0);
    };
    // SDL's software renderer copies the texels from u × width truncated: a piece's edge must not
    // land a hair below its texel.
    const bool texelEdges = software_ && item.pixelExact && item.texture;
    const float wide = item.texture ? float(item.texture->pixelsWide()) : 1.0f;
    const float high = item.texture ? float(item.texture->pixelsHigh()) : 1.0f;
    auto texelU = [&](float x) {
        return std::min(std::round(item.u0 * wide) + (x - item.x0) + 1.0f / 256, wide) / wide;
    };
    auto texelV = [&](float y) {
        return std::min(std::round(item.v0 * high) + (y - item.y0) + 1.0f / 256, high) / high;
    };
    auto emitPart = [&](const PixelRect& part, SDL_BlendMode partMode) {
        if (part.empty()) return;
        const float u0 = texelEdges ? texelU(part.x0) : uAt(part.x0);
        const float u1 = texelEdges ? texelU(part.x1) : uAt(part.x1);
        const float v0 = texelEdges ? texelV(part.y0) : vAt(part.y0);
        const float v1 = texelEdges ? texelV(part.y1) : vAt(part.y1);
        // In the corner order SDL's software renderer takes as a picture copy.
        const BatchVertex topLeft{part.x0, part.y0, item.r, item.g, item.b, item.a, u0, v0};
        const BatchVertex topRight{part.x1, part.y0, item.r, item.g, item.b, item.a, u1, v0};
        const BatchVertex bottomRight{part.x1, part.y1, item.r, item.g, item.b, item.a, u1, v1};
        const BatchVertex bottomLeft{part.x0, part.y1, item.r, item.g, item.b, item.a, u0, v1};
        const BatchVertex quad[6] = {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
        emit(item.texture, partMode, quad, 6);
        pixelsFilled_ += part.area();
        if (partMode != SDL_BLENDMODE_NONE) pixelsBlended_ += part.area();
    };
    if (middle.empty()) {
        for (size_t k = firstPart; k < endPart; ++k)
            emitPart(parts_[k], mode);
        return;
    }
    // The pieces of one picture do not overlap: all of its middle first, then all of its rim, so
    // that the picture takes two draw calls however it was cut.
    scratch_.clear();
    for (size_t k = firstPart; k < endPart; ++k) {
        emitPart(parts_[k].intersection(middle), SDL_BLENDMODE_NONE);
        subtractRect(parts_[k], middle, scratch_);
    }
    for (const PixelRect& rim : scratch_)
        emitPart(rim, mode);
}

void SdlRenderer::submitLoose(const DrawItem& item) {
    if (item.count == 0) return;
    const BatchVertex* vertices = &looseVertices_[item.first];
    // Opaque pictures (and solid colour) drawn at full opacity cover what is under them: blending
    // would give the same pixels, and skipping it saves much of the cost on a CPU rasteriser.
    SDL_BlendMode mode = sdlBlend(item.blend);
    if (item.blend == BlendMode::Alpha && (!item.texture || item.texture->isOpaque()) &&
        std::all_of(vertices, vertices + item.count, [](const BatchVertex& v) { return v.a == 255; }))
        mode = SDL_BLENDMODE_NONE;
    double area = 0;
    for (size_t k = 0; k + 2 < item.count; k += 3) {
        const float x[3] = {vertices[k].x, vertices[k + 1].x, vertices[k + 2].x};
        const float y[3] = {vertices[k].y, vertices[k + 1].y, vertices[k + 2].y};
        area += triangleArea(x, y);
    }
    pixelsFilled_ += area;
    if (mode != SDL_BLENDMODE_NONE) pixelsBlended_ += area;
    if (!item.oneCallPerTriangle) {
        emit(item.texture, mode, vertices, item.count);
        return;
    }
    issueBatch();
    for (size_t k = 0; k + 2 < item.count; k += 3) {
        emit(item.texture, mode, vertices + k, 3);
        issueBatch();
    }
}

void SdlRenderer::emit(Texture2D* texture, int sdlBlendMode, const BatchVertex* vertices, size_t count) {
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        // A picture is uploaded between draw calls, never under one still being collected.
        if (!uploaded_.count(texture)) issueBatch();
        sdlTexture = textureFor(texture);
        if (!sdlTexture) return; // a picture that cannot be shown draws nothing, not a solid block
    }
    if (!batch_.empty() && (sdlTexture != batchSdlTexture_ || sdlBlendMode != batchMode_)) issueBatch();
    batchSdlTexture_ = sdlTexture;
    batchMode_ = sdlBlendMode;
    batch_.insert(batch_.end(), vertices, vertices + count);
}

void SdlRenderer::issueBatch() {
    if (batch_.empty()) return;
    const auto mode = static_cast<SDL_BlendMode>(batchMode_);
    if (batchSdlTexture_)
        SDL_SetTextureBlendMode(batchSdlTexture_, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    constexpr int stride = int(sizeof(BatchVertex));
    const BatchVertex& first = batch_.front();
    SDL_RenderGeometryRaw(renderer_, batchSdlTexture_, &first.x, stride,
                          reinterpret_cast<const SDL_Color*>(&first.r), stride, &first.u, stride,
                          int(batch_.size()), nullptr, 0, 0);
    ++drawCalls_;
    batch_.clear();
}

} // namespace eng
