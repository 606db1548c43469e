#include "render/FrameRecorder.h"

#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace eng {

namespace {

// Hidden-piece bookkeeping pays only for pictures of some size; both renderers use these. A
// smaller occluder rarely hides anything; more of them cost a check per piece for little; a
// blended picture is split into an opaque middle and its rim (up to five pieces instead of one)
// only when the middle saves more blending than the extra pieces cost.
constexpr double kSmallestOccluder = 48.0 * 48.0;
constexpr size_t kMostOccluders = 16;
constexpr double kSmallestSplit = 128.0 * 128.0;
// A picture cut into more visible parts than this is drawn whole: too fragmented to pay.
constexpr size_t kMostParts = 24;

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

// Whether a quad drawn as (a, b, c) and (c, b, d) is a parallelogram in position, texture
// coordinates and colour, so that cutting it along a-d instead of b-c fills the same pixels with
// the same colours. Positions and texture coordinates within float rounding of the transform
// that made them.
bool isParallelogram(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    auto near = [](float p, float q) { return std::abs(p - q) <= 1e-4f * std::max(1.0f, std::abs(p)); };
    return near(a.x + d.x, b.x + c.x) && near(a.y + d.y, b.y + c.y) && near(a.u + d.u, b.u + c.u) &&
           near(a.v + d.v, b.v + c.v) && a.r + d.r == b.r + c.r && a.g + d.g == b.g + c.g &&
           a.b + d.b == b.b + c.b && a.a + d.a == b.a + c.a;
}

bool nearWhole(float value) {
    return std::abs(value - std::round(value)) < 0.01f;
}

// The damage is kept to a few rectangles: each costs the backend a pass over the frame's pieces.
constexpr size_t kMostDamageRects = 6;
// Surfaces that keep their last few frames (EGL's buffer age) rarely hold one older than three.
constexpr size_t kFramesRemembered = 4;
// How far ahead in the last frame a piece is looked for: a change that adds or takes out more
// pieces than this at once damages what lies between.
constexpr size_t kMostSkippedPieces = 64;
// Damage over more of the target than this is drawn as a whole frame: each damaged rectangle is a
// pass over the frame's pieces, and on Mesa's llvmpipe the passes over 76 % of the title cost
// more than drawing it whole (bench_damage: 10.0 against 6.3 ms a frame). Where the backend draws
// stretched pictures itself, a pass costs little beyond its pixels, and drawing in part pays
// until the damage is nearly all of the target.
constexpr double kWholeShare = 0.5;
constexpr double kWholeShareWithExactParts = 0.85;

uint64_t digest(uint64_t hash, const void* data, size_t size) { // FNV-1a
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

PixelRect unionOf(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Adds `rect` to a set of rectangles that do not overlap: only its parts not in the set already,
// so that two pictures that overlap a little do not become the box around both. While there are
// too many, the two whose box costs the fewest extra pixels are merged, with whatever that box
// then overlaps.
void addDamage(std::vector<PixelRect>& set, PixelRect rect) {
    thread_local std::vector<PixelRect> parts, next; // kept: a burst adds hundreds a frame
    parts.assign(1, rect);
    for (const PixelRect& kept : set) {
        next.clear();
        for (const PixelRect& part : parts)
            subtractRect(part, kept, next);
        parts.swap(next);
        if (parts.empty()) return;
    }
    set.insert(set.end(), parts.begin(), parts.end());
    while (set.size() > kMostDamageRects) {
        size_t first = 0, second = 1;
        double bestCost = INFINITY;
        for (size_t i = 0; i < set.size(); ++i)
            for (size_t j = i + 1; j < set.size(); ++j) {
                const double cost = unionOf(set[i], set[j]).area() - set[i].area() - set[j].area();
                if (cost < bestCost) bestCost = cost, first = i, second = j;
            }
        PixelRect merged = unionOf(set[first], set[second]);
        set.erase(set.begin() + std::ptrdiff_t(second));
        set.erase(set.begin() + std::ptrdiff_t(first));
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < set.size(); ++i)
                if (set[i].overlaps(merged)) {
                    merged = unionOf(merged, set[i]);
                    set.erase(set.begin() + std::ptrdiff_t(i));
                    grew = true;
                    break;
                }
        }
        set.push_back(merged);
    }
}

// Whether the rectangles of `set` together cover all of `rect`.
bool isCovered(const std::vector<PixelRect>& set, const PixelRect& rect) {
    thread_local std::vector<PixelRect> left, next;
    left.assign(1, rect);
    for (const PixelRect& kept : set) {
        next.clear();
        for (const PixelRect& part : left)
            subtractRect(part, kept, next);
        left.swap(next);
        if (left.empty()) return true;
    }
    return false;
}

double areaOf(const std::vector<PixelRect>& rects) {
    double area = 0;
    for (const PixelRect& r : rects)
        area += r.area();
    return area;
}

bool sameSpace(const TargetSpace& a, const TargetSpace& b) {
    return a.width == b.width && a.height == b.height && a.scaleX == b.scaleX && a.scaleY == b.scaleY &&
           a.flipsY == b.flipsY && a.roundsStretchedPictures == b.roundsStretchedPictures &&
           a.stretchedPartsExact == b.stretchedPartsExact;
}

} // namespace

