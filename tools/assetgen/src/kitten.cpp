// Tibbet's parts and outfits in authored space (see kitten.h). All coordinates here are authored
// units with y up; the rig positions they are built around are those of the dress-up scene.
#include "kitten.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen::kitten {

// Rig placements: the anchor points are the dress-up scene's; the picture sizes are ours and leave
// room for each part's outline.
const Placement tailPlace{664, 345, 0.9, 0.1, 170, 260};
// An anchor fraction of 0.5, 0.5 centres the picture on its point. Here it spans x 354 to 654 and
// y 246 to 486, so a part drawn beyond those bounds falls outside its own picture even though it
// still shows in the full figure.
const Placement bodyPlace{504, 366, 0.5, 0.5, 300, 240};
const Placement shoesPlace{487, 298, 0.5, 0.5, 220, 90};
const Placement dressPlace{484, 407, 0.5, 0.5, 240, 230};
const Placement beltPlace{486, 439, 0.5, 0.5, 190, 150};
const Placement defaultBeltPlace{482, 449, 0.5, 0.5, 170, 96};
// The fractions put the pivot low and towards the head: 84 of 120 units from the picture's left
// edge and 30 of 150 units up from its bottom. The right ear has its own pivot and size and is not
// an exact mirror of this one.
const Placement earLeftPlace{405, 568, 0.7, 0.2, 120, 150};
const Placement earRightPlace{511, 584, 0.3, 0.3, 130, 150};
const Placement facePlace{470, 539, 0.5, 0.5, 300, 240};
const Placement eyeWhiteLeftPlace{420, 551, 0.5, 0.5, 76, 84};
const Placement eyeWhiteRightPlace{512, 551, 0.5, 0.5, 76, 84};
// The two eyeball centres are the same numbers that eyeball() draws at, and they differ slightly
// from the eye centres in eyeX. Change both places together or the eyeball is no longer centred in
// its picture.
const Placement eyeballLeftPlace{418, 548, 0.5, 0.5, 52, 62};
const Placement eyeballRightPlace{511, 547, 0.5, 0.5, 52, 62};
const Placement eyelidLeftPlace{417, 552, 0.5, 0.5, 90, 92};
const Placement eyelidRightPlace{511, 555, 0.5, 0.5, 90, 96};
const Placement eyebrowLeftPlace{421, 599, 0.5, 0.5, 64, 34};
const Placement eyebrowRightPlace{507, 599, 0.5, 0.5, 64, 34};
const Placement eyeTopPlace{469, 494, 0.5, 0.5, 210, 84};
const Placement mouthPlace{467, 492, 0.5, 0.5, 72, 50};
const Placement glassesPlace{465, 555, 0.5, 0.5, 240, 110};
const Placement capPlace{462, 603, 0.5, 0.5, 280, 240};
const Placement armRightPlace{570, 418, 0.5, 0.5, 90, 90}; // the skeleton's waving arm only

namespace {

// Outline width shared by the main shapes, so that separately drawn parts look like one figure.
// Small details pass thinner widths of their own.
constexpr double outline = 4.0;
// Eye centres indexed by idx(): 0 is the left eye, 1 the right. The whites, lids, lashes and all
// the glasses are built from these and eyeY, so moving an eye here moves them too, but not the
// eyeball or eyebrow, which have fixed centres.
const double eyeX[2] = {420, 512};
const double eyeY = 551;
constexpr double eyeRx = 31, eyeRy = 35;

int idx(Side s) {
    return s == Side::Left ? 0 : 1;
}
// Mirror an x across the face's centre line for the right side.
double mirror(double x, Side s, double axis = 466) {
    // Reflection is 2 * axis - x: on the default axis 466, x 337 becomes 595. The body passes 485
    // and the muzzle 469, because those parts are centred on other lines than the head.
    return s == Side::Left ? x : 2 * axis - x;
}

// Lays an open curve through all the given points, stored as x, y pairs, without stroking it. The
// list must hold at least one pair, since the clamped lookups need a valid index 0.
void smoothOpen(cairo_t* cr, const std::vector<double>& xy) {
    const int n = static_cast<int>(xy.size() / 2);
    // Clamping the index repeats the first and last points, so the end segments have a neighbour
    // to take their slope from.
    auto px = [&](int i) { return xy[2 * std::clamp(i, 0, n - 1)]; };
    auto py = [&](int i) { return xy[2 * std::clamp(i, 0, n - 1) + 1]; };
    cairo_move_to(cr, px(0), py(0));
    for (int i = 0; i < n - 1; ++i) {
        // Catmull-Rom spline written as Bezier segments: a control point sits one sixth of the
        // distance between the two neighbouring points away from its end, which keeps the
        // direction continuous at the joins. For the tail's first segment, with x 540, 600, 644,
        // the control points are at x 550 and about 582.7.
        cairo_curve_to(cr, px(i) + (px(i + 1) - px(i - 1)) / 6, py(i) + (py(i + 1) - py(i - 1)) / 6,
                       px(i + 1) - (px(i + 2) - px(i)) / 6, py(i + 1) - (py(i + 2) - py(i)) / 6, px(i + 1),
                       py(i + 1));
    }
}

// A furry limb: a thick rounded stroke with the soft outline around it.
void tube(cairo_t* cr, const std::vector<double>& xy, double width, Rgba fill) {
    smoothOpen(cr, xy);
    // The ink goes down first and 2 * outline wider, so that 4 units show on either side once the
    // fill is on top: an arm of width 30 gets an ink stroke of 38. The curve is laid again for the
    // second stroke.
    strokeRound(cr, pal::ink, width + 2 * outline);
    smoothOpen(cr, xy);
    strokeRound(cr, fill, width);
}

void shape(cairo_t* cr, const std::vector<double>& xy) {
    // The helper takes the number of points, not of values, hence the division by two.
    pathSmoothClosed(cr, xy.data(), static_cast<int>(xy.size() / 2));
}

void furFill(cairo_t* cr) {
    fillOutlined(cr, pal::furLight, pal::fur, outline);
}

// A round paw with two toe lines in its lower part, as y points up. With r = 19 the lines stand
// 5.7 units either side of the centre and run from about 18 to 8.6 units below it.
void paw(cairo_t* cr, double x, double y, double r) {
    pathCircle(cr, x, y, r);
    fillOutlined(cr, pal::furLight, pal::fur, outline);
    // Stepping by 2 visits just -1 and 1, one line per side. The same idiom draws the toes in
    // body().
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, x + i * r * 0.3, y - r * 0.95);
        cairo_line_to(cr, x + i * r * 0.3, y - r * 0.45);
        strokeRound(cr, withAlpha(pal::ink, 0.7), 2.5);
    }
}

void sparkle(cairo_t* cr, double x, double y, double r, Rgba c = pal::white) {
    // The inner radius is 0.35 of the outer one, which gives thin rays. The fill leaves the path
    // in place, so it is cleared afterwards to keep it out of the next shape.
    pathSoftStar(cr, x, y, r, r * 0.35, 4, 0);
    fillSolid(cr, c);
    cairo_new_path(cr);
}

// Lays a staggered grid of dots over the box and fills it in one go. The limits are inclusive,
// step must be above zero or the loops never end, and nothing is clipped here: a caller that needs
// clean edges sets a clip or redraws its outline.
void dots(cairo_t* cr, double x0, double y0, double x1, double y1, double step, double r, Rgba c) {
    int row = 0;
    for (double y = y0; y <= y1; y += step, ++row) {
        // Odd rows start half a step in. With x0 = 380 and step 26, the rows start at 380, 393,
        // 380 and so on.
        for (double x = x0 + (row % 2) * step / 2; x <= x1; x += step)
            pathCircle(cr, x, y, r);
    }
    fillSolid(cr, c);
    cairo_new_path(cr);
}

} // namespace

