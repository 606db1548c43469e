// Small pictures that decorate nails, tattoos, items and buttons: hearts, stars, flowers and the
// like, each drawn centred on a point in y-down picture space and fitted to a size.
#pragma once

#include "draw.h"

#include <cstdint>

namespace assetgen {

enum class Motif {
    Heart,
    Star,
    Flower,
    Butterfly,
    Rainbow,
    Cherries,
    Paw,
    Moon,
    Strawberry,
    Bow,
    Smiley,
    Gem,
    MusicNote,
    Crown,
    Fish,
    Sun,
    Cloud,
    KittyFace,
    WingedHeart,
    ShootingStar,
    Bouquet,
    Leaf,
};

// Draws the motif in its own colours. outline: width of the ink outline (scaled with size/100).
// sticker: a white border around the motif, as on a sticker.
void drawMotif(cairo_t* cr, Motif motif, double cx, double cy, double size, bool sticker = false);

// A small deterministic random source (the same numbers on every machine).
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next() { // 0..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ & 0xffffff) / double(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint32_t state_;
};

} // namespace assetgen
