// Buttons, titles and labels: the title pictures in the eleven languages, the language buttons,
// the level buttons and their numbers, and the round buttons of the title, level and play screens.
//
// Sizes (pixels; the game scales buttons by its layout scale S): play 220, language 130, back and
// level (menu) buttons 110, title-panel buttons 86, close buttons 90 (landscape popup 120), level
// buttons 180 x 124 with 110 x 90 number labels, language buttons 300 x 190 (shown at 0.6 or 0.5),
// title pictures 600 x 270.
#include "kitten.h"
#include "motifs.h"
#include "pack.h"

#include <cmath>

namespace assetgen {

namespace {

// addInterface registers each picture with the pack under a file name, a pixel size and a callback
// that draws it. Most drawing functions above it use fixed pixel coordinates that suit the
// registered size, so the two have to be changed together. Round buttons start from roundButton
// and put a white symbol with an ink rim on top, often through this helper. Title and language
// pictures take their texts, fonts and language tags from recipe tables. The callbacks hold copies
// of what they need, so they do not depend on the loop that created them.
void icon(cairo_t* cr, const std::function<void()>& path, double width) {
    path();
    // strokeRound clears the path, which is why it arrives as a function and is built twice. The
    // ink pass is 6 wider than the white one and leaves a rim of 3 on each side.
    strokeRound(cr, pal::ink, width + 6);
    path();
    strokeRound(cr, pal::white, width);
}

void playButton(cairo_t* cr) {
    roundButton(cr, 220, hex(0x9df07a), hex(0x3fbf4f));
    // The triangle's centre of mass is at x 112, close to the button's middle at 110. Centring its
    // bounding box instead would make it look pushed to the left.
    cairo_move_to(cr, 88, 66);
    cairo_line_to(cr, 160, 108);
    cairo_line_to(cr, 88, 150);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, pal::ink.r, pal::ink.g, pal::ink.b, 1);
    cairo_set_line_width(cr, 18);
    // Three layers on one path: ink 18 wide, white 10 wide, then the white fill. The white stroke
    // rounds the triangle's corners, and an ink rim of (18 - 10) / 2 = 4 remains.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    drawMotif(cr, Motif::Paw, 172, 168, 30);
}

void languageButton(cairo_t* cr) {
    roundButton(cr, 130, hex(0xd2b8ff), hex(0x8f5cff));
    // A globe with speech bubbles: "many languages".
    pathCircle(cr, 56, 68, 30);
    fillOutlined(cr, hex(0x9fe0ff), pal::blue, 4);
    cairo_save(cr);
    // The outline used up the first circle, so it is built again as a clip that keeps the patches
    // of land inside the globe.
    pathCircle(cr, 56, 68, 30);
    cairo_clip(cr);
    pathEllipse(cr, 46, 58, 14, 10);
    pathEllipse(cr, 66, 82, 16, 9);
    fillSolid(cr, pal::green);
    // fillSolid keeps the path and cairo_restore does not bring back an older one. Without this,
    // the land would be outlined together with the grid lines below.
    cairo_new_path(cr);
    cairo_restore(cr);
    pathEllipse(cr, 56, 68, 12, 30);
    cairo_move_to(cr, 26, 68);
    cairo_line_to(cr, 86, 68);
    strokeRound(cr, withAlpha(pal::white, 0.7), 2.5);
    pathRoundedRect(cr, 70, 26, 40, 30, 10);
    // The tail joins the bubble's path so that one gradient runs through both. It is left open:
    // the fill closes it by itself, while the stroke draws no line across its root.
    cairo_move_to(cr, 80, 54);
    cairo_line_to(cr, 76, 66);
    cairo_line_to(cr, 90, 55);
    fillOutlined(cr, pal::white, hex(0xf1eaff), 3.5);
    TextStyle t;
    t.font = "Noto Sans CJK JP Bold 18";
    t.lang = "ja";
    t.top = pal::purple;
    t.bottom = pal::purple;
    // Zero turns off both the outline and the light rim in drawText, which would swamp letters
    // this small.
    t.outlineWidth = 0;
    drawText(cr, "Aあ", 90, 41, t);
}

void gear(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        // Even steps are teeth at the full radius, odd ones are gaps at 78 percent. Each spans
        // 22.5 degrees, and its end angle is the next one's start angle, so the flanks run
        // straight towards the centre. For r = 22 the gaps lie at about 17.2.
        const double rr = i % 2 == 0 ? r : r * 0.78;
        const double a0 = a - M_PI / 16, a1 = a + M_PI / 16;
        cairo_line_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
        cairo_line_to(cr, cx + rr * std::cos(a1), cy + rr * std::sin(a1));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.36, 2 * M_PI, 0);
    // Even-odd filling leaves the inner circle open, so the button's colour shows through the hub.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, pal::ink.r, pal::ink.g, pal::ink.b, 1);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // The fill rule stays on the context, so it is put back for later shapes; overlapping parts of
    // one path would otherwise turn into holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void speaker(cairo_t* cr, bool on) {
    auto body = [cr] {
        cairo_move_to(cr, 22, 36);
        cairo_line_to(cr, 32, 36);
        cairo_line_to(cr, 46, 24);
        cairo_line_to(cr, 46, 60);
        cairo_line_to(cr, 32, 48);
        cairo_line_to(cr, 22, 48);
        cairo_close_path(cr);
    };
    body();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, pal::ink.r, pal::ink.g, pal::ink.b, 1);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // This fill also empties the path. The waves below begin with cairo_arc, which would otherwise
    // draw a line from the speaker's last point.
    cairo_fill(cr);
    if (on) {
        // Two waves with radii 10 and 19 around the middle of the speaker's mouth, each reaching
        // about 46 degrees up and down. When the sound is off, a cross takes their place.
        for (int i = 0; i < 2; ++i)
            icon(
                cr, [cr, i] { cairo_arc(cr, 46, 42, 10 + i * 9, -0.8, 0.8); }, 4);
    } else {
        icon(
            cr,
            [cr] {
                cairo_move_to(cr, 54, 34);
                cairo_line_to(cr, 68, 50);
                cairo_move_to(cr, 68, 34);
                cairo_line_to(cr, 54, 50);
            },
            5);
    }
}

