// Full-screen pictures (768 x 1024) and the furniture and scenery laid over them: the splash, the
// title garden with its cloud and leaves, the salon's level room and sofa, the paw view's towel,
// the dressing room with its armchair and lamps, and the backdrops of the two popups.
//
// The open areas of every background are kept where the screens put their buttons: a column on
// the left for the tool bars, the top corners for the round buttons.
#include "kitten.h"
#include "motifs.h"
#include "pack.h"

#include <cmath>

namespace assetgen {

namespace {

// Paints each scene in code with cairo and registers it with the pack. addScenes at the end pairs
// a file name and size with a small lambda, and that lambda calls one painter from the unnamed
// namespace. The painters work in picture pixels, y down from the top-left corner, and lay shapes
// back to front, so the order of calls decides what hides what. They share no state beyond the
// cairo context they are given. That context carries its path, transform and dash setting from one
// call to the next, so each painter has to clear or restore what it changes.
constexpr int W = 768, H = 1024;

// y1 is an end coordinate, not a height: (800, H) fills the 224 rows from 800 to 1024. The width
// is fixed at W, so this suits the full-screen pictures only.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_rectangle(cr, 0, y0, W, y1 - y0);
    fillVertical(cr, top, bottom);
    cairo_new_path(cr);
}

void sparkles(cairo_t* cr, std::uint32_t seed, int count, double y0, double y1, double alpha) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // x stays 10 away from each side because r reaches 10, which keeps the points inside the
        // picture. The draws happen in the order x, y, r, and changing that order or adding a draw
        // moves every later star. There is no such margin for y, so the caller has to choose y0
        // and y1 with care.
        const double x = rng.range(10, W - 10), y = rng.range(y0, y1), r = rng.range(4, 10);
        pathSoftStar(cr, x, y, r, r * 0.35, 4, 0);
        fillSolid(cr, withAlpha(pal::white, alpha));
        cairo_new_path(cr);
    }
}

void cloud(cairo_t* cr, double x, double y, double s, double alpha = 1) {
    // The cloud is painted opaque into a group and the finished group is then blended once with
    // alpha. Applying alpha to each shape instead would let the outlines under the fill show
    // through.
    cairo_push_group(cr);
    cairo_save(cr);
    // Translating before scaling keeps (x, y) in the caller's pixels whatever s is. The shape
    // reaches from -98 to 116 across and from -70 to 50 down, before scaling.
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    auto shape = [cr] {
        pathCircle(cr, -60, 10, 38);
        pathCircle(cr, -10, -18, 52);
        pathCircle(cr, 48, -4, 42);
        pathCircle(cr, 88, 18, 28);
        pathRoundedRect(cr, -96, 4, 210, 46, 23);
    };
    // The outline goes first and the fill covers its inner half together with the arcs where the
    // circles overlap, so only about 4 of the 8 units remain, around the outside. cairo_stroke
    // consumes the path, which is why shape() is called again for the fill. The line width scales
    // with s as well.
    shape();
    cairo_set_source_rgba(cr, 0.55, 0.75, 0.95, 1);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    shape();
    fillVertical(cr, pal::white, hex(0xeaf4ff));
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void flowerDot(cairo_t* cr, double x, double y, double r, Rgba c) {
    pathFlower(cr, x, y, r, r * 1.1, 5);
    fillSolid(cr, c);
    // The fill leaves its path in place, so without this the yellow fill below would take in the
    // petals too.
    cairo_new_path(cr);
    pathCircle(cr, x, y, r * 0.7);
    fillSolid(cr, pal::yellow);
    cairo_new_path(cr);
}

// ---------------------------------------------------------------------------------------------

void splash(cairo_t* cr) {
    // The farthest corners are about 674 from (384, 470), so the outer radius of 700 carries the
    // gradient over the whole picture. Inside radius 60 the colour is flat.
    cairo_pattern_t* g = cairo_pattern_create_radial(384, 470, 60, 384, 470, 700);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.93, 0.97);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.98, 0.7, 0.85);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this only gives up the one taken at
    // creation.
    cairo_pattern_destroy(g);
    // Soft rays.
    for (int i = 0; i < 16; ++i) {
        // Rays start every 22.5 degrees and are 11.25 degrees wide, so lit and unlit wedges
        // alternate evenly; i = 1 runs from 22.5 to 33.75 degrees. The length of 900 puts the
        // outer ends well off the picture. All the wedges gather in one path and are filled
        // together after the loop.
        const double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
        cairo_move_to(cr, 384, 470);
        cairo_line_to(cr, 384 + 900 * std::cos(a0), 470 + 900 * std::sin(a0));
        cairo_line_to(cr, 384 + 900 * std::cos(a1), 470 + 900 * std::sin(a1));
        cairo_close_path(cr);
    }
    fillSolid(cr, withAlpha(pal::white, 0.25));
    cairo_new_path(cr);
    sparkles(cr, 5, 40, 20, 1000, 0.8);
    // These motifs are scattered before the white disc is drawn, so any that land behind the face
    // are covered by it.
    Rng rng(9);
    for (int i = 0; i < 14; ++i)
        drawMotif(cr, i % 2 ? Motif::Paw : Motif::Heart, rng.range(40, 728), rng.range(40, 984),
                  rng.range(24, 40));
    pathCircle(cr, 384, 440, 230);
    fillOutlined(cr, pal::white, hex(0xfff0f7), 8, hex(0xff8fbf));
    drawFitted(
        cr, [](cairo_t* rc) { kitten::face(rc, kitten::Mouth::Open); }, 204, 250, 360, 360, 3, true);
    TextStyle t;
    t.font = "Noto Sans Bold 110";
    t.top = hex(0xfff27a);
    t.bottom = hex(0xff8a3d);
    t.outlineWidth = 11;
    t.maxWidth = 640;
    drawText(cr, "Pawvella", 384, 790, t);
    drawMotif(cr, Motif::Star, 110, 720, 60);
    drawMotif(cr, Motif::Star, 660, 860, 50);
}