void FrameRecorder::begin(const TargetSpace& target) {
    target_ = target;
    clear();
}

void FrameRecorder::clear() {
    pieces_.clear();
    vertices_.clear();
    parts_.clear();
    coversTarget_ = false;
}

Vertex FrameRecorder::toTarget(const Vertex& v) const {
    Vertex out = v;
    out.x = v.x * target_.scaleX;
    out.y = target_.flipsY ? target_.height - v.y * target_.scaleY : v.y * target_.scaleY;
    return out;
}

void FrameRecorder::add(Texture2D* texture, const Vertex* vertices, int vertexCount, BlendMode blend) {
    if (!vertices || vertexCount < 3) return;
    const int count = vertexCount - vertexCount % 3;
    for (int i = 0; i < count;) {
        const Vertex* v = vertices + i;
        // Two triangles sharing an edge as a quad is drawn (a, b, c, c, b, d): four corners.
        if (i + 6 <= count && sameVertex(v[3], v[2]) && sameVertex(v[4], v[1])) {
            const Vertex corners[4] = {v[0], v[1], v[2], v[5]};
            addPiece(texture, blend, corners, 4);
            i += 6;
        } else {
            addPiece(texture, blend, v, 3);
            i += 3;
        }
    }
}

void FrameRecorder::addPiece(Texture2D* texture, BlendMode blend, const Vertex* corners, int cornerCount) {
    Piece piece;
    piece.texture = texture;
    piece.blend = blend;
    piece.shape = cornerCount == 4 ? PieceShape::Quad : PieceShape::Triangle;
    piece.firstVertex = uint32_t(vertices_.size());
    PixelRect bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
    bool fullOpacity = true;
    for (int k = 0; k < cornerCount; ++k) {
        const Vertex v = toTarget(corners[k]);
        // Geometry from a damaged file can be anything: a corner that is no number, or too far
        // out for float arithmetic on it to stay finite, draws nothing.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.u) || !std::isfinite(v.v)) {
            vertices_.resize(piece.firstVertex);
            return;
        }
        bounds = {std::min(bounds.x0, v.x), std::min(bounds.y0, v.y), std::max(bounds.x1, v.x),
                  std::max(bounds.y1, v.y)};
        fullOpacity = fullOpacity && v.a == 255;
        vertices_.push_back(v);
    }
    // Nothing of it on the target: the game parks many nodes far outside the window.
    if (!(bounds.x1 >= 0 && bounds.x0 <= target_.width && bounds.y1 >= 0 && bounds.y0 <= target_.height)) {
        vertices_.resize(piece.firstVertex);
        return;
    }
    piece.bounds = bounds;
    piece.coversWhatIsUnder = blend == BlendMode::Alpha && fullOpacity && (!texture || texture->isOpaque());
    if (piece.shape == PieceShape::Quad) {
        const Vertex* q = &vertices_[piece.firstVertex];
        piece.parallelogram = isParallelogram(q[0], q[1], q[2], q[3]);
        if (piece.parallelogram && !recordRect(piece)) { // flat, or off the target once cut to it
            vertices_.resize(piece.firstVertex);
            return;
        }
    }
    pieces_.push_back(piece);
}