void closeButton(cairo_t* cr, double size) {
    roundButton(cr, size, hex(0xff9a9e), hex(0xff4f5e));
    // The cross grows with the button: at size 90 its arms reach 15.3 from the middle and the
    // white line is 8.1 wide. It is raised by 2 pixels because roundButton's face sits a little
    // above the picture's centre.
    const double c = size / 2, d = size * 0.17;
    icon(
        cr,
        [=] {
            cairo_move_to(cr, c - d, c - d - 2);
            cairo_line_to(cr, c + d, c + d - 2);
            cairo_move_to(cr, c + d, c - d - 2);
            cairo_line_to(cr, c - d, c + d - 2);
        },
        size * 0.09);
}

void levelButton(cairo_t* cr) {
    // The shadow ends at y 68 + 56 = 124, the full height of the picture, while the face stops at
    // 114 and leaves a strip of shadow below it.
    softShadow(cr, 90, 68, 84, 56, 0.25);
    pathRoundedRect(cr, 8, 6, 164, 108, 34);
    fillOutlined(cr, hex(0xfff2a8), hex(0xffc23d), 5);
    pathRoundedRect(cr, 18, 16, 144, 88, 26);
    strokeRound(cr, withAlpha(pal::white, 0.7), 4);
    gloss(cr, 56, 28, 60, 12, 0.5);
    // The paw and star come last so that they lie over the rim at two opposite corners.
    drawMotif(cr, Motif::Paw, 150, 26, 22);
    drawMotif(cr, Motif::Star, 30, 96, 20);
}