void titleGarden(cairo_t* cr) {
    verticalGradient(cr, 0, H, hex(0x8fd3ff), hex(0xe9f7ff));
    // Sun peeking behind the right-hand leaves.
    pathCircle(cr, 706, 396, 96);
    fillSolid(cr, withAlpha(hex(0xfff7c2), 0.6));
    cairo_new_path(cr);
    pathCircle(cr, 706, 396, 58);
    fillOutlined(cr, hex(0xfff27a), hex(0xffd84d), 4, hex(0xffb84d));
    // The clouds come before the hills and the salon, which cover parts of this one: its base
    // reaches 640 + 50 * 0.6 = 670, below the hill line there, and its right end passes behind the
    // salon wall at x 574.
    cloud(cr, 560, 640, 0.6, 0.8);
    cloud(cr, 110, 560, 0.45, 0.7);
    // Hills.
    cairo_move_to(cr, 0, 700);
    cairo_curve_to(cr, 140, 600, 300, 620, 420, 690);
    cairo_curve_to(cr, 520, 640, 660, 600, 768, 660);
    cairo_line_to(cr, 768, 1024);
    cairo_line_to(cr, 0, 1024);
    cairo_close_path(cr);
    fillVertical(cr, hex(0xb9ec9a), hex(0x8fdc7a));
    cairo_new_path(cr);
    // Meadow, where Tibbet stands (her feet at y 765 from the top).
    cairo_move_to(cr, 0, 760);
    cairo_curve_to(cr, 200, 720, 560, 720, 768, 770);
    cairo_line_to(cr, 768, 1024);
    cairo_line_to(cr, 0, 1024);
    cairo_close_path(cr);
    fillVertical(cr, hex(0x8fe07a), hex(0x5cc85f));
    cairo_new_path(cr);
    // A little path of stepping stones to the salon.
    for (int i = 0; i < 5; ++i) {
        // Each stone is further right, higher and smaller than the last, which gives the path its
        // depth: the first is 34 by 12 (radii) at (250, 930), the fifth 22 by 8 at (610, 794),
        // just below the door.
        pathEllipse(cr, 250 + i * 90, 930 - i * 34, 34 - i * 3, 12 - i);
        fillOutlined(cr, hex(0xfff1dc), hex(0xf0d9b8), 3);
    }
    // The salon.
    pathRoundedRect(cr, 574, 560, 170, 200, 16);
    fillOutlined(cr, hex(0xfff3f8), hex(0xffd9ea), 5);
    // The roof overhangs the wall by 18 on both sides, and its base at 576 lies 16 below the
    // wall's top, so it hides the wall's rounded upper corners. It has to be drawn after the wall.
    cairo_move_to(cr, 556, 576);
    cairo_line_to(cr, 659, 486);
    cairo_line_to(cr, 762, 576);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xff9ec4), hex(0xff5c9a), 5);
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 574 + i * 34, 600);
        // With y down, the angles 0 to pi trace the lower half of the circle, from right to left.
        // The line from the starting point at the left end to the arc's start forms the straight
        // top edge.
        cairo_arc(cr, 591 + i * 34, 600, 17, 0, M_PI);
        cairo_close_path(cr);
        fillOutlined(cr, i % 2 ? pal::white : pal::pink, i % 2 ? pal::cream : pal::pinkDeep, 3);
    }
    pathRoundedRect(cr, 600, 660, 50, 100, 22);
    fillOutlined(cr, hex(0xc9a7ff), hex(0x9b6bff), 4);
    pathCircle(cr, 640, 712, 4);
    fillSolid(cr, pal::gold);
    cairo_new_path(cr);
    pathRoundedRect(cr, 668, 650, 56, 48, 10);
    fillOutlined(cr, hex(0xcdeeff), hex(0x9fd8ff), 4);
    drawMotif(cr, Motif::Paw, 659, 540, 40);
    // Flowers in the grass.
    Rng rng(21);
    const Rgba petals[4] = {pal::pink, pal::white, pal::yellow, pal::lavender};
    for (int i = 0; i < 40; ++i) {
        // Position and size come from the seeded generator, but the colour comes from the index,
        // so each of the four petal colours appears exactly ten times.
        const double x = rng.range(10, 758), y = rng.range(790, 1014);
        flowerDot(cr, x, y, rng.range(4, 8), petals[i % 4]);
    }
    for (int i = 0; i < 30; ++i) {
        const double x = rng.range(0, 768), y = rng.range(760, 1024);
        // Both blades start from the same root, and the second move keeps them as separate strokes
        // instead of one bent line. The tips rise up to 14 above y.
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 4, y - 14);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 5, y - 12);
        strokeRound(cr, withAlpha(hex(0x3fa84f), 0.7), 3);
    }
}

