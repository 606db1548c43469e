// Tibbet's paw in close-up and everything painted or placed on it (see paw.h).
//
// Leg picture: 480 x 864, centred by the game on (484, 672), so it reaches from the toes at the
// bottom of the screen up past the top edge. Nails: 64 x 116, tip pointing down, centred on the
// four nail positions, which sit on the tips of the four toes.
#include "paw.h"

#include "motifs.h"
#include "pack.h"

#include <cmath>
#include <vector>

namespace assetgen::paw {

namespace {

// Draws the leg, its injuries and dirt, the nails with their paint and overlays, the tattoos and
// the anklets, and adds each as a picture to the pack. The nail drawings share one 64 x 116 space,
// and nailPath() supplies the plate outline that they fill, clip to and stroke, so layers made for
// the same shape fit together. The leg and the anklets are drawn in a larger space with y pointing
// up, which useAuthoredSpace() maps onto the canvas. addPaw() only registers jobs; the drawing
// functions run when those are carried out.
const Rgba colours[colourCount] = {
    hex(0xff3b4f), hex(0xff7a5c), hex(0xff9f1c), hex(0xffd93d), hex(0xa8e03c), hex(0x2fbf71),
    hex(0x6ee7c8), hex(0x1fc7d4), hex(0x62b6ff), hex(0x3a6cf4), hex(0x8f5cff), hex(0xc6a4ff),
    hex(0xff9ec4), hex(0xff3fa4), hex(0xf4f0ff), hex(0xf5c542),
};

// The smile line of a French tip: everything below it is the half-nail.
void halfRegion(cairo_t* cr) {
    // The ends lie at y 60 and the control points at 76 pull the middle of the curve down to y 72.
    // The region then reaches the bottom edge of the picture, far past the plate, so callers clip
    // to the plate first. The path is left for the caller to fill or clip.
    cairo_move_to(cr, 0, 60);
    cairo_curve_to(cr, 20, 76, 44, 76, 64, 60);
    cairo_line_to(cr, 64, 116);
    cairo_line_to(cr, 0, 116);
    cairo_close_path(cr);
}

// Comes after the paint and before the outline, so the shine lies on the colour and the ink line
// stays on top. Its place is fixed and does not follow the nail's shape.
void nailGloss(cairo_t* cr) {
    cairo_move_to(cr, 17, 26);
    cairo_curve_to(cr, 15, 40, 15, 56, 17, 66);
    strokeRound(cr, withAlpha(pal::white, 0.7), 5);
    pathCircle(cr, 18, 74, 2.5);
    fillSolid(cr, withAlpha(pal::white, 0.7));
    cairo_new_path(cr);
}

// The line is centred on the plate's edge, so half its width falls outside. Callers drop a clip to
// the plate first, or that outer half would be cut away.
void nailOutline(cairo_t* cr, int shape) {
    nailPath(cr, shape);
    strokeRound(cr, pal::ink, 3);
}

// Scatters dots with their centres inside the given box; dots 0, 4, 8 and so on are white, which
// makes 10 of 40. It sets no clip, so the caller must have one in place to keep dots off the area
// around the nail.
void glitter(cairo_t* cr, std::uint32_t seed, Rgba c, int count, double x0, double y0, double x1, double y1) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(x0, x1), y = rng.range(y0, y1), r = rng.range(1.2, 2.8);
        pathCircle(cr, x, y, r);
        fillSolid(cr, i % 4 == 0 ? pal::white : c);
        cairo_new_path(cr);
    }
}

} // namespace

