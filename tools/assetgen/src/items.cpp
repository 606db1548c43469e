// The chooser's item pictures and the category icons of phases 2 to 4. Every item sits on a
// rounded white card with its category's border colour, so a child sees a row of buttons, and each
// shows the very thing it puts on the kitten. Card sizes keep neighbours apart in the chooser's
// hand-placed layouts (the tightest: colours 144 apart, shoes 142 rows apart).
#include "kitten.h"
#include "motifs.h"
#include "pack.h"
#include "paw.h"

#include <cmath>
#include <string_view>

namespace assetgen {

namespace {

// The face covers y = 4 to h - 8, which leaves a strip below it for the shadow to show; callers
// therefore centre their content near (h - 8) / 2, not h / 2. The shadow has to come first,
// because the face is painted over most of it.
void card(cairo_t* cr, double w, double h, Rgba border) {
    softShadow(cr, w / 2, h / 2 + 5, w / 2 - 6, h / 2 - 6, 0.22);
    pathRoundedRect(cr, 5, 4, w - 10, h - 12, 22);
    // The fill keeps the path, so the border stroke that follows uses the same rectangle and then
    // clears it.
    fillVertical(cr, pal::white, hex(0xfff6fb));
    strokeRound(cr, border, 5);
    pathRoundedRect(cr, 12, 11, w - 24, h - 26, 16);
    strokeRound(cr, withAlpha(border, 0.25), 3);
}

// Both white strokes go down before the red ones, so the bar's white edge cannot cut through the
// red ring. White at 16 under red at 9 leaves a rim of 3.5 on both sides. The bar ends at 0.7 r on
// both axes, about 0.99 r from the centre, so it meets the ring.
void noSign(cairo_t* cr, double cx, double cy, double r) {
    pathCircle(cr, cx, cy, r);
    strokeRound(cr, pal::white, 16);
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy + r * 0.7);
    strokeRound(cr, pal::white, 16);
    pathCircle(cr, cx, cy, r);
    strokeRound(cr, pal::red, 9);
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy + r * 0.7);
    strokeRound(cr, pal::red, 9);
}

// A nail-space drawing scaled onto a card.
void nailOnCard(cairo_t* cr, double w, double h, const std::function<void(cairo_t*)>& nail, double scale) {
    cairo_save(cr);
    // The translation comes before the scaling, so it is in card pixels and the nail's size has to
    // be multiplied by scale here. On a card 150 high the nail is centred at y = 71.
    cairo_translate(cr, w / 2 - paw::nailWidth * scale / 2, (h - 8) / 2 - paw::nailHeight * scale / 2);
    cairo_scale(cr, scale, scale);
    nail(cr);
    cairo_restore(cr);
}

// Draws around a local origin, with (cx, cy) as the place of that origin and s as the scale. The
// parts run from y = -44 to 48, top to bottom, and overlap slightly: the cap ends at -10 while the
// collar starts at -14, so the later part hides the seam. At s = 0.95 and cy = 66 the bottle spans
// about 24 to 112, outlines aside.
void polishBottle(cairo_t* cr, double cx, double cy, double s, Rgba c, bool shimmer) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    pathRoundedRect(cr, -12, -44, 24, 34, 8);
    fillOutlined(cr, hex(0x6d5a78), hex(0x4a3b55), 4);
    pathRoundedRect(cr, -16, -14, 32, 10, 4);
    fillOutlined(cr, hex(0x8d7a98), hex(0x6d5a78), 4);
    pathRoundedRect(cr, -30, -6, 60, 54, 20);
    fillOutlined(cr, lighten(c, 0.3), c, 4);
    if (shimmer) {
        // The seed comes from the red component alone, so two colours with equal red share a seed.
        Rng rng(static_cast<std::uint32_t>(c.r * 1000));
        for (int i = 0; i < 14; ++i) {
            pathCircle(cr, rng.range(-22, 22), rng.range(2, 42), 1.8);
            fillSolid(cr, pal::white);
            // Filling leaves the path in place; without this the next circle would be added to the
            // old one.
            cairo_new_path(cr);
        }
    }
    gloss(cr, -14, 12, 10, 26, 0.6);
    pathHeart(cr, 8, 26, 14);
    fillSolid(cr, withAlpha(pal::white, 0.7));
    cairo_new_path(cr);
    cairo_restore(cr);
}

