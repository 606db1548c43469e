// The pictures only the browser page uses: the home-screen icons a tablet asks for (a plain one at
// the sizes browsers and app launchers look for, and a maskable one whose launcher cuts its own
// shape out of it), and the paw the game shows while a screen's pictures are still on their way.
#include "kitten.h"
#include "motifs.h"
#include "pack.h"

namespace assetgen {

namespace {

// Tibbet's face on a soft pink tile, as the desktop's icon.
void homeScreenIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width(), rim = s / 32;
    pathRoundedRect(cr, rim, rim, s - 2 * rim, s - 2 * rim, s * 0.22);
    fillOutlined(cr, pal::pink, pal::pinkDeep, rim * 1.5);
    drawFitted(
        cr, [](cairo_t* k) { kitten::face(k, kitten::Mouth::Happy); }, s * 0.1, s * 0.12, s * 0.8, s * 0.8,
        10, true);
}

// Full bleed: a launcher may cut any shape inside the middle 80 %, so the tile fills the whole
// square and the face stays within the safe circle.
void maskableIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_rectangle(cr, 0, 0, s, s);
    fillVertical(cr, pal::pink, pal::pinkDeep);
    drawFitted(
        cr, [](cairo_t* k) { kitten::face(k, kitten::Mouth::Happy); }, s * 0.24, s * 0.25, s * 0.52, s * 0.52,
        10, true);
}

} // namespace

void addWebPictures(Pack& pack) {
    // 512 is among the desktop's sizes already.
    pack.picture("pawvella-icon-192.png", 192, 192, homeScreenIcon);
    pack.picture("pawvella-icon-maskable-512.png", 512, 512, maskableIcon);
    pack.picture("waiting_paw.png", 160, 160,
                 [](Canvas& c) { drawMotif(c.cr(), Motif::Paw, 80, 80, 140, true); });
}

} // namespace assetgen
