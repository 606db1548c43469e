// The review sheet (see contact_sheet.h). The screens here are mock-ups: they lay the pictures out
// with the positions, scales and anchors the game's screens use, on a 768 x 1024 window, so that
// sizes and alignment can be judged at a glance. They do not animate.
#include "contact_sheet.h"

#include "draw.h"

#include <nlohmann/json.hpp>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

namespace fs = std::filesystem;
// Game positions have y running up from the bottom while cairo has y running down, so H is also
// used to flip them: an authored y of 950 lands at canvas y 1024 - 950 = 74.
constexpr int W = 768, H = 1024;

// Loads each picture once and keeps it by file name. The surfaces handed out are borrowed: the
// cache frees them when this object goes, so it must outlive every drawing call that uses them,
// and callers must not destroy them.
class Pictures {
public:
    explicit Pictures(fs::path dir) : dir_(std::move(dir)) {}
    cairo_surface_t* get(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second.get();
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir_ / name).c_str());
        // Cairo reports a missing or unreadable file through the status of the surface, not
        // through a null pointer. The failed surface is not in the cache yet, so it has to be
        // released here before the throw.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            throw std::runtime_error("the pack has no picture " + name);
        }
        cache_.emplace(
            name, std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>(s, cairo_surface_destroy));
        return s;
    }

private:
    fs::path dir_;
    std::map<std::string, std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>> cache_;
};

// The screens fill this in by position, as in {440, 438, -1, 1}, so the order of the fields is
// part of its use. Inserting or moving one would silently change the meaning of those lists.
struct Place {
    double x, y;           // authored point, y up
    double sx = 1, sy = 1; // scale (negative sx mirrors)
    // Anchor as a fraction of the picture, measured from its bottom-left corner. This point of the
    // picture lands on (x, y), and scaling and rotation turn about it.
    double ax = 0.5, ay = 0.5;
    double rotation = 0; // degrees, clockwise as the game's nodes turn
    double opacity = 1;
};

// Draws a picture on a 768 x 1024 y-down canvas the way a node would show it.
void put(cairo_t* cr, Pictures& pics, const std::string& name, const Place& p) {
    // Fetched before cairo_save, so a missing picture throws without leaving an unmatched save on
    // the context.
    cairo_surface_t* s = pics.get(name);
    const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_save(cr);
    // Cairo applies the last call to a point first: the anchor moves to the origin, then the
    // picture is scaled, turned, and finally moved to its place. In another order the scale would
    // also stretch the position, or the turn would swing the picture around the wrong point.
    cairo_translate(cr, p.x, H - p.y);
    cairo_rotate(cr, p.rotation * M_PI / 180);
    cairo_scale(cr, p.sx, p.sy);
    // The anchor counts up from the bottom but picture rows count down from the top, hence 1 - ay.
    // With ay = 0.1 and a height of 200, the anchor row is 180 pixels from the top.
    cairo_translate(cr, -p.ax * w, -(1 - p.ay) * h);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint_with_alpha(cr, p.opacity);
    cairo_restore(cr);
}

// A child placed at (cx, cy) in its parent's node coordinates (origin at the parent's bottom-left).
Place child(Pictures& pics, const std::string& parent, const Place& pp, double cx, double cy) {
    // The result keeps the parent's scale, rotation and opacity. The offset is scaled but not
    // turned, so the parent must have rotation 0, as those passed here do. For a centred 100 x 80
    // parent at (114, 741), a child at (90, 60) lands at (114 + 90 - 50, 741 + 60 - 40) = (154,
    // 761).
    cairo_surface_t* s = pics.get(parent);
    const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    Place c = pp;
    c.x = pp.x + (cx - pp.ax * w) * pp.sx;
    c.y = pp.y + (cy - pp.ay * h) * pp.sy;
    c.ax = c.ay = 0.5;
    return c;
}

// ---------------------------------------------------------------------------------------------
// The skeleton, drawn from the pack's own tibbet.json and tibbet.atlas.

struct Skeleton {
    // Setup pose of one bone, relative to its parent. A parent of -1 marks a root; otherwise it is
    // an index into `bones`, and lower than the bone's own index.
    struct Bone {
        std::string name;
        int parent = -1;
        double x = 0, y = 0, rotation = 0, sx = 1, sy = 1;
    };
    // Rectangle within the page picture, in pixels from its top-left corner.
    struct Region {
        double x, y, w, h;
    };
    std::vector<Bone> bones;
    // Kept whole because drawSkeleton reads the slots, attachments and animations straight from
    // it.
    nlohmann::json json;
    std::map<std::string, Region> regions;
    std::string page;
};