// Runs a part's drawing code with the origin moved so that the part lands inside its own picture.
// The part keeps using scene coordinates, which is why the same functions serve both these
// separate pictures and figure(). Save and restore keep the shift from leaking into later drawing
// on the canvas.
void drawPlaced(Canvas& canvas, const Placement& p, const std::function<void(cairo_t*)>& draw) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // Turns the anchor into the picture's left and top edges. For the tail: left is 664 - 0.9 *
    // 170 = 511 and top is 345 + 0.9 * 260 = 579, so the picture covers x 511 to 681 and y 319 to
    // 579. The top uses 1 - ay because y points up.
    useAuthoredSpace(cr, p.x - p.ax * p.width, p.y + (1 - p.ay) * p.height, 0, 0);
    draw(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Body parts

void tail(cairo_t* cr) {
    // From under the hip out to the right, up past the wag pivot at (664, 345), and curled at the tip.
    const std::vector<double> path = {540, 340, 600, 338, 644, 348, 666, 378, 672,
                                      422, 662, 458, 640, 478, 620, 472, 616, 456};
    tube(cr, path, 24, pal::fur);
    // The markings follow the same curve at width 20 against the fill's 24, which leaves a rim of
    // plain fur along both edges.
    smoothOpen(cr, path);
    const double dash[] = {8, 17};
    cairo_set_dash(cr, dash, 2, 0);
    strokeRound(cr, withAlpha(pal::furDark, 0.9), 20);
    // The dash pattern is part of the cairo state and would carry over to later strokes. figure()
    // draws the body straight after the tail on the same context, so solid lines must be restored
    // here.
    cairo_set_dash(cr, nullptr, 0, 0);
    // The cream tip sits over the curled end of the path at (616, 456).
    pathCircle(cr, 617, 459, 11);
    fillSolid(cr, pal::cream);
    cairo_new_path(cr);
}

// Kept apart from body() so that the arm can be a picture of its own and move separately. Its
// points are the left arm's reflected about x = 485 by hand (424 becomes 546, 378 becomes 592), so
// change both arms together.
void rightArm(cairo_t* cr) {
    tube(cr, {546, 442, 572, 420, 590, 402}, 30, pal::fur);
    paw(cr, 592, 398, 19);
}

// Paints from back to front: legs, torso, markings, feet, then arms. Pass false for withRightArm
// when the arm is supplied as a separate picture, otherwise it would appear twice.
void body(cairo_t* cr, bool withRightArm) {
    // Legs and feet.
    for (double fx : {446.0, 524.0}) {
        // These balls reach from y 274 to 334. The torso then covers their upper part and the feet
        // their lower part, so they read as short legs joining the two.
        pathEllipse(cr, fx, 304, 30, 30);
        furFill(cr);
    }
    // Torso: a chubby bean from the neck to the hips.
    shape(cr, {485, 472, 522, 467, 548, 449, 561, 415, 567, 375, 566, 340, 556, 314, 530, 298,
               485, 294, 440, 298, 414, 314, 404, 340, 403, 375, 409, 415, 422, 449, 448, 467});
    fillOutlined(cr, pal::furLight, pal::fur, outline);
    // Tabby stripes on the flanks.
    for (int s = 0; s < 2; ++s) {
        const Side side = s == 0 ? Side::Left : Side::Right;
        for (int k = 0; k < 3; ++k) {
            // Three stripes at y 400, 372 and 344, running inwards and down from the flank: x 408
            // to 430 on the left, 562 to 540 on the right.
            const double y = 400 - k * 28;
            cairo_move_to(cr, mirror(408, side, 485), y);
            cairo_curve_to(cr, mirror(418, side, 485), y - 4, mirror(426, side, 485), y - 8,
                           mirror(430, side, 485), y - 16);
            strokeRound(cr, pal::furDark, 6);
        }
    }
    // Cream belly.
    pathEllipse(cr, 485, 360, 50, 56);
    fillSolid(cr, pal::cream);
    cairo_new_path(cr);
    // Feet in front.
    for (double fx : {446.0, 524.0}) {
        // The foot centres 446 and 524 are repeated in shoes(), which must fit over them.
        pathEllipse(cr, fx, 281, 37, 20);
        fillOutlined(cr, pal::furLight, pal::fur, outline);
        for (int i = -1; i <= 1; i += 2) {
            cairo_move_to(cr, fx + i * 11, 266);
            cairo_line_to(cr, fx + i * 11, 276);
            strokeRound(cr, withAlpha(pal::ink, 0.7), 2.5);
        }
    }
    // Arms held out a little so dresses never hide the paws.
    tube(cr, {424, 442, 398, 420, 380, 402}, 30, pal::fur);
    paw(cr, 378, 398, 19);
    // Drawn last, so the shoulder end lies over the torso like the left arm's.
    if (withRightArm) rightArm(cr);
}

// Draws one ear from left-side coordinates. The lower edge is a plain straight line from the
// closing of the path, which does not matter in face() because the head is painted over it.
void ear(cairo_t* cr, Side side) {
    const double m = side == Side::Left ? 0 : 1;
    // The same reflection as mirror() about x = 466, since 932 is twice that: 350 becomes 582 for
    // the right ear.
    auto X = [&](double x) { return m == 0 ? x : 932 - x; };
    cairo_move_to(cr, X(350), 585);
    cairo_curve_to(cr, X(340), 620, X(332), 652, X(338), 676);
    cairo_curve_to(cr, X(360), 672, X(400), 652, X(432), 628);
    cairo_close_path(cr);
    fillOutlined(cr, pal::furLight, pal::fur, outline);
    // The pink inner ear is a smaller copy of the outer shape and has no outline, so the fur
    // remains visible as a border.
    cairo_move_to(cr, X(362), 598);
    cairo_curve_to(cr, X(354), 622, X(350), 644, X(352), 660);
    cairo_curve_to(cr, X(370), 654, X(396), 640, X(414), 626);
    cairo_close_path(cr);
    fillVertical(cr, pal::pink, pal::pinkDeep);
    cairo_new_path(cr);
}

void head(cairo_t* cr) {
    // The points run clockwise from the crown and pair up about x = 466: 520 with 412, 604 with
    // 328. Move both points of a pair to keep the face even. The step out to 604 at y 508, wider
    // than 594 just above it, makes the cheeks bulge.
    shape(cr, {466, 648, 520, 643, 565, 625, 590, 592, 598, 552, 594, 524, 604, 508,
               586, 496, 570, 474, 536, 455, 466, 446, 396, 455, 362, 474, 346, 496,
               328, 508, 338, 524, 334, 552, 342, 592, 367, 625, 412, 643});
    fillOutlined(cr, pal::furLight, pal::fur, outline);
    // Forehead stripes.
    const double stripes[3][4] = {{444, 641, 450, 616}, {466, 646, 466, 618}, {488, 641, 482, 616}};
    // The middle stripe starts higher than the outer two, following the curve of the crown.
    for (const auto& s : stripes) {
        cairo_move_to(cr, s[0], s[1]);
        cairo_line_to(cr, s[2], s[3]);
        strokeRound(cr, pal::furDark, 8);
    }
    // Cheek stripes.
    for (int s = 0; s < 2; ++s) {
        const Side side = s == 0 ? Side::Left : Side::Right;
        for (int k = 0; k < 2; ++k) {
            cairo_move_to(cr, mirror(337, side), 560 - k * 16);
            cairo_line_to(cr, mirror(356, side), 556 - k * 16);
            strokeRound(cr, pal::furDark, 6);
        }
    }
    // Blush.
    for (double x : {384.0, 548.0}) {
        pathEllipse(cr, x, 508, 18, 10);
        fillSolid(cr, withAlpha(pal::pinkDeep, 0.45));
        // Without clearing the path, the second fill would paint the first cheek again, and the
        // half-transparent pink would come out darker on one side.
        cairo_new_path(cr);
    }
}

void eyeWhite(cairo_t* cr, Side side) {
    // Uses the shared eye centre and radii, which lidCover() and lashLine() enlarge slightly; the
    // three stay fitted to each other as long as they all use the constants.
    pathEllipse(cr, eyeX[idx(side)], eyeY, eyeRx, eyeRy);
    fillOutlined(cr, pal::white, hex(0xeef2ff), outline);
}

void eyeball(cairo_t* cr, Side side) {
    // The eyeball has its own centre, a little off the eye white's, matching its placement above.
    const double x = side == Side::Left ? 418 : 511;
    const double y = side == Side::Left ? 548 : 547;
    pathEllipse(cr, x, y, 21, 26);
    fillOutlined(cr, hex(0x6fe0d0), hex(0x2a8fb8), 2.5);
    pathEllipse(cr, x, y - 2, 12, 16);
    fillSolid(cr, hex(0x3a2540));
    cairo_new_path(cr);
    // A large highlight at the upper left and a small one at the lower right. The offsets are not
    // mirrored, so both eyes seem lit from the same side.
    pathCircle(cr, x - 7, y + 9, 6.5);
    pathCircle(cr, x + 7, y - 9, 3);
    fillSolid(cr, pal::white);
    cairo_new_path(cr);
}

namespace {
// The upper lid line with two lashes at the outer corner.
void lashLine(cairo_t* cr, Side side, double lift) {
    const double x = eyeX[idx(side)];
    cairo_save(cr);
    // The arc is a unit circle stretched to the eye's ellipse. The restore comes before the stroke
    // so that the pen is not stretched too and the line keeps one thickness; the points already
    // laid are not affected by it.
    cairo_translate(cr, x, eyeY + lift);
    cairo_scale(cr, eyeRx + 1, eyeRy + 1);
    // With y up, 0.12 to 0.88 of a half turn is the upper arc, stopping about 22 degrees short of
    // horizontal at both ends. cairo_arc joins on from a current point if there is one, so the
    // path has to be empty on entry.
    cairo_arc(cr, 0, 0, 1, M_PI * 0.12, M_PI * 0.88);
    cairo_restore(cr);
    strokeRound(cr, pal::ink, 6);
    const double outer = side == Side::Left ? -1 : 1;
    for (int k = 0; k < 2; ++k) {
        // The two lash angles are mirrored between the eyes: 0.78 and 0.66 of a half turn on the
        // left, 0.22 and 0.34 on the right. The first left lash starts near (395, 574) and ends 9
        // units further out and 8 up; the second rises by 6.
        const double a = (side == Side::Left ? M_PI * (0.78 - k * 0.12) : M_PI * (0.22 + k * 0.12));
        const double bx = x + (eyeRx + 1) * std::cos(a), by = eyeY + lift + (eyeRy + 1) * std::sin(a);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + outer * 9, by + 8 - k * 2);
        strokeRound(cr, pal::ink, 4);
    }
}

// Paints fur over the eye to make it look shut. At 33.5 by 37.5 it is larger than the white's 31
// by 35, so both white and eyeball disappear; it must therefore be drawn after them.
void lidCover(cairo_t* cr, Side side) {
    pathEllipse(cr, eyeX[idx(side)], eyeY, eyeRx + 2.5, eyeRy + 2.5);
    fillVertical(cr, pal::furLight, pal::fur);
    cairo_new_path(cr);
}
} // namespace