// Fills in the rect form of a quad that is one (see Piece::isRect). False when it is one that
// draws nothing.
bool FrameRecorder::recordRect(Piece& piece) const {
    const Vertex* q = &vertices_[piece.firstVertex];
    const Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[3]; // a-b and c-d along x, a-c and b-d along y
    const bool upright = a.y == b.y && b.x == d.x && d.y == c.y && c.x == a.x && a.v == b.v && b.u == d.u &&
                         d.v == c.v && c.u == a.u;
    const bool oneColour = std::all_of(
        q, q + 4, [&](const Vertex& v) { return v.r == a.r && v.g == a.g && v.b == a.b && v.a == a.a; });
    if (!upright || !oneColour) return true;
    Piece rect = piece;
    rect.r = a.r, rect.g = a.g, rect.b = a.b, rect.a = a.a;
    const bool aLeft = a.x <= d.x, aLow = a.y <= d.y;
    rect.x0 = aLeft ? a.x : d.x, rect.u0 = aLeft ? a.u : d.u;
    rect.x1 = aLeft ? d.x : a.x, rect.u1 = aLeft ? d.u : a.u;
    rect.y0 = aLow ? a.y : d.y, rect.v0 = aLow ? a.v : d.v;
    rect.y1 = aLow ? d.y : a.y, rect.v1 = aLow ? d.v : a.v;
    if (!(rect.x1 > rect.x0 && rect.y1 > rect.y0)) return false;
    if (!(rect.x1 > 0 && rect.x0 < target_.width && rect.y1 > 0 && rect.y0 < target_.height)) return false;

    // One texel to a pixel, on whole pixels: pieces of it can be drawn exactly on any rasteriser.
    Texture2D* texture = piece.texture;
    const float pictureWide = texture ? float(texture->pixelsWide()) : 1.0f;
    const float pictureHigh = texture ? float(texture->pixelsHigh()) : 1.0f;
    const bool wholeCorners =
        nearWhole(rect.x0) && nearWhole(rect.y0) && nearWhole(rect.x1) && nearWhole(rect.y1);
    if (!texture) {
        rect.pixelExact = wholeCorners;
    } else {
        const float texelsWide = (rect.u1 - rect.u0) * pictureWide,
                    texelsHigh = (rect.v1 - rect.v0) * pictureHigh;
        rect.pixelExact = wholeCorners && nearWhole(rect.u0 * pictureWide) &&
                          nearWhole(rect.v0 * pictureHigh) &&
                          std::abs(texelsWide - (rect.x1 - rect.x0)) < 0.01f &&
                          std::abs(texelsHigh - (rect.y1 - rect.y0)) < 0.01f;
    }
    if (rect.pixelExact) {
        rect.x0 = std::round(rect.x0), rect.y0 = std::round(rect.y0);
        rect.x1 = std::round(rect.x1), rect.y1 = std::round(rect.y1);
        if (texture) {
            rect.u0 = std::round(rect.u0 * pictureWide) / pictureWide;
            rect.v0 = std::round(rect.v0 * pictureHigh) / pictureHigh;
            rect.u1 = rect.u0 + (rect.x1 - rect.x0) / pictureWide;
            rect.v1 = rect.v0 + (rect.y1 - rect.y0) / pictureHigh;
        }
    }

    if (!target_.roundsStretchedPictures || target_.stretchedPartsExact || rect.pixelExact) {
        // Cut to the target: exact for any rectangle on the GPU, and for whole pixels anywhere.
        const PixelRect kept =
            PixelRect{rect.x0, rect.y0, rect.x1, rect.y1}.intersection({0, 0, target_.width, target_.height});
        const float u0 = uAt(rect, kept.x0), u1 = uAt(rect, kept.x1);
        const float v0 = vAt(rect, kept.y0), v1 = vAt(rect, kept.y1);
        rect.x0 = kept.x0, rect.x1 = kept.x1, rect.y0 = kept.y0, rect.y1 = kept.y1;
        rect.u0 = u0, rect.u1 = u1, rect.v0 = v0, rect.v1 = v1;
    } else {
        const float reach = target_.stretchedRectReach;
        if (rect.x0 < -reach || rect.x1 > target_.width + reach || rect.y0 < -reach ||
            rect.y1 > target_.height + reach)
            return true; // stays a quad
    }
    rect.isRect = true;
    rect.bounds = {rect.x0, rect.y0, rect.x1, rect.y1};
    rect.opaque = opaquePixelsOf(rect);
    piece = rect;
    return true;
}

