// How a frame's pieces reach SDL. The front end (FrameRecorder) records the frame and works out
// what shows; here upright pictures go as rectangles SDL can copy, in parts where later opaque
// ones cover them and with their opaque middle unblended, and everything else as triangles cut to
// what SDL's rasterisers take. What ends up on the target is the same as drawing everything.
#include "engine/SdlRenderer.h"

#include "engine/Texture.h"
#include "render/FrameRecorder.h"
#include "render/ScaledBlit.h"
#include "render/SdlGuardBands.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

namespace eng {

namespace {

// SDL's software triangle blitter interpolates texture coordinates in 32-bit fixed point, which
// overflows (and fetches pixels from anywhere) once a triangle's area in pixels times its
// picture's size passes about 2^29; bigger triangles are split before they get there.
constexpr double kSoftwareTriangleLimit = 2.5e8;
// Halving a triangle this many times makes its area 2^-20 of what it was: far below the limit
// for any triangle cut to the guard band around a target SDL can make. Nothing read from a file
// can make the splitting go further.
constexpr int kMostTriangleSplits = 20;

double triangleArea(const float* x, const float* y) {
    return std::abs(double(x[1] - x[0]) * double(y[2] - y[0]) - double(x[2] - x[0]) * double(y[1] - y[0])) *
           0.5;
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

} // namespace

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                BlendMode blend) {
    recorder_->add(texture, vertices, vertexCount, blend);
}

// Adds a triangle for the software blitter, split in two across its longest side for as long
// as it is too big for the blitter's fixed point (and no more often than kMostTriangleSplits: a
// triangle still too big then is left out rather than handed to the blitter).
void SdlRenderer::appendSoftwareTriangle(const BatchVertex* triangle, Texture2D* texture,
                                         std::vector<BatchVertex>& out) {
    const double pictureSize = texture ? double(std::max(texture->pixelsWide(), texture->pixelsHigh())) : 1.0;
    struct Pending {
        BatchVertex corners[3];
        int splits;
    };
    std::vector<Pending> pending{{{triangle[0], triangle[1], triangle[2]}, 0}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const BatchVertex* t = next.corners;
        const float x[3] = {t[0].x, t[1].x, t[2].x};
        const float y[3] = {t[0].y, t[1].y, t[2].y};
        const double area = triangleArea(x, y);
        if (!std::isfinite(area)) continue;
        if (area * pictureSize <= kSoftwareTriangleLimit) {
            out.insert(out.end(), t, t + 3);
            continue;
        }
        if (next.splits >= kMostTriangleSplits) continue;
        int longest = 0; // the side from corner `longest` to the next corner
        float longestLength = -1;
        for (int k = 0; k < 3; ++k) {
            const int n = (k + 1) % 3;
            const float length = std::hypot(x[n] - x[k], y[n] - y[k]);
            if (length > longestLength) longestLength = length, longest = k;
        }
        const BatchVertex& p = t[longest];
        const BatchVertex& q = t[(longest + 1) % 3];
        const BatchVertex& opposite = t[(longest + 2) % 3];
        auto mid = [](uint8_t a, uint8_t b) { return uint8_t((int(a) + int(b) + 1) / 2); };
        const BatchVertex m{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, mid(p.r, q.r),      mid(p.g, q.g),
                            mid(p.b, q.b),      mid(p.a, q.a),      (p.u + q.u) * 0.5f, (p.v + q.v) * 0.5f};
        // The second half goes on the stack first, so the halves come out in their order.
        pending.push_back({{m, q, opposite}, next.splits + 1});
        pending.push_back({{p, m, opposite}, next.splits + 1});
    }
}

// Cuts a triangle to the guard band around the target (Sutherland-Hodgman) and adds the piece
// left as a fan of triangles, with texture coordinates and colours carried along. Worked out in
// double: corners near the largest floats would overflow float differences.
void SdlRenderer::appendClipped(const BatchVertex* triangle, float guard, std::vector<BatchVertex>& out) {
    struct Point {
        double x, y, u, v, r, g, b, a;
    };
    auto lerp = [](const Point& p, const Point& q, double t) {
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        return Point{mix(p.x, q.x), mix(p.y, q.y), mix(p.u, q.u), mix(p.v, q.v),
                     mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
    };
    std::vector<Point> polygon;
    for (int k = 0; k < 3; ++k) {
        const BatchVertex& v = triangle[k];
        polygon.push_back({v.x, v.y, v.u, v.v, double(v.r), double(v.g), double(v.b), double(v.a)});
    }
    const double left = -guard, right = double(targetWidth_) + guard;
    const double top = -guard, bottom = double(flipHeight_) + guard;
    // Each edge as a signed distance: points at 0 or more are inside.
    const std::function<double(const Point&)> edges[] = {
        [&](const Point& p) { return p.x - left; }, [&](const Point& p) { return right - p.x; },
        [&](const Point& p) { return p.y - top; }, [&](const Point& p) { return bottom - p.y; }};
    for (const auto& inside : edges) {
        std::vector<Point> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point& p = polygon[i];
            const Point& q = polygon[(i + 1) % polygon.size()];
            const double dp = inside(p), dq = inside(q);
            if (dp >= 0) kept.push_back(p);
            if ((dp >= 0) != (dq >= 0)) kept.push_back(lerp(p, q, dp / (dp - dq)));
        }
        polygon.swap(kept);
        if (polygon.size() < 3) return;
    }
    for (const Point& p : polygon)
        if (!std::isfinite(p.u) || !std::isfinite(p.v)) return;
    auto toVertex = [](const Point& p) {
        auto byte = [](double c) { return uint8_t(std::lround(std::clamp(c, 0.0, 255.0))); };
        return BatchVertex{float(p.x), float(p.y), byte(p.r),  byte(p.g),
                           byte(p.b),  byte(p.a),  float(p.u), float(p.v)};
    };
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(toVertex(polygon[0]));
        out.push_back(toVertex(polygon[i]));
        out.push_back(toVertex(polygon[i + 1]));
    }
}