// Adds the plate to the current path without painting it. The shapes share the rounded root from
// (9, 30) to (55, 30); each case then goes down the right side, round the tip and back up to x 9,
// where closing the path draws the straight left side. A new shape has to end at x 9 as well. A
// number without a case, 0 included, gives the natural nail.
void nailPath(cairo_t* cr, int shape) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 9, 30);
    cairo_curve_to(cr, 10, 12, 54, 12, 55, 30);
    switch (shape) {
    case 1: // round
        cairo_line_to(cr, 55, 76);
        cairo_curve_to(cr, 55, 106, 9, 106, 9, 76);
        break;
    case 2: // square
        cairo_line_to(cr, 55, 95);
        cairo_curve_to(cr, 55, 100, 53, 102, 48, 102);
        cairo_line_to(cr, 16, 102);
        cairo_curve_to(cr, 11, 102, 9, 100, 9, 95);
        break;
    case 3: // oval
        cairo_line_to(cr, 55, 68);
        cairo_curve_to(cr, 55, 98, 44, 108, 32, 108);
        cairo_curve_to(cr, 20, 108, 9, 98, 9, 68);
        break;
    case 4: // almond
        cairo_line_to(cr, 55, 56);
        cairo_curve_to(cr, 54, 82, 40, 104, 32, 110);
        cairo_curve_to(cr, 24, 104, 10, 82, 9, 56);
        break;
    case 5: // stiletto
        cairo_line_to(cr, 55, 42);
        cairo_curve_to(cr, 53, 70, 36, 100, 32, 112);
        cairo_curve_to(cr, 28, 100, 11, 70, 9, 42);
        break;
    case 6: // squoval
        cairo_line_to(cr, 55, 86);
        cairo_curve_to(cr, 55, 100, 50, 104, 40, 104);
        cairo_line_to(cr, 24, 104);
        cairo_curve_to(cr, 14, 104, 9, 100, 9, 86);
        break;
    case 7: // coffin
        cairo_line_to(cr, 55, 50);
        cairo_line_to(cr, 46, 104);
        cairo_curve_to(cr, 45, 107, 44, 108, 41, 108);
        cairo_line_to(cr, 23, 108);
        cairo_curve_to(cr, 20, 108, 19, 107, 18, 104);
        cairo_line_to(cr, 9, 50);
        break;
    default: // the natural nail: long and a little uneven, waiting for the cutter
        cairo_line_to(cr, 55, 72);
        cairo_curve_to(cr, 57, 104, 42, 113, 30, 112);
        cairo_curve_to(cr, 15, 111, 7, 98, 9, 72);
        break;
    }
    cairo_close_path(cr);
}

Rgba nailColour(int colour) {
    // Colours are numbered from 1 and the table from 0. Numbers out of range are clamped, so 0
    // gives the first colour instead of reading before the table.
    return colours[std::clamp(colour, 1, colourCount) - 1];
}

void plainNail(cairo_t* cr) {
    nailPath(cr, 0);
    fillVertical(cr, hex(0xffe3e6), hex(0xfff6e8));
    cairo_save(cr);
    // Relies on fillVertical() leaving the plate path in place. That path becomes the clip here;
    // an empty one would clip away the free edge drawn next.
    cairo_clip(cr);
    // The free edge: a creamy white that is a little too long.
    cairo_move_to(cr, 0, 80);
    cairo_curve_to(cr, 20, 90, 44, 90, 64, 80);
    cairo_line_to(cr, 64, 116);
    cairo_line_to(cr, 0, 116);
    cairo_close_path(cr);
    fillSolid(cr, hex(0xfff2d6));
    cairo_new_path(cr);
    // A soft shadow line that follows the border of the free edge 2 pixels lower, starting at y 82
    // against 80.
    cairo_move_to(cr, 4, 82);
    cairo_curve_to(cr, 20, 92, 44, 92, 60, 82);
    strokeRound(cr, withAlpha(hex(0xe8c9a0), 0.8), 2.5);
    cairo_restore(cr);
    nailGloss(cr);
    nailOutline(cr, 0);
}

void shapedNail(cairo_t* cr, int shape) {
    nailPath(cr, shape);
    fillVertical(cr, hex(0xffd9e2), hex(0xfff0f3));
    cairo_save(cr);
    cairo_clip(cr);
    // The pale tip uses the same smile curve as the half-nail overlays; the clip to the plate
    // trims it to the shape.
    halfRegion(cr);
    fillSolid(cr, hex(0xfffaf5));
    cairo_new_path(cr);
    cairo_restore(cr);
    nailGloss(cr);
    nailOutline(cr, shape);
}

void colouredNail(cairo_t* cr, int colour, int shape) {
    const Rgba c = nailColour(colour);
    nailPath(cr, shape);
    fillVertical(cr, lighten(c, 0.3), c);
    cairo_new_path(cr);
    // These two colours get 40 dots on top of the gradient, with seeds 415 and 416 so that the
    // scatter differs between them. The plate path was cleared after the fill and has to be built
    // again for the clip.
    if (colour == 15 || colour == 16) { // pearl and gold shimmer
        cairo_save(cr);
        nailPath(cr, shape);
        cairo_clip(cr);
        glitter(cr, 400 + colour, colour == 16 ? hex(0xfff3b0) : hex(0xffd6f0), 40, 6, 14, 58, 112);
        cairo_restore(cr);
    }
    nailGloss(cr);
    nailOutline(cr, shape);
}