// An open lid adds just the lash line and leaves the eye visible, while the closed and happy lids
// start by covering it.
void eyelidOpen(cairo_t* cr, Side side) {
    lashLine(cr, side, 0);
}

void eyelidClosed(cairo_t* cr, Side side) {
    lidCover(cr, side);
    const double x = eyeX[idx(side)];
    // A gently sleeping curve, bowing downwards.
    cairo_move_to(cr, x - 26, eyeY + 2);
    // The ends are at y 553 and the control points at 537, so the middle of the curve reaches y
    // 541, 12 units below the ends.
    cairo_curve_to(cr, x - 12, eyeY - 14, x + 12, eyeY - 14, x + 26, eyeY + 2);
    strokeRound(cr, pal::ink, 6);
    const double outer = side == Side::Left ? -1 : 1;
    // A single short lash at the outer end, pointing down and away from the nose: for the left eye
    // from (394, 553) to (386, 547).
    const double ex = x + outer * 26;
    cairo_move_to(cr, ex, eyeY + 2);
    cairo_line_to(cr, ex + outer * 8, eyeY - 4);
    strokeRound(cr, pal::ink, 4);
}

void eyelidHappy(cairo_t* cr, Side side) {
    lidCover(cr, side);
    const double x = eyeX[idx(side)];
    // A beaming arch: the eyes smile.
    cairo_move_to(cr, x - 24, eyeY - 8);
    // The opposite bend to the closed lid: ends at y 543, middle at about 562.
    cairo_curve_to(cr, x - 14, eyeY + 18, x + 14, eyeY + 18, x + 24, eyeY - 8);
    strokeRound(cr, pal::ink, 7);
}

void eyebrow(cairo_t* cr, Side side) {
    const double cx = side == Side::Left ? 421 : 507;
    // d points away from the nose, so one set of offsets serves both brows. The outer end is at y
    // 593 and the inner one at 601, which gives a raised, friendly look.
    const double d = side == Side::Left ? -1 : 1;
    cairo_move_to(cr, cx + d * 17, 593);
    cairo_curve_to(cr, cx + d * 8, 602, cx - d * 6, 605, cx - d * 16, 601);
    strokeRound(cr, hex(0xc0703e), 7);
}

void muzzle(cairo_t* cr) {
    // Whiskers first, so the muzzle's edge covers their roots.
    for (int s = 0; s < 2; ++s) {
        const Side side = s == 0 ? Side::Left : Side::Right;
        const double lines[3][4] = {{432, 502, 378, 514}, {430, 494, 374, 494}, {432, 486, 380, 472}};
        for (const auto& l : lines) {
            // The whiskers mirror about 469, the midpoint between the two muzzle lobes at 451 and
            // 487, rather than the head's 466.
            cairo_move_to(cr, mirror(l[0], side, 469), l[1]);
            cairo_line_to(cr, mirror(l[2], side, 469), l[3]);
            strokeRound(cr, withAlpha(pal::ink, 0.75), 3);
        }
    }
    pathCircle(cr, 451, 493, 25);
    pathCircle(cr, 487, 493, 25);
    // The two circles overlap, being 36 apart with a radius of 25. The winding rule fills the
    // shared middle, where the even-odd rule would leave a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    fillSolid(cr, pal::cream);
    // Clearing the path also matters for the arc below, which would otherwise be joined to the
    // circles by a line.
    cairo_new_path(cr);
    // Soft outline along the lower edges only, so the two lobes read as one muzzle.
    cairo_arc(cr, 451, 493, 25, M_PI * 0.62, M_PI * 1.55);
    strokeRound(cr, withAlpha(pal::ink, 0.5), 3);
    cairo_arc(cr, 487, 493, 25, M_PI * 1.45, M_PI * 2.38);
    strokeRound(cr, withAlpha(pal::ink, 0.5), 3);
    // Nose.
    cairo_move_to(cr, 469, 504);
    cairo_curve_to(cr, 458, 510, 455, 520, 462, 521);
    cairo_line_to(cr, 476, 521);
    cairo_curve_to(cr, 483, 520, 480, 510, 469, 504);
    cairo_close_path(cr);
    fillOutlined(cr, pal::pink, pal::pinkDeep, 3);
    gloss(cr, 465, 516, 7, 3.5, 0.7);
}

