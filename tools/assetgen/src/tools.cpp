// Tools of the paw-care and nail phases and their helpers on screen (see tools.h).
#include "tools.h"

#include "motifs.h"
#include "pack.h"

#include <cmath>

namespace assetgen::tools {

namespace {
// A thick outlined bar from one point to another.
void bar(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgba top, Rgba bottom) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, std::atan2(dy, dx));
    pathRoundedRect(cr, -width / 2, -width / 2, len + width, width, width / 2);
    cairo_restore(cr);
    fillOutlined(cr, top, bottom, 4);
}
} // namespace

void plucker(cairo_t* cr, bool closed) {
    // Tweezers: two springy arms joined at the rounded back end (bottom-left), widening into grips
    // and narrowing to fine tips at the very top that meet at (108, 9) when closed. The game looks
    // for a thorn in a box that starts just below the tips and reaches well above the picture, so
    // tips at the top edge sit in the middle of where a thorn is caught; the pulled thorn shows
    // just under them.
    auto arm = [cr](double bx, double by, double tx, double ty, Rgba top, Rgba bottom) {
        const double dx = tx - bx, dy = ty - by, len = std::hypot(dx, dy);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_rotate(cr, std::atan2(dy, dx));
        cairo_move_to(cr, 0, -7);
        cairo_curve_to(cr, len * 0.4, -10, len * 0.7, -8, len, -2);
        cairo_line_to(cr, len, 2);
        cairo_curve_to(cr, len * 0.7, 7, len * 0.4, 9, 0, 7);
        cairo_close_path(cr);
        fillOutlined(cr, top, bottom, 3.5);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, len * (0.42 + i * 0.07), -5);
            cairo_line_to(cr, len * (0.42 + i * 0.07), 5);
        }
        strokeRound(cr, withAlpha(pal::white, 0.8), 2.5);
        cairo_restore(cr);
    };
    arm(52, 204, closed ? 106 : 96, closed ? 9 : 8, hex(0xffd9e8), pal::pink);
    arm(58, 206, closed ? 110 : 124, closed ? 10 : 18, hex(0xffc2da), pal::pinkDeep);
    pathCircle(cr, 54, 206, 12);
    fillOutlined(cr, hex(0xffe0ec), pal::pink, 3.5);
    pathHeart(cr, 54, 206, 12);
    fillSolid(cr, pal::white);
    cairo_new_path(cr);
}

void tube(cairo_t* cr) {
    // Along the tube's axis, from the crimped end (bottom right) to the nozzle (top left). The
    // picture is taller than the tube: the game looks for a wound in a box that starts near the
    // top of the picture and reaches far above it, so the nozzle at the top edge sits in the middle
    // of where a wound is treated, and the finger holds the tube by its crimped end.
    const double x0 = 215, y0 = 285, x1 = 60, y1 = 8;
    const double angle = std::atan2(y1 - y0, x1 - x0), len = std::hypot(x1 - x0, y1 - y0);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, angle);
    // Crimp.
    pathRoundedRect(cr, 0, -46, 22, 92, 6);
    fillOutlined(cr, hex(0xe0f7f0), pal::mint, 4);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 5 + i * 4.5, -40);
        cairo_line_to(cr, 5 + i * 4.5, 40);
    }
    strokeRound(cr, withAlpha(pal::ink, 0.3), 2);
    // Body, narrowing toward the shoulder.
    cairo_move_to(cr, 20, -44);
    cairo_curve_to(cr, 120, -42, 190, -40, 232, -30);
    cairo_line_to(cr, 232, 30);
    cairo_curve_to(cr, 190, 40, 120, 42, 20, 44);
    cairo_close_path(cr);
    fillOutlined(cr, pal::white, hex(0xe8f4ff), 4);
    pathRoundedRect(cr, 70, -30, 110, 60, 14);
    fillOutlined(cr, hex(0xa8f0d8), pal::mint, 3);
    cairo_save(cr);
    cairo_translate(cr, 125, 0);
    cairo_rotate(cr, M_PI / 2);
    drawMotif(cr, Motif::Heart, 0, 0, 40);
    cairo_restore(cr);
    cairo_move_to(cr, 118, 0);
    cairo_line_to(cr, 132, 0);
    cairo_move_to(cr, 125, -7);
    cairo_line_to(cr, 125, 7);
    strokeRound(cr, pal::white, 4);
    // Cap and nozzle.
    pathRoundedRect(cr, 228, -24, 44, 48, 8);
    fillOutlined(cr, hex(0xffc2da), pal::pinkDeep, 4);
    cairo_move_to(cr, 272, -9);
    cairo_line_to(cr, len - 4, -4);
    cairo_curve_to(cr, len + 2, -2, len + 2, 2, len - 4, 4);
    cairo_line_to(cr, 272, 9);
    cairo_close_path(cr);
    fillOutlined(cr, pal::white, hex(0xe8f4ff), 3.5);
    gloss(cr, 120, -30, 90, 8, 0.6);
    cairo_restore(cr);
}