// Clips to the plate first, so each pattern can paint the whole picture and run over the edges. A
// pattern number without a case leaves the plate transparent, with only gloss and outline.
void patternedNail(cairo_t* cr, int pattern, int shape) {
    cairo_save(cr);
    nailPath(cr, shape);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    switch (pattern) {
    case 1: // pink, white polka dots
        cairo_set_source_rgb(cr, 1, 0.56, 0.76);
        cairo_paint(cr);
        // Odd rows move right by 8, half the spacing, which staggers the dots: row 0 starts at x
        // 8, row 1 at x 16. The dots gather in one path and are filled together.
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 4; ++k)
                pathCircle(cr, 8 + k * 16 + (r % 2) * 8, 16 + r * 14, 4.5);
        fillSolid(cr, pal::white);
        break;
    case 2: // blue and white stripes
        cairo_set_source_rgb(cr, 0.98, 0.99, 1);
        cairo_paint(cr);
        // Each stripe falls by 40 on its way to the right, so a stripe starting at y 0 would leave
        // the upper right corner bare. Starting at i = -4, which is y -64, covers that corner.
        for (int i = -4; i < 12; ++i) {
            cairo_move_to(cr, -10, i * 16);
            cairo_line_to(cr, 74, i * 16 + 40);
        }
        strokeRound(cr, pal::blue, 7);
        break;
    case 3: { // rainbow bands
        const Rgba bands[6] = {pal::red, pal::orange, pal::yellow, pal::green, pal::sky, pal::purple};
        for (int i = 0; i < 6; ++i) {
            // Bands are 17 apart but 18 high, so neighbours overlap by one pixel and no seam
            // shows. The six reach from y 12 to 115, past both ends of the plate.
            cairo_rectangle(cr, 0, 12 + i * 17, 64, 18);
            fillSolid(cr, bands[i]);
            cairo_new_path(cr);
        }
        break;
    }
    case 4: // lavender gingham
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // Both sets of bars go into one path and are filled once, so the crossings have the same
        // tone as the bars. Two separate translucent fills would darken them.
        for (int i = 0; i < 8; ++i) {
            cairo_rectangle(cr, i * 12 - 2, 0, 6, 116);
            cairo_rectangle(cr, 0, i * 14 + 4, 64, 6);
        }
        fillSolid(cr, withAlpha(pal::purple, 0.45));
        break;
    case 5: // little hearts on red
        cairo_set_source_rgb(cr, 1, 0.36, 0.42);
        cairo_paint(cr);
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 3; ++k)
                pathHeart(cr, 12 + k * 20 + (r % 2) * 10, 22 + r * 16, 11);
        fillSolid(cr, pal::white);
        break;
    case 6: // stars on a night sky
        cairo_set_source_rgb(cr, 0.2, 0.25, 0.55);
        cairo_paint(cr);
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 3; ++k)
                pathSoftStar(cr, 12 + k * 20 + (r % 2) * 10, 22 + r * 16, 6, 2.6, 5);
        fillSolid(cr, pal::yellow);
        break;
    case 7: { // leopard spots
        cairo_set_source_rgb(cr, 1, 0.8, 0.45);
        cairo_paint(cr);
        Rng rng(77);
        // The column is i % 3 and the row i / 3, so 14 spots make four full rows and two spots in
        // a fifth; the random offsets break up the grid. Each spot is an arc from 0.3 to 5.2
        // radians, a ring with a gap, and the rotation turns that gap a different way each time.
        for (int i = 0; i < 14; ++i) {
            const double x = 6 + (i % 3) * 20 + rng.range(-4, 4), y = 14 + (i / 3) * 20 + rng.range(-3, 3);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rng.range(0, 3));
            cairo_arc(cr, 0, 0, 6, 0.3, 5.2);
            strokeRound(cr, hex(0x6b3a1f), 3.5);
            pathEllipse(cr, 0, 0, 3, 2.2);
            fillSolid(cr, hex(0xc07a2a));
            cairo_new_path(cr);
            cairo_restore(cr);
        }
        break;
    }
    default:
        break;
    }
    // cairo_restore() brings back the clip but not the path, so leftover pattern shapes must be
    // cleared or the gloss stroke would pick them up.
    cairo_new_path(cr);
    cairo_restore(cr);
    nailGloss(cr);
    nailOutline(cr, shape);
}