// Reads the bones into a flat list and the atlas into a name-to-rectangle map. A missing or
// malformed tibbet.json makes the parse throw.
Skeleton loadSkeleton(const fs::path& dir) {
    Skeleton sk;
    std::ifstream in(dir / "tibbet.json");
    sk.json = nlohmann::json::parse(in);
    std::map<std::string, int> index;
    for (const auto& b : sk.json["bones"]) {
        Skeleton::Bone bone;
        bone.name = b["name"];
        // Only bones already read are in `index`, so a parent listed after its child makes at()
        // throw. That guarantees the parent-first order that lets drawSkeleton work out the whole
        // pose in one pass.
        if (b.contains("parent")) bone.parent = index.at(b["parent"].get<std::string>());
        bone.x = b.value("x", 0.0);
        bone.y = b.value("y", 0.0);
        bone.rotation = b.value("rotation", 0.0);
        bone.sx = b.value("scaleX", 1.0);
        bone.sy = b.value("scaleY", 1.0);
        index[bone.name] = static_cast<int>(sk.bones.size());
        sk.bones.push_back(bone);
    }
    std::ifstream atlas(dir / "tibbet.atlas");
    std::string line;
    // Each atlas line is split at white space and its first word says what it is; other kinds of
    // line are skipped. A region line reads: region name x y w h, so a name cannot contain spaces.
    while (std::getline(atlas, line)) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind;
        if (kind == "page") words >> sk.page;
        if (kind == "region") {
            Skeleton::Region r;
            words >> name >> r.x >> r.y >> r.w >> r.h;
            sk.regions[name] = r;
        }
    }
    return sk;
}

// Value of a keyed timeline at t: linear between keys, held outside them.
template <typename Get> double sample(const nlohmann::json& keys, double t, Get get, double fallback) {
    // Keys must be in rising order of time. With no keys the caller's neutral value comes back: 0
    // for something added, 1 for something multiplied.
    if (keys.empty()) return fallback;
    if (t <= keys.front()["time"].get<double>()) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const double t1 = keys[i]["time"];
        // The first key at or after t closes the interval. With keys 10 at time 0 and 20 at time
        // 0.5, t = 0.25 gives u = 0.5 and a value of 15. Two keys at the same time make a jump:
        // the earlier one holds at that exact time, the later one just after it.
        if (t <= t1) {
            const double t0 = keys[i - 1]["time"];
            const double u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * u;
        }
    }
    return get(keys.back());
}

