// Tibbet in the pack: the dress-up rig's pictures and outfits, and the title screen's skeleton
// ("tibbet.json", "tibbet.atlas", "tibbet.png") cut from the same drawings (kitten.h).
//
// The skeleton is authored three times the rig's size (the kitten is about 1250 units tall) and
// the title and level screens show it at a fifth of that. Its root bone stands at the kitten's
// feet, 1000 units to the right of the node's origin: the screens place the node at (-40, 259) on
// the title and (290, 270) on the level screen, which puts Tibbet beside the play button and in
// the middle of the sofa.
#include "kitten.h"
#include "pack.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace assetgen {

using namespace kitten;
using Draw = std::function<void(cairo_t*)>;
using nlohmann::ordered_json;

namespace {

// Registers the kitten's artwork with the pack in two forms: separate pictures for the dress-up
// rig, and an atlas page, region list and skeleton for the title screen. Rig pictures go through
// rigPicture, which joins a drawing function to its Placement. The three skeleton outputs each
// rebuild the same Layout from skeletonLayout, so they agree without sharing state or needing a
// set order. Bones, slots and regions are tied together by name only; skeletonJson looks the names
// up and throws when a slot's bone or region is missing. Positions start in authored units and are
// made relative to a bone and scaled when the JSON is built.
void rigPicture(Pack& pack, const std::string& file, const Placement& place, Draw draw) {
    // The callback owns its copies of the placement and the drawing function, so it stays usable
    // after this function has returned.
    pack.picture(file, place.width, place.height,
                 [place, draw = std::move(draw)](Canvas& c) { drawPlaced(c, place, draw); });
}

// ---------------------------------------------------------------------------------------------
// Skeleton

constexpr double skeletonScale = 3;        // skeleton units per authored unit
// The hips' offset is measured from this point and the other bones hang from the hips, so changing
// it slides the whole figure against the root bone.
constexpr double rootX = 485, rootY = 260; // the authored point under the kitten's feet
constexpr double rootOffset = 1000;        // where the root bone stands in the node's space

// One part of the skeleton's artwork. The name is the key that slots, the atlas text and the
// attachments share, so a rename must be made in the slot table too.
struct Region {
    std::string name;
    Placement place;
    Draw draw;
    // Filled in by the packing step; until then it holds zeros.
    int x = 0, y = 0; // on the atlas page, top-left
};

// The regions stay in the order they were added, whatever order they were packed in. The page
// height is known only after packing, while the width is fixed beforehand and decides where
// shelves wrap.
struct Layout {
    std::vector<Region> regions;
    int pageWidth = 1024, pageHeight = 0;
};

// Gives the same result on each call, which matters because the page, the region list and the
// skeleton each call it for themselves. A random or call-dependent step in here would make the
// atlas text point at the wrong pixels.
Layout skeletonLayout() {
    Layout layout;
    auto add = [&](std::string name, const Placement& p, Draw d) {
        layout.regions.push_back(Region{std::move(name), p, std::move(d)});
    };
    add("tail", tailPlace, tail);
    // The body is drawn without its right arm because the arm is a region of its own on its own
    // bone; with it, a waving arm would leave a second one behind.
    add("body", bodyPlace, [](cairo_t* cr) { body(cr, false); });
    add("arm_R", armRightPlace, rightArm);
    add("collar", defaultBeltPlace, [](cairo_t* cr) { necklace(cr, defaultNecklace); });
    add("ear_L", earLeftPlace, [](cairo_t* cr) { ear(cr, Side::Left); });
    add("ear_R", earRightPlace, [](cairo_t* cr) { ear(cr, Side::Right); });
    add("head", facePlace, head);
    add("eyewhite_L", eyeWhiteLeftPlace, [](cairo_t* cr) { eyeWhite(cr, Side::Left); });
    add("eyewhite_R", eyeWhiteRightPlace, [](cairo_t* cr) { eyeWhite(cr, Side::Right); });
    add("pupil_L", eyeballLeftPlace, [](cairo_t* cr) { eyeball(cr, Side::Left); });
    add("pupil_R", eyeballRightPlace, [](cairo_t* cr) { eyeball(cr, Side::Right); });
    // The open, closed and happy lids of one eye share a placement, so swapping them changes the
    // picture without moving it. The three mouths work the same way.
    add("lid_open_L", eyelidLeftPlace, [](cairo_t* cr) { eyelidOpen(cr, Side::Left); });
    add("lid_open_R", eyelidRightPlace, [](cairo_t* cr) { eyelidOpen(cr, Side::Right); });
    add("lid_closed_L", eyelidLeftPlace, [](cairo_t* cr) { eyelidClosed(cr, Side::Left); });
    add("lid_closed_R", eyelidRightPlace, [](cairo_t* cr) { eyelidClosed(cr, Side::Right); });
    add("lid_happy_L", eyelidLeftPlace, [](cairo_t* cr) { eyelidHappy(cr, Side::Left); });
    add("lid_happy_R", eyelidRightPlace, [](cairo_t* cr) { eyelidHappy(cr, Side::Right); });
    add("brow_L", eyebrowLeftPlace, [](cairo_t* cr) { eyebrow(cr, Side::Left); });
    add("brow_R", eyebrowRightPlace, [](cairo_t* cr) { eyebrow(cr, Side::Right); });
    add("muzzle", eyeTopPlace, muzzle);
    add("mouth_happy", mouthPlace, [](cairo_t* cr) { mouth(cr, Mouth::Happy); });
    add("mouth_open", mouthPlace, [](cairo_t* cr) { mouth(cr, Mouth::Open); });
    add("mouth_normal", mouthPlace, [](cairo_t* cr) { mouth(cr, Mouth::Normal); });

    // Shelf packing, tallest first, with a gap so filtering never bleeds a neighbour in.
    std::vector<Region*> order;
    // Pointers are taken only now that all regions have been added, since a later push_back could
    // move the vector's elements and leave them dangling.
    for (Region& r : layout.regions)
        order.push_back(&r);
    // Sorting pointers leaves the regions themselves in place. The stable sort keeps parts of
    // equal height in the order they were added, so ties cannot change the packing from one call
    // to the next.
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->place.height > b->place.height; });
    constexpr int gap = 4;
    int x = gap, y = gap, shelf = 0;
    for (Region* r : order) {
        // Starts a new shelf when the part and its right-hand gap would pass the page edge. With a
        // gap of 4 on both sides, a part can be at most 1016 wide to fit the 1024 page.
        if (x + r->place.width + gap > layout.pageWidth) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        r->x = x;
        r->y = y;
        x += r->place.width + gap;
        // Because of the sort, the first part on a shelf is its tallest, and the next shelf starts
        // below that height plus the gap.
        shelf = std::max(shelf, r->place.height);
    }
    // Rounds the height up to a multiple of 4 by integer division: y 4, shelf 301 and gap 4 make
    // 309, and (309 + 3) / 4 * 4 gives 312. A height of 308 stays 308.
    layout.pageHeight = (y + shelf + gap + 3) / 4 * 4;
    return layout;
}