void soap(cairo_t* cr) {
    pathRoundedRect(cr, 14, 38, 142, 74, 30);
    fillOutlined(cr, hex(0xffd1e4), pal::pink, 4);
    pathRoundedRect(cr, 34, 52, 102, 42, 18);
    fillSolid(cr, withAlpha(pal::white, 0.35));
    cairo_new_path(cr);
    pathHeart(cr, 85, 74, 30);
    fillSolid(cr, withAlpha(pal::pinkDeep, 0.6));
    cairo_new_path(cr);
    // Bubbles on top.
    const double b[5][3] = {{40, 34, 16}, {64, 22, 13}, {92, 30, 18}, {120, 20, 12}, {140, 34, 10}};
    for (const auto& c : b) {
        pathCircle(cr, c[0], c[1], c[2]);
        fillOutlined(cr, withAlpha(pal::white, 0.95), withAlpha(hex(0xdff3ff), 0.9), 3);
        gloss(cr, c[0] - c[2] * 0.35, c[1] - c[2] * 0.35, c[2] * 0.5, c[2] * 0.35, 0.9);
    }
}

void shower(cairo_t* cr) {
    // Handle down to the bottom-left, the head up at the top-right facing the paw.
    bar(cr, 150, 86, 36, 236, 34, hex(0xc8f0ff), pal::sky);
    pathRoundedRect(cr, 18, 214, 40, 30, 10);
    fillOutlined(cr, pal::white, hex(0xdde9ff), 4);
    cairo_save(cr);
    cairo_translate(cr, 188, 46);
    cairo_rotate(cr, -M_PI / 5.5);
    pathRoundedRect(cr, -30, 6, 60, 46, 14);
    fillOutlined(cr, hex(0xc8f0ff), pal::sky, 4);
    pathEllipse(cr, 0, 0, 54, 32);
    fillOutlined(cr, pal::white, hex(0xdde9ff), 4);
    pathEllipse(cr, 0, -8, 42, 18);
    fillSolid(cr, hex(0xbfe6ff));
    cairo_new_path(cr);
    for (int r = 0; r < 2; ++r)
        for (int k = -2; k <= 2; ++k)
            pathCircle(cr, k * 14 + r * 7, -12 + r * 9, 3.2);
    fillSolid(cr, pal::blue);
    cairo_new_path(cr);
    cairo_restore(cr);
    gloss(cr, 100, 150, 12, 40, 0.35);
}

void spray(cairo_t* cr) {
    // Bottle.
    pathRoundedRect(cr, 14, 96, 92, 138, 28);
    fillOutlined(cr, hex(0xd8fff2), pal::mint, 4);
    pathRoundedRect(cr, 22, 150, 76, 76, 22);
    fillSolid(cr, withAlpha(pal::teal, 0.35));
    cairo_new_path(cr);
    drawMotif(cr, Motif::Star, 60, 178, 34);
    pathRoundedRect(cr, 34, 78, 52, 24, 8);
    fillOutlined(cr, hex(0xffc2da), pal::pinkDeep, 4);
    // Pump head with its nozzle aimed up and to the right.
    cairo_move_to(cr, 36, 80);
    cairo_curve_to(cr, 30, 50, 40, 36, 60, 34);
    cairo_curve_to(cr, 80, 34, 90, 50, 84, 80);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xffc2da), pal::pinkDeep, 4);
    bar(cr, 47, 44, 38, 34, 10, pal::white, hex(0xdde9ff));
    bar(cr, 84, 56, 104, 70, 12, hex(0xffc2da), pal::pinkDeep); // trigger
    gloss(cr, 32, 150, 10, 60, 0.45);
}