void levelNumber(cairo_t* cr, const std::string& number) {
    TextStyle t;
    t.font = "Noto Sans Bold 72";
    t.top = pal::white;
    t.bottom = hex(0xffe0f0);
    t.outline = hex(0xd9447f);
    t.outlineWidth = 7;
    // (55, 45) is the middle of the 110 x 90 label. No size limit is set, so a longer number would
    // be drawn at full size and could run over the edges.
    drawText(cr, number, 55, 45, t);
}

void titlePicture(cairo_t* cr, const std::string& title, const std::string& subtitle, const std::string& lang,
                  const std::string& font) {
    // A ribbon for the subtitle...
    cairo_move_to(cr, 40, 190);
    // The ends are notched 20 pixels inwards at y 218, the ribbon's mid-height, where the subtitle
    // is centred too. Its width limit of 440 fits between the notches at x 60 and 540.
    cairo_line_to(cr, 560, 190);
    cairo_line_to(cr, 540, 218);
    cairo_line_to(cr, 560, 246);
    cairo_line_to(cr, 40, 246);
    cairo_line_to(cr, 60, 218);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xff9ec4), hex(0xff5c9a), 5);
    cairo_move_to(cr, 66, 198);
    cairo_line_to(cr, 534, 198);
    strokeRound(cr, withAlpha(pal::white, 0.45), 3);
    TextStyle sub;
    sub.font = font + " Bold 26";
    sub.lang = lang;
    sub.top = pal::white;
    sub.bottom = pal::white;
    sub.outline = hex(0xb8306a);
    sub.outlineWidth = 3;
    sub.maxWidth = 440;
    sub.maxHeight = 40;
    drawText(cr, subtitle, 300, 218, sub);
    // ...and the name in big, bubbly letters.
    TextStyle name;
    name.font = font + " Bold 104";
    name.lang = lang;
    name.top = hex(0xfff27a);
    name.bottom = hex(0xff8a3d);
    name.outline = pal::ink;
    name.outlineWidth = 10;
    // Centred on (300, 100), these limits keep the name roughly within x 65 to 535 and y 15 to
    // 185, just above the ribbon that starts at 190. Long names shrink to fit.
    name.maxWidth = 470;
    name.maxHeight = 170;
    drawText(cr, title, 300, 100, name);
    drawMotif(cr, Motif::Star, 40, 40, 44);
    drawMotif(cr, Motif::Heart, 566, 52, 40);
    drawMotif(cr, Motif::Paw, 560, 160, 34);
    for (auto [x, y] : {std::pair{98.0, 176.0}, {510.0, 20.0}, {20.0, 150.0}}) {
        pathSoftStar(cr, x, y, 10, 3.5, 4, 0);
        // The fill keeps the path, so the faint ink line below follows the same sparkle.
        fillSolid(cr, pal::white);
        strokeRound(cr, withAlpha(pal::ink, 0.5), 2);
    }
}

// Indexed by language id, top colour first and bottom colour second. Another language needs a row
// here and a wider id check in addInterface.
const Rgba languageColours[11][2] = {
    {hex(0xff9a9e), hex(0xff4f5e)}, {hex(0x9fd8ff), hex(0x4a8cff)}, {hex(0xffe27a), hex(0xffa91f)},
    {hex(0xffb37a), hex(0xff7a3d)}, {hex(0xa8f0d8), hex(0x2ec4b6)}, {hex(0xd2b8ff), hex(0x8f5cff)},
    {hex(0xffc2da), hex(0xff6fa8)}, {hex(0xffcf8a), hex(0xff8f1f)}, {hex(0x9be89f), hex(0x3fbf4f)},
    {hex(0xffb3d1), hex(0xe85a9a)}, {hex(0xa8c8ff), hex(0x5a7cf0)},
};