// A region's centre in authored space.
void regionCentre(const Placement& p, double& x, double& y) {
    // The anchor is a fraction of the picture, and one pixel stands for one authored unit here. An
    // anchor of 0.5 is already the centre; an anchor of 0 on a picture 100 wide adds 50.
    x = p.x + (0.5 - p.ax) * p.width;
    y = p.y + (0.5 - p.ay) * p.height;
}

// The root alone has a null parent. Positions are absolute in authored space, which lets them be
// read straight off the drawing; skeletonJson turns them into offsets from the parent.
struct Bone {
    const char* name;
    const char* parent;
    double x, y; // authored position of the bone's origin
};

// Parents stand before their children, and the JSON keeps this order. Moving a bone here moves its
// pivot but not the setup picture, because child bones and attachments are both measured back from
// these same positions.
const Bone bones[] = {
    {"root", nullptr, rootX, rootY}, {"hips", "root", 485, 300},     {"body", "hips", 485, 370},
    {"tail", "hips", 664, 345},      {"arm_R", "body", 546, 442},    {"head", "body", 466, 455},
    {"ear_L", "head", 405, 568},     {"ear_R", "head", 511, 584},    {"eye_L", "head", 420, 551},
    {"eye_R", "head", 512, 551},     {"pupil_L", "eye_L", 418, 548}, {"pupil_R", "eye_R", 511, 547},
    {"brow_L", "head", 421, 599},    {"brow_R", "head", 507, 599},   {"mouth", "head", 467, 492},
};