// Paints only the tip of the plate, in two passes over the texture number: the first switch lays
// the ground colour, the second adds the ornament. The smile line and outline come last, under
// clips of their own, so the ornament cannot cover them.
void halfNailOverlay(cairo_t* cr, int texture, int shape) {
    if (texture < 1 || texture > halfNailCount) return; // nothing painted yet: an empty overlay
    cairo_save(cr);
    nailPath(cr, shape);
    // Clips add up: this one and the next leave only the area that lies both on the plate and
    // below the smile line. The second clip keeps its path, which the ground colours then fill.
    cairo_clip(cr);
    halfRegion(cr);
    cairo_clip_preserve(cr);
    switch (texture) {
    case 1:
        fillVertical(cr, pal::white, hex(0xf4f4ff));
        break;
    case 2:
        fillVertical(cr, hex(0xffe27a), pal::gold);
        break;
    case 3:
        fillVertical(cr, hex(0xffc2dc), pal::pinkDeep);
        break;
    case 4:
        fillVertical(cr, hex(0xf2f4fa), hex(0xb9c0d4));
        break;
    // No ground colour, because the rainbow bands of the second switch cover the tip themselves.
    case 5:
        break;
    case 6:
        fillSolid(cr, pal::blue);
        break;
    case 7:
        fillSolid(cr, pal::white);
        break;
    case 8:
        fillSolid(cr, pal::purple);
        break;
    case 9:
        fillSolid(cr, pal::mint);
        break;
    case 10:
        fillSolid(cr, hex(0xffd08a));
        break;
    default:
        break;
    }
    cairo_new_path(cr);
    switch (texture) {
    case 2:
        glitter(cr, 2, hex(0xfff7c2), 45, 0, 58, 64, 116);
        break;
    case 3:
        glitter(cr, 3, pal::white, 45, 0, 58, 64, 116);
        break;
    case 4:
        glitter(cr, 4, pal::white, 30, 0, 58, 64, 116);
        // Four stars over the glitter, at x 12, 26, 40 and 54, alternating between y 86 and 98.
        for (int i = 0; i < 4; ++i) {
            pathSoftStar(cr, 12 + i * 14, 86 + (i % 2) * 12, 5, 2, 4, 0);
            fillSolid(cr, pal::white);
            cairo_new_path(cr);
        }
        break;
    case 5: {
        const Rgba bands[5] = {pal::red, pal::orange, pal::yellow, pal::green, pal::sky};
        // The bands sag by the same amount as the smile line. They are 10 apart and 10 wide, so
        // they meet without gaps, and they start and end outside the picture to hide the round
        // line ends.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, -4, 64 + i * 10);
            cairo_curve_to(cr, 20, 80 + i * 10, 44, 80 + i * 10, 68, 64 + i * 10);
            strokeRound(cr, bands[i], 10);
        }
        break;
    }
    case 6:
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 4; ++k)
                pathCircle(cr, 8 + k * 16 + (r % 2) * 8, 68 + r * 10, 3);
        fillSolid(cr, pal::white);
        cairo_new_path(cr);
        break;
    case 7:
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                pathHeart(cr, 12 + k * 20 + (r % 2) * 8, 76 + r * 13, 10);
        fillSolid(cr, pal::red);
        cairo_new_path(cr);
        break;
    case 8:
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                pathSoftStar(cr, 12 + k * 20 + (r % 2) * 8, 76 + r * 13, 5.5, 2.4, 5);
        fillSolid(cr, pal::yellow);
        cairo_new_path(cr);
        break;
    case 9:
        // Each row zigzags from x -4 to 68 in steps of 8, with every odd point raised by 6. The
        // four rows are stroked as one path.
        for (int r = 0; r < 4; ++r) {
            cairo_move_to(cr, -4, 72 + r * 12);
            for (int k = 0; k <= 9; ++k)
                cairo_line_to(cr, -4 + k * 8, 72 + r * 12 + (k % 2 ? -6 : 0));
        }
        strokeRound(cr, pal::white, 3.5);
        break;
    case 10: {
        Rng rng(10);
        // Nine open rings in a loose grid of three by three, with small random offsets.
        for (int i = 0; i < 9; ++i) {
            const double x = 8 + (i % 3) * 22 + rng.range(-3, 3), y = 72 + (i / 3) * 14 + rng.range(-2, 2);
            cairo_arc(cr, x, y, 4.5, 0.4, 5.3);
            strokeRound(cr, hex(0x6b3a1f), 3);
        }
        break;
    }
    default:
        break;
    }
    cairo_restore(cr);
    // The smile line and the outline of the overlay's part of the plate.
    cairo_save(cr);
    // With the clip on the plate, the smile line stops at the nail's edges instead of crossing the
    // whole picture.
    nailPath(cr, shape);
    cairo_clip(cr);
    cairo_move_to(cr, 0, 60);
    cairo_curve_to(cr, 20, 76, 44, 76, 64, 60);
    strokeRound(cr, withAlpha(pal::ink, 0.6), 2.5);
    cairo_restore(cr);
    cairo_save(cr);
    // Here the clip is the tip region, so the overlay outlines only its own part and draws no ink
    // around the upper plate.
    halfRegion(cr);
    cairo_clip(cr);
    nailOutline(cr, shape);
    cairo_restore(cr);
}