// Draws the skeleton posed by `animation` at time t (empty: setup pose), with its node at (x, y)
// of the y-down canvas and the given node scale.
void drawSkeleton(cairo_t* cr, Pictures& pics, const Skeleton& sk, const std::string& animation, double t,
                  double x, double y, double scale) {
    // The skeleton is const, so this lookup cannot add a missing entry: a name that is not empty
    // must exist among the animations. The contains() checks below are there for the same reason.
    const nlohmann::json* anim = animation.empty() ? nullptr : &sk.json["animations"][animation];
    std::vector<cairo_matrix_t> world(sk.bones.size());
    for (std::size_t i = 0; i < sk.bones.size(); ++i) {
        // A copy, so the animation changes only this pose and the stored setup pose stays as
        // loaded for the next frame.
        Skeleton::Bone b = sk.bones[i];
        // Timelines hold changes from the setup pose, not final values. Angles and offsets are
        // added, scales are multiplied: a bone set up at 30 degrees with a keyed angle of 15 ends
        // at 45.
        if (anim && anim->contains("bones") && (*anim)["bones"].contains(b.name)) {
            const auto& tl = (*anim)["bones"][b.name];
            if (tl.contains("rotate"))
                b.rotation += sample(
                    tl["rotate"], t, [](const nlohmann::json& k) { return k["angle"].get<double>(); }, 0);
            if (tl.contains("translate")) {
                b.x += sample(
                    tl["translate"], t, [](const nlohmann::json& k) { return k["x"].get<double>(); }, 0);
                b.y += sample(
                    tl["translate"], t, [](const nlohmann::json& k) { return k["y"].get<double>(); }, 0);
            }
            if (tl.contains("scale")) {
                b.sx *= sample(
                    tl["scale"], t, [](const nlohmann::json& k) { return k["x"].get<double>(); }, 1);
                b.sy *= sample(
                    tl["scale"], t, [](const nlohmann::json& k) { return k["y"].get<double>(); }, 1);
            }
        }
        cairo_matrix_t local;
        // These calls build a matrix that scales first, then turns, then moves, so a bone's own
        // scale and rotation do not disturb its offset from the parent.
        cairo_matrix_init_translate(&local, b.x, b.y);
        cairo_matrix_rotate(&local, b.rotation * M_PI / 180);
        cairo_matrix_scale(&local, b.sx, b.sy);
        // The product applies the local matrix first and the parent's world matrix second. The
        // parent's entry is already filled in because parents come earlier in the list.
        if (b.parent >= 0)
            cairo_matrix_multiply(&world[i], &local, &world[static_cast<std::size_t>(b.parent)]);
        else
            world[i] = local;
    }
    std::map<std::string, int> boneIndex;
    for (std::size_t i = 0; i < sk.bones.size(); ++i)
        boneIndex[sk.bones[i].name] = static_cast<int>(i);
    // A single page picture holds the regions; each slot below cuts its own rectangle out of it.
    cairo_surface_t* page = pics.get(sk.page);
    // Slots are painted in the order of the file, so later ones cover earlier ones.
    for (const auto& slot : sk.json["slots"]) {
        std::string attachment = slot["attachment"].is_null() ? "" : slot["attachment"].get<std::string>();
        const std::string slotName = slot["name"];
        if (anim && anim->contains("slots") && (*anim)["slots"].contains(slotName)) {
            // Attachments switch instead of blending. The loop runs on so that the last key not
            // after t wins, which needs keys in time order; before the first key the setup
            // attachment stays. The small margin lets a key at t itself count despite rounding,
            // and a null name hides the slot.
            for (const auto& k : (*anim)["slots"][slotName]["attachment"])
                if (k["time"].get<double>() <= t + 1e-9)
                    attachment = k["name"].is_null() ? "" : k["name"].get<std::string>();
        }
        if (attachment.empty()) continue;
        const auto& a = sk.json["attachments"][attachment];
        // An attachment uses the region of its own name unless it names another. A region missing
        // from the atlas makes at() throw.
        const Skeleton::Region& r = sk.regions.at(a.value("region", attachment));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, -scale); // skeleton space is y up
        cairo_transform(cr, &world[static_cast<std::size_t>(boneIndex.at(slot["bone"].get<std::string>()))]);
        cairo_translate(cr, a.value("x", 0.0), a.value("y", 0.0));
        cairo_rotate(cr, a.value("rotation", 0.0) * M_PI / 180);
        cairo_scale(cr, a.value("scaleX", 1.0), a.value("scaleY", 1.0));
        // The origin is the centre of the region here, with y up, so this moves to its top-left
        // corner: (-50, 30) for a 100 x 60 region. The flip on the next line turns y down again,
        // otherwise the picture would come out upside down.
        cairo_translate(cr, -r.w / 2, r.h / 2);
        cairo_scale(cr, 1, -1);
        // The clip keeps neighbouring regions of the page from showing. Offsetting the page by
        // (-r.x, -r.y) brings this region's corner to the origin.
        cairo_rectangle(cr, 0, 0, r.w, r.h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, page, -r.x, -r.y);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

// ---------------------------------------------------------------------------------------------
// Screens

using Screen = std::pair<std::string, std::function<void(cairo_t*)>>;

// Centres the picture on the window at its own size; nothing is scaled to fit.
void fullScreen(cairo_t* cr, Pictures& pics, const std::string& name) {
    put(cr, pics, name, {384, 512});
}

void toolColumn(cairo_t* cr, Pictures& pics, const std::string& button, const std::vector<std::string>& icons,
                const std::vector<double>& ys) {
    // Icons and heights are paired by index, so `ys` needs at least as many entries as `icons`.
    // Each icon sits 5 right of and 5 below its button's centre, since y points up here.
    for (std::size_t i = 0; i < icons.size(); ++i) {
        put(cr, pics, button, {118, ys[i]});
        put(cr, pics, icons[i], {123, ys[i] - 5});
    }
}

// Later calls cover earlier ones, so the order of the lines is the stacking order. The two flags
// work independently: each adds its own layer over the shared background and leg.
void pawView(cairo_t* cr, Pictures& pics, bool injured, bool decorated) {
    fullScreen(cr, pics, "Comm_Bg_bg.png");
    put(cr, pics, "Comm_Bg_leg_1.png", {484, 672});
    // Nail centres shared by both states, so the bare and the decorated nails sit in the same
    // places.
    const double nails[4][2] = {{332, 360}, {431, 266}, {544, 271}, {630, 349}};
    if (injured) {
        // The first pair is spelt out so that the type of the list can be deduced; the others
        // convert to it.
        for (auto [x, y] : {std::pair{495.0, 892.0}, {568.0, 652.0}, {367.0, 632.0}})
            put(cr, pics, "Comm_Bg_Injury_1.png", {x, y});
        put(cr, pics, "Comm_Bg_dirt_1.png", {446, 571});
        put(cr, pics, "Comm_Bg_dirt_2.png", {404, 752});
        put(cr, pics, "Comm_Bg_dirt_3.png", {460, 929});
        put(cr, pics, "Comm_Bg_Injury_3.png", {600, 521});
        put(cr, pics, "Comm_Bg_Injury_3.png", {440, 438, -1, 1});
        put(cr, pics, "Comm_Bg_Injury_3.png", {475, 739, -1.5, 1.5});
        for (const auto& n : nails)
            put(cr, pics, "Common_Bg_Nail_1.png", {n[0], n[1]});
        // A second loop, not a second line in the first one, so that all the dirt lies over all
        // the nails. The angle of -60 turns it anticlockwise.
        for (const auto& n : nails)
            put(cr, pics, "Comm_Bg_dirt_2.png", {n[0], n[1], 1, 1, 0.5, 0.5, -60});
        put(cr, pics, "Phase01_Round_Indication.png", {486, 890, 0.6, 0.6});
        put(cr, pics, "InjView_hand.png", {697, 700});
        // Given in the hand picture's own coordinates, 100 right of and 200 up from its
        // bottom-left corner, so it depends on the size of that picture.
        put(cr, pics, "Comm_Bg_Injury_2.png", child(pics, "InjView_hand.png", {697, 700}, 100, 200));
        put(cr, pics, "InjView_Puker_2.png", {560, 560});
        put(cr, pics, "Comm_Bg_Injury_2.png", child(pics, "InjView_Puker_2.png", {560, 560}, 108, 190));
        toolColumn(cr, pics, "Phase1_Button.png",
                   {"Phase1_PluckerBtn.png", "Phase1_TubeBtn.png", "Phase1_ShopBtn.png",
                    "Phase1_ShowerBtn.png", "Phase1_SparyBtn.png"},
                   {925, 747, 576, 399, 220});
    }
    if (decorated) {
        const int shape = 4;
        const std::string nailPics[4] = {"NailColor5_4.png", "Pattern1_4.png", "NailColor10_4.png",
                                         "NailColor13_4.png"};
        // The first and third nails get an extra picture placed as a child of the nail, so it
        // keeps its spot if the nail moves.
        for (int i = 0; i < 4; ++i) {
            const Place np{nails[i][0], nails[i][1]};
            put(cr, pics, nailPics[i], np);
            if (i == 0) put(cr, pics, "HalfNail2_4.png", child(pics, nailPics[i], np, 27, 64));
            if (i == 2) put(cr, pics, "TextureNail1_4.png", child(pics, nailPics[i], np, 32, 58));
        }
        (void)shape;
        put(cr, pics, "TattoNail_2.png", {628, 349});
        put(cr, pics, "Anklet_OnChar2.png", {482, 794});
        put(cr, pics, "Tatto_onChar1.png", {485, 500});
        put(cr, pics, "Phase2_stick.png", {630, 617});
        put(cr, pics, "phase2_cutter2.png", {600, 900});
        put(cr, pics, "Phase2_NailCut.png", {549, 220});
        toolColumn(cr, pics, "Phase1_Button.png",
                   {"Phase2_BtnCutter.png", "Phase2_BtnNail.png", "Phase2_BtnColour-nail.png",
                    "Phase2_BtnPettern-nail.png", "Phase2_BtnHalf-nail-texture.png"},
                   {925, 747, 576, 399, 220});
    }
    put(cr, pics, "menu_setting.png", {690, 950});
}

// The numbers pick the picture of each garment, and 0 leaves it off. The belt differs: 0 draws
// number 8 instead, at a position of its own.
void dressUp(cairo_t* cr, Pictures& pics, int dress, int cap, int glasses, int belt, int shoes) {
    fullScreen(cr, pics, "Phase4_bg.png");
    put(cr, pics, "Phase4_sofa1.png", {638, 293});
    put(cr, pics, "phase4_light1_1.png", {290, 832});
    put(cr, pics, "phase4_light2.png", {368, 920});
    // The same lamp pictures again, mirrored by the negative sx. Mirroring happens about the
    // anchor, so x is still the centre.
    put(cr, pics, "phase4_light1_1.png", {554, 839, -1, 1});
    put(cr, pics, "phase4_light2.png", {481, 920, -1, 1});
    toolColumn(cr, pics, "Phase4_button.png",
               {"Phase4_BtnDress-up.png", "Phase4_BtnCap.png", "Phase4_BtnGlassess.png",
                "Phase4_BtnNeckles.png", "Phase4_BtnShoes.png"},
               {925, 747, 576, 399, 220});
    // The rig, in its z-order: body layer then face layer.
    put(cr, pics, "dressup_tail.png", {664, 345, 1, 1, 0.9, 0.1});
    put(cr, pics, "dressup_body.png", {504, 366});
    if (shoes) put(cr, pics, "char_Shoes_Screen" + std::to_string(shoes) + ".png", {487, 298});
    if (dress) put(cr, pics, "char_Dress_Screen1_" + std::to_string(dress) + ".png", {484, 407});
    if (belt)
        put(cr, pics, "char_Belt_Screen" + std::to_string(belt) + ".png", {486, 439});
    else
        put(cr, pics, "char_Belt_Screen8.png", {482, 449});
    // Ears hang from a point off their centre: 70% across and 20% up for this one. A 100 x 100
    // picture would span x 335 to 435 and y 548 to 648.
    put(cr, pics, "dressup_char1_ear_L.png", {405, 568, 1, 1, 0.7, 0.2});
    put(cr, pics, "dressup_char1_ear_R.png", {511, 584, 1, 1, 0.3, 0.3});
    put(cr, pics, "dressup_char1_face.png", {470, 539});
    put(cr, pics, "dressup_char1_white_part_L.png", {420, 551});
    put(cr, pics, "dressup_char1_white_part_R.png", {512, 551});
    put(cr, pics, "dressup_char1_eyeball_L.png", {418, 548});
    put(cr, pics, "dressup_char1_eyeball_R.png", {511, 547});
    put(cr, pics, "dressup_char1_eye_ani_L_1.png", {417, 552});
    put(cr, pics, "dressup_char1_eye_ani_R_1.png", {511, 555});
    put(cr, pics, "dressup_char1_eyebrow_R_1.png", {421, 599});
    put(cr, pics, "dressup_char1_eyebrow_R_1 copy.png", {507, 599});
    put(cr, pics, "dressup_face_eye_top.png", {469, 494});
    put(cr, pics, "dressup_happy.png", {467, 492});
    // Drawn after the face so that glasses and cap lie on top of it.
    if (glasses) put(cr, pics, "char_Glass_Screen" + std::to_string(glasses) + ".png", {465, 555});
    if (cap) put(cr, pics, "char_Cap_Screen" + std::to_string(cap) + ".png", {462, 603});
    put(cr, pics, "menu_setting.png", {690, 950});
}

// Paints a popup over whatever is already on the canvas, so the screen behind it must be drawn
// first. The layout needs at least `count` points; extra ones are ignored.
void chooser(cairo_t* cr, Pictures& pics, const std::string& pattern, int count,
             const std::vector<std::pair<double, double>>& layout) {
    put(cr, pics, "CommonPopupScreen.png", {384, 512});
    put(cr, pics, "Popup_Close_CommonPopup.png", {690, 800});
    for (int n = 1; n <= count; ++n) {
        std::string name = pattern;
        // Pictures count from 1 but the layout from 0: for "Anklet_%d.png", n = 3 gives
        // "Anklet_3.png" at layout[2]. A pattern without "%d" makes replace() throw.
        name.replace(name.find("%d"), 2, std::to_string(n));
        put(cr, pics, name,
            {layout[static_cast<std::size_t>(n - 1)].first, layout[static_cast<std::size_t>(n - 1)].second});
    }
}

// Returns the screens as titles with drawing functions; nothing is painted until one is called.
// The functions hold references to `pics` and `sk`, which must therefore outlive the list. One
// that captures by reference must not use a local of this function, because it would be gone by
// then.
std::vector<Screen> screens(Pictures& pics, const Skeleton& sk) {
    std::vector<Screen> s;
    s.emplace_back("splash", [&](cairo_t* cr) { fullScreen(cr, pics, "Splash_ipad_Potrait@Normal.png"); });
    s.emplace_back("title", [&](cairo_t* cr) {
        fullScreen(cr, pics, "bg_mainscreen.png");
        put(cr, pics, "cloud_mainscreen.png", {156, 804});
        put(cr, pics, "leaf1_mainscreen.png", {96, 900});
        put(cr, pics, "leaf-2_mainscreen.png", {684, 894});
        // Unlike put(), drawSkeleton takes a canvas y that runs down, hence H - 259 = 765. The
        // node is left of the window because the figure stands 1000 units to its right: at scale
        // 0.2 that is -40 + 200 = 160.
        drawSkeleton(cr, pics, sk, "", 0, -40, H - 259, 0.2);
        put(cr, pics, "English.png", {371, 825});
        put(cr, pics, "play.png", {415, 543});
        put(cr, pics, "multy.png", {361, 340});
        put(cr, pics, "sound-on.png", {161, 981});
        put(cr, pics, "share.png", {262, 981});
        put(cr, pics, "setting_btn.png", {60, 981});
    });
    s.emplace_back("level", [&](cairo_t* cr) {
        fullScreen(cr, pics, "bg_levelScreen.png");
        put(cr, pics, "SOFASA_levelscreen.png", {483, 298});
        drawSkeleton(cr, pics, sk, "idle2_Happy", 0.3, 290, H - 270, 0.2);
        const double ys[4] = {741, 556, 371, 182};
        // Paired by index with `ys` and `ly`, from the top row down. The upper and lower case in
        // the names matters on file systems that tell them apart.
        const char* labels[4] = {"level1.png", "Level2.png", "level4.png", "Level3.png"};
        const double ly[4] = {60, 65, 60, 70};
        for (int i = 0; i < 4; ++i) {
            const Place b{114, ys[i]};
            put(cr, pics, "button_levelscreen.png", b);
            Place l = child(pics, "button_levelscreen.png", b, 90, ly[i]);
            // The two lower labels are dimmed to about 39%; their buttons stay fully opaque.
            l.opacity = i < 2 ? 1 : 100.0 / 255;
            put(cr, pics, labels[i], l);
        }
        put(cr, pics, "back.png", {83, 954});
        put(cr, pics, "multy.png", {265, 950});
    });
    s.emplace_back("paw care", [&](cairo_t* cr) { pawView(cr, pics, true, false); });
    s.emplace_back("nails styled", [&](cairo_t* cr) { pawView(cr, pics, false, true); });
    s.emplace_back("dress-up", [&](cairo_t* cr) { dressUp(cr, pics, 3, 3, 2, 2, 2); });
    s.emplace_back("dress-up 2", [&](cairo_t* cr) { dressUp(cr, pics, 8, 1, 4, 0, 3); });
    s.emplace_back("languages", [&](cairo_t* cr) {
        fullScreen(cr, pics, "bg_mainscreen.png");
        put(cr, pics, "PopUp_Bg.png", {384, 512, 1, 1, 0.5, 0.5, 0, 200.0 / 255});
        put(cr, pics, "PopUp_Box1.png", {384, 512});
        put(cr, pics, "PopUp_Close.png", {675, 850});
        const double rows[4] = {740, 570, 400, 240}, cols[3] = {180, 380, 580};
        // Fills the rows left to right, three to a row: i = 10 gives column 1 and row 3, so (380,
        // 240).
        for (int i = 0; i <= 10; ++i)
            put(cr, pics, "Language_" + std::to_string(i) + ".png", {cols[i % 3], rows[i / 3], 0.6, 0.6});
    });
    // Popup layouts: entry n - 1 is the centre of choice n, in game coordinates. Several popups
    // share a layout, so moving a point moves it in each of them.
    const std::vector<std::pair<double, double>> A = {{450, 642}, {274, 597}, {404, 442}, {577, 526},
                                                      {348, 265}, {522, 309}, {218, 363}};
    const std::vector<std::pair<double, double>> B = {
        {612, 648}, {463, 649}, {319, 649}, {173, 642}, {616, 515}, {471, 508}, {324, 502}, {177, 492},
        {627, 372}, {484, 365}, {336, 356}, {190, 349}, {632, 230}, {489, 221}, {334, 219}, {197, 216}};
    const std::vector<std::pair<double, double>> C = {{327, 691}, {561, 676}, {201, 536}, {416, 545},
                                                      {606, 519}, {289, 420}, {480, 401}, {219, 250},
                                                      {380, 254}, {574, 266}};
    const std::vector<std::pair<double, double>> D = {{385, 690}, {561, 676}, {201, 536}, {416, 545},
                                                      {606, 519}, {221, 403}, {405, 412}, {219, 250},
                                                      {380, 254}, {574, 266}, {182, 681}, {597, 404}};
    const std::vector<std::pair<double, double>> E = {
        {281, 681}, {561, 542}, {271, 431}, {557, 340}, {306, 225}};
    const std::vector<std::pair<double, double>> F = {{384, 689}, {561, 688}, {192, 688}, {199, 494},
                                                      {201, 264}, {405, 260}, {584, 268}, {570, 492},
                                                      {383, 483}, {383, 850}};
    const std::vector<std::pair<double, double>> G = {{572, 497}, {561, 688}, {256, 666}, {273, 464},
                                                      {587, 280}, {302, 245}, {383, 850}};
    const std::vector<std::pair<double, double>> Hl = {{220, 683}, {416, 587}, {598, 687},
                                                       {217, 455}, {618, 462}, {413, 354},
                                                       {226, 217}, {594, 245}, {383, 850}};
    const std::vector<std::pair<double, double>> J = {{220, 683}, {223, 535}, {503, 674},
                                                      {223, 370}, {509, 532}, {514, 371},
                                                      {226, 217}, {520, 225}, {383, 850}};
    auto popup = [&](const char* title, bool paw, const char* pattern, int count,
                     std::vector<std::pair<double, double>> layout) {
        // The arguments are copied into the function because it runs long after this call has
        // returned. Only `pics` stays a reference.
        s.emplace_back(title, [&pics, paw, pattern, count, layout](cairo_t* cr) {
            if (paw)
                pawView(cr, pics, false, true);
            else
                dressUp(cr, pics, 0, 0, 0, 0, 0);
            chooser(cr, pics, pattern, count, layout);
        });
    };
    popup("shapes (A)", true, "Nail_Shape%d.png", 7, A);
    popup("colours (B)", true, "Nail_Color%d.png", 16, B);
    popup("patterns (A)", true, "Nail_Texture%d.png", 7, A);
    popup("half nails (C)", true, "halfNail_%d.png", 10, C);
    popup("nail art (C)", true, "NailArt_%d.png", 10, C);
    popup("nail tattoos (D)", true, "Tatto_OnNail%d.png", 12, D);
    popup("anklets (E)", true, "Anklet_%d.png", 5, E);
    popup("leg tattoos (F)", true, "Tatto_onLeg%d.png", 9, F);
    popup("dresses (F)", false, "Dress_Screen%d.png", 10, F);
    popup("caps (F)", false, "Cap_Screen%d.png", 10, F);
    popup("glasses (G)", false, "Glass_Screen%d.png", 7, G);
    popup("necklaces (H)", false, "Belt_Screen%d.png", 9, Hl);
    popup("shoes (J)", false, "Shoes_Screen%d.png", 9, J);
    return s;
}

// Writes one centred line in a box whose top-left corner is (x, y). The size is in points, not
// pixels. The source colour is left changed, so callers must set their own before drawing again.
void label(cairo_t* cr, const std::string& text, double x, double y, double width, int size) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc =
        pango_font_description_from_string(("Noto Sans " + std::to_string(size)).c_str());
    pango_layout_set_font_description(layout, desc);
    // The layout keeps its own copy of the description, so this one can be freed at once.
    pango_font_description_free(desc);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Text too wide for the box loses its middle, which keeps the start and the ending of a long
    // file name readable.
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.25);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Backdrop that makes transparent parts of a picture visible. Squares are 8 pixels and the clip
// trims the last ones: a height of 170 takes 22 rows, the last only 2 pixels high.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int r = 0; r * 8 < h; ++r)
        for (int c = 0; c * 8 < w; ++c) {
            const double v = (r + c) % 2 ? 0.86 : 0.94;
            cairo_set_source_rgb(cr, v, v, v + 0.02);
            cairo_rectangle(cr, x + c * 8, y + r * 8, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

} // namespace

// Measures everything first, since the sheet's size is fixed when it is created, then paints three
// blocks from top to bottom: screens, animation frames, and a grid of the pictures. An empty
// `previews` path means no separate file for each screen.
void writeContactSheet(const fs::path& resources, const fs::path& out, const fs::path& previews) {
    Pictures pics(resources);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(resources))
        if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
    // Directory order is unspecified, so sorting keeps the grid the same from run to run. It
    // compares bytes, which puts capitals before small letters.
    std::sort(names.begin(), names.end());
    if (names.empty()) throw std::runtime_error("no pictures in " + resources.string());
    const Skeleton sk = loadSkeleton(resources);
    // Declared after `pics` and `sk` so that it is destroyed before them; its functions refer to
    // both.
    const std::vector<Screen> shown = screens(pics, sk);
    std::vector<std::string> animations;
    for (const auto& [name, a] : sk.json["animations"].items())
        animations.push_back(name);

    constexpr int sheetW = 2600, shotW = 300, shotH = 400, shotGap = 24, shotsPerRow = 8;
    // The grid gets (2600 - 40) / 160 = 16 pictures to a row. `labelH` is the room for the two
    // lines of text under each.
    constexpr int cell = 128, cellW = 160, labelH = 28, perRow = (sheetW - 40) / cellW;
    constexpr int frameW = 130, frameH = 170, framesPerAnim = 3;
    // Adding one less than the row length rounds the division up, so a part-filled row still gets
    // its space: 21 screens at 8 to a row give 28 / 8 = 3 rows.
    const int shotRows = static_cast<int>((shown.size() + shotsPerRow - 1) / shotsPerRow);
    const int animsPerRow = (sheetW - 40) / (frameW * framesPerAnim + 30);
    const int frameRows = static_cast<int>((animations.size() + animsPerRow - 1) / animsPerRow);
    const int gridRows = static_cast<int>((names.size() + perRow - 1) / perRow);
    // The row heights used here (shotH + 40, frameH + 40, cell + labelH + 8) appear again in the
    // drawing loops. Change both places together, or the blocks overlap or run off the sheet.
    const int screensTop = 50, framesTop = screensTop + shotRows * (shotH + 40) + 20;
    const int gridTop = framesTop + 40 + frameRows * (frameH + 40) + 20;
    const int sheetH = gridTop + 40 + gridRows * (cell + labelH + 8) + 20;

    Canvas sheet(sheetW, sheetH);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 1, 0.98, 0.99);
    cairo_paint(cr);
    label(cr, "Screens put together from the pack at the game's positions (768 x 1024 window)", 20, 14,
          sheetW - 40, 16);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Each screen is painted at full size on its own canvas, so the game's positions apply
        // unchanged and anything outside the window is cut off. The same canvas then serves the
        // preview file and the thumbnail.
        Canvas screen(W, H);
        cairo_set_source_rgb(screen.cr(), 1, 1, 1);
        cairo_paint(screen.cr());
        shown[i].second(screen.cr());
        if (!previews.empty()) {
            fs::create_directories(previews);
            // Turns the title into a file name: "shapes (A)" becomes "shapes_A.png". Titles must
            // still differ after this, or one preview overwrites another.
            std::string file = shown[i].first;
            std::replace(file.begin(), file.end(), ' ', '_');
            file.erase(std::remove_if(file.begin(), file.end(), [](char c) { return c == '(' || c == ')'; }),
                       file.end());
            screen.writePng(previews / (file + ".png"));
        }
        const double x = 20 + double(i % shotsPerRow) * (shotW + shotGap);
        // The division is between integers and happens before the conversion, giving a whole row
        // number: i = 9 is column 1 of row 1, at (344, 490).
        const double y = screensTop + double(i / shotsPerRow) * (shotH + 40);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // 300 / 768 and 400 / 1024 are both 0.390625, so the thumbnail is not distorted. Changing
        // only one of the shot sizes would stretch it.
        cairo_scale(cr, double(shotW) / W, double(shotH) / H);
        cairo_set_source_surface(cr, screen.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // Drawn after the restore, in sheet coordinates, so the border stays one pixel wide
        // instead of shrinking with the picture.
        cairo_rectangle(cr, x, y, shotW, shotH);
        cairo_set_source_rgb(cr, 0.6, 0.5, 0.65);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        label(cr, shown[i].first, x, y + shotH + 4, shotW, 12);
    }

    label(cr, "tibbet.json: every animation at a quarter, a half and three quarters of its length", 20,
          framesTop, sheetW - 40, 16);
    for (std::size_t a = 0; a < animations.size(); ++a) {
        // An animation without a duration counts as one second long, so its frames are taken at
        // 0.25, 0.5 and 0.75.
        const double duration = sk.json["animations"][animations[a]].value("duration", 1.0);
        const double x0 =
            20 + double(a % static_cast<std::size_t>(animsPerRow)) * (frameW * framesPerAnim + 30);
        const double y0 = framesTop + 40 + double(a / static_cast<std::size_t>(animsPerRow)) * (frameH + 40);
        for (int f = 0; f < framesPerAnim; ++f) {
            const double x = x0 + f * frameW;
            checker(cr, x, y0, frameW - 4, frameH);
            cairo_save(cr);
            // Stops a wide pose from spilling into the next frame or over the label.
            cairo_rectangle(cr, x, y0, frameW - 4, frameH);
            cairo_clip(cr);
            // The kitten stands 1000 units right of its node; show her centred in the frame.
            drawSkeleton(cr, pics, sk, animations[a], duration * (f + 1) / 4.0,
                         x + frameW / 2.0 - 1000 * 0.125, y0 + frameH - 8, 0.125);
            cairo_restore(cr);
        }
        label(cr, animations[a], x0, y0 + frameH + 4, frameW * framesPerAnim, 12);
    }

    label(cr,
          "Every picture (" + std::to_string(names.size()) + "), scaled to fit " + std::to_string(cell) +
              " pixels, with its size",
          20, gridTop, sheetW - 40, 16);
    for (std::size_t i = 0; i < names.size(); ++i) {
        cairo_surface_t* s = pics.get(names[i]);
        const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const double x = 20 + double(i % static_cast<std::size_t>(perRow)) * cellW + (cellW - cell) / 2.0;
        const double y = gridTop + 40 + double(i / static_cast<std::size_t>(perRow)) * (cell + labelH + 8);
        checker(cr, x, y, cell, cell);
        // Shrinks large pictures but never enlarges small ones: 256 x 512 gives k = 0.25 and 64 x
        // 128 pixels, while 64 x 64 keeps its size and is centred with 32 pixels on each side.
        const double k = std::min(1.0, cell / std::max(w, h));
        cairo_save(cr);
        cairo_translate(cr, x + (cell - w * k) / 2, y + (cell - h * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // Text may use the full 160-pixel column, so its box starts 16 pixels left of the
        // 128-pixel square.
        label(cr, names[i], x - (cellW - cell) / 2.0, y + cell + 1, cellW, 8);
        label(cr, std::to_string(int(w)) + " x " + std::to_string(int(h)), x - (cellW - cell) / 2.0,
              y + cell + 13, cellW, 7);
    }
    // Written last, so an exception on the way, such as a missing picture, leaves no new sheet,
    // though previews already saved remain.
    sheet.writePng(out);
}

} // namespace assetgen