// Returns a reference into the constant table, so it stays valid. A misspelt parent or slot bone
// ends in an exception here instead of a skeleton with a detached part.
const Bone& boneNamed(const std::string& name) {
    for (const Bone& b : bones)
        if (name == b.name) return b;
    throw std::logic_error("no bone " + name);
}

// A place on a bone that shows one attachment at a time. The setup attachment must also be among
// the variants, because only variants get an entry in the skeleton's attachments.
struct Slot {
    const char* name;
    const char* bone;
    const char* attachment;            // setup attachment
    std::vector<const char*> variants; // every attachment the slot can show
};

// The order is written to the JSON as it stands: tail first, pupils after the eye whites, lids
// after the pupils, mouth last. Each variant must be the name of a region in skeletonLayout. The
// list is built once, on the first call.
const std::vector<Slot>& slots() {
    static const std::vector<Slot> s = {
        {"tail", "tail", "tail", {"tail"}},
        {"body", "body", "body", {"body"}},
        {"collar", "body", "collar", {"collar"}},
        {"arm_R", "arm_R", "arm_R", {"arm_R"}},
        {"ear_L", "ear_L", "ear_L", {"ear_L"}},
        {"ear_R", "ear_R", "ear_R", {"ear_R"}},
        {"head", "head", "head", {"head"}},
        {"eyewhite_L", "eye_L", "eyewhite_L", {"eyewhite_L"}},
        {"eyewhite_R", "eye_R", "eyewhite_R", {"eyewhite_R"}},
        {"pupil_L", "pupil_L", "pupil_L", {"pupil_L"}},
        {"pupil_R", "pupil_R", "pupil_R", {"pupil_R"}},
        {"lid_L", "eye_L", "lid_open_L", {"lid_open_L", "lid_closed_L", "lid_happy_L"}},
        {"lid_R", "eye_R", "lid_open_R", {"lid_open_R", "lid_closed_R", "lid_happy_R"}},
        {"brow_L", "brow_L", "brow_L", {"brow_L"}},
        {"brow_R", "brow_R", "brow_R", {"brow_R"}},
        {"muzzle", "head", "muzzle", {"muzzle"}},
        {"mouth", "mouth", "mouth_happy", {"mouth_happy", "mouth_open", "mouth_normal"}},
    };
    return s;
}