void nailArtOverlay(cairo_t* cr, int art, int shape) {
    static const Motif motifs[nailArtCount] = {
        Motif::Flower,   Motif::Heart, Motif::Star, Motif::Butterfly,  Motif::Rainbow,
        Motif::Cherries, Motif::Paw,   Motif::Moon, Motif::Strawberry, Motif::Bow};
    if (art < 1 || art > nailArtCount) return;
    // Almond and stiletto nails narrow early: their motif is smaller and sits higher, where the
    // plate is still wide enough to hold it.
    const bool pointed = shape == 4 || shape == 5;
    cairo_save(cr);
    nailPath(cr, shape);
    cairo_clip(cr);
    drawMotif(cr, motifs[art - 1], 32, pointed ? 52 : 60, pointed ? 34 : 46);
    // A few sparkles around the motif make it read as nail art rather than a sticker.
    Rng rng(static_cast<std::uint32_t>(art));
    for (int i = 0; i < 3; ++i) {
        pathSoftStar(cr, rng.range(14, 50), rng.range(28, 96), 3.5, 1.4, 4, 0);
        fillSolid(cr, pal::white);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
    // The nail's own outline again, over the art: what reaches the rim ends at the rim's middle,
    // and the stroke hides that, so nothing seems to spill over the edge.
    nailOutline(cr, shape);
}

// Tattoos count from 1, and a number out of range draws nothing. The motif gets 0.86 of the given
// size: 34.4 for the 40 that addPaw() passes.
void nailTattoo(cairo_t* cr, int n, double cx, double cy, double size) {
    static const Motif motifs[nailTattooCount] = {
        Motif::Heart, Motif::Star, Motif::Flower,   Motif::Butterfly, Motif::Smiley,  Motif::Paw,
        Motif::Moon,  Motif::Gem,  Motif::Cherries, Motif::MusicNote, Motif::Rainbow, Motif::Crown,
    };
    if (n < 1 || n > nailTattooCount) return;
    drawMotif(cr, motifs[n - 1], cx, cy, size * 0.86, true);
}

void legTattoo(cairo_t* cr, int n, double cx, double cy, double size) {
    static const Motif motifs[legTattooCount] = {
        Motif::Butterfly,    Motif::Bouquet, Motif::WingedHeart, Motif::Fish,      Motif::Rainbow,
        Motif::ShootingStar, Motif::Paw,     Motif::Sun,         Motif::KittyFace,
    };
    if (n < 1 || n > legTattooCount) return;
    // Tattoos are drawn in slightly softened colours, as if printed onto the fur.
    cairo_push_group(cr);
    drawMotif(cr, motifs[n - 1], cx, cy, size * 0.92);
    // Number 7 is the paw motif. With size 150 around (85, 85) the small prints land at (40, 130)
    // and (133, 37), each of size 45.
    if (n == 7) { // a little trail of paw prints
        drawMotif(cr, Motif::Paw, cx - size * 0.3, cy + size * 0.3, size * 0.3);
        drawMotif(cr, Motif::Paw, cx + size * 0.32, cy - size * 0.32, size * 0.3);
    }
    // The parts were drawn into a group, which is now faded as one picture. Fading each part
    // separately would let overlapping pieces show through one another.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.92);
}

void anklet(cairo_t* cr, int n) {
    // The band follows the front of the ankle, sagging a little in the middle.
    auto along = [](double t, double& x, double& y) {
        // t runs from 0 at the left end to 1 at the right. t = 0.5 gives (482, 788), which is 18
        // below the ends at y 806 because y points up here.
        x = 372 + t * 220;
        y = 806 - std::sin(t * M_PI) * 18;
    };
    // Colours and charm of one anklet; the table below is read with n - 1, so its order fixes the
    // picture numbers.
    struct Style {
        Rgba chain, bead;
        Motif charm;
    };
    static const Style styles[ankletCount] = {
        {pal::gold, pal::white, Motif::Heart},     // gold chain with pearls and a heart
        {hex(0xc9d1e6), pal::sky, Motif::Star},    // silver with blue beads and a star
        {pal::pinkDeep, pal::pink, Motif::Flower}, // pink beads and a flower
        {pal::green, pal::yellow, Motif::Leaf},    // friendship band
        {pal::purple, pal::lavender, Motif::Moon}, // purple with a moon
    };
    if (n < 1 || n > ankletCount) return;
    const Style& s = styles[n - 1];
    cairo_new_path(cr);
    // The curve is approximated by 40 short straight pieces.
    for (int i = 0; i <= 40; ++i) {
        double x, y;
        along(i / 40.0, x, y);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    // The band is stroked twice, 11 wide in ink and then 6 wide in the chain colour, which leaves
    // an ink rim of 2.5 on each side. The copy saves computing the points again and has to be
    // destroyed afterwards.
    cairo_path_t* band = cairo_copy_path(cr);
    strokeRound(cr, pal::ink, 11);
    cairo_append_path(cr, band);
    strokeRound(cr, s.chain, 6);
    cairo_path_destroy(band);
    // Eleven beads at twelfths of the band; the two ends stay free, and bead 6 sits in the middle,
    // where the charm hangs.
    for (int i = 1; i < 12; ++i) {
        double x, y;
        along(i / 12.0, x, y);
        pathCircle(cr, x, y, 7);
        fillOutlined(cr, lighten(s.bead, 0.3), s.bead, 3);
    }
    // The charm hangs from the middle.
    double x, y;
    along(0.5, x, y);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - 14);
    strokeRound(cr, pal::ink, 3);
    cairo_save(cr);
    // The charm is centred 30 below the band, at (482, 758). With size 34 it ends near y 741, just
    // inside the picture, whose lower edge is at 739.
    cairo_translate(cr, x, y - 30);
    cairo_scale(cr, 1, -1); // motifs are drawn y-down
    drawMotif(cr, s.charm, 0, 0, 34);
    cairo_restore(cr);
}

} // namespace assetgen::paw