// Draws a short stem down from the nose, then the chosen shape around its lower end near (467,
// 495). The shapes share that point, so moving the stem means moving them all.
void mouth(cairo_t* cr, Mouth kind) {
    cairo_move_to(cr, 467, 505);
    cairo_line_to(cr, 467, 495);
    strokeRound(cr, pal::ink, 3.5);
    switch (kind) {
    case Mouth::Happy:
        // The corners at y 500 are higher than the middle at 495 and spread 42 units wide, against
        // 28 for the normal mouth, which is what makes it a smile.
        cairo_move_to(cr, 446, 500);
        cairo_curve_to(cr, 448, 486, 464, 484, 467, 495);
        cairo_curve_to(cr, 470, 484, 486, 486, 488, 500);
        strokeRound(cr, pal::ink, 4);
        break;
    case Mouth::Normal:
        cairo_move_to(cr, 453, 494);
        cairo_curve_to(cr, 456, 488, 464, 488, 467, 495);
        cairo_curve_to(cr, 470, 488, 478, 488, 481, 494);
        strokeRound(cr, pal::ink, 3.5);
        break;
    case Mouth::Open:
        cairo_move_to(cr, 448, 497);
        cairo_curve_to(cr, 452, 470, 482, 470, 486, 497);
        cairo_curve_to(cr, 474, 492, 460, 492, 448, 497);
        cairo_close_path(cr);
        fillSolid(cr, hex(0xb8435a));
        cairo_new_path(cr);
        pathEllipse(cr, 467, 481, 10, 6);
        fillSolid(cr, pal::pink);
        cairo_new_path(cr);
        // The mouth's edge is laid again and stroked after the tongue. The tongue reaches down to
        // y 475 while the opening ends at about 476.8, and the ink line covers that overlap.
        cairo_move_to(cr, 448, 497);
        cairo_curve_to(cr, 452, 470, 482, 470, 486, 497);
        cairo_curve_to(cr, 474, 492, 460, 492, 448, 497);
        cairo_close_path(cr);
        strokeRound(cr, pal::ink, 3.5);
        break;
    }
}

// Assembles the head from back to front. Ears come before the head so that it hides their bases,
// lids come after the eyeballs they frame or cover, and the muzzle precedes the mouth drawn on it.
void face(cairo_t* cr, Mouth kind, bool happyEyes) {
    ear(cr, Side::Left);
    ear(cr, Side::Right);
    head(cr);
    for (Side s : {Side::Left, Side::Right}) {
        eyeWhite(cr, s);
        eyeball(cr, s);
        if (happyEyes)
            eyelidHappy(cr, s);
        else
            eyelidOpen(cr, s);
        eyebrow(cr, s);
    }
    muzzle(cr);
    mouth(cr, kind);
}

// Draws the complete character in authored coordinates, where the call order is the layering: the
// dress lies over the shoes, the chin over the necklace, the glasses and cap over the face. An
// item number with no matching design draws nothing, so 0 leaves that item off.
void figure(cairo_t* cr, int dressN, int capN, int glassesN, int necklaceN, int shoesN) {
    tail(cr);
    body(cr, true);
    shoes(cr, shoesN);
    dress(cr, dressN);
    necklace(cr, necklaceN);
    face(cr, Mouth::Happy);
    glasses(cr, glassesN);
    cap(cr, capN);
}

// ---------------------------------------------------------------------------------------------
// Outfits. Dresses sit on the torso under the chin; caps on top of the head between the ears;
// glasses over the eyes; necklaces at the neck; shoes on the feet.

namespace {

struct DressStyle {
    Rgba top, bottom;
    int pattern; // 0 plain, 1 dots, 2 stripes, 3 hearts, 4 stars, 5 flowers, 6 tutu, 7 rainbow, 8 sailor
    // Half the width of the skirt, measured from x = 485: a value of 96 puts the hem's ends at 389
    // and 581.
    double hemWidth;
    // Colour of the motif for patterns 1 to 5. The other patterns choose their own colours in
    // dress().
    Rgba accent;
};

// Row order is the dress number: dress n uses row n - 1, so inserting a row renumbers the ones
// after it and the bound in dress() has to follow.
const DressStyle dressStyles[9] = {
    {hex(0xffb3d1), hex(0xff7fb0), 1, 96, pal::white},     // pink with white dots
    {hex(0x9fd8ff), hex(0x5aa9f5), 2, 90, pal::white},     // sky stripes
    {hex(0xd9b8ff), hex(0x9b6bff), 4, 104, pal::yellow},   // purple gown with stars
    {hex(0xfff08a), hex(0xffcf3d), 5, 94, pal::orange},    // sunflower yellow
    {hex(0xa8f0d8), hex(0x4fd1a8), 3, 92, pal::rose},      // mint with hearts
    {hex(0xff9a8f), hex(0xff5a5f), 0, 98, pal::white},     // red party dress with a big bow
    {hex(0xffc8e4), hex(0xff9ec4), 6, 108, pal::lavender}, // tutu
    {hex(0xffffff), hex(0xf2f2ff), 7, 96, pal::white},     // rainbow
    {hex(0xffffff), hex(0xe8f0ff), 8, 90, pal::navy},      // sailor
};

// Lays the closed dress shape without painting it, because dress() needs it twice: once to fill
// and clip, and again for the ink line. The bodice is the same for all dresses; the hem parameter
// changes the skirt alone.
void dressOutline(cairo_t* cr, double hem) {
    cairo_move_to(cr, 440, 462);
    cairo_curve_to(cr, 458, 452, 512, 452, 530, 462); // neckline under the chin
    cairo_curve_to(cr, 540, 440, 542, 410, 536, 392); // bodice side
    cairo_curve_to(cr, 560, 360, 485 + hem * 0.92, 320, 485 + hem, 304);
    cairo_curve_to(cr, 540, 294, 430, 294, 485 - hem, 304);
    cairo_curve_to(cr, 485 - hem * 0.92, 320, 410, 360, 434, 392);
    cairo_curve_to(cr, 428, 410, 430, 440, 440, 462);
    cairo_close_path(cr);
}

} // namespace