void leafCluster(cairo_t* cr, double w, double h, bool mirrored, std::uint32_t seed) {
    cairo_save(cr);
    // Mirroring maps x to w - x: for w = 230 the branch's end at 165.6 lands at 64.4. Everything
    // below is therefore written once, for a branch entering at the top left.
    if (mirrored) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    // A branch reaching in from the corner, with leaves and a few blossoms.
    cairo_move_to(cr, -10, -10);
    cairo_curve_to(cr, w * 0.3, h * 0.3, w * 0.5, h * 0.5, w * 0.72, h * 0.9);
    strokeRound(cr, pal::ink, 16);
    cairo_move_to(cr, -10, -10);
    cairo_curve_to(cr, w * 0.3, h * 0.3, w * 0.5, h * 0.5, w * 0.72, h * 0.9);
    strokeRound(cr, pal::brown, 10);
    Rng rng(seed);
    for (int i = 0; i < 9; ++i) {
        // Leaves follow a straight line that only approximates the branch's curve. For a 230 x 280
        // picture the points run from about (21, 30) at t = 0.1 to (150, 227) at t = 0.9, and side
        // puts alternate leaves 26 to the left and right of them.
        const double t = 0.1 + i * 0.1;
        const double x = w * (0.02 + t * 0.7), y = h * (0.02 + t * 0.88);
        const double side = i % 2 ? 1 : -1;
        cairo_save(cr);
        cairo_translate(cr, x + side * 26, y - side * 10);
        cairo_rotate(cr, side * 0.9 + rng.range(-0.3, 0.3));
        // Coming last, the flip turns over only the leaf's own drawing. Placed before the
        // rotation, it would reverse the direction of the tilt as well.
        cairo_scale(cr, 1, -1);
        drawMotif(cr, Motif::Leaf, 0, 0, rng.range(56, 72));
        cairo_restore(cr);
    }
    for (int i = 0; i < 3; ++i)
        drawMotif(cr, Motif::Flower, w * (0.3 + i * 0.2), h * (0.35 + i * 0.2), 30);
    cairo_restore(cr);
}

