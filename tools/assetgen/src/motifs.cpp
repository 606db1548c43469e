// The decorating motifs (see motifs.h). Each is drawn in a 100 x 100 box centred on the origin and
// then scaled, so line widths grow with the motif.
#include "motifs.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

// Outline width in units of the 100-unit box, not in the caller's units. drawMotif scales by size
// / 100, so a motif of size 40 gets an outline 2 units wide.
constexpr double ink = 5;

// Paints the path the caller has just built, deriving both colours that fillOutlined takes from
// the single colour c. Cases that need a different pair or width call fillOutlined themselves.
void outlined(cairo_t* cr, Rgba c) {
    fillOutlined(cr, lighten(c, 0.25), c, ink);
}

// Works in box units around the origin, with y down, and relies on drawMotif for position and
// scale. Within a case the order of calls is the stacking order: later shapes cover earlier ones.
// Cases that begin with cairo_move_to add to whatever path is current, so the context should
// arrive with an empty path.
void drawBody(cairo_t* cr, Motif m) {
    switch (m) {
    case Motif::Heart:
        pathHeart(cr, 0, 2, 92);
        outlined(cr, pal::rose);
        gloss(cr, -20, -18, 16, 10, 0.6);
        break;
    case Motif::Star:
        pathSoftStar(cr, 0, 4, 50, 23, 5);
        outlined(cr, pal::gold);
        gloss(cr, -8, -10, 10, 7, 0.6);
        break;
    case Motif::Flower:
        pathFlower(cr, 0, 0, 20, 24, 5, -90);
        outlined(cr, pal::pink);
        pathCircle(cr, 0, 0, 15);
        outlined(cr, pal::yellow);
        break;
    case Motif::Butterfly:
        // s is -1 and then 1, which mirrors each wing across the y axis: the upper wings are
        // centred at x -24 and 24. The body is painted after both sides, over the place where they
        // meet.
        for (int s = -1; s <= 1; s += 2) {
            pathEllipse(cr, s * 24, -14, 24, 26);
            outlined(cr, pal::sky);
            pathEllipse(cr, s * 18, 22, 16, 18);
            outlined(cr, pal::lavender);
            pathCircle(cr, s * 26, -16, 8);
            fillSolid(cr, pal::white);
            // Empties the path so that the white spot cannot become part of the next shape.
            cairo_new_path(cr);
        }
        pathEllipse(cr, 0, 4, 6, 30);
        outlined(cr, pal::purple);
        cairo_move_to(cr, -3, -26);
        cairo_curve_to(cr, -6, -36, -12, -40, -16, -42);
        cairo_move_to(cr, 3, -26);
        cairo_curve_to(cr, 6, -36, 12, -40, 16, -42);
        strokeRound(cr, pal::ink, 4);
        break;
    case Motif::Rainbow: {
        const Rgba bands[5] = {pal::red, pal::orange, pal::yellow, pal::green, pal::blue};
        // The bands have radii 46, 38, 30, 22 and 14. Ink strokes 9 wide at a spacing of 8 overlap
        // into one dark arch, and the 6.5 wide colour strokes of the second loop leave 1.5 of ink
        // between neighbours. With y down, the angles from pi to 2 pi give the upper half of the
        // circle.
        for (int i = 0; i < 5; ++i) {
            cairo_arc(cr, 0, 24, 46 - i * 8, M_PI, 2 * M_PI);
            strokeRound(cr, pal::ink, 9);
        }
        for (int i = 0; i < 5; ++i) {
            cairo_arc(cr, 0, 24, 46 - i * 8, M_PI, 2 * M_PI);
            strokeRound(cr, bands[i], 6.5);
        }
        for (int s = -1; s <= 1; s += 2) {
            // Both circles go into one path and are painted together as a single puff, over the
            // feet of the bands at y 24.
            pathCircle(cr, s * 40, 28, 12);
            pathCircle(cr, s * 28, 32, 10);
            fillOutlined(cr, pal::white, hex(0xe6eeff), 3.5);
        }
        break;
    }
    case Motif::Cherries:
        // The two stems meet at (12, -42). They are stroked in ink 8 wide, then built again and
        // stroked in green 4 wide, which leaves 2 of ink on each side. A change to one copy of the
        // curves must be made in the other too.
        cairo_move_to(cr, -20, 14);
        cairo_curve_to(cr, -16, -16, 0, -34, 12, -42);
        cairo_move_to(cr, 20, 20);
        cairo_curve_to(cr, 20, -8, 16, -28, 12, -42);
        strokeRound(cr, pal::ink, 8);
        cairo_move_to(cr, -20, 14);
        cairo_curve_to(cr, -16, -16, 0, -34, 12, -42);
        cairo_move_to(cr, 20, 20);
        cairo_curve_to(cr, 20, -8, 16, -28, 12, -42);
        strokeRound(cr, pal::green, 4);
        pathEllipse(cr, 24, -40, 14, 7);
        outlined(cr, pal::green);
        pathCircle(cr, -20, 24, 20);
        pathCircle(cr, 20, 28, 20);
        outlined(cr, pal::red);
        gloss(cr, -26, 18, 8, 6, 0.7);
        gloss(cr, 14, 22, 8, 6, 0.7);
        break;
    case Motif::Paw:
        pathEllipse(cr, 0, 16, 26, 22);
        outlined(cr, pal::pink);
        pathEllipse(cr, -32, -8, 11, 14);
        pathEllipse(cr, -12, -30, 11, 14);
        pathEllipse(cr, 12, -30, 11, 14);
        pathEllipse(cr, 32, -8, 11, 14);
        outlined(cr, pal::pink);
        break;
    case Motif::Moon:
        cairo_arc(cr, 0, 0, 40, 0, 2 * M_PI);
        // Without a new sub-path, the next arc would be joined by a straight line from the end of
        // this circle at (40, 0) to its own start at (52, -12).
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 18, -12, 34, 2 * M_PI, 0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        outlined(cr, pal::yellow);
        // The fill rule stays set on the context until it is changed, so winding, cairo's default,
        // is put back before the small stars are filled.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        pathSoftStar(cr, 28, 26, 12, 5, 4, 0);
        pathSoftStar(cr, 36, -30, 8, 3.5, 4, 0);
        fillOutlined(cr, pal::white, pal::cream, 3);
        break;
    case Motif::Strawberry:
        cairo_move_to(cr, 0, 44);
        cairo_curve_to(cr, -30, 28, -42, -6, -30, -22);
        cairo_curve_to(cr, -18, -34, 18, -34, 30, -22);
        cairo_curve_to(cr, 42, -6, 30, 28, 0, 44);
        cairo_close_path(cr);
        outlined(cr, pal::red);
        for (int i = 0; i < 7; ++i) {
            // Seeds sit 18 apart in rows of three, and odd rows shift right by 9. For i = 4 the
            // column is 1 and the row is 1, so x is -18 + 18 + 9 = 9 and y is 8.
            const double x = -18 + (i % 3) * 18 + (i / 3 % 2) * 9, y = -10 + (i / 3) * 18;
            pathEllipse(cr, x, y, 2.5, 4);
        }
        fillSolid(cr, pal::yellow);
        cairo_new_path(cr);
        pathSoftStar(cr, 0, -30, 20, 8, 5, -90);
        outlined(cr, pal::green);
        break;
    case Motif::Bow:
        // One closed path leaves the origin, rounds the left loop, returns through the origin and
        // rounds the right loop. The knot is painted last, over the pinched middle.
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -20, -30, -50, -26, -46, 0);
        cairo_curve_to(cr, -50, 26, -20, 30, 0, 0);
        cairo_curve_to(cr, 20, -30, 50, -26, 46, 0);
        cairo_curve_to(cr, 50, 26, 20, 30, 0, 0);
        cairo_close_path(cr);
        outlined(cr, pal::lavender);
        pathEllipse(cr, 0, 0, 11, 13);
        outlined(cr, pal::purple);
        break;
    case Motif::Smiley:
        pathCircle(cr, 0, 0, 44);
        outlined(cr, pal::yellow);
        pathEllipse(cr, -15, -10, 6, 9);
        pathEllipse(cr, 15, -10, 6, 9);
        fillSolid(cr, pal::ink);
        cairo_new_path(cr);
        // With y down, angles between 0 and pi lie below the centre, so the arc curves as a smile
        // with its lowest point at y 28. The path must be empty here, as cairo_arc draws a line
        // from any current point to its start.
        cairo_arc(cr, 0, 4, 24, M_PI * 0.15, M_PI * 0.85);
        strokeRound(cr, pal::ink, 6);
        pathEllipse(cr, -28, 10, 8, 5);
        pathEllipse(cr, 28, 10, 8, 5);
        fillSolid(cr, withAlpha(pal::pinkDeep, 0.5));
        cairo_new_path(cr);
        break;
    case Motif::Gem:
        cairo_move_to(cr, -40, -14);
        cairo_line_to(cr, -22, -36);
        cairo_line_to(cr, 22, -36);
        cairo_line_to(cr, 40, -14);
        cairo_line_to(cr, 0, 42);
        cairo_close_path(cr);
        outlined(cr, pal::sky);
        // All facet lines share one stroke. The ink is translucent, so separate strokes would show
        // darker spots where lines meet, as at (-14, -14).
        cairo_move_to(cr, -40, -14);
        cairo_line_to(cr, 40, -14);
        cairo_move_to(cr, -14, -14);
        cairo_line_to(cr, 0, 42);
        cairo_line_to(cr, 14, -14);
        cairo_move_to(cr, -22, -36);
        cairo_line_to(cr, -14, -14);
        cairo_move_to(cr, 22, -36);
        cairo_line_to(cr, 14, -14);
        strokeRound(cr, withAlpha(pal::ink, 0.6), 3);
        gloss(cr, -20, -24, 10, 6, 0.7);
        break;
    case Motif::MusicNote:
        pathEllipse(cr, -18, 28, 16, 12);
        pathEllipse(cr, 24, 20, 16, 12);
        outlined(cr, pal::purple);
        // The stems and beam form one open line, stroked twice: ink 10 wide, then purple 5 wide,
        // leaving 2.5 of ink on each side. Both copies of the points must stay equal.
        cairo_move_to(cr, -4, 26);
        cairo_line_to(cr, -4, -34);
        cairo_line_to(cr, 38, -42);
        cairo_line_to(cr, 38, 18);
        strokeRound(cr, pal::ink, 10);
        cairo_move_to(cr, -4, 26);
        cairo_line_to(cr, -4, -34);
        cairo_line_to(cr, 38, -42);
        cairo_line_to(cr, 38, 18);
        strokeRound(cr, pal::purple, 5);
        break;
    case Motif::Crown:
        cairo_move_to(cr, -40, 28);
        cairo_line_to(cr, -44, -26);
        cairo_line_to(cr, -20, -4);
        cairo_line_to(cr, 0, -36);
        cairo_line_to(cr, 20, -4);
        cairo_line_to(cr, 44, -26);
        cairo_line_to(cr, 40, 28);
        cairo_close_path(cr);
        outlined(cr, pal::gold);
        pathCircle(cr, 0, 12, 8);
        outlined(cr, pal::rose);
        pathCircle(cr, -26, 14, 5);
        pathCircle(cr, 26, 14, 5);
        outlined(cr, pal::sky);
        break;
    case Motif::Fish:
        cairo_move_to(cr, 26, 0);
        cairo_line_to(cr, 46, -20);
        cairo_line_to(cr, 46, 20);
        cairo_close_path(cr);
        outlined(cr, pal::orange);
        pathEllipse(cr, -6, 0, 36, 24);
        outlined(cr, pal::orange);
        pathCircle(cr, -24, -6, 5);
        fillSolid(cr, pal::ink);
        cairo_new_path(cr);
        for (int i = 0; i < 2; ++i) {
            // Each arc is stroked on its own, because a second arc in the same path would be
            // joined to the first by a line.
            cairo_arc(cr, -4 + i * 14, 0, 14, -0.9, 0.9);
            strokeRound(cr, withAlpha(pal::ink, 0.5), 3);
        }
        break;
    case Motif::Sun:
        for (int i = 0; i < 10; ++i) {
            // Ten rays stand 36 degrees apart, each running from radius 34 to 46; i = 0 goes from
            // (34, 0) to (46, 0).
            const double a = i * M_PI / 5;
            cairo_move_to(cr, 34 * std::cos(a), 34 * std::sin(a));
            cairo_line_to(cr, 46 * std::cos(a), 46 * std::sin(a));
        }
        strokeRound(cr, pal::orange, 7);
        pathCircle(cr, 0, 0, 30);
        outlined(cr, pal::yellow);
        pathCircle(cr, -10, -6, 4);
        pathCircle(cr, 10, -6, 4);
        fillSolid(cr, pal::ink);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 2, 13, M_PI * 0.2, M_PI * 0.8);
        strokeRound(cr, pal::ink, 4);
        break;
    case Motif::Cloud:
        pathCircle(cr, -22, 8, 20);
        pathCircle(cr, 2, -8, 26);
        pathCircle(cr, 26, 8, 20);
        pathRoundedRect(cr, -40, 4, 84, 26, 13);
        // The outline is stroked before the fill, at twice the ink width. The white fill then
        // covers the inner half, along with the lines where the circles and rectangle overlap,
        // leaving 5 units of ink around the joint silhouette. The stroke has to preserve the path
        // for that fill.
        cairo_set_line_width(cr, ink * 2);
        cairo_set_source_rgba(cr, pal::ink.r, pal::ink.g, pal::ink.b, 1);
        cairo_stroke_preserve(cr);
        fillSolid(cr, pal::white);
        cairo_new_path(cr);
        break;
    case Motif::KittyFace:
        cairo_move_to(cr, -40, -6);
        cairo_line_to(cr, -36, -46);
        cairo_line_to(cr, -10, -30);
        cairo_line_to(cr, 10, -30);
        cairo_line_to(cr, 36, -46);
        cairo_line_to(cr, 40, -6);
        // A single curve closes the face from the right ear to the left, with its lowest point at
        // y 28.5.
        cairo_curve_to(cr, 44, 40, -44, 40, -40, -6);
        cairo_close_path(cr);
        outlined(cr, pal::fur);
        pathEllipse(cr, -14, 0, 6, 8);
        pathEllipse(cr, 14, 0, 6, 8);
        fillSolid(cr, pal::ink);
        cairo_new_path(cr);
        pathHeart(cr, 0, 14, 10);
        fillSolid(cr, pal::pinkDeep);
        cairo_new_path(cr);
        break;
    case Motif::WingedHeart:
        for (int s = -1; s <= 1; s += 2) {
            // The wings come before the heart, so that it is painted over their inner edges at x
            // -14 and 14.
            cairo_move_to(cr, s * 14, -4);
            cairo_curve_to(cr, s * 40, -34, s * 52, -20, s * 50, -6);
            cairo_curve_to(cr, s * 46, 0, s * 42, 4, s * 30, 8);
            cairo_curve_to(cr, s * 36, 14, s * 30, 20, s * 14, 14);
            cairo_close_path(cr);
            fillOutlined(cr, pal::white, hex(0xe6eeff), ink);
        }
        pathHeart(cr, 0, 4, 50);
        outlined(cr, pal::rose);
        break;
    case Motif::ShootingStar:
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 4 - i * 4, -2 + i * 12);
            cairo_line_to(cr, -44 - i * 2, 26 + i * 10);
        }
        strokeRound(cr, pal::ink, 10);
        {
            // The enclosing braces end the array's scope before the next case label; C++ does not
            // let a switch jump past an initialisation that is still in scope.
            const Rgba trail[3] = {pal::pink, pal::sky, pal::lavender};
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 4 - i * 4, -2 + i * 12);
                cairo_line_to(cr, -44 - i * 2, 26 + i * 10);
                strokeRound(cr, trail[i], 6);
            }
        }
        pathSoftStar(cr, 14, -10, 34, 15, 5);
        outlined(cr, pal::gold);
        break;
    case Motif::Bouquet: {
        cairo_move_to(cr, 0, 44);
        cairo_line_to(cr, -18, 4);
        cairo_move_to(cr, 0, 44);
        cairo_line_to(cr, 0, 0);
        cairo_move_to(cr, 0, 44);
        cairo_line_to(cr, 18, 4);
        strokeRound(cr, pal::green, 5);
        const double fx[3] = {-22, 0, 22}, fy[3] = {-4, -24, -4};
        const Rgba fc[3] = {pal::pink, pal::lavender, pal::orange};
        for (int i = 0; i < 3; ++i) {
            // Each flower is turned 20 degrees further than the one before, so the three do not
            // look identical.
            pathFlower(cr, fx[i], fy[i], 10, 12, 5, i * 20);
            outlined(cr, fc[i]);
            pathCircle(cr, fx[i], fy[i], 7);
            outlined(cr, pal::yellow);
        }
        pathEllipse(cr, -14, 26, 10, 5);
        pathEllipse(cr, 14, 26, 10, 5);
        outlined(cr, pal::green);
        break;
    }
    case Motif::Leaf:
        cairo_move_to(cr, -36, 36);
        cairo_curve_to(cr, -40, -20, 0, -40, 40, -40);
        cairo_curve_to(cr, 40, 0, 20, 40, -36, 36);
        cairo_close_path(cr);
        outlined(cr, pal::green);
        cairo_move_to(cr, -30, 30);
        cairo_line_to(cr, 28, -28);
        strokeRound(cr, withAlpha(pal::ink, 0.5), 3);
        break;
    }
}

} // namespace

