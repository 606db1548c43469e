// The paw view's pictures: Tibbet's leg and paw, the marks of the paw-care phase, the four nails in
// their seven shapes with every colour, pattern, half-nail texture and nail-art overlay, the nail
// and leg tattoos and the anklets. The chooser icons reuse the same drawings (items.cpp).
#pragma once

#include "draw.h"

namespace assetgen::paw {

constexpr int shapeCount = 7, colourCount = 16, patternCount = 7, halfNailCount = 10, nailArtCount = 10,
              nailTattooCount = 12, legTattooCount = 9, ankletCount = 5;

// Every nail picture, and every overlay laid on a nail, is this size, so a nail keeps its size
// whatever it is painted with.
constexpr int nailWidth = 64, nailHeight = 116;

// The nail plate of a shape (0 = the natural, uncut nail; 1..7 the chooser's shapes), in nail
// picture pixels: y down, cuticle at the top, the tip pointing down.
void nailPath(cairo_t* cr, int shape);
Rgba nailColour(int colour);

// Each draws a whole nail picture in nail picture pixels.
void plainNail(cairo_t* cr);
void shapedNail(cairo_t* cr, int shape);
void colouredNail(cairo_t* cr, int colour, int shape);
void patternedNail(cairo_t* cr, int pattern, int shape);
// Overlays, drawn in the nail's own pixels and clipped to the shape.
void halfNailOverlay(cairo_t* cr, int texture, int shape);
void nailArtOverlay(cairo_t* cr, int art, int shape);

// Stickers and tattoos centred on (cx, cy) with the given size, y-down picture space.
void nailTattoo(cairo_t* cr, int n, double cx, double cy, double size);
void legTattoo(cairo_t* cr, int n, double cx, double cy, double size);
// An anklet drawn around the ankle, in authored space (y up), centred on (482, 794).
void anklet(cairo_t* cr, int n);

} // namespace assetgen::paw
