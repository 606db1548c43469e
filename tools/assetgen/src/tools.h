// The salon's tools, each drawn in its own picture's pixels (y down) at the size the game uses it;
// the tool-bar icons draw the same tools smaller.
#pragma once

#include "draw.h"

namespace assetgen::tools {

// Picture sizes. The working points the game tests against are noted with each tool.
constexpr int pluckerW = 160, pluckerH = 220; // tips meet at (108, 9); the pulled thorn shows at (108, 30)
constexpr int tubeW = 240, tubeH = 380;       // nozzle at (60, 8), the tube in the upper part
constexpr int soapW = 170, soapH = 120;
constexpr int showerW = 260, showerH = 260; // held at (161, 52); the head faces down-left
constexpr int sprayW = 120, sprayH = 240;   // the mist leaves the nozzle at (45, 40)
constexpr int handW = 240, handH = 280;     // the dish that takes the thorns is at (100, 80)
constexpr int cutterW = 180, cutterH = 300; // the jaws are at (50, 20)
constexpr int stickW = 250, stickH = 300;   // the brush tip is at (15, 285)

void plucker(cairo_t* cr, bool closed);
void tube(cairo_t* cr);
void soap(cairo_t* cr);
void shower(cairo_t* cr);
void spray(cairo_t* cr);
void hand(cairo_t* cr);
void cutter(cairo_t* cr, bool closed);
void stick(cairo_t* cr);

} // namespace assetgen::tools
