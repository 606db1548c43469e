// Drawing toolkit of the asset generator: colours, a canvas that owns a cairo image surface, path
// helpers for the rounded shapes the whole pack is built from, fills with the pack's soft outline,
// and text through pango so that every script is shaped correctly. Depends on cairo and pango.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an optional opacity.
Rgba hex(std::uint32_t rgb, double alpha = 1.0);
Rgba mix(Rgba from, Rgba to, double t);
inline Rgba lighten(Rgba c, double t) {
    return mix(c, Rgba{1, 1, 1, c.a}, t);
}
inline Rgba darken(Rgba c, double t) {
    return mix(c, Rgba{0.2, 0.1, 0.15, c.a}, t);
}
inline Rgba withAlpha(Rgba c, double a) {
    return Rgba{c.r, c.g, c.b, a};
}

// The pack's small palette; every picture draws from it so the game reads as one piece.
namespace pal {
inline const Rgba ink = hex(0x5b3a4f); // the soft plum outline of everything
inline const Rgba white = hex(0xffffff);
inline const Rgba cream = hex(0xfff4e2);
inline const Rgba fur = hex(0xffc98f);     // Tibbet's light ginger coat
inline const Rgba furDark = hex(0xf09a52); // her tabby stripes
inline const Rgba furLight = hex(0xffe2bd);
inline const Rgba pink = hex(0xff9ec4);
inline const Rgba pinkDeep = hex(0xff6fa8);
inline const Rgba rose = hex(0xff5c8a);
inline const Rgba red = hex(0xff5a5f);
inline const Rgba orange = hex(0xff9f43);
inline const Rgba yellow = hex(0xffd84d);
inline const Rgba gold = hex(0xffc233);
inline const Rgba lime = hex(0xb8e04a);
inline const Rgba green = hex(0x5ccb72);
inline const Rgba mint = hex(0x7ee3c8);
inline const Rgba teal = hex(0x2ec4b6);
inline const Rgba sky = hex(0x6ec6ff);
inline const Rgba blue = hex(0x4a8cff);
inline const Rgba navy = hex(0x34508f);
inline const Rgba purple = hex(0x9b6bff);
inline const Rgba lavender = hex(0xc9a7ff);
inline const Rgba brown = hex(0xa86b4c);
inline const Rgba grey = hex(0xb8b2c2);
} // namespace pal

// An ARGB image being drawn. Pixel coordinates, origin top-left, y down, unless a helper below
// switches to y-up "authored" coordinates.
class Canvas {
public:
    Canvas(int width, int height);
    explicit Canvas(const std::filesystem::path& png); // loads a picture; throws if it cannot
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture as PNG through a temporary file and a rename, so a reader never sees a
    // half-written picture. Throws std::runtime_error on failure.
    void writePng(const std::filesystem::path& path) const;

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Paths (they only build the current path; fill or stroke afterwards).
void pathRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void pathCircle(cairo_t* cr, double cx, double cy, double r);
void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg = -90);
// A star whose points are rounded off, the friendly shape used for sparkles and rewards.
void pathSoftStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
                  double rotationDeg = -90);
// size = width. yUp: the picture space points y up (authored space), so the heart is flipped.
void pathHeart(cairo_t* cr, double cx, double cy, double size, bool yUp = false);
void pathFlower(cairo_t* cr, double cx, double cy, double petalR, double ringR, int petals,
                double rotDeg = 0);
// A smooth closed curve through the points (Catmull-Rom), for organic shapes.
void pathSmoothClosed(cairo_t* cr, const double* xy, int count);

// Fills the current path (kept) with a vertical gradient over its extents.
void fillVertical(cairo_t* cr, Rgba top, Rgba bottom);
void fillSolid(cairo_t* cr, Rgba c);
// Strokes the current path with round caps and joins; clears the path.
void strokeRound(cairo_t* cr, Rgba c, double width);
// The pack's standard look: gradient fill, then the soft outline; clears the path.
void fillOutlined(cairo_t* cr, Rgba top, Rgba bottom, double outline = 4.0, Rgba ink = pal::ink);
inline void fillOutlined(cairo_t* cr, Rgba flat, double outline = 4.0) {
    fillOutlined(cr, lighten(flat, 0.18), flat, outline);
}
// A white glossy streak, the highlight every shiny thing carries.
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha = 0.55);
// A round, glossy button face of the given size (the picture is size x size).
void roundButton(cairo_t* cr, double size, Rgba top, Rgba bottom);
// A soft shadow ellipse under an object.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.18);

// Text through pango. `font` is a pango description ("Noto Sans Bold 40"), `lang` a BCP 47 tag that
// selects the right CJK glyphs and shaping. The text is scaled down to fit maxWidth if needed and
// centred on (cx, cy). Drawn as cartoon lettering: a thick rounded outline, a gradient fill and a
// thin light rim.
struct TextStyle {
    std::string font = "Noto Sans Bold 48";
    std::string lang = "en";
    Rgba top = pal::white;
    Rgba bottom = pal::cream;
    Rgba outline = pal::ink;
    double outlineWidth = 8;
    double maxWidth = 0; // 0: no limit
    double maxHeight = 0;
};
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);

// Draws `draw` scaled to fit the box (x, y, w, h) of a y-down picture, centred, judged by what it
// actually inks. yUp: `draw` works in y-up (authored) coordinates. maxScale keeps small drawings
// from being blown up too far. Used for icons that show a bigger picture's content.
void drawFitted(cairo_t* cr, const std::function<void(cairo_t*)>& draw, double x, double y, double w,
                double h, double maxScale = 10, bool yUp = false);

// Switches the context to y-up coordinates in which `origin` (an authored point) sits at pixel
// (px, py) of the canvas. Used for parts drawn in the game's 768 x 1024 authored space.
void useAuthoredSpace(cairo_t* cr, double originX, double originY, double px, double py);

} // namespace assetgen