namespace assetgen {

using namespace paw;

namespace {

// The leg in authored space: a furry column that widens into a big soft paw with four toes.
void drawLeg(cairo_t* cr) {
    const std::vector<double> foot = {372, 1112, 378, 960, 384, 820, 350, 720, 306, 620, 290, 520,
                                      300, 452,  384, 418, 488, 378, 594, 414, 672, 452, 680, 520,
                                      676, 620,  636, 720, 590, 820, 594, 960, 598, 1112};
    const double toes[4][3] = {{340, 404, 50}, {434, 320, 54}, {542, 324, 54}, {624, 396, 50}};
    auto shapes = [&] {
        pathSmoothClosed(cr, foot.data(), static_cast<int>(foot.size() / 2));
        for (const auto& t : toes)
            pathCircle(cr, t[0], t[1], t[2]);
    };
    // Outline all the shapes thickly, then fill them: the inner outlines vanish and only the
    // outline of their union stays.
    shapes();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    strokeRound(cr, pal::ink, 9);
    shapes();
    fillVertical(cr, pal::fur, pal::furLight);
    cairo_new_path(cr);
    // White socks: the toes and the front of the paw are cream.
    cairo_save(cr);
    shapes();
    cairo_clip(cr);
    cairo_move_to(cr, 250, 560);
    cairo_curve_to(cr, 330, 600, 380, 540, 440, 580);
    cairo_curve_to(cr, 500, 620, 560, 560, 620, 590);
    cairo_curve_to(cr, 660, 610, 700, 580, 720, 570);
    cairo_line_to(cr, 720, 200);
    cairo_line_to(cr, 250, 200);
    cairo_close_path(cr);
    fillVertical(cr, pal::cream, hex(0xfff9f0));
    cairo_new_path(cr);
    // Tabby stripes on the leg.
    for (int k = 0; k < 4; ++k) {
        const double y = 880 + k * 62;
        for (int s = 0; s < 2; ++s) {
            const double x0 = s == 0 ? 372 : 598, d = s == 0 ? 1 : -1;
            cairo_move_to(cr, x0 - d * 6, y);
            cairo_curve_to(cr, x0 + d * 30, y - 4, x0 + d * 52, y - 12, x0 + d * 64, y - 24);
            strokeRound(cr, withAlpha(pal::furDark, 0.8), 11);
        }
    }
    for (int k = 0; k < 2; ++k) {
        const double y = 700 + k * 50;
        cairo_move_to(cr, 322 + k * 10, y);
        cairo_curve_to(cr, 350, y - 6, 370, y - 14, 380, y - 26);
        cairo_move_to(cr, 652 - k * 10, y);
        cairo_curve_to(cr, 624, y - 6, 604, y - 14, 594, y - 26);
        strokeRound(cr, withAlpha(pal::furDark, 0.7), 10);
    }
    // Creases between the toes, each running from the notch between two toes up into the paw,
    // and kept inside the paw: from the outer notches a crease would otherwise cross the gap
    // below and show as a loose grey stroke beside the toe.
    const double creases[3][4] = {{391, 413, 398, 443}, {488, 336, 488, 372}, {573, 404, 566, 434}};
    for (const auto& c : creases) {
        cairo_move_to(cr, c[0], c[1]);
        cairo_line_to(cr, c[2], c[3]);
        strokeRound(cr, withAlpha(pal::ink, 0.6), 4);
    }
    cairo_restore(cr);
    // A soft highlight along the leg.
    pathEllipse(cr, 420, 900, 16, 120);
    fillSolid(cr, withAlpha(pal::white, 0.18));
    cairo_new_path(cr);
}

// The blood goes down first so that the thorn stands on it. Sideways measures are fixed pixels
// around the centre, while the curves are mostly placed by shares of the height, so both picture
// sizes use the same drawing.
void thorn(cairo_t* cr, double w, double h, bool bleeding) {
    const double cx = w / 2;
    if (bleeding) {
        pathEllipse(cr, cx - 2, h - 12, 13, 7);
        fillSolid(cr, withAlpha(pal::red, 0.6));
        cairo_new_path(cr);
    }
    cairo_move_to(cr, cx - 13, h - 10);
    cairo_curve_to(cr, cx - 10, h * 0.5, cx, h * 0.25, cx + 14, 6);
    cairo_curve_to(cr, cx + 8, h * 0.35, cx + 10, h * 0.6, cx + 12, h - 12);
    cairo_curve_to(cr, cx + 4, h - 6, cx - 6, h - 6, cx - 13, h - 10);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xd99a6c), hex(0x9a5a38), 3.5);
    cairo_move_to(cr, cx - 4, h * 0.7);
    cairo_curve_to(cr, cx - 2, h * 0.5, cx + 4, h * 0.3, cx + 10, h * 0.14);
    strokeRound(cr, withAlpha(pal::white, 0.55), 2.5);
}