// Paints the cloth, then the pattern clipped to it, then the outline, and last the waist band and
// trimmings, which must not be clipped. Numbers outside 1 to 9 draw nothing, which also guards the
// table lookup.
void dress(cairo_t* cr, int n) {
    if (n < 1 || n > 9) return;
    const DressStyle& s = dressStyles[n - 1];
    dressOutline(cr, s.hemWidth);
    if (s.pattern == 7) {
        fillSolid(cr, pal::white);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        const Rgba bands[6] = {pal::red, pal::orange, pal::yellow, pal::green, pal::sky, pal::purple};
        for (int i = 0; i < 6; ++i) {
            // Bands are stacked upwards from y 292 in steps of 28. The colour index is reversed so
            // that purple, the last colour, is at the hem and red at the neck, ending at y 460.
            cairo_rectangle(cr, 350, 292 + i * 28, 270, 28);
            fillSolid(cr, lighten(bands[5 - i], 0.15));
            cairo_new_path(cr);
        }
        cairo_restore(cr);
    } else {
        fillVertical(cr, s.top, s.bottom);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        // The clip is already set, so the dress path is dropped; otherwise the first pattern fill
        // would include the whole dress as well as the motifs.
        cairo_new_path(cr);
        switch (s.pattern) {
        case 1:
            dots(cr, 380, 300, 590, 470, 26, 5.5, withAlpha(s.accent, 0.9));
            break;
        case 2:
            for (int i = 0; i < 10; ++i) {
                // The stripes are wider and reach higher than the dress, and the clip trims them
                // to its shape.
                cairo_rectangle(cr, 350, 296 + i * 22, 280, 9);
            }
            fillSolid(cr, withAlpha(s.accent, 0.85));
            cairo_new_path(cr);
            break;
        case 3:
            // Odd rows are shifted by 18, half the column spacing of 36, to stagger the hearts.
            // The stars below do the same with 19 of 38.
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 6; ++c)
                    pathHeart(cr, 395 + c * 36 + (r % 2) * 18, 315 + r * 34, 16, true);
            fillSolid(cr, withAlpha(s.accent, 0.8));
            cairo_new_path(cr);
            break;
        case 4:
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 6; ++c)
                    pathSoftStar(cr, 392 + c * 38 + (r % 2) * 19, 312 + r * 34, 9, 4, 5, 90);
            fillSolid(cr, withAlpha(s.accent, 0.95));
            cairo_new_path(cr);
            break;
        case 5:
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 5; ++c) {
                    const double x = 398 + c * 44 + (r % 2) * 22, y = 318 + r * 42;
                    // Petals and centres differ in colour, so the flowers are painted one at a
                    // time and the path is cleared between the two fills.
                    pathFlower(cr, x, y, 6.5, 7, 5);
                    fillSolid(cr, pal::white);
                    cairo_new_path(cr);
                    pathCircle(cr, x, y, 4.5);
                    fillSolid(cr, s.accent);
                    cairo_new_path(cr);
                }
            break;
        case 6:
            // Layers of tulle on the skirt.
            for (int k = 0; k < 3; ++k) {
                // Three zigzag layers, 26 units apart. Along a layer the points alternate between
                // y + 34 and y + 14 every 20 units, from x 370 to 610, with the clip cutting off
                // what lies beyond the skirt.
                const double y = 300 + k * 26;
                cairo_move_to(cr, 370, y + 30);
                for (int w = 0; w <= 12; ++w)
                    cairo_line_to(cr, 370 + w * 20, y + (w % 2 ? 14 : 34));
                strokeRound(cr, withAlpha(pal::white, 0.75), 5);
            }
            dots(cr, 440, 400, 530, 450, 20, 3, withAlpha(pal::white, 0.9));
            break;
        case 8: {
            // Sailor collar and a red tie.
            cairo_move_to(cr, 440, 462);
            cairo_line_to(cr, 485, 418);
            cairo_line_to(cr, 530, 462);
            cairo_line_to(cr, 548, 430);
            cairo_line_to(cr, 485, 395);
            cairo_line_to(cr, 422, 430);
            cairo_close_path(cr);
            fillSolid(cr, pal::navy);
            cairo_new_path(cr);
            for (int i = 0; i < 3; ++i) {
                cairo_rectangle(cr, 350, 318 + i * 16, 280, 6);
            }
            fillSolid(cr, pal::navy);
            cairo_new_path(cr);
            break;
        }
        default:
            break;
        }
        // Lifts the clip before the outline is drawn; with it in place the outer half of the ink
        // line would be cut away.
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    // cairo's save and restore do not cover the path, and the pattern code has replaced it, so the
    // outline is laid afresh.
    dressOutline(cr, s.hemWidth);
    strokeRound(cr, pal::ink, outline);
    // Waist band.
    cairo_move_to(cr, 434, 392);
    cairo_curve_to(cr, 460, 384, 510, 384, 536, 392);
    strokeRound(cr, darken(s.bottom, 0.2), 5);
    if (s.pattern == 0 || s.pattern == 6) {
        // A bow at the waist.
        const Rgba bowColour = s.pattern == 0 ? pal::white : pal::lavender;
        // Both loops start and end at (485, 388), making one closed shape. The round knot is drawn
        // afterwards to cover the point where they meet.
        cairo_move_to(cr, 485, 388);
        cairo_curve_to(cr, 470, 404, 456, 398, 458, 386);
        cairo_curve_to(cr, 456, 374, 470, 372, 485, 388);
        cairo_curve_to(cr, 500, 404, 514, 398, 512, 386);
        cairo_curve_to(cr, 514, 374, 500, 372, 485, 388);
        cairo_close_path(cr);
        fillOutlined(cr, lighten(bowColour, 0.3), bowColour, 3);
        pathCircle(cr, 485, 388, 6);
        fillOutlined(cr, bowColour, bowColour, 3);
    }
    if (s.pattern == 8) {
        // The tie hangs point upwards from the collar, drawn over the waist band.
        cairo_move_to(cr, 485, 410);
        cairo_line_to(cr, 474, 386);
        cairo_line_to(cr, 496, 386);
        cairo_close_path(cr);
        fillOutlined(cr, pal::red, pal::red, 3);
    }
    if (s.pattern == 2 || s.pattern == 7) {
        for (double x : {470.0, 500.0}) {
            pathCircle(cr, x, 430, 4.5);
            fillOutlined(cr, pal::yellow, pal::gold, 2);
        }
    }
    gloss(cr, 452, 430, 10, 26, 0.35);
}

namespace {
// A flat band from x0 to x1 whose lower edge is y, since y points up. It does not follow the hat's
// curve, so callers pass ends just inside the hat: 409 to 523 for a crown 408 to 524 wide.
void hatBand(cairo_t* cr, double x0, double x1, double y, double h, Rgba c) {
    cairo_rectangle(cr, x0, y, x1 - x0, h);
    fillOutlined(cr, lighten(c, 0.2), c, 3);
}
} // namespace