// Animation building: keyed offsets from the setup pose.
class Anim {
public:
    // The duration is stored apart from the keys and is not checked against them, so the helpers
    // that take a length must be given this same value.
    explicit Anim(double duration) { json_["duration"] = duration; }
    // A first push_back turns the empty JSON value into an array, and a later call for the same
    // bone appends to it. Keys are not sorted or merged, so write each bone's channel from one
    // place per animation. Joining breathe and look, for instance, would give the head two runs of
    // translate keys, the second starting again at 0.
    Anim& rotate(const char* bone, std::initializer_list<std::pair<double, double>> keys) {
        auto& a = json_["bones"][bone]["rotate"];
        for (auto [t, v] : keys)
            a.push_back({{"time", t}, {"angle", v}});
        return *this;
    }
    // Each key is time, x, y. The offsets go out as given, without skeletonScale, unlike the bone
    // positions taken from the table.
    Anim& translate(const char* bone, std::initializer_list<std::array<double, 3>> keys) {
        auto& a = json_["bones"][bone]["translate"];
        for (auto k : keys)
            a.push_back({{"time", k[0]}, {"x", k[1]}, {"y", k[2]}});
        return *this;
    }
    // Each key is time, x, y as factors, so the resting value is 1, not 0 as for the other
    // channels.
    Anim& scale(const char* bone, std::initializer_list<std::array<double, 3>> keys) {
        auto& a = json_["bones"][bone]["scale"];
        for (auto k : keys)
            a.push_back({{"time", k[0]}, {"x", k[1]}, {"y", k[2]}});
        return *this;
    }
    // Takes full attachment names, which must be among the slot's variants. Nothing checks them
    // here.
    Anim& attach(const char* slot, std::initializer_list<std::pair<double, const char*>> keys) {
        auto& a = json_["slots"][slot]["attachment"];
        for (auto [t, name] : keys)
            a.push_back({{"time", t}, {"name", name}});
        return *this;
    }
    // Both eyelids at once.
    Anim& lids(std::initializer_list<std::pair<double, const char*>> keys) {
        // Builds the name from kind and side, so "closed" becomes lid_closed_L on slot lid_L and
        // lid_closed_R on lid_R. Only open, closed and happy have regions.
        for (const char* side : {"L", "R"}) {
            auto& a = json_["slots"][std::string("lid_") + side]["attachment"];
            for (auto [t, kind] : keys)
                a.push_back({{"time", t}, {"name", std::string("lid_") + kind + "_" + side}});
        }
        return *this;
    }
    // Body, head and tail start and end at rest, so the motion can repeat without a jump. For a
    // length of 2.4 the body is widest and the head 14 higher at 1.2, while the tail swings to 9
    // at 0.6 and to -9 at 1.8. This fills the tail's rotate channel and the head's translate
    // channel.
    Anim& breathe(double d, double depth = 1) {
        scale("body", {{0, 1, 1}, {d / 2, 1 + 0.015 * depth, 1 + 0.03 * depth}, {d, 1, 1}});
        translate("head", {{0, 0, 0}, {d / 2, 0, 14 * depth}, {d, 0, 0}});
        rotate("tail", {{0, 0}, {d / 4, 9}, {3 * d / 4, -9}, {d, 0}});
        return *this;
    }
    Anim& look(double d, double dir) { // dir -1: to the screen's left, +1: right
        // Pupils reach the side after 0.2 and start back 0.2 before the end; the head follows 0.1
        // later. For a length of 2 the pupil keys fall at 0, 0.2, 1.8 and 2.
        const double k = 0.2, e = d - 0.2;
        translate("pupil_L", {{0, 0, 0}, {k, dir * 26, 2}, {e, dir * 26, 2}, {d, 0, 0}});
        translate("pupil_R", {{0, 0, 0}, {k, dir * 26, 2}, {e, dir * 26, 2}, {d, 0, 0}});
        rotate("head", {{0, 0}, {k + 0.1, -dir * 6}, {e, -dir * 6}, {d, 0}});
        translate("head", {{0, 0, 0}, {k + 0.1, dir * 16, 0}, {e, dir * 16, 0}, {d, 0, 0}});
        // Only the ear on the side she looks to twitches, twice. These times are fixed instead of
        // scaled with the length, so the animation must last at least 1.4.
        rotate(dir < 0 ? "ear_L" : "ear_R", {{0, 0}, {0.5, -dir * 10}, {0.7, 0}, {1.2, -dir * 10}, {1.4, 0}});
        return *this;
    }
    // Moves the hips, from which all bones but the root descend, so the whole kitten leaves the
    // ground while the root stays. A length of 2 with 2 hops of 40 gives heights 0, 40, 0, 40, 0
    // at 0, 0.5, 1, 1.5 and 2.
    Anim& hop(double d, int hops, double height) {
        auto& a = json_["bones"]["hips"]["translate"];
        for (int i = 0; i < hops; ++i) {
            const double t0 = d * i / hops, t1 = d * (i + 0.5) / hops;
            a.push_back({{"time", t0}, {"x", 0}, {"y", 0}});
            a.push_back({{"time", t1}, {"x", 0}, {"y", height}});
        }
        // Each hop's landing is the next hop's starting key, so only the last landing has to be
        // added after the loop.
        a.push_back({{"time", d}, {"x", 0}, {"y", 0}});
        return *this;
    }
    // Rising and falling take 0.2 each, so the length must be at least 0.4 for the keys to stay in
    // time order.
    Anim& browsUp(double d) {
        translate("brow_L", {{0, 0, 0}, {0.2, 0, 14}, {d - 0.2, 0, 14}, {d, 0, 0}});
        translate("brow_R", {{0, 0, 0}, {0.2, 0, 14}, {d - 0.2, 0, 14}, {d, 0, 0}});
        return *this;
    }
    const ordered_json& json() const { return json_; }

private:
    ordered_json json_;
};