void dirtSpot(cairo_t* cr, double w, double h, std::uint32_t seed) {
    Rng rng(seed);
    std::vector<double> pts;
    const int n = 11;
    for (int i = 0; i < n; ++i) {
        // Eleven points around an ellipse, kept 6 pixels away from the picture's edges for the
        // outline. Odd points are pulled in to 0.78 and each radius is varied a little more. As
        // the count is odd, points 10 and 0 are both long neighbours, which breaks the regular
        // star pattern.
        const double a = i * 2 * M_PI / n;
        const double r = (i % 2 ? 0.78 : 1.0) * rng.range(0.85, 1.0);
        pts.push_back(w / 2 + std::cos(a) * (w / 2 - 6) * r);
        pts.push_back(h / 2 + std::sin(a) * (h / 2 - 6) * r);
    }
    pathSmoothClosed(cr, pts.data(), n);
    fillOutlined(cr, hex(0xb48a5e), hex(0x8a6240), 3);
    for (int i = 0; i < 5; ++i) {
        pathCircle(cr, rng.range(w * 0.25, w * 0.75), rng.range(h * 0.25, h * 0.75), rng.range(3, 7));
        fillSolid(cr, withAlpha(hex(0x6e4a2e), 0.7));
        cairo_new_path(cr);
    }
    gloss(cr, w * 0.35, h * 0.35, w * 0.2, h * 0.12, 0.25);
}

void wound(cairo_t* cr, double w, double h) {
    pathEllipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    fillSolid(cr, withAlpha(pal::pinkDeep, 0.35));
    cairo_new_path(cr);
    // Three scratches side by side, at x 28.8, 46.1 and 63.4 for a width of 96. Each path is built
    // twice: a dark stroke 8 wide, then a red one 4.5 wide that leaves a dark rim.
    for (int i = 0; i < 3; ++i) {
        const double x = w * 0.3 + i * w * 0.18;
        cairo_move_to(cr, x - 8, h * 0.22);
        cairo_curve_to(cr, x - 2, h * 0.4, x + 2, h * 0.6, x + 10, h * 0.8);
        strokeRound(cr, hex(0x9e2a3a), 8);
        cairo_move_to(cr, x - 8, h * 0.22);
        cairo_curve_to(cr, x - 2, h * 0.4, x + 2, h * 0.6, x + 10, h * 0.8);
        strokeRound(cr, pal::red, 4.5);
    }
}

// Draws a nail-space drawing into a nail picture. shift moves the drawing, for the half-nail
// overlays whose position in the nail differs by shape.
void nailPicture(Pack& pack, const std::string& file, std::function<void(cairo_t*)> draw, double dx = 0,
                 double dy = 0) {
    // The function and the offsets are stored in the job because they are used after this call has
    // ended. The shift moves the whole drawing, its clips included, and what passes the picture's
    // edge is lost.
    pack.picture(file, nailWidth, nailHeight, [draw = std::move(draw), dx, dy](Canvas& c) {
        cairo_translate(c.cr(), dx, dy);
        draw(c.cr());
    });
}

} // namespace