// The caps share the head's centre line x = 466 and rest around y 610 to 640. The pieces of a cap
// are painted from back to front, and a number without a case draws nothing.
void cap(cairo_t* cr, int n) {
    switch (n) {
    case 1: { // blue baseball cap with its peak to the side
        // The peak is drawn before the dome, which then covers the place where it is attached.
        cairo_move_to(cr, 520, 624);
        cairo_curve_to(cr, 560, 626, 590, 618, 596, 608);
        cairo_curve_to(cr, 580, 600, 540, 606, 510, 614);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0x7ab8ff), pal::blue, outline);
        cairo_move_to(cr, 392, 624);
        cairo_curve_to(cr, 392, 690, 430, 708, 466, 708);
        cairo_curve_to(cr, 502, 708, 540, 690, 540, 624);
        cairo_curve_to(cr, 500, 614, 432, 614, 392, 624);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0x8cc4ff), pal::blue, outline);
        cairo_move_to(cr, 466, 708);
        cairo_line_to(cr, 466, 622);
        strokeRound(cr, withAlpha(pal::ink, 0.4), 3);
        pathCircle(cr, 466, 708, 7);
        fillOutlined(cr, pal::yellow, pal::gold, 3);
        pathSoftStar(cr, 440, 660, 16, 7, 5);
        fillOutlined(cr, pal::yellow, pal::gold, 3);
        gloss(cr, 418, 676, 12, 22, 0.4);
        break;
    }
    case 2: { // striped party cone with a pom-pom
        cairo_save(cr);
        cairo_translate(cr, 466, 630);
        // The cone is drawn upright around its base and tilted as a whole. With y up, a negative
        // angle leans it to the right: the tip at (0, 104) lands near (485, 732).
        cairo_rotate(cr, -0.18);
        cairo_move_to(cr, -46, 0);
        cairo_line_to(cr, 0, 104);
        cairo_line_to(cr, 46, 0);
        cairo_curve_to(cr, 20, -8, -20, -8, -46, 0);
        cairo_close_path(cr);
        fillVertical(cr, hex(0xffe58a), pal::yellow);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, -60, 10 + i * 26);
            cairo_line_to(cr, 60, 22 + i * 26);
            strokeRound(cr, pal::pinkDeep, 10);
        }
        cairo_restore(cr);
        strokeRound(cr, pal::ink, outline);
        pathCircle(cr, 0, 110, 14);
        fillOutlined(cr, pal::white, hex(0xdde4ff), outline);
        cairo_restore(cr);
        break;
    }
    case 3: { // gold crown with gems
        cairo_move_to(cr, 404, 620);
        cairo_line_to(cr, 398, 688);
        cairo_line_to(cr, 430, 660);
        cairo_line_to(cr, 466, 702);
        cairo_line_to(cr, 502, 660);
        cairo_line_to(cr, 534, 688);
        cairo_line_to(cr, 528, 620);
        cairo_curve_to(cr, 490, 612, 442, 612, 404, 620);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xffe27a), pal::gold, outline);
        for (double x : {398.0, 466.0, 534.0}) {
            // The balls sit 2 units above the crown's points, which are at y 702 in the middle and
            // 688 at the sides. Comparing with 466.0 is exact because the loop uses the same
            // literal.
            pathCircle(cr, x, x == 466.0 ? 704 : 690, 7);
            fillOutlined(cr, pal::white, pal::pink, 3);
        }
        pathCircle(cr, 466, 640, 10);
        fillOutlined(cr, pal::pink, pal::rose, 3);
        pathCircle(cr, 432, 638, 7);
        pathCircle(cr, 500, 638, 7);
        fillOutlined(cr, pal::sky, pal::blue, 3);
        gloss(cr, 420, 660, 8, 18, 0.5);
        break;
    }
    case 4: { // big pink bow
        cairo_move_to(cr, 466, 640);
        cairo_curve_to(cr, 430, 690, 384, 680, 392, 640);
        cairo_curve_to(cr, 396, 610, 430, 610, 466, 640);
        cairo_curve_to(cr, 502, 690, 548, 680, 540, 640);
        cairo_curve_to(cr, 536, 610, 502, 610, 466, 640);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xffb3d1), pal::pinkDeep, outline);
        dots(cr, 396, 620, 536, 680, 18, 3.5, withAlpha(pal::white, 0.9));
        // The dots are not clipped to the bow, so its outline is laid again and stroked on top of
        // them. The knot follows and hides the crossing in the middle.
        cairo_move_to(cr, 466, 640);
        cairo_curve_to(cr, 430, 690, 384, 680, 392, 640);
        cairo_curve_to(cr, 396, 610, 430, 610, 466, 640);
        cairo_curve_to(cr, 502, 690, 548, 680, 540, 640);
        cairo_curve_to(cr, 536, 610, 502, 610, 466, 640);
        cairo_close_path(cr);
        strokeRound(cr, pal::ink, outline);
        pathEllipse(cr, 466, 640, 16, 18);
        fillOutlined(cr, pal::pink, pal::pinkDeep, outline);
        break;
    }
    case 5: { // flower crown
        cairo_move_to(cr, 392, 628);
        cairo_curve_to(cr, 430, 650, 502, 650, 540, 628);
        strokeRound(cr, pal::green, 7);
        const Rgba petals[5] = {pal::pink, pal::yellow, pal::lavender, pal::white, pal::sky};
        for (int i = 0; i < 5; ++i) {
            const double t = i / 4.0;
            const double x = 396 + t * 140;
            // Half a sine wave lifts the flowers along the band: the ends stay at y 628 and the
            // middle one, with t = 0.5, sits at (466, 648).
            const double y = 628 + std::sin(t * M_PI) * 20;
            pathFlower(cr, x, y, 10, 11, 5, i * 20);
            fillOutlined(cr, lighten(petals[i], 0.2), petals[i], 3);
            pathCircle(cr, x, y, 7);
            fillOutlined(cr, pal::yellow, pal::orange, 2.5);
        }
        for (double x : {418.0, 506.0}) {
            pathEllipse(cr, x, 650, 9, 5);
            fillOutlined(cr, pal::lime, pal::green, 2.5);
        }
        break;
    }
    case 6: { // straw sun hat with a ribbon
        // The brim goes first so that the crown stands on it, and the ribbon then hides the seam
        // between the two.
        pathEllipse(cr, 466, 632, 128, 26);
        fillOutlined(cr, hex(0xfff0b3), hex(0xf5cf6a), outline);
        cairo_move_to(cr, 408, 640);
        cairo_curve_to(cr, 408, 700, 524, 700, 524, 640);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xfff0b3), hex(0xf0c75a), outline);
        hatBand(cr, 409, 523, 640, 14, pal::pinkDeep);
        pathFlower(cr, 512, 650, 8, 9, 5);
        fillOutlined(cr, pal::white, pal::cream, 2.5);
        pathCircle(cr, 512, 650, 5);
        fillSolid(cr, pal::yellow);
        cairo_new_path(cr);
        break;
    }
    case 7: { // mint knitted beanie with a pom-pom
        cairo_move_to(cr, 394, 626);
        cairo_curve_to(cr, 394, 700, 538, 700, 538, 626);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xb5f5e2), pal::mint, outline);
        for (int i = 0; i < 6; ++i) {
            // The ribs are 22 units apart at the bottom and 20 at the top, so they lean together
            // towards the crown of the hat.
            cairo_move_to(cr, 412 + i * 22, 640);
            cairo_line_to(cr, 416 + i * 20, 676);
            strokeRound(cr, withAlpha(pal::teal, 0.5), 4);
        }
        // The turned-up edge is painted after the dome to cover its straight lower side at y 626.
        pathRoundedRect(cr, 388, 612, 156, 26, 12);
        fillOutlined(cr, pal::white, hex(0xdff7ef), outline);
        pathCircle(cr, 466, 704, 17);
        fillOutlined(cr, pal::white, pal::pink, outline);
        break;
    }
    case 8: { // purple top hat
        pathEllipse(cr, 466, 628, 82, 16);
        fillOutlined(cr, hex(0xb792ff), pal::purple, outline);
        pathRoundedRect(cr, 414, 632, 104, 88, 10);
        fillOutlined(cr, hex(0xb792ff), hex(0x7d4fe0), outline);
        hatBand(cr, 415, 517, 640, 16, pal::pinkDeep);
        pathSoftStar(cr, 500, 690, 12, 5, 5);
        fillOutlined(cr, pal::yellow, pal::gold, 2.5);
        gloss(cr, 430, 684, 8, 30, 0.35);
        break;
    }
    case 9: { // bunny-ear headband
        for (int s = 0; s < 2; ++s) {
            const double d = s == 0 ? -1 : 1;
            cairo_save(cr);
            cairo_translate(cr, 466 + d * 26, 636);
            // The sign of d makes the ears lean away from each other. They are drawn in local
            // coordinates with their base near the origin, and the headband is painted afterwards
            // across their lower ends.
            cairo_rotate(cr, -d * 0.22);
            pathEllipse(cr, 0, 50, 18, 52);
            fillOutlined(cr, pal::white, hex(0xf3ecff), outline);
            pathEllipse(cr, 0, 52, 9, 38);
            fillSolid(cr, pal::pink);
            cairo_new_path(cr);
            cairo_restore(cr);
        }
        cairo_move_to(cr, 392, 626);
        cairo_curve_to(cr, 420, 652, 512, 652, 540, 626);
        strokeRound(cr, pal::ink, 16);
        cairo_move_to(cr, 392, 626);
        cairo_curve_to(cr, 420, 652, 512, 652, 540, 626);
        strokeRound(cr, pal::pinkDeep, 9);
        break;
    }
    default:
        break;
    }
}

namespace {
// Calls the given drawing code once per eye with that eye's centre x. It suits lenses that look
// the same on both sides; the cat-eye pair needs to know the side and has its own loop.
void lensPair(const std::function<void(double x)>& lens) {
    for (double x : {eyeX[0], eyeX[1]})
        lens(x);
}
// Draws the nose piece between the lenses, in ink and then 4 units narrower in colour. Its ends
// lie within the lens area, and callers draw it first so that the frames go over them and no gap
// can show.
void bridge(cairo_t* cr, Rgba c) {
    cairo_move_to(cr, eyeX[0] + 30, eyeY + 8);
    cairo_curve_to(cr, 452, eyeY + 18, 480, eyeY + 18, eyeX[1] - 30, eyeY + 8);
    strokeRound(cr, pal::ink, 9);
    cairo_move_to(cr, eyeX[0] + 30, eyeY + 8);
    cairo_curve_to(cr, 452, eyeY + 18, 480, eyeY + 18, eyeX[1] - 30, eyeY + 8);
    strokeRound(cr, c, 5);
}
// Fills the current path with a see-through colour and leaves the path in place, so the caller can
// stroke the frame straight away. The restore removes the clip and the colour but not the path.
void tintedLens(cairo_t* cr, Rgba c) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
}
} // namespace