void levelRoom(cairo_t* cr) {
    verticalGradient(cr, 0, 820, hex(0xffe7f1), hex(0xffd1e4));
    // Wallpaper: soft stripes and little hearts.
    for (int i = 0; i < 13; ++i) {
        cairo_rectangle(cr, i * 64, 0, 28, 820);
    }
    fillSolid(cr, withAlpha(pal::white, 0.35));
    cairo_new_path(cr);
    Rng rng(3);
    for (int r = 0; r < 9; ++r)
        for (int k = 0; k < 6; ++k) {
            // Odd rows shift by 64, half the spacing of 128, so hearts sit between those of the
            // rows above and below. The last heart of an odd row lands at 46 + 640 + 64 = 750,
            // still inside the picture.
            pathHeart(cr, 46 + k * 128 + (r % 2) * 64, 60 + r * 88, 14);
            fillSolid(cr, withAlpha(pal::pinkDeep, 0.25));
            cairo_new_path(cr);
        }
    // Window with a view of the sky, above and behind the sofa.
    pathRoundedRect(cr, 360, 190, 300, 330, 140);
    fillOutlined(cr, hex(0xbfe7ff), hex(0xe9f7ff), 8, hex(0xb08ad8));
    // The clouds go on after the glass and before the window bars, so the bars pass in front of
    // them; the bar at y 370 crosses the smaller cloud.
    cloud(cr, 470, 300, 0.35);
    cloud(cr, 590, 380, 0.25);
    cairo_move_to(cr, 510, 196);
    cairo_line_to(cr, 510, 516);
    cairo_move_to(cr, 366, 370);
    cairo_line_to(cr, 654, 370);
    strokeRound(cr, hex(0xb08ad8), 8);
    // Curtains.
    for (int s = 0; s < 2; ++s) {
        // d mirrors the second curtain. The left one spans 310 to 380 at its foot and the right
        // one 640 to 710, both equally far from the window's middle at 510.
        const double x = s == 0 ? 340 : 680, d = s == 0 ? 1 : -1;
        cairo_move_to(cr, x - d * 20, 170);
        cairo_curve_to(cr, x + d * 50, 260, x + d * 10, 420, x + d * 40, 560);
        cairo_line_to(cr, x - d * 30, 560);
        cairo_line_to(cr, x - d * 30, 170);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xd9b8ff), hex(0xb792ff), 5);
    }
    pathRoundedRect(cr, 320, 156, 380, 26, 12);
    fillOutlined(cr, hex(0xffe27a), pal::gold, 4);
    // Floor.
    verticalGradient(cr, 800, H, hex(0xf3c99a), hex(0xe0a873));
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, 0, 820 + i * 30);
        cairo_line_to(cr, W, 820 + i * 30);
    }
    strokeRound(cr, withAlpha(hex(0xb07a4a), 0.35), 3);
    // The floor starts at 800 and paints over the wall's last 20 rows; this thick line then covers
    // the seam between them.
    cairo_move_to(cr, 0, 800);
    cairo_line_to(cr, W, 800);
    strokeRound(cr, hex(0xb07a4a), 10);
    // Rug under the sofa.
    pathEllipse(cr, 500, 900, 250, 56);
    fillOutlined(cr, hex(0xa8f0d8), pal::mint, 5);
    pathEllipse(cr, 500, 900, 210, 40);
    strokeRound(cr, withAlpha(pal::white, 0.7), 4);
    // A plant in the corner and a mirror with a paw.
    pathRoundedRect(cr, 680, 700, 70, 100, 14);
    fillOutlined(cr, hex(0xffb37a), pal::orange, 4);
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        // The leaves fan out from a pivot just above the pot: move to the pivot, turn, then go 50
        // up along the turned axis. The middle leaf (i = 2) does not turn and is centred at (715,
        // 640); the first leans left, to about (668, 672).
        cairo_translate(cr, 715, 690);
        cairo_rotate(cr, -1.2 + i * 0.6);
        cairo_translate(cr, 0, -50);
        drawMotif(cr, Motif::Leaf, 0, 0, 70);
        cairo_restore(cr);
    }
}