// ---- Handing the frame to SDL

void SdlRenderer::flush() {
    if (inFrame_ && !recorder_->empty()) flushedMidFrame_ = true; // the frame goes in two parts
    submitFrame(nullptr);
}

// Hands the recorded pieces to SDL: all of the target, or with `damage` only those rectangles of
// it (whole pixels on the target), each cleared and drawn again under a clip.
void SdlRenderer::submitFrame(const std::vector<PixelRect>* damage) {
    FrameRecorder& frame = *recorder_;
    if (frame.empty() && !damage) {
        clearNow();
        return;
    }
    if (skipsHiddenPixels_) {
        frame.findVisibleParts();
        if (frame.coversTarget()) clearPending_ = false; // nothing of the clear colour would show
    }
    if (!damage) {
        clip_ = {};
        clearNow();
        for (const Piece& piece : frame.pieces()) {
            if (piece.hidden) continue;
            if (piece.isRect)
                submitRect(piece);
            else
                submitTriangles(piece);
        }
        issueBatch();
        frame.clear();
        return;
    }
    for (const PixelRect& rect : *damage) {
        clip_ = rect;
        const SDL_Rect sdlClip{int(rect.x0), int(rect.y0), int(rect.x1 - rect.x0), int(rect.y1 - rect.y0)};
        SDL_RenderSetClipRect(renderer_, &sdlClip);
        if (clearPending_) clearRect(sdlClip);
        for (const Piece& piece : frame.pieces()) {
            if (piece.hidden || !piece.bounds.overlaps(rect)) continue;
            if (piece.isRect)
                submitRect(piece);
            else
                submitTriangles(piece);
        }
        issueBatch(); // before the clip changes
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = {};
    clearPending_ = false;
    frame.clear();
}

void SdlRenderer::submitRect(const Piece& rect) {
    const FrameRecorder& frame = *recorder_;
    const SDL_BlendMode mode = rect.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                               : rect.coversWhatIsUnder          ? SDL_BLENDMODE_NONE
                                                                 : SDL_BLENDMODE_BLEND;
    // SDL's software renderer copies the texels from u × width truncated: a piece's edge must not
    // land a hair below its texel.
    const bool texelEdges = software_ && rect.pixelExact && rect.texture;
    const float wide = rect.texture ? float(rect.texture->pixelsWide()) : 1.0f;
    const float high = rect.texture ? float(rect.texture->pixelsHigh()) : 1.0f;
    auto texelU = [&](float x) {
        return std::min(std::round(rect.u0 * wide) + (x - rect.x0) + 1.0f / 256, wide) / wide;
    };
    auto texelV = [&](float y) {
        return std::min(std::round(rect.v0 * high) + (y - rect.y0) + 1.0f / 256, high) / high;
    };
    auto emitPart = [&](const PixelRect& part, SDL_BlendMode partMode) {
        if (part.empty()) return;
        if (blitsStretched_ && !rect.pixelExact) {
            blitPart(rect, part, partMode);
            const double filled = clip_.empty() ? part.area() : part.intersection(clip_).area();
            pixelsFilled_ += filled;
            if (partMode != SDL_BLENDMODE_NONE) pixelsBlended_ += filled;
            return;
        }
        const float u0 = texelEdges ? texelU(part.x0) : FrameRecorder::uAt(rect, part.x0);
        const float u1 = texelEdges ? texelU(part.x1) : FrameRecorder::uAt(rect, part.x1);
        const float v0 = texelEdges ? texelV(part.y0) : FrameRecorder::vAt(rect, part.y0);
        const float v1 = texelEdges ? texelV(part.y1) : FrameRecorder::vAt(rect, part.y1);
        // In the corner order SDL's software renderer takes as a picture copy.
        const BatchVertex topLeft{part.x0, part.y0, rect.r, rect.g, rect.b, rect.a, u0, v0};
        const BatchVertex topRight{part.x1, part.y0, rect.r, rect.g, rect.b, rect.a, u1, v0};
        const BatchVertex bottomRight{part.x1, part.y1, rect.r, rect.g, rect.b, rect.a, u1, v1};
        const BatchVertex bottomLeft{part.x0, part.y1, rect.r, rect.g, rect.b, rect.a, u0, v1};
        const BatchVertex quad[6] = {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
        emit(rect.texture, partMode, quad, 6);
        const double filled = clip_.empty() ? part.area() : part.intersection(clip_).area();
        pixelsFilled_ += filled;
        if (partMode != SDL_BLENDMODE_NONE) pixelsBlended_ += filled;
    };
    const PixelRect* parts = rect.isCut ? &frame.parts()[rect.firstPart] : &rect.bounds;
    const size_t partCount = rect.isCut ? rect.partCount : 1;
    if (rect.middle.empty() || mode != SDL_BLENDMODE_BLEND) {
        for (size_t k = 0; k < partCount; ++k)
            emitPart(parts[k], mode);
        return;
    }
    // The parts of one picture do not overlap: all of its middle first, then all of its rim, so
    // that the picture takes two draw calls however it was cut.
    rims_.clear();
    for (size_t k = 0; k < partCount; ++k) {
        emitPart(parts[k].intersection(rect.middle), SDL_BLENDMODE_NONE);
        subtractRect(parts[k], rect.middle, rims_);
    }
    for (const PixelRect& rim : rims_)
        emitPart(rim, mode);
}

// A stretched picture (or a plain rectangle not on whole pixels) written straight into the
// frame's surface: its texels chosen from the whole picture's corners, whatever part of it is
// drawn and whatever the clip, so a picture drawn again under the damage matches the whole.
void SdlRenderer::blitPart(const Piece& rect, const PixelRect& part, int sdlBlendMode) {
    const PixelBuffer pixels = writableTarget();
    if (!pixels.pixels) return;
    SDL_Texture* sdlTexture = rect.texture ? textureFor(rect.texture) : nullptr;
    if (rect.texture && !sdlTexture) return; // a picture that cannot be shown draws nothing
    // What SDL holds of the frame goes on the surface first, so the order stays the frame's.
    issueBatch();
    SDL_RenderFlush(renderer_);
    ConstPixelBuffer source;
    if (sdlTexture) {
        void* texels = nullptr;
        int pitch = 0, wide = 0, high = 0;
        if (SDL_QueryTexture(sdlTexture, nullptr, nullptr, &wide, &high) != 0 ||
            SDL_LockTexture(sdlTexture, nullptr, &texels, &pitch) != 0)
            return;
        source = {static_cast<const uint32_t*>(texels), wide, high, pitch};
    }
    const BlitBlend blend = sdlBlendMode == SDL_BLENDMODE_NONE  ? BlitBlend::Copy
                            : sdlBlendMode == SDL_BLENDMODE_ADD ? BlitBlend::Additive
                                                                : BlitBlend::Alpha;
    const StretchedPicture picture{rect.x0, rect.y0, rect.x1, rect.y1, rect.u0, rect.v0,
                                   rect.u1, rect.v1, rect.r,  rect.g,  rect.b,  rect.a};
    // A part's edges on the picture's own edges leave those to the picture; its other edges (and
    // the damage's) lie on whole pixels.
    PixelRect within = part;
    if (within.x0 <= rect.x0) within.x0 = -INFINITY;
    if (within.y0 <= rect.y0) within.y0 = -INFINITY;
    if (within.x1 >= rect.x1) within.x1 = INFINITY;
    if (within.y1 >= rect.y1) within.y1 = INFINITY;
    if (!clip_.empty()) within = within.intersection(clip_);
    blitter_->blit(pixels, sdlTexture ? &source : nullptr, picture, within, blend);
    if (sdlTexture) SDL_UnlockTexture(sdlTexture);
}

// A turned picture in one colour, written straight into the frame's surface like a stretched one
// (and for the same reason: SDL's triangles are not cut by the damage the same way as whole).
// False when it is left to SDL's triangles.
bool SdlRenderer::blitTurned(const Piece& piece, const Vertex* corners) {
    const Vertex &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
    for (const Vertex* v : {&b, &c, &d})
        if (v->r != a.r || v->g != a.g || v->b != a.b || v->a != a.a) return false;
    const PixelBuffer pixels = writableTarget();
    SDL_Texture* sdlTexture = pixels.pixels ? textureFor(piece.texture) : nullptr;
    if (!sdlTexture) return false;
    issueBatch();
    SDL_RenderFlush(renderer_);
    void* texels = nullptr;
    int pitch = 0, wide = 0, high = 0;
    if (SDL_QueryTexture(sdlTexture, nullptr, nullptr, &wide, &high) != 0 ||
        SDL_LockTexture(sdlTexture, nullptr, &texels, &pitch) != 0)
        return false;
    const ConstPixelBuffer source{static_cast<const uint32_t*>(texels), wide, high, pitch};
    const TurnedPicture picture{a.x, a.y, b.x, b.y, c.x, c.y, a.u, a.v,
                                b.u, b.v, c.u, c.v, a.r, a.g, a.b, a.a};
    const BlitBlend blend = piece.coversWhatIsUnder              ? BlitBlend::Copy
                            : piece.blend == BlendMode::Additive ? BlitBlend::Additive
                                                                 : BlitBlend::Alpha;
    const PixelRect everywhere{-INFINITY, -INFINITY, INFINITY, INFINITY};
    const bool drawn =
        blitter_->blitTurned(pixels, source, picture, clip_.empty() ? everywhere : clip_, blend);
    SDL_UnlockTexture(sdlTexture);
    if (!drawn) return false;
    const double area =
        std::abs(double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x));
    const double share = clip_.empty() || piece.bounds.area() <= 0
                             ? 1.0
                             : std::min(1.0, piece.bounds.intersection(clip_).area() / piece.bounds.area());
    pixelsFilled_ += area * share;
    if (blend != BlitBlend::Copy) pixelsBlended_ += area * share;
    return true;
}

// A piece that is not an upright picture: its triangles, cut to the guard band where they reach
// far out, and in software split where they are too big for SDL's fixed point.
void SdlRenderer::submitTriangles(const Piece& piece) {
    const Vertex* corners = &recorder_->vertices()[piece.firstVertex];
    if (blitsStretched_ && piece.shape == PieceShape::Quad && piece.parallelogram && piece.texture &&
        blitTurned(piece, corners))
        return;
    auto batchVertex = [](const Vertex& v) { return BatchVertex{v.x, v.y, v.r, v.g, v.b, v.a, v.u, v.v}; };
    BatchVertex pieceTriangles[6];
    int cornerCount = 3;
    if (piece.shape == PieceShape::Quad) {
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int k = 0; k < 6; ++k)
            pieceTriangles[k] = batchVertex(corners[order[k]]);
        cornerCount = 6;
    } else {
        for (int k = 0; k < 3; ++k)
            pieceTriangles[k] = batchVertex(corners[k]);
    }
    // Opaque pictures (and solid colour) drawn at full opacity cover what is under them: blending
    // would give the same pixels, and skipping it saves much of the cost on a CPU rasteriser.
    const SDL_BlendMode mode = piece.coversWhatIsUnder ? SDL_BLENDMODE_NONE : sdlBlend(piece.blend);
    const float guard = software_ ? kSoftwareGuardBand : kGpuGuardBand;
    const PixelRect& bounds = piece.bounds;
    const bool reachesOut = bounds.x0 < -guard || bounds.x1 > targetWidth_ + guard || bounds.y0 < -guard ||
                            bounds.y1 > flipHeight_ + guard;
    triangles_.clear();
    for (int k = 0; k < cornerCount; k += 3) {
        if (!reachesOut && !software_) {
            triangles_.insert(triangles_.end(), pieceTriangles + k, pieceTriangles + k + 3);
        } else if (!reachesOut) {
            appendSoftwareTriangle(pieceTriangles + k, piece.texture, triangles_);
        } else if (!software_) {
            appendClipped(pieceTriangles + k, guard, triangles_);
        } else {
            clipped_.clear();
            appendClipped(pieceTriangles + k, guard, clipped_);
            for (size_t c = 0; c + 2 < clipped_.size(); c += 3)
                appendSoftwareTriangle(&clipped_[c], piece.texture, triangles_);
        }
    }
    double area = 0;
    for (size_t k = 0; k + 2 < triangles_.size(); k += 3) {
        const float x[3] = {triangles_[k].x, triangles_[k + 1].x, triangles_[k + 2].x};
        const float y[3] = {triangles_[k].y, triangles_[k + 1].y, triangles_[k + 2].y};
        area += triangleArea(x, y);
    }
    if (!clip_.empty() && piece.bounds.area() > 0) // about the share of it inside the clip
        area *= std::min(1.0, piece.bounds.intersection(clip_).area() / piece.bounds.area());
    pixelsFilled_ += area;
    if (mode != SDL_BLENDMODE_NONE) pixelsBlended_ += area;
    if (triangles_.empty()) return;
    if (!(software_ && reachesOut)) {
        emit(piece.texture, mode, triangles_.data(), triangles_.size());
        return;
    }
    // One call per cut piece: SDL's software renderer takes two triangles that form a rectangle
    // as a picture copy, which goes wrong when the piece shows less than a texel of the picture
    // (a hugely magnified sprite).
    issueBatch();
    for (size_t k = 0; k + 2 < triangles_.size(); k += 3) {
        emit(piece.texture, mode, &triangles_[k], 3);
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