void glasses(cairo_t* cr, int n) {
    switch (n) {
    case 1: // round red
        bridge(cr, pal::red);
        lensPair([&](double x) {
            // The frame is an ink stroke of 11 under a coloured one of 6, leaving 2.5 units of ink
            // on both edges. The shape is laid again because stroking uses it up. The other tinted
            // frames follow the same steps.
            pathCircle(cr, x, eyeY, 38);
            tintedLens(cr, withAlpha(pal::sky, 0.15));
            strokeRound(cr, pal::ink, 11);
            pathCircle(cr, x, eyeY, 38);
            strokeRound(cr, pal::red, 6);
        });
        break;
    case 2: // pink hearts
        bridge(cr, pal::pinkDeep);
        lensPair([&](double x) {
            pathHeart(cr, x, eyeY - 2, 84, true);
            tintedLens(cr, withAlpha(pal::pink, 0.35));
            strokeRound(cr, pal::ink, 11);
            pathHeart(cr, x, eyeY - 2, 84, true);
            strokeRound(cr, pal::pinkDeep, 6);
        });
        break;
    case 3: // yellow stars
        bridge(cr, pal::gold);
        lensPair([&](double x) {
            pathSoftStar(cr, x, eyeY, 48, 28, 5, 90);
            tintedLens(cr, withAlpha(pal::yellow, 0.25));
            strokeRound(cr, pal::ink, 11);
            pathSoftStar(cr, x, eyeY, 48, 28, 5, 90);
            strokeRound(cr, pal::gold, 6);
        });
        break;
    case 4: // cool dark sunglasses
        bridge(cr, pal::blue);
        lensPair([&](double x) {
            pathRoundedRect(cr, x - 40, eyeY - 34, 80, 62, 28);
            // A dark gradient replaces the tint here, and as the path survives the fill it can be
            // stroked next.
            fillVertical(cr, hex(0x4b4f7a), hex(0x23233d));
            strokeRound(cr, pal::ink, 10);
            pathRoundedRect(cr, x - 40, eyeY - 34, 80, 62, 28);
            strokeRound(cr, pal::blue, 5);
            gloss(cr, x - 16, eyeY + 12, 18, 9, 0.45);
        });
        break;
    case 5: // purple cat-eye
        bridge(cr, pal::purple);
        for (int s = 0; s < 2; ++s) {
            const double x = eyeX[s];
            const double d = s == 0 ? -1 : 1;
            // d points away from the nose, so the same offsets give mirrored lenses. The wing tips
            // end at x + d * 48, which is (372, 591) on the left and (560, 591) on the right.
            cairo_move_to(cr, x - d * 34, eyeY + 24);
            cairo_curve_to(cr, x - d * 10, eyeY + 34, x + d * 30, eyeY + 36, x + d * 48, eyeY + 40);
            cairo_curve_to(cr, x + d * 46, eyeY + 10, x + d * 30, eyeY - 34, x, eyeY - 34);
            cairo_curve_to(cr, x - d * 30, eyeY - 34, x - d * 42, eyeY, x - d * 34, eyeY + 24);
            cairo_close_path(cr);
            tintedLens(cr, withAlpha(pal::lavender, 0.25));
            strokeRound(cr, pal::ink, 11);
            cairo_move_to(cr, x - d * 34, eyeY + 24);
            cairo_curve_to(cr, x - d * 10, eyeY + 34, x + d * 30, eyeY + 36, x + d * 48, eyeY + 40);
            cairo_curve_to(cr, x + d * 46, eyeY + 10, x + d * 30, eyeY - 34, x, eyeY - 34);
            cairo_curve_to(cr, x - d * 30, eyeY - 34, x - d * 42, eyeY, x - d * 34, eyeY + 24);
            cairo_close_path(cr);
            strokeRound(cr, pal::purple, 6);
            sparkle(cr, x + d * 42, eyeY + 34, 6);
        }
        break;
    case 6: // green square
        bridge(cr, pal::green);
        lensPair([&](double x) {
            pathRoundedRect(cr, x - 38, eyeY - 34, 76, 68, 10);
            tintedLens(cr, withAlpha(pal::mint, 0.2));
            strokeRound(cr, pal::ink, 11);
            pathRoundedRect(cr, x - 38, eyeY - 34, 76, 68, 10);
            strokeRound(cr, pal::green, 6);
        });
        break;
    default:
        break;
    }
}

void necklace(cairo_t* cr, int n) {
    // Chain curve from shoulder to shoulder. A larger sag lowers both control points, and the
    // middle drops by three quarters of that amount.
    auto arc = [&](double sag) {
        cairo_move_to(cr, 424, 458);
        cairo_curve_to(cr, 444, 430 - sag, 528, 430 - sag, 548, 458);
    };
    // Finds a point on the chain for placing a bead, with t from 0 to 1. Its end and control
    // points repeat those in arc, so edit both together. For t = 0.5 and sag 4 the result is (486,
    // 434).
    auto along = [&](double t, double sag, double& x, double& y) {
        // Cubic Bezier of `arc` at t.
        const double p0x = 424, p0y = 458, p1x = 444, p1y = 430 - sag, p2x = 528, p2y = 430 - sag, p3x = 548,
                     p3y = 458;
        const double u = 1 - t;
        x = u * u * u * p0x + 3 * u * u * t * p1x + 3 * u * t * t * p2x + t * t * t * p3x;
        y = u * u * u * p0y + 3 * u * u * t * p1y + 3 * u * t * t * p2y + t * t * t * p3y;
    };
    switch (n) {
    case 1: // pearls
        // The inclusive limit puts a pearl on both ends, 13 in all, and dividing by 12.0 keeps the
        // fraction that integer division would lose.
        for (int i = 0; i <= 12; ++i) {
            double x, y;
            along(i / 12.0, 4, x, y);
            pathCircle(cr, x, y, 7);
            fillOutlined(cr, pal::white, hex(0xe6e0f5), 2.5);
            gloss(cr, x - 2, y + 2, 4, 3, 0.9);
        }
        break;
    case 2: { // gold heart locket
        arc(0);
        strokeRound(cr, pal::ink, 7);
        arc(0);
        strokeRound(cr, pal::gold, 4);
        // The pendant is centred on x = 486, below the chain's lowest point at y 437, and is drawn
        // after the chain so that it hangs in front.
        pathHeart(cr, 486, 418, 36, true);
        fillOutlined(cr, hex(0xffe27a), pal::gold, 3.5);
        gloss(cr, 479, 424, 6, 4, 0.7);
        break;
    }
    case 3: { // star pendant on a blue cord
        arc(0);
        strokeRound(cr, pal::ink, 7);
        arc(0);
        strokeRound(cr, pal::blue, 4);
        // The star's top point, 22 above its centre at y 416, just reaches the cord.
        pathSoftStar(cr, 486, 416, 22, 10, 5, 90);
        fillOutlined(cr, pal::yellow, pal::gold, 3.5);
        break;
    }
    case 4: { // flower garland
        const Rgba petals[4] = {pal::pink, pal::yellow, pal::lavender, pal::orange};
        for (int i = 0; i <= 8; ++i) {
            double x, y;
            along(i / 8.0, 8, x, y);
            // Turning the flowers by a different amount along the garland keeps them from looking
            // stamped. The four petal colours repeat through i % 4.
            pathFlower(cr, x, y, 7, 7, 5, i * 17);
            fillOutlined(cr, lighten(petals[i % 4], 0.25), petals[i % 4], 2.5);
            pathCircle(cr, x, y, 4);
            fillSolid(cr, pal::white);
            cairo_new_path(cr);
        }
        break;
    }
    case 5: { // red bow tie
        // The two triangles form one path, so they share a gradient and an outline. The knot is
        // painted last to hide the point where they touch.
        cairo_move_to(cr, 486, 430);
        cairo_line_to(cr, 452, 452);
        cairo_line_to(cr, 452, 408);
        cairo_close_path(cr);
        cairo_move_to(cr, 486, 430);
        cairo_line_to(cr, 520, 452);
        cairo_line_to(cr, 520, 408);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xff8a8e), pal::red, outline);
        dots(cr, 456, 412, 518, 450, 14, 3, withAlpha(pal::white, 0.9));
        pathRoundedRect(cr, 476, 420, 20, 22, 6);
        fillOutlined(cr, pal::red, pal::red, outline);
        break;
    }
    case 6: { // blue bandana
        cairo_move_to(cr, 424, 460);
        cairo_curve_to(cr, 460, 448, 512, 448, 548, 460);
        cairo_line_to(cr, 486, 398);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0x8cc4ff), pal::blue, outline);
        dots(cr, 440, 404, 536, 452, 16, 3, withAlpha(pal::white, 0.9));
        break;
    }
    case 7: { // rainbow beads
        const Rgba beads[6] = {pal::red, pal::orange, pal::yellow, pal::green, pal::sky, pal::purple};
        for (int i = 0; i <= 10; ++i) {
            double x, y;
            along(i / 10.0, 6, x, y);
            // Eleven beads share six colours, so red returns at the seventh bead and the row ends
            // on sky.
            pathCircle(cr, x, y, 8);
            fillOutlined(cr, lighten(beads[i % 6], 0.3), beads[i % 6], 2.5);
        }
        break;
    }
    case 8: { // Tibbet's own pink collar with a golden bell
        // The collar has its own curve, centred on x = 482 instead of the 486 of the other
        // necklaces, with its lowest point at y 441. The bell is placed from those numbers and
        // drawn on top.
        cairo_move_to(cr, 424, 462);
        cairo_curve_to(cr, 448, 434, 516, 434, 540, 462);
        strokeRound(cr, pal::ink, 16);
        cairo_move_to(cr, 424, 462);
        cairo_curve_to(cr, 448, 434, 516, 434, 540, 462);
        strokeRound(cr, pal::pinkDeep, 10);
        pathCircle(cr, 482, 427, 12);
        fillOutlined(cr, hex(0xffe27a), pal::gold, 3.5);
        cairo_move_to(cr, 474, 424);
        cairo_line_to(cr, 490, 424);
        strokeRound(cr, withAlpha(pal::ink, 0.7), 2.5);
        pathCircle(cr, 482, 419, 2.5);
        fillSolid(cr, pal::ink);
        cairo_new_path(cr);
        gloss(cr, 477, 432, 5, 3, 0.8);
        break;
    }
    default:
        break;
    }
}