// Positions follow w and h, so one drawing serves both the 500 x 300 and the 300 x 240 sofa, while
// corner radii, feet and outlines stay in fixed pixels. The feet are drawn first so that the arms
// cover their upper ends.
void sofa(cairo_t* cr, double w, double h, Rgba top, Rgba bottom) {
    // Back, arms, seat and little feet; the seat top is at about 56% of the height.
    const double seatY = h * 0.56;
    for (double x : {w * 0.16, w * 0.84}) {
        pathRoundedRect(cr, x - 10, h - 30, 20, 28, 6);
        fillOutlined(cr, hex(0xc08a5a), hex(0x9a6a3e), 4);
    }
    // seatY serves as the height here, so the back ends at 0.60 h. The seat begins at seatY - 10:
    // for h = 300 that is 158 against 180, an overlap that leaves no gap between the two.
    pathRoundedRect(cr, w * 0.08, h * 0.04, w * 0.84, seatY, 50);
    fillOutlined(cr, lighten(top, 0.1), top, 5);
    for (int i = 0; i < 3; ++i) {
        pathCircle(cr, w * (0.3 + i * 0.2), h * 0.26, 5);
        fillSolid(cr, withAlpha(pal::ink, 0.35));
        cairo_new_path(cr);
    }
    pathRoundedRect(cr, w * 0.12, seatY - 10, w * 0.76, h * 0.3, 26);
    fillOutlined(cr, lighten(bottom, 0.25), bottom, 5);
    cairo_move_to(cr, w * 0.5, seatY - 6);
    cairo_line_to(cr, w * 0.5, seatY + h * 0.18);
    strokeRound(cr, withAlpha(pal::ink, 0.35), 4);
    // Both arms keep 8 pixels from the picture's sides: for w = 500 they span 8 to 98 and 402 to
    // 492. Drawn last, they cover the ends of the seat, which runs from 60 to 440.
    for (double x : {w * 0.0 + 8, w - 8 - w * 0.18}) {
        pathRoundedRect(cr, x, h * 0.32, w * 0.18, h * 0.6, 34);
        fillOutlined(cr, lighten(top, 0.15), bottom, 5);
    }
    gloss(cr, w * 0.3, h * 0.14, w * 0.25, 12, 0.35);
}

void pawTowel(cairo_t* cr) {
    verticalGradient(cr, 0, H, hex(0xc9f3ff), hex(0xe8f8ff));
    // Tiles.
    for (int r = 0; r < 12; ++r)
        for (int k = 0; k < 9; ++k) {
            // Tiles of 82 on a pitch of 90 leave joints of 8. Odd rows start 45 further left, so
            // they need the ninth column: its tile ends at 761, where the eighth would stop at
            // 671.
            pathRoundedRect(cr, k * 90 - (r % 2) * 45 + 4, r * 90 + 4, 82, 82, 14);
            strokeRound(cr, withAlpha(pal::white, 0.7), 4);
        }
    // A fluffy pink towel the paw rests on.
    cairo_move_to(cr, 150, 1024);
    // The towel's left edge leans from x 150 at the bottom to 230 at the top, which leaves the
    // column for the tool bar uncovered.
    cairo_curve_to(cr, 170, 600, 190, 300, 230, 160);
    cairo_curve_to(cr, 400, 100, 600, 110, 760, 170);
    cairo_line_to(cr, 768, 1024);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xffd6e8), hex(0xffb3d1), 6);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 230 + i * 8, 200 + i * 26);
        cairo_curve_to(cr, 400, 150 + i * 26, 600, 160 + i * 26, 760, 210 + i * 26);
        strokeRound(cr, withAlpha(pal::white, 0.6), 6);
    }
    Rng rng(31);
    for (int i = 0; i < 24; ++i) {
        const double x = rng.range(200, 760), y = rng.range(260, 1000);
        pathCircle(cr, x, y, rng.range(3, 6));
        fillSolid(cr, withAlpha(pal::white, 0.7));
        cairo_new_path(cr);
    }
    // Bubbles drifting at the edges.
    for (int i = 0; i < 12; ++i) {
        // Even and odd bubbles go to separate bands, right and left. Either branch takes a single
        // draw for x, so the generator stays in step whichever is chosen.
        const double x = i % 2 ? rng.range(250, 300) : rng.range(700, 760), y = rng.range(120, 1000);
        const double r = rng.range(8, 18);
        pathCircle(cr, x, y, r);
        // The path is kept on purpose here, because the stroke below outlines the same circle.
        fillSolid(cr, withAlpha(pal::white, 0.35));
        strokeRound(cr, withAlpha(hex(0x7fb6e6), 0.6), 2.5);
        gloss(cr, x - r * 0.35, y - r * 0.35, r * 0.5, r * 0.35, 0.8);
    }
}