void languageNameButton(cairo_t* cr, int id, const std::string& name, const std::string& lang,
                        const std::string& font) {
    // The shadow reaches y 188 of the 190 available, and the face above it ends at 176.
    softShadow(cr, 150, 104, 142, 84, 0.25);
    pathRoundedRect(cr, 8, 8, 284, 168, 60);
    fillOutlined(cr, languageColours[id][0], languageColours[id][1], 6);
    pathRoundedRect(cr, 20, 20, 260, 144, 50);
    strokeRound(cr, withAlpha(pal::white, 0.6), 4);
    gloss(cr, 110, 34, 150, 18, 0.45);
    TextStyle t;
    t.font = font + " Bold 60";
    t.lang = lang;
    t.top = pal::white;
    t.bottom = hex(0xfff4fa);
    t.outline = pal::ink;
    t.outlineWidth = 6;
    // The inner ring is 260 x 144, so these limits keep long names off it. The text is centred at
    // (150, 92), the middle of the face.
    t.maxWidth = 244;
    t.maxHeight = 110;
    drawText(cr, name, 150, 92, t);
}

} // namespace

// The desktop launcher's, the window's and the browser page's icon: Tibbet's face on a soft pink
// tile, at the sizes desktops and browsers look for. Small sizes keep a thicker rim so the tile
// still reads at 16 pixels.
static void appIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    // The rim is 1/32 of the size but at least 1 pixel: 512 gives 16, while 16 gives 1 instead of
    // 0.5. The inset grows with it, so the outline, 1.5 rims wide, stays inside the picture.
    const double s = c.width(), rim = std::max(1.0, s / 32);
    pathRoundedRect(cr, rim, rim, s - 2 * rim, s - 2 * rim, s * 0.22);
    fillOutlined(cr, pal::pink, pal::pinkDeep, rim * 1.5);
    // The face is drawn in y-up coordinates, hence the final `true`. drawFitted measures it and
    // centres it in a box of 80 percent of the tile.
    drawFitted(
        cr, [](cairo_t* k) { kitten::face(k, kitten::Mouth::Happy); }, s * 0.1, s * 0.12, s * 0.8, s * 0.8,
        10, true);
}