// Draws the same shoe at both foot centres without mirroring, so both toes point to the right. The
// kind selects the build and the colours come from the table; numbers outside 1 to 8 draw nothing.
void shoes(cairo_t* cr, int n) {
    struct Style {
        Rgba top, bottom;
        int kind; // 0 sneaker, 1 ballet flat, 2 boot, 3 sandal, 4 mary jane, 5 party
    };
    static const Style styles[8] = {
        {hex(0xff8a8e), pal::red, 0},    {hex(0xffc2da), pal::pink, 1},   {hex(0xffe680), pal::yellow, 2},
        {hex(0x8cc4ff), pal::blue, 3},   {hex(0xc4a6ff), pal::purple, 4}, {hex(0x9be89f), pal::green, 0},
        {hex(0xffc28a), pal::orange, 2}, {hex(0xffe27a), pal::gold, 5},
    };
    if (n < 1 || n > 8) return;
    const Style& s = styles[n - 1];
    for (double fx : {446.0, 524.0}) {
        // The boot's shaft is painted first, from y 280 to 328, and the shoe drawn next covers its
        // lower end.
        if (s.kind == 2) {
            pathRoundedRect(cr, fx - 26, 280, 52, 48, 12);
            fillOutlined(cr, s.top, s.bottom, outline);
        }
        if (s.kind == 3) {
            pathEllipse(cr, fx, 270, 40, 10);
            fillOutlined(cr, s.top, s.bottom, outline);
            for (int k = 0; k < 2; ++k) {
                // Two straps, 12 units apart, each stroked in ink and then in a narrower colour
                // like the glasses frames.
                cairo_move_to(cr, fx - 30, 276 + k * 12);
                cairo_curve_to(cr, fx - 10, 290 + k * 12, fx + 10, 290 + k * 12, fx + 30, 276 + k * 12);
                strokeRound(cr, pal::ink, 10);
                cairo_move_to(cr, fx - 30, 276 + k * 12);
                cairo_curve_to(cr, fx - 10, 290 + k * 12, fx + 10, 290 + k * 12, fx + 30, 276 + k * 12);
                strokeRound(cr, s.bottom, 6);
            }
            pathFlower(cr, fx, 292, 5, 5, 5);
            fillOutlined(cr, pal::white, pal::cream, 2);
            // A sandal leaves the foot visible, so it skips the closed shoe, its sole and the
            // shine below.
            continue;
        }
        // The shoe itself.
        cairo_move_to(cr, fx - 40, 272);
        cairo_curve_to(cr, fx - 44, 292, fx - 28, 302, fx - 8, 300);
        cairo_curve_to(cr, fx + 16, 300, fx + 40, 298, fx + 42, 278);
        cairo_curve_to(cr, fx + 40, 266, fx - 36, 262, fx - 40, 272);
        cairo_close_path(cr);
        fillOutlined(cr, s.top, s.bottom, outline);
        // Sole.
        cairo_move_to(cr, fx - 40, 271);
        cairo_curve_to(cr, fx - 20, 262, fx + 30, 262, fx + 42, 274);
        // Sneakers get a white sole; the other kinds use a darker shade of the shoe's own colour.
        strokeRound(cr, s.kind == 0 ? pal::white : darken(s.bottom, 0.25), 6);
        switch (s.kind) {
        case 0:
            pathEllipse(cr, fx + 22, 282, 15, 12);
            fillOutlined(cr, pal::white, hex(0xeeeeff), 3);
            for (int k = 0; k < 3; ++k) {
                // Three slanted laces, 8 units apart, each running down towards the toe cap.
                cairo_move_to(cr, fx - 14 + k * 8, 296);
                cairo_line_to(cr, fx - 6 + k * 8, 284);
                strokeRound(cr, pal::white, 3);
            }
            break;
        case 1:
            pathHeart(cr, fx + 14, 290, 14, true);
            fillOutlined(cr, pal::white, pal::cream, 2);
            break;
        case 2:
            // The buttons sit on the shaft at y 318, above the shoe itself, which stays below
            // about y 302.
            pathCircle(cr, fx - 12, 318, 4);
            pathCircle(cr, fx + 8, 318, 4);
            fillSolid(cr, pal::white);
            cairo_new_path(cr);
            break;
        case 4:
            cairo_move_to(cr, fx - 26, 296);
            cairo_line_to(cr, fx + 26, 296);
            strokeRound(cr, pal::ink, 7);
            pathCircle(cr, fx + 18, 296, 5);
            fillOutlined(cr, pal::yellow, pal::gold, 2);
            break;
        case 5:
            sparkle(cr, fx - 12, 286, 6);
            sparkle(cr, fx + 14, 292, 4);
            pathHeart(cr, fx + 22, 282, 12, true);
            fillOutlined(cr, pal::pink, pal::pinkDeep, 2);
            break;
        default:
            break;
        }
        // Painted after the decorations, so the shine lies over them.
        gloss(cr, fx - 18, 290, 12, 5, 0.5);
    }
}

} // namespace assetgen::kitten