float FrameRecorder::uAt(const Piece& rect, float x) {
    return x == rect.x0   ? rect.u0
           : x == rect.x1 ? rect.u1
                          : rect.u0 + (x - rect.x0) / (rect.x1 - rect.x0) * (rect.u1 - rect.u0);
}

float FrameRecorder::vAt(const Piece& rect, float y) {
    return y == rect.y0   ? rect.v0
           : y == rect.y1 ? rect.v1
                          : rect.v0 + (y - rect.y0) / (rect.y1 - rect.y0) * (rect.v1 - rect.v0);
}

// The whole pixels of a rect that it certainly covers with fully opaque colour: empty when it
// blends, adds, is faded, or its picture has no opaque middle worth the bother.
PixelRect FrameRecorder::opaquePixelsOf(const Piece& rect) const {
    if (rect.blend != BlendMode::Alpha || rect.a != 255) return {};
    const PixelRect area{rect.x0, rect.y0, rect.x1, rect.y1};
    // A stretched picture in software is stretched by the rasteriser's own rounding: keep a
    // pixel clear of it.
    const float margin = target_.roundsStretchedPictures && !rect.pixelExact ? 1.0f : 0.0f;
    Texture2D* texture = rect.texture;
    if (!texture) return area.wholePixelsInside(margin);
    if (rect.u1 == rect.u0 || rect.v1 == rect.v0) return {};
    TexelRect core = texture->opaqueCore();
    if (core.empty()) return {};
    if (!texture->isOpaque()) {
        // Filtering reads the neighbouring texel too: stay one texel inside.
        core = {core.x + 1, core.y + 1, core.width - 2, core.height - 2};
        if (core.empty()) return {};
    }
    const float wide = float(texture->pixelsWide()), high = float(texture->pixelsHigh());
    auto xAt = [&](float u) { return rect.x0 + (u - rect.u0) / (rect.u1 - rect.u0) * (rect.x1 - rect.x0); };
    auto yAt = [&](float v) { return rect.y0 + (v - rect.v0) / (rect.v1 - rect.v0) * (rect.y1 - rect.y0); };
    const float xa = xAt(float(core.x) / wide), xb = xAt(float(core.x + core.width) / wide);
    const float ya = yAt(float(core.y) / high), yb = yAt(float(core.y + core.height) / high);
    const PixelRect opaque{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
    return opaque.intersection(area).wholePixelsInside(margin);
}

// Remembers an opaque area for the pieces drawn before it, keeping the largest few.
void FrameRecorder::addOccluder(const PixelRect& opaque) {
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

// Back to front: each rect keeps the parts no later opaque picture covers; any other piece is
// left out only when something opaque covers all of it.
void FrameRecorder::findVisibleParts() {
    parts_.clear();
    occluders_.clear();
    for (size_t i = pieces_.size(); i-- > 0;) {
        Piece& piece = pieces_[i];
        piece.hidden = piece.isCut = false;
        piece.firstPart = piece.partCount = 0;
        piece.middle = {};
        // Cutting pieces out is exact on the GPU; with a rasteriser of its own rounding only on
        // whole pixels, one texel to a pixel.
        const bool canCut = piece.isRect && (!target_.roundsStretchedPictures ||
                                             target_.stretchedPartsExact || piece.pixelExact);
        if (!canCut) {
            piece.hidden = std::any_of(occluders_.begin(), occluders_.end(),
                                       [&](const PixelRect& o) { return o.contains(piece.bounds); });
        } else {
            const size_t begin = parts_.size();
            parts_.push_back(piece.bounds);
            for (const PixelRect& occluder : occluders_) {
                if (!occluder.overlaps(piece.bounds)) continue;
                piece.isCut = true;
                scratch_.clear();
                for (size_t k = begin; k < parts_.size(); ++k)
                    subtractRect(parts_[k], occluder, scratch_);
                parts_.resize(begin);
                parts_.insert(parts_.end(), scratch_.begin(), scratch_.end());
                if (parts_.size() - begin > kMostParts) { // too fragmented to be worth it: draw it whole
                    parts_.resize(begin);
                    piece.isCut = false;
                    break;
                }
                if (parts_.size() == begin) break;
            }
            if (!piece.isCut) parts_.resize(begin);
            piece.hidden = piece.isCut && parts_.size() == begin;
            piece.firstPart = uint32_t(begin);
            piece.partCount = uint32_t(parts_.size() - begin);
            if (!piece.hidden && piece.blend == BlendMode::Alpha && !piece.coversWhatIsUnder &&
                piece.opaque.area() >= kSmallestSplit)
                piece.middle = piece.opaque;
        }
        addOccluder(piece.opaque);
    }
    const PixelRect whole{0, 0, target_.width, target_.height};
    coversTarget_ = std::any_of(occluders_.begin(), occluders_.end(),
                                [&](const PixelRect& o) { return o.contains(whole); });
}

// ---- The frame's damage

uint64_t FrameRecorder::frameKeyOf(std::span<const float> shown) {
    return digest(14695981039346656037ull, shown.data(), shown.size_bytes());
}

uint64_t FrameRecorder::keyOf(const Piece& piece) const {
    uint64_t hash = 14695981039346656037ull;
    const uint64_t serial = piece.texture ? piece.texture->serial() : 0;
    const uint8_t kind[2] = {uint8_t(piece.blend), uint8_t(piece.shape)};
    hash = digest(hash, &serial, sizeof serial);
    hash = digest(hash, kind, sizeof kind);
    const size_t corners = piece.shape == PieceShape::Quad ? 4 : 3;
    for (size_t k = 0; k < corners; ++k) {
        const Vertex& v = vertices_[piece.firstVertex + k];
        const float position[4] = {v.x, v.y, v.u, v.v};
        const uint8_t colour[4] = {v.r, v.g, v.b, v.a};
        hash = digest(hash, position, sizeof position);
        hash = digest(hash, colour, sizeof colour);
    }
    return hash;
}

// The whole pixels a piece may touch, with a pixel to spare for the rasterisers' rounding.
void FrameRecorder::damageRect(const PixelRect& bounds, std::vector<PixelRect>& into) const {
    const PixelRect pixels = PixelRect{std::floor(bounds.x0) - 1, std::floor(bounds.y0) - 1,
                                       std::ceil(bounds.x1) + 1, std::ceil(bounds.y1) + 1}
                                 .intersection({0, 0, target_.width, target_.height});
    if (!pixels.empty()) addDamage(into, pixels);
}

void FrameRecorder::forgetDrawnFrames() {
    anyFrameDrawn_ = false;
    drawn_.clear();
    history_.clear();
}

void FrameRecorder::findDamage(int surfaceAge, uint64_t frameKey) {
    drawing_.clear();
    for (const Piece& piece : pieces_)
        drawing_.push_back({keyOf(piece), piece.bounds});
    changed_.clear();
    const bool comparable = anyFrameDrawn_ && sameSpace(drawnTarget_, target_) && drawnFrameKey_ == frameKey;
    if (comparable) {
        // Pieces of this frame are matched, in order, with the same pieces of the last one; what
        // is left unmatched on either side is damage. Where every piece over a pixel is matched,
        // the same pieces are drawn there in the same order: the same pixel.
        std::vector<std::pair<uint64_t, uint32_t>> byKey(drawn_.size());
        for (size_t k = 0; k < drawn_.size(); ++k)
            byKey[k] = {drawn_[k].key, uint32_t(k)};
        std::sort(byKey.begin(), byKey.end());
        size_t next = 0; // the first piece of the last frame not yet matched or passed
        for (const DrawnPiece& piece : drawing_) {
            auto found = std::lower_bound(byKey.begin(), byKey.end(), std::pair{piece.key, uint32_t(next)});
            const bool matched = found != byKey.end() && found->first == piece.key &&
                                 found->second - next <= kMostSkippedPieces;
            if (!matched) {
                damageRect(piece.bounds, changed_);
                continue;
            }
            for (size_t k = next; k < found->second; ++k)
                damageRect(drawn_[k].bounds, changed_);
            next = size_t(found->second) + 1;
        }
        for (size_t k = next; k < drawn_.size(); ++k)
            damageRect(drawn_[k].bounds, changed_);
    }
    const PixelRect whole{0, 0, target_.width, target_.height};
    unchanged_ = comparable && changed_.empty();
    damagesWhole_ = !comparable || surfaceAge <= 0 || size_t(surfaceAge - 1) > history_.size();
    damage_ = changed_;
    if (!damagesWhole_)
        for (size_t age = 0; age + 1 < size_t(surfaceAge); ++age)
            for (const PixelRect& rect : history_[age])
                addDamage(damage_, rect);
    if (!damagesWhole_ && target_.roundsStretchedPictures && !target_.stretchedPartsExact) {
        // A rasteriser of its own rounding samples a stretched picture cut by a clip from other
        // texels than the whole picture: such a picture is drawn again all over, or not at all.
        for (bool grown = true; grown;) {
            grown = false;
            for (const Piece& piece : pieces_) {
                if (!piece.isRect || piece.pixelExact) continue;
                std::vector<PixelRect> own;
                damageRect(piece.bounds, own);
                if (own.empty()) continue;
                const bool touched = std::any_of(damage_.begin(), damage_.end(),
                                                 [&](const PixelRect& d) { return d.overlaps(own[0]); });
                const bool covered = isCovered(damage_, own[0]);
                if (touched && !covered) {
                    addDamage(damage_, own[0]);
                    grown = true;
                }
            }
        }
    }
    const double wholeShare = target_.stretchedPartsExact ? kWholeShareWithExactParts : kWholeShare;
    if (areaOf(damage_) > wholeShare * whole.area()) damagesWhole_ = true;
    if (damagesWhole_) damage_.assign(1, whole);

    history_.insert(history_.begin(), comparable ? changed_ : std::vector<PixelRect>{whole});
    if (history_.size() > kFramesRemembered) history_.pop_back();
    drawn_.swap(drawing_);
    drawnTarget_ = target_;
    drawnFrameKey_ = frameKey;
    anyFrameDrawn_ = true;
}

} // namespace eng