void hand(cairo_t* cr) {
    // A friendly gloved hand coming in from the right, holding a little dish for the thorns.
    pathRoundedRect(cr, 168, 120, 100, 80, 26);
    fillOutlined(cr, hex(0xa8d8ff), pal::sky, 4); // sleeve
    cairo_move_to(cr, 176, 122);
    cairo_curve_to(cr, 150, 112, 80, 110, 52, 118);
    cairo_curve_to(cr, 30, 124, 30, 146, 54, 150);
    cairo_curve_to(cr, 90, 160, 120, 176, 176, 190);
    cairo_close_path(cr);
    fillOutlined(cr, pal::white, hex(0xf0ecff), 4);
    // Thumb over the rim.
    cairo_move_to(cr, 150, 118);
    cairo_curve_to(cr, 140, 96, 120, 92, 112, 100);
    cairo_curve_to(cr, 108, 108, 124, 116, 134, 122);
    fillOutlined(cr, pal::white, hex(0xf0ecff), 4);
    // The dish.
    pathEllipse(cr, 100, 96, 86, 22);
    fillOutlined(cr, hex(0xfff6fb), hex(0xffd6e8), 4);
    pathEllipse(cr, 100, 90, 66, 12);
    fillSolid(cr, hex(0xffe9f2));
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 100);
    cairo_curve_to(cr, 70, 112, 130, 112, 160, 100);
    strokeRound(cr, withAlpha(pal::pinkDeep, 0.5), 3);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 60 + i * 18, 148 + i * 4);
        cairo_line_to(cr, 70 + i * 18, 140 + i * 4);
        strokeRound(cr, withAlpha(pal::ink, 0.3), 3);
    }
}

void cutter(cairo_t* cr, bool closed) {
    // A chunky nail clipper seen from the side, held almost upright with its jaws at the top-left
    // (50, 20) and its back end at the bottom. Open: the jaws apart and the arched lever raised.
    const double x0 = 50, y0 = 20, x1 = 96, y1 = 282;
    const double len = std::hypot(x1 - x0, y1 - y0);
    const double gap = closed ? 0 : 10;
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0));
    // Local frame: x runs from the jaws to the back end; negative y is the lever's side.
    // Lower jaw and body.
    cairo_move_to(cr, 0, 2);
    cairo_curve_to(cr, 14, 26, 40, 26, 70, 24);
    cairo_line_to(cr, len - 18, 20);
    cairo_curve_to(cr, len + 6, 20, len + 6, -6, len - 18, -6);
    cairo_line_to(cr, 40, -2);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xffc2da), pal::pinkDeep, 4);
    // Upper jaw, springing up at the front when open.
    cairo_move_to(cr, 0, -2 - gap);
    cairo_curve_to(cr, 14, -26 - gap, 40, -26 - gap * 0.6, 70, -22);
    cairo_line_to(cr, len - 18, -8);
    cairo_line_to(cr, len - 18, -3);
    cairo_line_to(cr, 40, -6 - gap * 0.4);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xffd9e8), pal::pink, 4);
    // Silver cutting edges.
    cairo_move_to(cr, -2, 0);
    cairo_line_to(cr, 30, 6);
    cairo_line_to(cr, 26, 22);
    cairo_close_path(cr);
    cairo_move_to(cr, -2, -2 - gap);
    cairo_line_to(cr, 30, -8 - gap * 0.8);
    cairo_line_to(cr, 26, -24 - gap * 0.8);
    cairo_close_path(cr);
    fillOutlined(cr, pal::white, pal::grey, 3);
    // The arched lever on its pin, with a thumb pad at its end.
    const double lift = closed ? 0 : 18;
    cairo_move_to(cr, 30, -30 - gap * 0.7);
    cairo_curve_to(cr, 80, -50 - lift, 170, -48 - lift, 214, -26 - lift * 0.8);
    strokeRound(cr, pal::ink, 26);
    cairo_move_to(cr, 30, -30 - gap * 0.7);
    cairo_curve_to(cr, 80, -50 - lift, 170, -48 - lift, 214, -26 - lift * 0.8);
    strokeRound(cr, pal::white, 18);
    pathEllipse(cr, 196, -32 - lift * 0.8, 20, 7);
    fillSolid(cr, withAlpha(pal::pink, 0.85));
    cairo_new_path(cr);
    pathCircle(cr, 30, -28 - gap * 0.7, 9);
    fillOutlined(cr, pal::yellow, pal::gold, 3);
    pathHeart(cr, len - 44, 8, 16);
    fillSolid(cr, pal::white);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void stick(cairo_t* cr) {
    // The nail-polish brush: a striped cap-handle from the top-right, bristles to the tip at (15, 285).
    bar(cr, 222, 22, 96, 200, 44, hex(0xfff0f6), pal::pink);
    cairo_save(cr);
    cairo_translate(cr, 222, 22);
    cairo_rotate(cr, std::atan2(200 - 22, 96 - 222));
    for (int i = 0; i < 5; ++i) {
        pathRoundedRect(cr, 20 + i * 36, -20, 14, 40, 5);
        fillSolid(cr, withAlpha(pal::pinkDeep, 0.75));
        cairo_new_path(cr);
    }
    cairo_restore(cr);
    // Ferrule.
    bar(cr, 98, 198, 70, 236, 28, pal::white, pal::grey);
    // Bristles.
    cairo_move_to(cr, 84, 222);
    cairo_curve_to(cr, 60, 236, 34, 262, 14, 286);
    cairo_curve_to(cr, 40, 276, 62, 262, 88, 242);
    cairo_close_path(cr);
    cairo_move_to(cr, 60, 232);
    cairo_line_to(cr, 80, 248);
    fillOutlined(cr, hex(0xfff0f6), pal::rose, 4);
    cairo_move_to(cr, 76, 232);
    cairo_curve_to(cr, 54, 248, 36, 266, 22, 280);
    strokeRound(cr, withAlpha(pal::white, 0.7), 3);
    pathSoftStar(cr, 16, 285, 9, 3.5, 4, 0);
    fillSolid(cr, pal::white);
    cairo_new_path(cr);
    gloss(cr, 176, 70, 12, 50, 0.45);
}

} // namespace assetgen::tools