// Centres the 100-unit box on (cx, cy) and scales it to size. A size of 0 would make the matrix
// singular and leave the cairo context in an error state. With sticker set, the halo adds 7 box
// units all round, so a motif of size 200 spreads 14 further on each side.
void drawMotif(cairo_t* cr, Motif motif, double cx, double cy, double size, bool sticker) {
    cairo_save(cr);
    // Translating before scaling keeps cx and cy in the caller's units; the other way round they
    // would be scaled as well.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 100, size / 100);
    if (sticker) {
        // Draw the motif once into a group, then lay a white halo behind it: a sticker's die-cut edge.
        cairo_push_group(cr);
        drawBody(cr, motif);
        // The popped group belongs to this function until the cairo_pattern_destroy below. It
        // serves both as the mask for the halo and as the final picture.
        cairo_pattern_t* body = cairo_pop_group(cr);
        // Sixteen white copies, shifted 7 units in steps of 22.5 degrees, merge into a border that
        // follows the silhouette; i = 4 shifts by (0, 7).
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            // Saving and restoring around each copy stops the shifts from adding up and leaves the
            // origin in place for the coloured motif.
            cairo_save(cr);
            cairo_translate(cr, 7 * std::cos(a), 7 * std::sin(a));
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            // A mask uses just the alpha of the group, so the motif's shape is painted in plain
            // white whatever its colours.
            cairo_mask(cr, body);
            cairo_restore(cr);
        }
        cairo_set_source(cr, body);
        cairo_paint(cr);
        cairo_pattern_destroy(body);
    } else {
        drawBody(cr, motif);
    }
    // Undoes the transform, source and line width changes for the caller. The current path is not
    // part of cairo's saved state.
    cairo_restore(cr);
}

} // namespace assetgen