ordered_json skeletonJson(const Layout& layout) {
    ordered_json j;
    j["skeleton"] = {{"width", 900}, {"height", 1260}};
    // An ordered_json object keeps its members in a vector, so adding a key can move the others.
    // Each section's reference must therefore be finished with before the next key is added to the
    // object.
    auto& jb = j["bones"] = ordered_json::array();
    for (const Bone& b : bones) {
        ordered_json bone = {{"name", b.name}};
        if (b.parent) {
            const Bone& p = boneNamed(b.parent);
            bone["parent"] = b.parent;
            // Offsets add up along the chain. The head is (-57, 255) from the body, the body (0,
            // 210) from the hips and the hips (0, 120) from the root, so the head stands 585 above
            // the root, which is (455 - 260) * 3.
            bone["x"] = (b.x - p.x) * skeletonScale;
            bone["y"] = (b.y - p.y) * skeletonScale;
        } else {
            bone["x"] = rootOffset;
            bone["y"] = 0;
        }
        jb.push_back(bone);
    }
    auto& js = j["slots"] = ordered_json::array();
    for (const Slot& s : slots())
        js.push_back({{"name", s.name}, {"bone", s.bone}, {"attachment", s.attachment}});
    // Keyed by attachment name alone, not by slot. The offsets depend on the slot's bone, so one
    // name used in two slots would keep only the later bone's offsets.
    auto& ja = j["attachments"] = ordered_json::object();
    for (const Slot& s : slots()) {
        const Bone& bone = boneNamed(s.bone);
        for (const char* name : s.variants) {
            auto r = std::find_if(layout.regions.begin(), layout.regions.end(),
                                  [&](const Region& reg) { return reg.name == name; });
            if (r == layout.regions.end()) throw std::logic_error(std::string("no region ") + name);
            double cx, cy;
            regionCentre(r->place, cx, cy);
            ja[name] = {{"region", name},
                        {"x", (cx - bone.x) * skeletonScale},
                        {"y", (cy - bone.y) * skeletonScale},
                        {"scaleX", skeletonScale},
                        {"scaleY", skeletonScale}};
        }
    }
    auto& an = j["animations"] = ordered_json::object();
    // Sets no lids or mouth, so it relies on the setup pose for open eyes and the happy mouth. The
    // JSON is copied out before the temporary Anim is destroyed at the end of the statement.
    an["idle"] = Anim(2.4).breathe(2.4).rotate("ear_R", {{0, 0}, {1.5, -8}, {1.7, 0}}).json();
    an["idle2_eye_blink"] =
        Anim(2.0)
            .breathe(2.0)
            .rotate("head", {{0, 0}, {0.5, 4}, {1.5, -4}, {2.0, 0}})
            .lids({{0, "open"}, {0.8, "closed"}, {0.95, "open"}, {1.5, "closed"}, {1.62, "open"}})
            .attach("mouth", {{0, "mouth_normal"}})
            .json();
    // Leaves out breathe because it swings the tail itself, and both would write to the same
    // channel. The arm waves between 62 and 38 and is back at rest at the end.
    an["idle2_Happy"] =
        Anim(2.0)
            .hop(2.0, 2, 40)
            .lids({{0, "happy"}})
            .attach("mouth", {{0, "mouth_open"}})
            .rotate("arm_R", {{0, 0}, {0.3, 62}, {0.6, 38}, {0.9, 62}, {1.2, 38}, {1.5, 62}, {2.0, 0}})
            .rotate("tail", {{0, 0}, {0.5, 14}, {1.5, -14}, {2.0, 0}})
            .browsUp(2.0)
            .json();
    an["idle2_Happy_eye_blink"] = Anim(2.0)
                                      .hop(2.0, 1, 30)
                                      .attach("mouth", {{0, "mouth_open"}})
                                      .lids({{0, "open"}, {1.0, "closed"}, {1.15, "open"}})
                                      .rotate("arm_R", {{0, 0}, {0.5, 48}, {1.0, 24}, {1.5, 48}, {2.0, 0}})
                                      .rotate("head", {{0, 0}, {1.0, -5}, {2.0, 0}})
                                      .json();
    // The happy lids give way to open ones at 1.3, so the blink from 1.9 to 2.05 starts and ends
    // with open eyes.
    an["idle_Happy_eye_blink"] = Anim(2.4)
                                     .breathe(2.4)
                                     .attach("mouth", {{0, "mouth_open"}})
                                     .lids({{0, "happy"}, {1.3, "open"}, {1.9, "closed"}, {2.05, "open"}})
                                     .rotate("head", {{0, 0}, {0.6, 5}, {1.8, 5}, {2.4, 0}})
                                     .json();
    an["Leftside_Look"] = Anim(2.0).look(2.0, -1).attach("mouth", {{0, "mouth_normal"}}).json();
    an["Rightside_Look"] = Anim(2.0).look(2.0, 1).attach("mouth", {{0, "mouth_normal"}}).json();
    // look, browsUp and hop can be joined because they move different channels: pupils, head and
    // an ear, then the brows, then the hips.
    an["Leftside_Look_Happy"] =
        Anim(2.0).look(2.0, -1).attach("mouth", {{0, "mouth_open"}}).browsUp(2.0).hop(2.0, 1, 24).json();
    an["Rightside_Look_Happy"] =
        Anim(2.0).look(2.0, 1).attach("mouth", {{0, "mouth_open"}}).browsUp(2.0).hop(2.0, 1, 24).json();
    return j;
}

