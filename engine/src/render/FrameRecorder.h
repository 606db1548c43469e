// The renderers' common front end. A frame's triangles are recorded here as pieces (a quad as
// sprites send it, or a loose triangle) in the pixels of the target being drawn, with what each
// certainly fills with opaque colour. Before a backend submits them, the pieces that later opaque
// ones cover are found, back to front: a piece wholly covered is left out, an upright picture
// partly covered is cut down to the parts that show, and a blended picture with a large opaque
// middle is marked so the middle can be written without blending. On a rasteriser without a GPU
// every pixel costs, and a blended one about twice an opaque one; what ends up on the target is
// the same. Each backend only turns the pieces into its own draw calls.
#pragma once

#include "engine/PixelRect.h"
#include "engine/Renderer.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class Texture2D;

// Where the frame's pixels go: scene pixels times the scale, and with `flipsY` counted from the
// top of a target `height` pixels high (SDL's way) instead of from the bottom (GL's).
struct TargetSpace {
    float width = 0, height = 0; // the target, in its own pixels
    float scaleX = 1, scaleY = 1;
    bool flipsY = false;
    // A rasteriser of its own rounding (SDL's software one): a picture not on whole pixels, one
    // texel to a pixel, is stretched its own way, so it is never cut and its opaque part is kept
    // a pixel clear of its edge.
    bool roundsStretchedPictures = false;
    // With that rounding, the backend draws stretched pictures itself so that a part of one (cut
    // by a later opaque picture, or by the damage) has exactly the pixels of the whole: they
    // can be cut and drawn again in part like any other.
    bool stretchedPartsExact = false;
    // With that rounding, a picture not on whole pixels reaching further than this past the
    // target goes as triangles, which the backend cuts to the target first.
    float stretchedRectReach = INFINITY;
};

enum class PieceShape : uint8_t {
    Triangle, // three vertices
    Quad,     // four corners a, b, c, d, drawn as (a, b, c) and (c, b, d)
};

struct Piece {
    Texture2D* texture = nullptr; // null: solid colour
    BlendMode blend = BlendMode::Alpha;
    PieceShape shape = PieceShape::Triangle;
    bool parallelogram = false; // a quad: cutting it along its other diagonal fills the same pixels
    // An upright quad showing its picture upright or mirrored in one colour: a-b horizontal, a-c
    // vertical, u along x and v along y. Such a piece can be cut into parts.
    bool isRect = false;
    bool pixelExact = false; // a rect on whole pixels, one texel to a pixel
    // Drawn at full opacity from an opaque picture or plain colour: blending gives the same
    // pixels as writing them.
    bool coversWhatIsUnder = false;
    uint32_t firstVertex = 0; // into FrameRecorder::vertices(): 3 or 4 of them
    PixelRect bounds;         // on the target
    PixelRect opaque;         // the whole pixels it fills with opaque colour (empty for most)
    // A rect: its corners on the target (x0 < x1, y0 < y1; cut to the target where that is
    // exact), its texture coordinates at (x0, y0) and (x1, y1), and its one colour.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;

    // Found by FrameRecorder::findVisibleParts:
    bool hidden = false;
    // A rect's parts that show (none recorded: all of it), in FrameRecorder::parts().
    uint32_t firstPart = 0, partCount = 0;
    bool isCut = false;
    PixelRect middle; // a blended rect's opaque middle, to be written without blending
};

class FrameRecorder {
public:
    // Starts recording for a target; what was recorded and not taken is dropped.
    void begin(const TargetSpace& target);
    const TargetSpace& target() const { return target_; }

    // Records triangles in scene pixels (every three vertices one), as the nodes send them.
    // Pieces with a corner that is not a finite number, flat ones and ones wholly off the target
    // are dropped here.
    void add(Texture2D* texture, const Vertex* vertices, int vertexCount, BlendMode blend);

    // Marks what later opaque pieces hide, back to front, and the opaque middles of blended
    // rects. Not called, every piece is drawn whole, as recorded.
    void findVisibleParts();

    bool empty() const { return pieces_.empty(); }
    const std::vector<Piece>& pieces() const { return pieces_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<PixelRect>& parts() const { return parts_; }
    // Whether an opaque piece covers the whole target, so nothing of a clear colour would show.
    bool coversTarget() const { return coversTarget_; }
    // Drops what was recorded, keeping the target.
    void clear();

    // ---- The frame's damage: which part of the target differs from the last frame finished
    // on it, worked out from every piece drawn (its picture, corners, texture coordinates,
    // colours and blending), so that no change can slip through.

    // Compares the frame recorded with the last one given here. `surfaceAge` is what the target
    // holds as this frame begins: 0 nothing known, n the frame finished n frames ago. `frameKey`
    // stands for everything else that decides the picture (the clear colour): a new key, a new
    // target space, or a surface older than the frames remembered, damages the whole target.
    void findDamage(int surfaceAge, uint64_t frameKey);
    // A frame key made of the values besides the pieces that decide the picture (clear and bar
    // colours, viewport, output size), for findDamage.
    static uint64_t frameKeyOf(std::span<const float> shown);
    // Nothing differs from the last frame: nothing needs drawing or showing.
    bool isUnchanged() const { return unchanged_; }
    // Draw all of it (true whenever the damage covers most of the target anyway).
    bool damagesWholeTarget() const { return damagesWhole_; }
    // Otherwise: the whole pixels to draw again, a few rectangles that do not overlap.
    const std::vector<PixelRect>& damage() const { return damage_; }
    // The target lost what was drawn on it (re-made, resized, exposed): the next frame is whole.
    void forgetDrawnFrames();

    // A rect's texture coordinates at a point of the target.
    static float uAt(const Piece& rect, float x);
    static float vAt(const Piece& rect, float y);

private:
    void addPiece(Texture2D* texture, BlendMode blend, const Vertex* corners, int cornerCount);
    bool recordRect(Piece& piece) const;
    Vertex toTarget(const Vertex& v) const;
    PixelRect opaquePixelsOf(const Piece& rect) const;
    void addOccluder(const PixelRect& opaque);

    struct DrawnPiece {
        uint64_t key; // a digest of everything about it that decides its pixels
        PixelRect bounds;
    };
    uint64_t keyOf(const Piece& piece) const;
    void damageRect(const PixelRect& bounds, std::vector<PixelRect>& into) const;

    TargetSpace target_;
    std::vector<Piece> pieces_;
    std::vector<Vertex> vertices_; // on the target
    std::vector<PixelRect> parts_;
    std::vector<PixelRect> occluders_, scratch_;
    bool coversTarget_ = false;

    bool anyFrameDrawn_ = false;
    TargetSpace drawnTarget_;
    uint64_t drawnFrameKey_ = 0;
    std::vector<DrawnPiece> drawn_, drawing_;
    // The damage of the last frames, newest first (an entry holding the whole target as one
    // rectangle where it was whole).
    std::vector<std::vector<PixelRect>> history_;
    bool unchanged_ = false, damagesWhole_ = true;
    std::vector<PixelRect> damage_, changed_;
};

} // namespace eng