using Draw = std::function<void(cairo_t*)>;

// The drawing runs after the card on the same context, in picture pixels with the origin at the
// top left. Sizes, border and drawing are captured by value, so the callback does not depend on
// the caller's locals.
void itemCard(Pack& pack, const std::string& file, int w, int h, Rgba border, Draw draw) {
    pack.picture(file, w, h, [w, h, border, draw = std::move(draw)](Canvas& c) {
        card(c.cr(), w, h, border);
        draw(c.cr());
    });
}

// An outfit item fitted onto a card; the take-off number shows the first item crossed out.
void outfitCard(Pack& pack, const std::string& file, int w, int h, Rgba border, int n, int takeOff,
                void (*item)(cairo_t*, int)) {
    // The fitting box is centred at (w / 2, (h - 8) / 2), the same point as the crossing-out sign.
    // For 150 x 150 the box is 114 x 110 around (75, 71) and the sign has radius 45.
    itemCard(pack, file, w, h, border, [w, h, n, takeOff, item](cairo_t* cr) {
        const int shown = n == takeOff ? 1 : n;
        // The group gathers the whole item so that it fades as one picture; fading its parts
        // separately would let overlaps show through. The push here and the pop below must stay
        // under the same condition.
        if (n == takeOff) cairo_push_group(cr);
        drawFitted(
            cr, [item, shown](cairo_t* rc) { item(rc, shown); }, 18, 16, w - 36, h - 40, 2.4, true);
        if (n == takeOff) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.3);
            // Drawn after the faded item has been painted, so the sign keeps its full strength.
            noSign(cr, w / 2.0, (h - 8) / 2.0, std::min(w, h) * 0.3);
        }
    });
}

} // namespace

