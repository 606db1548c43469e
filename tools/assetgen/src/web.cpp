// The pictures only the browser page uses: the maskable home-screen icon a tablet asks for, whose
// launcher cuts its own shape out of it (the plain one is the desktop's icon, among whose sizes are
// the browsers'), and the paw the game shows while a screen's pictures are still on their way.
#include "kitten.h"
#include "motifs.h"
#include "pack.h"

namespace assetgen {

namespace {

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
    pack.picture("pawvella-icon-maskable-512.png", 512, 512, maskableIcon);
    pack.picture("waiting_paw.png", 160, 160,
                 [](Canvas& c) { drawMotif(c.cr(), Motif::Paw, 80, 80, 140, true); });
}

} // namespace assetgen