// Registers the pictures, with names built from the item number and the nail shape. The jobs
// capture their loop counters by value, since the loops are long over when the jobs run.
void addPaw(Pack& pack) {
    pack.picture("Comm_Bg_leg_1.png", 480, 864, [](Canvas& c) {
        // The corner follows from the picture's centre (484, 672) and its size: 484 - 240 = 244 on
        // the left and 672 + 432 = 1104 at the top.
        useAuthoredSpace(c.cr(), 244, 1104, 0, 0);
        drawLeg(c.cr());
    });
    // The sizes are given twice, for the canvas and for the drawing, which places its parts by
    // them; change both together.
    pack.picture("Comm_Bg_Injury_1.png", 56, 68, [](Canvas& c) { thorn(c.cr(), 56, 68, true); });
    pack.picture("Comm_Bg_Injury_2.png", 42, 52, [](Canvas& c) { thorn(c.cr(), 42, 52, false); });
    pack.picture("Comm_Bg_Injury_3.png", 96, 66, [](Canvas& c) { wound(c.cr(), 96, 66); });
    pack.picture("Comm_Bg_dirt_1.png", 104, 84, [](Canvas& c) { dirtSpot(c.cr(), 104, 84, 1); });
    pack.picture("Comm_Bg_dirt_2.png", 58, 46, [](Canvas& c) { dirtSpot(c.cr(), 58, 46, 2); });
    pack.picture("Comm_Bg_dirt_3.png", 96, 80, [](Canvas& c) { dirtSpot(c.cr(), 96, 80, 3); });

    nailPicture(pack, "Common_Bg_Nail_1.png", [](cairo_t* cr) { plainNail(cr); });
    // Where the game puts the half-nail overlay inside the nail, by shape.
    static const double halfAt[shapeCount + 1][2] = {{32, 58}, {29, 64}, {32, 58}, {32, 58},
                                                     {27, 64}, {28, 58}, {27, 58}, {28, 58}};
    for (int s = 1; s <= shapeCount; ++s) {
        nailPicture(pack, numbered("phase2_Nail%d.png", s), [s](cairo_t* cr) { shapedNail(cr, s); });
        for (int c = 1; c <= colourCount; ++c)
            nailPicture(pack, numbered("NailColor%d_%d.png", c, s),
                        [c, s](cairo_t* cr) { colouredNail(cr, c, s); });
        for (int p = 1; p <= patternCount; ++p)
            nailPicture(pack, numbered("Pattern%d_%d.png", p, s),
                        [p, s](cairo_t* cr) { patternedNail(cr, p, s); });
        // Item 0 is what a nail remembers before anything was ever painted on it: nothing.
        const double dx = 32 - halfAt[s][0], dy = halfAt[s][1] - 58;
        // The shift cancels the place the game gives the overlay, measured from the nail's centre
        // (32, 58). Shape 1 sits at (29, 64), 3 to the left and 6 up, so its drawing moves by dx 3
        // and dy 6, right and down, as y points down in the picture. Shapes 2 and 3 sit at the
        // centre and need no shift.
        for (int h = 0; h <= halfNailCount; ++h)
            nailPicture(
                pack, numbered("HalfNail%d_%d.png", h, s), [h, s](cairo_t* cr) { halfNailOverlay(cr, h, s); },
                dx, dy);
        // Also starts at 0, for which nailArtOverlay() draws nothing and the picture stays
        // transparent.
        for (int a = 0; a <= nailArtCount; ++a)
            nailPicture(pack, numbered("TextureNail%d_%d.png", a, s),
                        [a, s](cairo_t* cr) { nailArtOverlay(cr, a, s); });
    }
    // A size of 40 in a picture of 46 leaves a margin around the motif; the leg tattoos below do
    // the same with 150 in 170.
    for (int t = 1; t <= nailTattooCount; ++t)
        pack.picture(numbered("TattoNail_%d.png", t), 46, 46,
                     [t](Canvas& c) { nailTattoo(c.cr(), t, 23, 23, 40); });
    for (int t = 1; t <= legTattooCount; ++t)
        pack.picture(numbered("Tatto_onChar%d.png", t), 170, 170,
                     [t](Canvas& c) { legTattoo(c.cr(), t, 85, 85, 150); });
    for (int a = 1; a <= ankletCount; ++a)
        pack.picture(numbered("Anklet_OnChar%d.png", a), 260, 110, [a](Canvas& c) {
            // The top left corner of a 260 x 110 picture centred on (482, 794), in the same space
            // as the leg, so the band's coordinates match the ankle.
            useAuthoredSpace(c.cr(), 482 - 130, 794 + 55, 0, 0);
            anklet(c.cr(), a);
        });
}

} // namespace assetgen