namespace assetgen {

namespace {

void bubble(cairo_t* cr, double x, double y, double r) {
    pathCircle(cr, x, y, r);
    fillVertical(cr, withAlpha(pal::white, 0.92), withAlpha(hex(0xd6efff), 0.9));
    strokeRound(cr, withAlpha(hex(0x7fb6e6), 0.9), 2.5);
    gloss(cr, x - r * 0.35, y - r * 0.35, r * 0.55, r * 0.4, 0.95);
}

void blob(cairo_t* cr, double w, double h, int seed) {
    Rng rng(static_cast<std::uint32_t>(seed) + 50);
    double pts[18];
    for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * M_PI / 9;
        const double r = rng.range(0.8, 1.0);
        pts[2 * i] = w / 2 + std::cos(a) * (w / 2 - 5) * r;
        pts[2 * i + 1] = h / 2 + std::sin(a) * (h / 2 - 5) * r;
    }
    pathSmoothClosed(cr, pts, 9);
    fillOutlined(cr, withAlpha(pal::white, 0.95), withAlpha(hex(0xd9fff4), 0.95), 3);
    gloss(cr, w * 0.38, h * 0.36, w * 0.25, h * 0.14, 0.9);
}

} // namespace

void addTools(Pack& pack) {
    using namespace tools;
    pack.picture("InjView_Puker_1.png", pluckerW, pluckerH, [](Canvas& c) { plucker(c.cr(), false); });
    pack.picture("InjView_Puker_2.png", pluckerW, pluckerH, [](Canvas& c) { plucker(c.cr(), true); });
    pack.picture("InjView_tube.png", tubeW, tubeH, [](Canvas& c) { tube(c.cr()); });
    pack.picture("InjView_shop.png", soapW, soapH, [](Canvas& c) { soap(c.cr()); });
    pack.picture("Phase_01_shower.png", showerW, showerH, [](Canvas& c) { shower(c.cr()); });
    pack.picture("InjView_sprey.png", sprayW, sprayH, [](Canvas& c) { spray(c.cr()); });
    pack.picture("InjView_hand.png", handW, handH, [](Canvas& c) { hand(c.cr()); });
    pack.picture("phase2_cutter1.png", cutterW, cutterH, [](Canvas& c) { cutter(c.cr(), false); });
    pack.picture("phase2_cutter2.png", cutterW, cutterH, [](Canvas& c) { cutter(c.cr(), true); });
    pack.picture("Phase2_stick.png", stickW, stickH, [](Canvas& c) { stick(c.cr()); });

    for (int i = 1; i <= 3; ++i)
        pack.picture(numbered("InjView_Liquid_%d.png", i), 64 - i * 6, 52 - i * 4,
                     [i](Canvas& c) { blob(c.cr(), c.width(), c.height(), i); });
    pack.picture("InjView_babulls_1.png", 64, 64, [](Canvas& c) {
        bubble(c.cr(), 24, 36, 19);
        bubble(c.cr(), 44, 24, 15);
        bubble(c.cr(), 46, 48, 11);
    });
    pack.picture("InjView_babulls_2.png", 56, 56, [](Canvas& c) {
        bubble(c.cr(), 30, 28, 20);
        bubble(c.cr(), 12, 44, 8);
        bubble(c.cr(), 46, 10, 7);
    });
    pack.picture("Phase01_Round_Indication.png", 150, 150, [](Canvas& c) {
        cairo_t* cr = c.cr();
        pathCircle(cr, 75, 75, 62);
        strokeRound(cr, withAlpha(pal::ink, 0.5), 14);
        pathCircle(cr, 75, 75, 62);
        strokeRound(cr, pal::yellow, 9);
        const double dash[] = {14, 12};
        cairo_set_dash(cr, dash, 2, 0);
        pathCircle(cr, 75, 75, 50);
        strokeRound(cr, pal::white, 5);
        cairo_set_dash(cr, nullptr, 0, 0);
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 4 + i * M_PI / 2;
            pathSoftStar(cr, 75 + 66 * std::cos(a), 75 + 66 * std::sin(a), 8, 3, 4, 0);
            fillSolid(cr, pal::white);
            cairo_new_path(cr);
        }
    });
    pack.picture("Phase2_NailCut.png", 52, 30, [](Canvas& c) {
        cairo_t* cr = c.cr();
        cairo_move_to(cr, 5, 8);
        cairo_curve_to(cr, 16, 16, 36, 16, 47, 8);
        cairo_curve_to(cr, 44, 22, 34, 26, 26, 26);
        cairo_curve_to(cr, 16, 26, 8, 22, 5, 8);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xfffaf0), hex(0xf2ddc0), 3);
    });
    // Never shown: only their sizes matter (a small probe and a box the game scales up).
    pack.picture("p15_intersect_img.png", 16, 16, [](Canvas& c) {
        pathCircle(c.cr(), 8, 8, 7);
        fillSolid(c.cr(), withAlpha(pal::rose, 0.5));
        cairo_new_path(c.cr());
    });
    // Phase 1 scales this box by 5 for the box that grabs each tool from its button, and by 20
    // across and 48 up for the paw's working area. 28 x 35 makes each grabbing box cover the
    // whole drawn face of its tool button (also the spray's, whose box sits 49 units above the
    // button's centre) while reaching no other button's face.
    pack.picture("hidden box.png", 28, 35, [](Canvas& c) {
        cairo_rectangle(c.cr(), 0, 0, 28, 35);
        fillSolid(c.cr(), withAlpha(pal::sky, 0.35));
        cairo_new_path(c.cr());
    });

    // Tool buttons: a coloured ring around a white face, so every tool icon reads on it; `size`
    // is the ring's diameter, drawn with its top-left corner at (x, y).
    auto toolButton = [](cairo_t* cr, double x, double y, double size, Rgba top, Rgba bottom) {
        const double k = size / 150;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        roundButton(cr, size, top, bottom);
        pathCircle(cr, 75 * k, 73 * k, 54 * k);
        fillVertical(cr, pal::white, hex(0xf3f7ff));
        strokeRound(cr, withAlpha(pal::ink, 0.35), 3);
        gloss(cr, 56 * k, 40 * k, 50 * k, 16 * k, 0.5);
        cairo_restore(cr);
    };
    // The tool bars of phases 1 to 3. Their face is 110 across and lies 23 above the middle of the
    // picture: phase 1 grabs a tool from a box around a point that is, for the spray, 49 above the
    // button's middle, and the face must lie inside every tool's box (see "hidden box.png").
    pack.picture("Phase1_Button.png", 150, 160, [toolButton](Canvas& c) {
        toolButton(c.cr(), 75 - 55, 80 - 23 - 55, 110, hex(0xa8e6ff), hex(0x4fb3f0));
    });
    pack.picture("Phase4_button.png", 150, 150,
                 [toolButton](Canvas& c) { toolButton(c.cr(), 0, 0, 150, hex(0xffc2e0), hex(0xff7fb8)); });
    // The icons of those tool bars lie at (5, -5) from their button's middle: their drawing is
    // centred 28 above the middle of the picture, on the button's face, and stays within it.
    auto icon = [&pack](const char* file, std::function<void(cairo_t*)> draw) {
        pack.picture(file, 110, 140,
                     [draw = std::move(draw)](Canvas& c) { drawFitted(c.cr(), draw, 12, 4, 76, 76); });
    };
    icon("Phase1_PluckerBtn.png", [](cairo_t* cr) { plucker(cr, false); });
    icon("Phase1_TubeBtn.png", [](cairo_t* cr) { tube(cr); });
    icon("Phase1_ShopBtn.png", [](cairo_t* cr) { soap(cr); });
    icon("Phase1_ShowerBtn.png", [](cairo_t* cr) { shower(cr); });
    icon("Phase1_SparyBtn.png", [](cairo_t* cr) { spray(cr); });
    icon("Phase2_BtnCutter.png", [](cairo_t* cr) { cutter(cr, false); });
}

} // namespace assetgen
