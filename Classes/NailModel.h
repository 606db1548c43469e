// The nail model's picture naming and per-nail flag lookup. The decorated look of the kitten's
// paw lives in the game state (GameState.h); these helpers turn it into picture names and reach
// the flags that the game keeps as separately named variables for nails 1 to 4.
// Nails are numbered 1 to 4 from left to right.
#pragma once

#include <string>

namespace NailModel {

inline constexpr int kFirstNail = 1;
inline constexpr int kLastNail = 4;

// Layer 1 of a nail: exactly one of these pictures.
std::string plainNailPicture();                           // "Common_Bg_Nail_1.png"
std::string shapedNailPicture(int shape);                 // "phase2_Nail%d.png"
std::string colouredNailPicture(int colour, int shape);   // "NailColor%d_%d.png"
std::string patternedNailPicture(int pattern, int shape); // "Pattern%d_%d.png"
// Layer 2: the overlays, children of the nail.
std::string halfNailPicture(int texture, int shape); // "HalfNail%d_%d.png"
std::string nailArtPicture(int art, int shape);      // "TextureNail%d_%d.png"
// Layer 3 and the leg.
std::string nailTattooPicture(int tattoo); // "TattoNail_%d.png"
std::string legTattooPicture(int tattoo);  // "Tatto_onChar%d.png"
std::string ankletPicture(int anklet);     // "Anklet_OnChar%d.png"

// The picture a nail shows when the paw view is built from the kept flags: the pattern wins over
// the colour (it is applied second), the colour over the bare shape, the shape over the plain nail.
std::string keptNailPicture(int nail);

// The kept colour flag of a nail (NailColorMaintain, NailColorMaintain1 .. 3).
bool& colourKept(int nail);
// First-paint flags of a nail per painting mode (particle_ColorStop .. 3 and the like).
bool& firstColourPaintDone(int nail);
bool& firstPatternPaintDone(int nail);
bool& firstHalfNailPaintDone(int nail);
bool& firstNailArtPaintDone(int nail);
bool& firstTattooStampDone(int nail);

// What applying a shape does to the model: the shape is kept, and every nail loses its kept
// colour, pattern, half-nail texture and nail art. Remembered item numbers stay.
void keepShapeAndForgetPaint();

} // namespace NailModel
