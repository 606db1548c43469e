// Tibbet the kitten, drawn part by part in the game's authored space (768 x 1024 units, y up),
// exactly where the dress-up rig places each part. The rig pictures, the outfit pictures, the
// chooser icons of the outfits and the title screen's skeleton are all cut from these drawings,
// so the kitten looks the same everywhere and her parts line up into one face and body.
#pragma once

#include "draw.h"

#include <functional>

namespace assetgen::kitten {

// Where a rig picture sits: its anchor point in authored space, the anchor within the picture
// (0..1, from the bottom-left) and the picture size in pixels.
struct Placement {
    double x, y;
    double ax, ay;
    int width, height;
};

enum class Side { Left, Right };
enum class Mouth { Happy, Open, Normal };
constexpr int defaultNecklace = 8;

// Each draws into a context already switched to authored space (useAuthoredSpace).
void tail(cairo_t* cr);
void body(cairo_t* cr, bool withRightArm);
void rightArm(cairo_t* cr);
void ear(cairo_t* cr, Side side);
void head(cairo_t* cr);
void eyeWhite(cairo_t* cr, Side side);
void eyeball(cairo_t* cr, Side side);
void eyelidOpen(cairo_t* cr, Side side);
void eyelidClosed(cairo_t* cr, Side side);
void eyelidHappy(cairo_t* cr, Side side);
void eyebrow(cairo_t* cr, Side side);
void muzzle(cairo_t* cr);
void mouth(cairo_t* cr, Mouth kind);

// Her whole face as the rig assembles it (ears, head, eyes, brows, muzzle and mouth), for the
// splash screen and other portraits.
void face(cairo_t* cr, Mouth kind, bool happyEyes = false);
// Her whole figure in the rig's setup pose, optionally wearing items (0: none).
void figure(cairo_t* cr, int dressN = 0, int capN = 0, int glassesN = 0, int necklaceN = defaultNecklace,
            int shoesN = 0);

// Worn items, numbered as the chooser numbers them. The take-off numbers draw nothing.
constexpr int dressCount = 10, capCount = 10, glassesCount = 7, necklaceCount = 9, shoesCount = 9;
void dress(cairo_t* cr, int n);
void cap(cairo_t* cr, int n);
void glasses(cairo_t* cr, int n);
void necklace(cairo_t* cr, int n); // 8: Tibbet's own pink collar with its bell
void shoes(cairo_t* cr, int n);

// Rig placements of the parts and worn items.
extern const Placement tailPlace, bodyPlace, shoesPlace, dressPlace, beltPlace, defaultBeltPlace,
    earLeftPlace, earRightPlace, facePlace, eyeWhiteLeftPlace, eyeWhiteRightPlace, eyeballLeftPlace,
    eyeballRightPlace, eyelidLeftPlace, eyelidRightPlace, eyebrowLeftPlace, eyebrowRightPlace, eyeTopPlace,
    mouthPlace, glassesPlace, capPlace, armRightPlace;

// Renders `draw` into a picture laid out by `place`.
void drawPlaced(Canvas& canvas, const Placement& place, const std::function<void(cairo_t*)>& draw);

} // namespace assetgen::kitten