void addInterface(Pack& pack) {
    for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512})
        pack.picture("pawvella-icon-" + std::to_string(size) + ".png", size, size, appIcon);
    for (const auto& row : pack.recipes().table("titles.tsv", 5)) {
        const auto& f = row.fields;
        pack.picture(f[0], 600, 270 + 52, [f](Canvas& c) { titlePicture(c.cr(), f[3], f[4], f[1], f[2]); });
    }
    for (const auto& row : pack.recipes().table("languages.tsv", 4)) {
        const auto& f = row.fields;
        const int id = std::stoi(f[0]);
        if (id < 0 || id > 10) throw std::runtime_error("languages.tsv: language id out of range: " + f[0]);
        pack.picture(numbered("Language_%d.png", id), 300, 190,
                     [id, f](Canvas& c) { languageNameButton(c.cr(), id, f[3], f[1], f[2]); });
    }

    // The title tests a touch 44 window pixels below where the finger is, so its buttons answer
    // over a box 44 pixels above their picture: each picture keeps its drawing at the top and a
    // clear band of 52 below it, so the whole drawing answers in windows down to 0.85 of the
    // canvas (652 x 870). The play button is drawn a little smaller, so that its box, band and
    // pulse included, does not reach down to the language button even in a landscape window; the
    // language button is drawn smaller too, as the level screen shows it near its top edge.
    pack.picture("play.png", 220, 200 + 52, [](Canvas& c) {
        cairo_translate(c.cr(), 10, 0);
        cairo_scale(c.cr(), 200 / 220.0, 200 / 220.0);
        playButton(c.cr());
    });
    pack.picture("multy.png", 130, 92 + 52, [](Canvas& c) {
        cairo_translate(c.cr(), (130 - 92) / 2.0, 0);
        cairo_scale(c.cr(), 92 / 130.0, 92 / 130.0);
        languageButton(c.cr());
    });
    pack.picture("back.png", 110, 110, [](Canvas& c) {
        cairo_t* cr = c.cr();
        roundButton(cr, 110, hex(0xffc27a), hex(0xff8a1f));
        icon(
            cr,
            [cr] {
                cairo_move_to(cr, 72, 54);
                cairo_line_to(cr, 38, 54);
                cairo_move_to(cr, 52, 38);
                cairo_line_to(cr, 36, 54);
                cairo_line_to(cr, 52, 70);
            },
            9);
    });
    pack.picture("menu_setting.png", 110, 110, [](Canvas& c) {
        cairo_t* cr = c.cr();
        roundButton(cr, 110, hex(0xffb3d1), hex(0xff5c9a));
        // Four little level tiles: "back to the levels".
        for (int i = 0; i < 4; ++i) {
            pathRoundedRect(cr, 33 + (i % 2) * 24, 30 + (i / 2) * 24, 20, 20, 6);
            fillOutlined(cr, pal::white, hex(0xfff0f6), 3.5);
        }
        pathSoftStar(cr, 43, 40, 6, 2.6, 5);
        fillSolid(cr, pal::gold);
        cairo_new_path(cr);
    });
    pack.picture("setting_btn.png", 86, 86, [](Canvas& c) {
        roundButton(c.cr(), 86, hex(0x9fd8ff), hex(0x4a8cff));
        gear(c.cr(), 43, 41, 22);
    });
    pack.picture("sound-on.png", 86, 86, [](Canvas& c) {
        roundButton(c.cr(), 86, hex(0x9df07a), hex(0x3fbf4f));
        speaker(c.cr(), true);
    });
    pack.picture("sound-off.png", 86, 86, [](Canvas& c) {
        roundButton(c.cr(), 86, hex(0xd0cad8), hex(0x9a92a8));
        speaker(c.cr(), false);
    });
    pack.picture("share.png", 86, 86, [](Canvas& c) {
        cairo_t* cr = c.cr();
        roundButton(cr, 86, hex(0xffe27a), hex(0xffa91f));
        // A little picture with an arrow going out of it.
        pathRoundedRect(cr, 20, 34, 40, 30, 6);
        fillOutlined(cr, pal::white, hex(0xeef6ff), 4);
        pathCircle(cr, 31, 44, 4);
        fillSolid(cr, pal::pink);
        cairo_new_path(cr);
        icon(
            cr,
            [cr] {
                cairo_move_to(cr, 46, 44);
                cairo_curve_to(cr, 50, 30, 58, 24, 66, 22);
                cairo_move_to(cr, 58, 16);
                cairo_line_to(cr, 67, 22);
                cairo_line_to(cr, 61, 31);
            },
            4.5);
    });
    pack.picture("PopUp_Close.png", 90, 90, [](Canvas& c) { closeButton(c.cr(), 90); });
    pack.picture("PopUp_Close1.png", 120, 120, [](Canvas& c) { closeButton(c.cr(), 120); });
    pack.picture("Popup_Close_CommonPopup.png", 90, 90, [](Canvas& c) { closeButton(c.cr(), 90); });

    pack.picture("button_levelscreen.png", 180, 124, [](Canvas& c) { levelButton(c.cr()); });
    // The level screen puts "level4.png" on its third button and "Level3.png" on its fourth, so each
    // label shows the number of the button it sits on.
    const std::pair<const char*, const char*> labels[] = {
        {"level1.png", "1"}, {"Level2.png", "2"}, {"level4.png", "3"}, {"Level3.png", "4"}};
    for (const auto& [file, number] : labels)
        pack.picture(file, 110, 90, [n = std::string(number)](Canvas& c) { levelNumber(c.cr(), n); });
}

} // namespace assetgen