void dressingRoom(cairo_t* cr) {
    verticalGradient(cr, 0, 760, hex(0xe6dcff), hex(0xd2c2ff));
    for (int i = 0; i < 13; ++i)
        cairo_rectangle(cr, i * 64 + 20, 0, 24, 760);
    fillSolid(cr, withAlpha(pal::white, 0.3));
    cairo_new_path(cr);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 6; ++k) {
            pathSoftStar(cr, 52 + k * 128 + (r % 2) * 64, 60 + r * 90, 9, 4, 5);
            fillSolid(cr, withAlpha(pal::white, 0.6));
            cairo_new_path(cr);
        }
    // The big mirror behind Tibbet.
    pathEllipse(cr, 470, 420, 190, 250);
    fillOutlined(cr, hex(0xf7fbff), hex(0xcfe6ff), 10, hex(0xd9a53c));
    pathEllipse(cr, 470, 420, 178, 238);
    strokeRound(cr, hex(0xffe27a), 6);
    cairo_move_to(cr, 350, 330);
    cairo_line_to(cr, 420, 250);
    cairo_move_to(cr, 360, 380);
    cairo_line_to(cr, 460, 270);
    strokeRound(cr, withAlpha(pal::white, 0.9), 8);
    // The heart is centred at y 172, on the top of the mirror's frame (420 - 250 = 170), so it
    // must follow the frame and its inner ring.
    drawMotif(cr, Motif::Heart, 470, 172, 44);
    // Floor and rug.
    verticalGradient(cr, 740, H, hex(0xffd9b3), hex(0xf2b98a));
    cairo_move_to(cr, 0, 740);
    cairo_line_to(cr, W, 740);
    strokeRound(cr, hex(0xd08a5a), 10);
    pathEllipse(cr, 470, 790, 250, 50);
    fillOutlined(cr, hex(0xffb3d1), pal::pinkDeep, 5);
    pathEllipse(cr, 470, 790, 205, 34);
    strokeRound(cr, withAlpha(pal::white, 0.7), 4);
    // On the floor: a striped hat box with a bow, and a little shelf of shoes.
    pathRoundedRect(cr, 250, 850, 120, 92, 16);
    fillOutlined(cr, hex(0xb5f5e2), pal::mint, 5);
    for (int i = 0; i < 4; ++i)
        cairo_rectangle(cr, 262 + i * 28, 866, 12, 72);
    fillSolid(cr, withAlpha(pal::white, 0.5));
    cairo_new_path(cr);
    pathEllipse(cr, 310, 850, 66, 16);
    fillOutlined(cr, hex(0xd9fff4), pal::mint, 5);
    cairo_save(cr);
    cairo_translate(cr, 310, 846);
    drawMotif(cr, Motif::Bow, 0, 0, 46);
    cairo_restore(cr);
    pathRoundedRect(cr, 560, 880, 190, 20, 8);
    fillOutlined(cr, hex(0xe0b48a), hex(0xc08a5a), 4);
    // Both legs share one path and one fill. They start at 898, 2 above the board's lower edge, so
    // no gap shows between board and legs.
    pathRoundedRect(cr, 570, 898, 12, 60, 4);
    pathRoundedRect(cr, 728, 898, 12, 60, 4);
    fillOutlined(cr, hex(0xe0b48a), hex(0xc08a5a), 4);
    const Rgba shoeColours[3] = {pal::red, pal::yellow, pal::sky};
    for (int i = 0; i < 3; ++i) {
        // The shoes stand at x 596, 652 and 708, each 46 wide on a pitch of 56. Closing the path
        // draws the flat sole at y 878, just above the shelf's top at 880.
        const double x = 596 + i * 56;
        cairo_move_to(cr, x - 22, 878);
        cairo_curve_to(cr, x - 24, 860, x - 10, 856, x + 4, 860);
        cairo_curve_to(cr, x + 18, 864, x + 26, 868, x + 24, 878);
        cairo_close_path(cr);
        fillOutlined(cr, lighten(shoeColours[i], 0.3), shoeColours[i], 3.5);
    }
}