// Writes beside the target and renames afterwards, so a reader does not meet a half-written file
// under the final name. The process id keeps two runs from sharing a temporary file.
void writeText(const std::filesystem::path& target, const std::string& text) {
    const std::filesystem::path temp = target.string() + ".part" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        // Throwing here skips the rename, so a target from an earlier run is left as it was.
        if (!out) throw std::runtime_error("cannot write " + target.string());
    }
    // Must come after the inner block, whose end closes the stream and flushes its buffer.
    std::filesystem::rename(temp, target);
}

} // namespace

void addKitten(Pack& pack) {
    rigPicture(pack, "dressup_tail.png", tailPlace, tail);
    // The rig has no separate arm picture, so here the body is drawn with its right arm, unlike
    // the skeleton's body region.
    rigPicture(pack, "dressup_body.png", bodyPlace, [](cairo_t* cr) { body(cr, true); });
    rigPicture(pack, "dressup_char1_ear_L.png", earLeftPlace, [](cairo_t* cr) { ear(cr, Side::Left); });
    rigPicture(pack, "dressup_char1_ear_R.png", earRightPlace, [](cairo_t* cr) { ear(cr, Side::Right); });
    rigPicture(pack, "dressup_char1_face.png", facePlace, head);
    rigPicture(pack, "dressup_char1_white_part_L.png", eyeWhiteLeftPlace,
               [](cairo_t* cr) { eyeWhite(cr, Side::Left); });
    rigPicture(pack, "dressup_char1_white_part_R.png", eyeWhiteRightPlace,
               [](cairo_t* cr) { eyeWhite(cr, Side::Right); });
    rigPicture(pack, "dressup_char1_eyeball_L.png", eyeballLeftPlace,
               [](cairo_t* cr) { eyeball(cr, Side::Left); });
    rigPicture(pack, "dressup_char1_eyeball_R.png", eyeballRightPlace,
               [](cairo_t* cr) { eyeball(cr, Side::Right); });
    rigPicture(pack, "dressup_char1_eye_ani_L_1.png", eyelidLeftPlace,
               [](cairo_t* cr) { eyelidOpen(cr, Side::Left); });
    rigPicture(pack, "dressup_char1_eye_ani_L_2.png", eyelidLeftPlace,
               [](cairo_t* cr) { eyelidClosed(cr, Side::Left); });
    rigPicture(pack, "dressup_char1_eye_ani_R_1.png", eyelidRightPlace,
               [](cairo_t* cr) { eyelidOpen(cr, Side::Right); });
    rigPicture(pack, "dressup_char1_eye_ani_R_2.png", eyelidRightPlace,
               [](cairo_t* cr) { eyelidClosed(cr, Side::Right); });
    // The rig calls the left brow "R_1" and the right one "R_1 copy"; each is drawn for its side.
    rigPicture(pack, "dressup_char1_eyebrow_R_1.png", eyebrowLeftPlace,
               [](cairo_t* cr) { eyebrow(cr, Side::Left); });
    rigPicture(pack, "dressup_char1_eyebrow_R_1 copy.png", eyebrowRightPlace,
               [](cairo_t* cr) { eyebrow(cr, Side::Right); });
    rigPicture(pack, "dressup_face_eye_top.png", eyeTopPlace, muzzle);
    rigPicture(pack, "dressup_happy.png", mouthPlace, [](cairo_t* cr) { mouth(cr, Mouth::Happy); });
    rigPicture(pack, "dressup_open_mouth.png", mouthPlace, [](cairo_t* cr) { mouth(cr, Mouth::Open); });
    rigPicture(pack, "dressup_normle.png", mouthPlace, [](cairo_t* cr) { mouth(cr, Mouth::Normal); });

    // The number is captured by value, so each callback keeps its own. A number that draws nothing
    // still gets a picture of the full size.
    for (int n = 1; n <= dressCount; ++n)
        rigPicture(pack, numbered("char_Dress_Screen1_%d.png", n), dressPlace,
                   [n](cairo_t* cr) { dress(cr, n); });
    for (int n = 1; n <= capCount; ++n)
        rigPicture(pack, numbered("char_Cap_Screen%d.png", n), capPlace, [n](cairo_t* cr) { cap(cr, n); });
    for (int n = 1; n <= glassesCount; ++n)
        rigPicture(pack, numbered("char_Glass_Screen%d.png", n), glassesPlace,
                   [n](cairo_t* cr) { glasses(cr, n); });
    // The dress-up room shows the kitten's own collar whenever it builds the kitten, drawn over a
    // necklace she already wears. So each necklace hangs a little lower, below the collar, and
    // carries that same collar in its own picture, on top: she looks the same whether the room
    // shows her collar over it or not.
    for (int n = 1; n <= necklaceCount; ++n) {
        // True for 1 to 7. Number 8 is the collar itself and 9 lies past it, so both are drawn
        // once, unshifted and without a second collar.
        const bool wearable = n < defaultNecklace;
        rigPicture(pack, numbered("char_Belt_Screen%d.png", n),
                   n == defaultNecklace ? defaultBeltPlace : beltPlace, [n, wearable](cairo_t* cr) {
                       if (!wearable) return necklace(cr, n);
                       cairo_save(cr);
                       // y points up in authored space, so the negative shift lowers the necklace.
                       // The restore must come before the collar is drawn, or the collar would
                       // drop by 24 as well.
                       cairo_translate(cr, 0, -24);
                       necklace(cr, n);
                       cairo_restore(cr);
                       necklace(cr, defaultNecklace);
                   });
    }
    for (int n = 1; n <= shoesCount; ++n)
        rigPicture(pack, numbered("char_Shoes_Screen%d.png", n), shoesPlace,
                   [n](cairo_t* cr) { shoes(cr, n); });

    pack.add("tibbet.png", [](const std::filesystem::path& target) {
        const Layout layout = skeletonLayout();
        Canvas page(layout.pageWidth, layout.pageHeight);
        for (const Region& r : layout.regions) {
            Placement p = r.place;
            cairo_save(page.cr());
            // Render the part as its own picture would be, shifted to its place on the page.
            useAuthoredSpace(page.cr(), p.x - p.ax * p.width, p.y + (1 - p.ay) * p.height, r.x, r.y);
            // The rectangle starts at the bottom edge, since y points up, while the call above
            // takes the top edge. With a centred anchor at y 400 and height 100, the top is 450
            // and the rectangle runs from 350 to 450. Clipping to it keeps strokes that overrun a
            // part off its neighbours on the page.
            cairo_rectangle(page.cr(), p.x - p.ax * p.width, p.y - p.ay * p.height, p.width, p.height);
            cairo_clip(page.cr());
            r.draw(page.cr());
            // Drops both the part's coordinate space and its clip. Clips only ever shrink, so
            // without this the next part would be cut to the overlap with this one.
            cairo_restore(page.cr());
        }
        page.writePng(target);
    });
    pack.add("tibbet.atlas", [](const std::filesystem::path& target) {
        const Layout layout = skeletonLayout();
        std::string text =
            "# Tibbet the kitten: regions of tibbet.png (x y width height, from the top-left)\n";
        text += "page tibbet.png\n";
        // Fields are separated by single spaces, so region names must not contain any.
        for (const Region& r : layout.regions)
            text += "region " + r.name + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                    std::to_string(r.place.width) + " " + std::to_string(r.place.height) + "\n";
        writeText(target, text);
    });
    pack.add("tibbet.json", [](const std::filesystem::path& target) {
        // Uses only the regions' names and placements, so repacking the page does not change this
        // file.
        writeText(target, skeletonJson(skeletonLayout()).dump(1) + "\n");
    });
}

} // namespace assetgen