void addItems(Pack& pack) {
    using namespace paw;
    const Rgba nailBorder = pal::pink, artBorder = pal::lavender, legBorder = pal::mint,
               dressBorder = pal::sky;

    for (int s = 1; s <= shapeCount; ++s)
        itemCard(pack, numbered("Nail_Shape%d.png", s), 110, 150, nailBorder, [s](cairo_t* cr) {
            nailOnCard(
                cr, 110, 150, [s](cairo_t* n) { shapedNail(n, s); }, 1.08);
        });
    // Polishes 15 and up get the shimmer dots; 14 and below are plain.
    for (int c = 1; c <= colourCount; ++c)
        itemCard(pack, numbered("Nail_Color%d.png", c), 120, 126, nailBorder,
                 [c](cairo_t* cr) { polishBottle(cr, 60, 66, 0.95, nailColour(c), c >= 15); });
    for (int p = 1; p <= patternCount; ++p)
        itemCard(pack, numbered("Nail_Texture%d.png", p), 110, 150, nailBorder, [p](cairo_t* cr) {
            nailOnCard(
                cr, 110, 150, [p](cairo_t* n) { patternedNail(n, p, 3); }, 1.08);
        });
    for (int h = 1; h <= halfNailCount; ++h)
        itemCard(pack, numbered("halfNail_%d.png", h), 110, 110, nailBorder, [h](cairo_t* cr) {
            nailOnCard(
                cr, 110, 110,
                [h](cairo_t* n) {
                    // The coloured base must come before the overlay, and both calls take the same
                    // last argument, 3.
                    colouredNail(n, 13, 3);
                    halfNailOverlay(n, h, 3);
                },
                0.8);
        });
    for (int a = 1; a <= nailArtCount; ++a)
        itemCard(pack, numbered("NailArt_%d.png", a), 110, 110, artBorder, [a](cairo_t* cr) {
            nailOnCard(
                cr, 110, 110,
                [a](cairo_t* n) {
                    // The base alternates so that neighbouring cards differ: odd numbers use
                    // colour 15, even ones colour 12.
                    colouredNail(n, a % 2 ? 15 : 12, 3);
                    nailArtOverlay(n, a, 3);
                },
                0.8);
        });
    // The point (55, 51) is the 110 x 110 card's content centre, 110 / 2 and (110 - 8) / 2.
    for (int t = 1; t <= nailTattooCount; ++t)
        itemCard(pack, numbered("Tatto_OnNail%d.png", t), 110, 110, artBorder,
                 [t](cairo_t* cr) { nailTattoo(cr, t, 55, 51, 72); });
    for (int a = 1; a <= ankletCount; ++a)
        itemCard(pack, numbered("Anklet_%d.png", a), 190, 150, legBorder, [a](cairo_t* cr) {
            drawFitted(
                cr, [a](cairo_t* rc) { anklet(rc, a); }, 16, 18, 158, 106, 2, true);
        });
    for (int t = 1; t <= legTattooCount; ++t)
        itemCard(pack, numbered("Tatto_onLeg%d.png", t), 150, 150, legBorder,
                 [t](cairo_t* cr) { legTattoo(cr, t, 75, 70, 108); });

    using namespace kitten;
    // The count is also passed as the take-off number, so the last card in the series shows dress
    // 1 crossed out. The count therefore includes that card, and a dress added at the end would
    // take over its place. The caps, glasses, necklaces and shoes below work the same way.
    for (int n = 1; n <= dressCount; ++n)
        outfitCard(pack, numbered("Dress_Screen%d.png", n), 150, 150, dressBorder, n, dressCount,
                   &kitten::dress);
    for (int n = 1; n <= capCount; ++n)
        outfitCard(pack, numbered("Cap_Screen%d.png", n), 150, 150, dressBorder, n, capCount, &kitten::cap);
    for (int n = 1; n <= glassesCount; ++n)
        outfitCard(pack, numbered("Glass_Screen%d.png", n), 150, 150, dressBorder, n, glassesCount,
                   &kitten::glasses);
    for (int n = 1; n <= necklaceCount; ++n)
        outfitCard(pack, numbered("Belt_Screen%d.png", n), 150, 150, dressBorder, n, necklaceCount,
                   &kitten::necklace);
    for (int n = 1; n <= shoesCount; ++n)
        outfitCard(pack, numbered("Shoes_Screen%d.png", n), 170, 130, dressBorder, n, shoesCount,
                   &kitten::shoes);

    // Category icons laid over the tool buttons, drawn for a 110 x 110 square. Phase 4's buttons
    // have their face in the middle of the picture; on the tool bar of phases 2 and 3 the face
    // lies higher (see "Phase1_Button.png"), so their icons are drawn smaller, centred 28 above
    // the middle of a taller picture, on the face.
    auto icon = [&pack](const char* file, Draw draw) {
        // The file name's prefix alone picks the layout, so a renamed icon may change size and
        // position. The early return also keeps the drawing from being moved from twice.
        if (std::string_view(file).starts_with("Phase4_")) {
            pack.picture(file, 110, 110, [draw = std::move(draw)](Canvas& c) { draw(c.cr()); });
            return;
        }
        pack.picture(file, 110, 140, [draw = std::move(draw)](Canvas& c) {
            constexpr double scale = 0.7;
            // Puts the square's centre (55, 55) at (50, 42): 28 above the middle of the 140 high
            // picture and 5 left of its middle. The 110 square then covers x = 11.5 to 88.5 and y
            // = 3.5 to 80.5.
            cairo_translate(c.cr(), 50 - 55 * scale, 42 - 55 * scale);
            cairo_scale(c.cr(), scale, scale);
            draw(c.cr());
        });
    };
    // Wraps a drawing so that it fills a 90 x 90 box centred in the 110 square, enlarged at most 3
    // times. The wrapper owns its copy of the drawing because it is returned and run later.
    auto fitted = [](Draw d, bool yUp) {
        return [d = std::move(d), yUp](cairo_t* cr) { drawFitted(cr, d, 10, 10, 90, 90, 3, yUp); };
    };
    icon("Phase2_BtnNail.png", [](cairo_t* cr) {
        const int shapes[3] = {5, 3, 2};
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            // The nails start at x = 8, 39 and 70, with the middle one at y = 10 and the outer two
            // at y = 20. Where they meet, the later one lies on top.
            cairo_translate(cr, 8 + i * 31, 16 + (i == 1 ? -6 : 4));
            cairo_scale(cr, 0.66, 0.66);
            shapedNail(cr, shapes[i]);
            cairo_restore(cr);
        }
    });
    icon("Phase2_BtnColour-nail.png",
         [](cairo_t* cr) { polishBottle(cr, 55, 58, 0.95, nailColour(14), false); });
    icon("Phase2_BtnPettern-nail.png", [](cairo_t* cr) {
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 14 + i * 40, 10 + i * 8);
            cairo_scale(cr, 0.72, 0.72);
            patternedNail(cr, i == 0 ? 1 : 6, 3);
            cairo_restore(cr);
        }
    });
    icon("Phase2_BtnHalf-nail-texture.png", [](cairo_t* cr) {
        cairo_save(cr);
        // Places x = 32 of the nail's own space at 55, the middle of the square.
        cairo_translate(cr, 55 - 32 * 0.85, 6);
        cairo_scale(cr, 0.85, 0.85);
        colouredNail(cr, 13, 1);
        halfNailOverlay(cr, 2, 1);
        cairo_restore(cr);
    });
    icon("Phase3_Tool1.png", [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 14, 6);
        cairo_scale(cr, 0.82, 0.82);
        // The base here is colour 9, while the card for nail art 1 uses colour 15.
        colouredNail(cr, 9, 3);
        nailArtOverlay(cr, 1, 3);
        cairo_restore(cr);
        drawMotif(cr, Motif::Star, 84, 28, 30);
        drawMotif(cr, Motif::Heart, 82, 84, 28);
    });
    icon("Phase3_Tool2.png", [](cairo_t* cr) {
        pathRoundedRect(cr, 14, 10, 82, 92, 12);
        fillOutlined(cr, hex(0xf6f0ff), hex(0xe6dcff), 4);
        nailTattoo(cr, 2, 38, 36, 38);
        nailTattoo(cr, 1, 72, 40, 36);
        nailTattoo(cr, 3, 40, 74, 36);
        nailTattoo(cr, 4, 74, 76, 36);
    });
    icon("Phase3_Tool3.png", fitted([](cairo_t* cr) { anklet(cr, 1); }, true));
    icon("Phase3_Tool4.png", [](cairo_t* cr) {
        // A disc in the coat's colours gives the tattoo a fur background, so it has to be drawn
        // first.
        pathCircle(cr, 55, 55, 44);
        fillOutlined(cr, pal::furLight, pal::fur, 4);
        legTattoo(cr, 1, 55, 55, 66);
    });
    // These icons call the same item functions as the cards, so a change to dress 1, cap 3,
    // glasses 1, necklace 2 or shoes 1 also changes its category icon.
    icon("Phase4_BtnDress-up.png", fitted([](cairo_t* cr) { kitten::dress(cr, 1); }, true));
    icon("Phase4_BtnCap.png", fitted([](cairo_t* cr) { kitten::cap(cr, 3); }, true));
    icon("Phase4_BtnGlassess.png", fitted([](cairo_t* cr) { kitten::glasses(cr, 1); }, true));
    icon("Phase4_BtnNeckles.png", fitted([](cairo_t* cr) { kitten::necklace(cr, 2); }, true));
    icon("Phase4_BtnShoes.png", fitted([](cairo_t* cr) { kitten::shoes(cr, 1); }, true));
}

} // namespace assetgen