// A lamp hanging on its cord from the ceiling (the top of the picture), its shade between
// shadeTop and shadeBottom (pixels from the top), with a soft glow under it.
void pendantLamp(cairo_t* cr, double w, double shadeTop, double shadeBottom, Rgba colour) {
    // The cap begins above the picture, so its upper rounded corners are cut off and it looks
    // fixed to the ceiling.
    pathRoundedRect(cr, w / 2 - 14, -6, 28, 14, 6);
    fillOutlined(cr, hex(0xe0d0ff), hex(0xb08ad8), 3);
    cairo_move_to(cr, w / 2, 6);
    cairo_line_to(cr, w / 2, shadeTop);
    strokeRound(cr, pal::ink, 4);
    // The glow reaches from shadeBottom - 10 to shadeBottom + 18. The shade, drawn afterwards,
    // hides the upper part, so light shows only beneath it.
    pathEllipse(cr, w / 2, shadeBottom + 4, w * 0.3, 14);
    fillSolid(cr, withAlpha(hex(0xfff7c2), 0.75));
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2 - 14, shadeTop);
    cairo_line_to(cr, w / 2 + 14, shadeTop);
    cairo_line_to(cr, w - 6, shadeBottom - 8);
    cairo_curve_to(cr, w * 0.7, shadeBottom + 2, w * 0.3, shadeBottom + 2, 6, shadeBottom - 8);
    cairo_close_path(cr);
    fillOutlined(cr, lighten(colour, 0.3), colour, 4);
    gloss(cr, w * 0.36, (shadeTop + shadeBottom) / 2, w * 0.12, (shadeBottom - shadeTop) * 0.3, 0.5);
}

void dimBackdrop(cairo_t* cr, double alpha) {
    // cairo_paint covers the whole canvas whatever its size, so this works for the 768 x 1024
    // board and the square backdrop alike. It also tints anything already drawn, so it has to come
    // first.
    cairo_set_source_rgba(cr, 0.22, 0.12, 0.28, alpha);
    cairo_paint(cr);
}

void chooserBoard(cairo_t* cr) {
    dimBackdrop(cr, 0.45);
    // The shadow is a little larger than the board, 350 by 440 against half sizes of 338 by 418,
    // and is centred 6 lower, so it shows around the edges and most at the bottom.
    softShadow(cr, 384, 500, 350, 440, 0.35);
    pathRoundedRect(cr, 46, 76, 676, 836, 48);
    fillOutlined(cr, hex(0xfffafc), hex(0xffeef6), 8, pal::pinkDeep);
    pathRoundedRect(cr, 62, 92, 644, 804, 38);
    const double dash[] = {2, 14};
    cairo_set_dash(cr, dash, 2, 0);
    strokeRound(cr, withAlpha(pal::pink, 0.9), 6);
    // The dash pattern belongs to the context and would carry over to later strokes if it were not
    // cleared here.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Scalloped awning along the top edge.
    for (int i = 0; i < 12; ++i) {
        cairo_arc(cr, 78 + i * 56, 76, 28, 0, M_PI);
        cairo_close_path(cr);
        fillOutlined(cr, i % 2 ? pal::white : hex(0xffb3d1), i % 2 ? pal::cream : pal::pink, 4);
    }
    for (int i = 0; i < 4; ++i) {
        // The index encodes the corner: i < 2 is the left side and an odd i the bottom. So i = 1
        // is a star at (80, 860) and i = 2 a heart at (688, 150).
        const double x = i < 2 ? 80 : 688, y = i % 2 ? 860 : 150;
        drawMotif(cr, i % 2 ? Motif::Star : Motif::Heart, x, y, 26);
    }
}

// Laid out in full-screen coordinates like the chooser's board, but without a dimmed backdrop,
// which is registered as a picture of its own.
void languageBoard(cairo_t* cr) {
    softShadow(cr, 384, 522, 330, 410, 0.35);
    pathRoundedRect(cr, 64, 112, 640, 800, 56);
    fillOutlined(cr, hex(0xfffdf4), hex(0xfff3d9), 8, pal::purple);
    pathRoundedRect(cr, 82, 130, 604, 764, 44);
    strokeRound(cr, withAlpha(pal::lavender, 0.9), 5);
    // A header with a globe and speech bubbles, saying "languages" without words.
    pathRoundedRect(cr, 214, 140, 340, 70, 35);
    fillOutlined(cr, hex(0xd2b8ff), pal::purple, 5);
    pathCircle(cr, 384, 175, 26);
    fillOutlined(cr, hex(0x9fe0ff), pal::blue, 4);
    pathEllipse(cr, 384, 175, 10, 26);
    // Moving first starts a new subpath, so the globe's meridian and equator share one stroke
    // without a line joining them.
    cairo_move_to(cr, 358, 175);
    cairo_line_to(cr, 410, 175);
    strokeRound(cr, withAlpha(pal::white, 0.8), 2.5);
    // The second label is not ASCII, so this source has to stay saved as UTF-8 for drawText to
    // receive the right bytes.
    const char* bubbles[2] = {"A", "文"};
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? 290 : 478;
        pathRoundedRect(cr, x - 30, 152, 60, 44, 16);
        fillOutlined(cr, pal::white, hex(0xf1eaff), 4);
        TextStyle t;
        t.font = "Noto Sans CJK SC Bold 26";
        t.lang = "zh-Hans";
        t.top = pal::purple;
        t.bottom = pal::purple;
        t.outlineWidth = 0;
        drawText(cr, bubbles[i], x, 174, t);
    }
}

} // namespace

// The lambdas capture nothing and take all they need from the Canvas they are given. The file
// names, odd spellings included, are what identifies each picture, so keep them exactly as they
// are.
void addScenes(Pack& pack) {
    pack.picture("Splash_ipad_Potrait@Normal.png", W, H, [](Canvas& c) { splash(c.cr()); });
    pack.picture("bg_mainscreen.png", W, H, [](Canvas& c) { titleGarden(c.cr()); });
    pack.picture("cloud_mainscreen.png", 300, 150, [](Canvas& c) { cloud(c.cr(), 150, 80, 1.2); });
    pack.picture("leaf1_mainscreen.png", 230, 280,
                 [](Canvas& c) { leafCluster(c.cr(), 230, 280, false, 1); });
    // The same drawing as the first leaf picture, flipped to enter from the top right. The
    // different seed varies the tilt and size of the leaves, so the two are not exact mirror
    // images.
    pack.picture("leaf-2_mainscreen.png", 230, 280,
                 [](Canvas& c) { leafCluster(c.cr(), 230, 280, true, 2); });
    pack.picture("bg_levelScreen.png", W, H, [](Canvas& c) { levelRoom(c.cr()); });
    pack.picture("SOFASA_levelscreen.png", 500, 300,
                 [](Canvas& c) { sofa(c.cr(), 500, 300, hex(0xff9ec4), hex(0xff7fb0)); });
    pack.picture("Comm_Bg_bg.png", W, H, [](Canvas& c) { pawTowel(c.cr()); });
    pack.picture("Phase4_bg.png", W, H, [](Canvas& c) { dressingRoom(c.cr()); });
    pack.picture("Phase4_sofa1.png", 300, 240,
                 [](Canvas& c) { sofa(c.cr(), 300, 240, hex(0x7ee3c8), hex(0x2ec4b6)); });
    // The big lamps hang with their shades high enough to clear Tibbet's ears; the lower part of
    // the picture stays empty because the game centres it lower down.
    pack.picture("phase4_light1_1.png", 110, 384,
                 [](Canvas& c) { pendantLamp(c.cr(), 110, 222, 290, hex(0xff7fb0)); });
    pack.picture("phase4_light2.png", 84, 210,
                 [](Canvas& c) { pendantLamp(c.cr(), 84, 150, 196, hex(0xffc233)); });
    pack.picture("CommonPopupScreen.png", W, H, [](Canvas& c) { chooserBoard(c.cr()); });
    // Square, so scaled by the language popup's own scales it covers the whole window on the
    // portrait canvas (768 x 1024) and on the landscape one (1024 x 768) alike.
    pack.picture("PopUp_Bg.png", 1024, 1024, [](Canvas& c) { dimBackdrop(c.cr(), 0.75); });
    pack.picture("PopUp_Box1.png", 640, 800, [](Canvas& c) {
        // Moves the board's corner from (64, 112) to the origin, so its 640 x 800 fills this
        // picture exactly. If the board moves or changes size in languageBoard, this shift and the
        // picture size must follow.
        cairo_translate(c.cr(), -64, -112);
        languageBoard(c.cr());
    });
}

} // namespace assetgen
