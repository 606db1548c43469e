// The generated asset pack, checked the way the game will use it: every file the game can load is
// in the resource folder and decodes, pictures that replace one another keep one size, the
// kitten's skeleton and the particle systems resolve everything they name, and every asset name
// in the game's sources is covered by the manifest.
#include "manifest.h"
#include "name_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
const fs::path resources = PAWVELLA_RESOURCE_DIR;
const fs::path gameSources = PAWVELLA_GAME_SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

struct PictureSize {
    unsigned width = 0, height = 0;
    bool decoded = false;
};

PictureSize decodePng(const fs::path& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    PictureSize size;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return size;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    size.decoded = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    size.width = image.width;
    size.height = image.height;
    png_image_free(&image);
    return size;
}

// How the rows of a PNG file were written: the filter byte of each row, or nothing if the file
// is interlaced, not 8 bits a channel, or does not inflate to whole rows.
std::optional<std::vector<int>> rowFilters(const std::string& png) {
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(static_cast<unsigned char>(png[at])) << 24 |
               std::uint32_t(static_cast<unsigned char>(png[at + 1])) << 16 |
               std::uint32_t(static_cast<unsigned char>(png[at + 2])) << 8 |
               std::uint32_t(static_cast<unsigned char>(png[at + 3]));
    };
    if (png.size() < 33 || png.compare(12, 4, "IHDR") != 0) return std::nullopt;
    const std::uint32_t width = u32(16), height = u32(20);
    const int depth = png[24], colour = png[25], interlace = png[28];
    const int channels = colour == 2 ? 3 : colour == 6 ? 4 : colour == 4 ? 2 : 1;
    if (depth != 8 || interlace != 0) return std::nullopt;
    std::string compressed;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = u32(at);
        if (png.compare(at + 4, 4, "IDAT") == 0) compressed += png.substr(at + 8, length);
        at += 12 + std::size_t(length);
    }
    const std::size_t rowBytes = 1 + std::size_t(width) * std::size_t(channels);
    std::vector<unsigned char> rows(rowBytes * height);
    uLongf inflated = uLongf(rows.size());
    if (uncompress(rows.data(), &inflated, reinterpret_cast<const Bytef*>(compressed.data()),
                   uLong(compressed.size())) != Z_OK ||
        inflated != rows.size())
        return std::nullopt;
    std::vector<int> filters;
    for (std::uint32_t y = 0; y < height; ++y)
        filters.push_back(rows[y * rowBytes]);
    return filters;
}

// Seconds of sound in an Ogg Vorbis or WAV file, or a negative number if it is neither.
double soundSeconds(const std::string& bytes) {
    auto le = [&](std::size_t at, int count) {
        unsigned long long v = 0;
        for (int i = count - 1; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    if (bytes.size() > 64 && bytes.compare(0, 4, "OggS") == 0) {
        const std::size_t id = bytes.find("\x01vorbis");
        if (id == std::string::npos) return -1;
        const double rate = double(le(id + 12, 4));
        const std::size_t last = bytes.rfind("OggS");
        return rate > 0 ? double(le(last + 6, 8)) / rate : -1;
    }
    if (bytes.size() > 44 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) {
        const double byteRate = double(le(28, 4));
        const std::size_t data = bytes.find("data", 12);
        return data != std::string::npos && byteRate > 0 ? double(le(data + 4, 4)) / byteRate : -1;
    }
    return -1;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(AssetPack, EveryFileTheGameCanLoadIsPresentAndDecodes) {
    const std::vector<std::string> names = manifest::allNames();
    ASSERT_GT(names.size(), 600u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path path = resources / name;
        ASSERT_TRUE(fs::is_regular_file(path)) << "missing from " << resources;
        ASSERT_GT(fs::file_size(path), 0u);
        if (endsWith(name, ".png")) {
            const PictureSize size = decodePng(path);
            EXPECT_TRUE(size.decoded);
            EXPECT_GT(size.width, 0u);
        } else if (endsWith(name, ".plist")) {
            tinyxml2::XMLDocument doc;
            ASSERT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
            const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
            ASSERT_NE(plist, nullptr);
            EXPECT_NE(plist->FirstChildElement("dict"), nullptr);
        } else if (endsWith(name, ".json")) {
            EXPECT_TRUE(nlohmann::json::parse(readFile(path), nullptr, false).is_object());
        } else if (endsWith(name, ".atlas")) {
            EXPECT_NE(readFile(path).find("\npage "), std::string::npos);
        } else if (endsWith(name, ".mp3") || endsWith(name, ".m4a")) {
            const double seconds = soundSeconds(readFile(path));
            EXPECT_GT(seconds, 0.08) << "not an Ogg Vorbis or WAV sound of some length";
            EXPECT_LT(seconds, 120);
        }
    }
}

// A sprite that the game re-pictures keeps its place and scale, so each picture that can replace
// another must have its size; full-screen pictures fill the 768 x 1024 canvas.
TEST(AssetPack, PicturesThatReplaceEachOtherShareOneSize) {
    auto sizeOf = [](const std::string& name) {
        const PictureSize s = decodePng(resources / name);
        return std::make_pair(s.width, s.height);
    };
    const std::vector<std::vector<std::string>> groups = [] {
        std::vector<std::vector<std::string>> g;
        auto family = [](const std::string& pattern) {
            for (const auto& f : manifest::families())
                if (f.pattern == pattern) return manifest::expand(f);
            ADD_FAILURE() << "no family " << pattern;
            return std::vector<std::string>{};
        };
        auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        // Every picture a nail can show, and the overlays laid exactly over it.
        g.push_back(join(join(join(join(join(join({"Common_Bg_Nail_1.png"}, family("phase2_Nail%d.png")),
                                             family("NailColor%d_%d.png")),
                                        family("Pattern%d_%d.png")),
                                   family("HalfNail%d_%d.png")),
                              family("TextureNail%d_%d.png")),
                         {}));
        g.push_back(family("TattoNail_%d.png"));
        g.push_back(family("Tatto_onChar%d.png"));
        g.push_back(family("Anklet_OnChar%d.png"));
        g.push_back(family("char_Dress_Screen1_%d.png"));
        g.push_back(family("char_Cap_Screen%d.png"));
        g.push_back(family("char_Glass_Screen%d.png"));
        g.push_back(family("char_Shoes_Screen%d.png"));
        std::vector<std::string> belts = family("char_Belt_Screen%d.png");
        belts.erase(belts.begin() + 7); // 8 is the default necklace, a sprite of its own
        g.push_back(belts);
        g.push_back({"dressup_happy.png", "dressup_open_mouth.png", "dressup_normle.png"});
        g.push_back(family("dressup_char1_eye_ani_L_%d.png"));
        g.push_back(family("dressup_char1_eye_ani_R_%d.png"));
        g.push_back({"InjView_Puker_1.png", "InjView_Puker_2.png"});
        g.push_back({"phase2_cutter1.png", "phase2_cutter2.png"});
        g.push_back({"sound-on.png", "sound-off.png"});
        g.push_back({"Chinese(Simplified).png", "French.png", "German.png", "Spanish.png", "Russian.png",
                     "Korean.png", "Japanese.png", "Dutch.png", "Arabic.png", "Hindi.png", "English.png"});
        return g;
    }();
    for (const auto& group : groups) {
        ASSERT_FALSE(group.empty());
        const auto first = sizeOf(group.front());
        for (const std::string& name : group)
            EXPECT_EQ(sizeOf(name), first) << name << " vs " << group.front();
    }
    for (const char* screen : {"Splash_ipad_Potrait@Normal.png", "bg_mainscreen.png", "bg_levelScreen.png",
                               "Comm_Bg_bg.png", "Phase4_bg.png", "CommonPopupScreen.png"})
        EXPECT_EQ(sizeOf(screen), std::make_pair(768u, 1024u)) << screen;
    // The language popup scales its dimming by its own scales, from the portrait canvas or the
    // landscape one: square and as large as either side, it covers the window on both.
    EXPECT_EQ(sizeOf("PopUp_Bg.png"), std::make_pair(1024u, 1024u));
}

TEST(AssetPack, KittenSkeletonResolvesAndHasEveryAnimationTheScreensPlay) {
    const nlohmann::json sk = nlohmann::json::parse(readFile(resources / "tibbet.json"));
    std::map<std::string, std::array<int, 4>> regions;
    std::string page;
    std::istringstream atlas(readFile(resources / "tibbet.atlas"));
    for (std::string line; std::getline(atlas, line);) {
        std::istringstream w(line);
        std::string kind, name;
        w >> kind;
        if (kind == "page") w >> page;
        if (kind == "region") {
            std::array<int, 4> r{};
            w >> name >> r[0] >> r[1] >> r[2] >> r[3];
            regions[name] = r;
        }
    }
    const PictureSize pageSize = decodePng(resources / page);
    ASSERT_TRUE(pageSize.decoded) << page;
    for (const auto& [name, r] : regions) {
        EXPECT_GE(r[0], 0) << name;
        EXPECT_LE(unsigned(r[0] + r[2]), pageSize.width) << name;
        EXPECT_LE(unsigned(r[1] + r[3]), pageSize.height) << name;
    }

    std::set<std::string> bones, slots;
    for (const auto& b : sk.at("bones")) {
        if (b.contains("parent")) {
            EXPECT_TRUE(bones.count(b["parent"])) << "parent listed after " << b["name"];
        }
        bones.insert(b.at("name").get<std::string>());
    }
    for (const auto& [name, a] : sk.at("attachments").items())
        EXPECT_TRUE(regions.count(a.value("region", name))) << "attachment " << name << " has no region";
    for (const auto& s : sk.at("slots")) {
        EXPECT_TRUE(bones.count(s.at("bone"))) << s["name"];
        if (!s["attachment"].is_null()) {
            EXPECT_TRUE(sk["attachments"].contains(s["attachment"])) << s["name"];
        }
        slots.insert(s.at("name").get<std::string>());
    }

    const char* played[] = {"idle",
                            "idle2_Happy_eye_blink",
                            "Leftside_Look",
                            "Leftside_Look_Happy",
                            "Rightside_Look",
                            "Rightside_Look_Happy",
                            "idle2_Happy",
                            "idle2_eye_blink",
                            "idle_Happy_eye_blink"};
    std::set<std::string> seen;
    for (const char* name : played) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sk["animations"].contains(name));
        const auto& anim = sk["animations"][name];
        const nlohmann::json animBones = anim.value("bones", nlohmann::json::object());
        const nlohmann::json animSlots = anim.value("slots", nlohmann::json::object());
        for (const auto& [bone, timelines] : animBones.items()) {
            EXPECT_TRUE(bones.count(bone)) << bone;
        }
        for (const auto& [slot, timeline] : animSlots.items()) {
            EXPECT_TRUE(slots.count(slot)) << slot;
            for (const auto& key : timeline.at("attachment")) {
                if (!key["name"].is_null()) {
                    EXPECT_TRUE(sk["attachments"].contains(key["name"])) << key["name"];
                }
            }
        }
        EXPECT_TRUE(seen.insert(anim.dump()).second) << "plays exactly like another animation";
    }
}

TEST(AssetPack, ParticleSystemsUseTheEngineKeysAndTheirTexturesExist) {
    const std::map<std::string, std::string> kinds = [] {
        std::map<std::string, std::string> k;
        for (const char* r : {"duration",
                              "emission_rate",
                              "life",
                              "life_var",
                              "angle",
                              "angle_var",
                              "source_var_x",
                              "source_var_y",
                              "start_size",
                              "start_size_var",
                              "end_size",
                              "end_size_var",
                              "start_spin",
                              "start_spin_var",
                              "end_spin",
                              "end_spin_var",
                              "speed",
                              "speed_var",
                              "gravity_x",
                              "gravity_y",
                              "radial_accel",
                              "radial_accel_var",
                              "tangential_accel",
                              "tangential_accel_var",
                              "start_radius",
                              "start_radius_var",
                              "end_radius",
                              "end_radius_var",
                              "rotate_per_second",
                              "rotate_per_second_var"})
            k[r] = "real";
        k["max_particles"] = "integer";
        k["emitter"] = k["texture"] = "string";
        for (const char* c : {"start_color", "start_color_var", "end_color", "end_color_var"})
            k[c] = "array";
        return k;
    }();
    for (const char* file : {"pop.plist", "blue_particle.plist", "Complete_Particle.plist",
                             "Z_boatWaterSpray.plist", "shower_view1_particle.plist"}) {
        SCOPED_TRACE(file);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((resources / file).c_str()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
        ASSERT_NE(dict, nullptr);
        std::string texture;
        for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key;
             key = key->NextSiblingElement("key")) {
            const std::string name = key->GetText();
            const tinyxml2::XMLElement* value = key->NextSiblingElement();
            ASSERT_NE(value, nullptr) << name;
            const std::string type = value->Name();
            if (name == "additive") {
                EXPECT_TRUE(type == "true" || type == "false");
                continue;
            }
            ASSERT_TRUE(kinds.count(name)) << "the engine reads no key " << name;
            EXPECT_EQ(type, kinds.at(name)) << name;
            if (type == "array") {
                int count = 0;
                for (auto* r = value->FirstChildElement("real"); r; r = r->NextSiblingElement("real"))
                    ++count;
                EXPECT_EQ(count, 4) << name;
            }
            if (name == "texture") texture = value->GetText();
        }
        ASSERT_FALSE(texture.empty()) << "no texture: the system would draw nothing";
        EXPECT_TRUE(decodePng(resources / texture).decoded) << texture;
    }
}

TEST(AssetNames, ManifestCheckCatchesUnknownNamesAndNumbers) {
    const std::string source = R"cpp(
        // "Forgotten.png" in a comment is not a load.
        /* nor is "Missing.mp3" here */
        auto a = "NailColor%d_%d.png";      // a family
        auto b = "HalfNail1_%d.png";        // a family with its first number fixed
        auto c = "char_Belt_Screen8.png";   // one file of a family
        auto d = std::string("Comm_Bg_dirt_") + std::to_string(i) + ".png"; // a suffix only
        auto e = "Other button.mp3";
        auto f = "Unknown.png";
        auto g = "HalfNail11_%d.png";
        auto h = "Glitter%d.png";
        char q = '"'; auto i = "it's time for dress up.mp3";
    )cpp";
    const std::vector<std::string> literals = manifest::assetLiterals(source);
    const std::vector<std::string> expected = {
        "NailColor%d_%d.png", "HalfNail1_%d.png",  "char_Belt_Screen8.png", "Other button.mp3",
        "Unknown.png",        "HalfNail11_%d.png", "Glitter%d.png",         "it's time for dress up.mp3"};
    EXPECT_EQ(literals, expected);
    const std::map<std::string, bool> covered = {
        {"NailColor%d_%d.png", true},    {"HalfNail1_%d.png", true},
        {"char_Belt_Screen8.png", true}, {"Other button.mp3", true},
        {"Unknown.png", false},          {"HalfNail11_%d.png", false},
        {"Glitter%d.png", false},        {"it's time for dress up.mp3", true},
        {"Image_Save.png", true},
    };
    for (const auto& [literal, ok] : covered)
        EXPECT_EQ(manifest::problemWith(literal).empty(), ok) << literal;
}

TEST(AssetNames, EveryAssetNameInTheGameSourcesIsInTheManifest) {
    ASSERT_TRUE(fs::is_directory(gameSources)) << gameSources;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(gameSources)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        for (const std::string& literal : manifest::assetLiterals(readFile(entry.path()))) {
            const std::string problem = manifest::problemWith(literal);
            EXPECT_TRUE(problem.empty()) << entry.path().filename().string() << ": " << problem;
        }
    }
    RecordProperty("scanned_files", files);
}

// ---- Where each tool works
//
// The game decides what a tool touches with boxes worked out from its picture: a corner at the
// tool's centre, half its picture wide and high, moved by a fixed shift (canvas units; the
// pictures are drawn one pixel per unit on the 768 x 1024 canvas). A target is reached when its
// own box meets the tool's, so the points where a target's centre can be reached form a region.
// The part of the picture that does the work must sit in the middle of that region, so aiming it
// at a target, from any side, is what makes the tool work. Points here are in the picture's own
// coordinates with y up, as the game places children and boxes.

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    unsigned alphaAt(double x, double yUp) const {
        const int col = int(x), row = height - 1 - int(yUp);
        if (col < 0 || row < 0 || col >= width || row >= height) return 0;
        return rgba[(size_t(row) * size_t(width) + size_t(col)) * 4 + 3];
    }
};

Picture loadPicture(const std::string& name) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, (resources / name).c_str())) return picture;
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        picture.width = int(image.width);
        picture.height = int(image.height);
    }
    png_image_free(&image);
    return picture;
}

struct Point {
    double x = 0, y = 0;
};

// The middle of the drawn pixels in the picture's top `band` rows of drawing: a tool's tip.
Point topmostDrawing(const Picture& picture, int band = 12) {
    int firstRow = -1;
    double sx = 0, sy = 0, n = 0;
    for (int row = 0; row < picture.height; ++row) {
        for (int col = 0; col < picture.width; ++col) {
            if (picture.rgba[(size_t(row) * size_t(picture.width) + size_t(col)) * 4 + 3] < 128) continue;
            if (firstRow < 0) firstRow = row;
            if (row >= firstRow + band) continue;
            sx += col + 0.5;
            sy += picture.height - row - 0.5;
            ++n;
        }
    }
    return n > 0 ? Point{sx / n, sy / n} : Point{};
}

// Where a target's centre can be while its box meets the tool's box: [from, to) on one axis.
struct Span {
    double from, to;
    // Where `v` lies along the span: 0 at its start, 1 at its end.
    double share(double v) const { return (v - from) / (to - from); }
};

// The tool box of the game's rules (corner at the centre plus `shift`, half the picture in size)
// against a target whose box reaches `targetBefore` below or left of its centre and `targetAfter`
// above or right of it, on one axis.
Span reach(double pictureSize, double shift, double targetBefore, double targetAfter) {
    const double start = pictureSize / 2 + shift;
    return {start - targetAfter, start + pictureSize / 2 + targetBefore};
}

void expectInTheMiddle(const char* what, Point end, Span x, Span y) {
    EXPECT_GE(x.share(end.x), 0.3) << what << ": too far left, x " << end.x;
    EXPECT_LE(x.share(end.x), 0.7) << what << ": too far right, x " << end.x;
    EXPECT_GE(y.share(end.y), 0.3) << what << ": too low, y " << end.y << " of " << y.from << " to " << y.to;
    EXPECT_LE(y.share(end.y), 0.7) << what << ": too high, y " << end.y << " of " << y.from << " to " << y.to;
}

TEST(ToolPictures, ThePluckersTipsAreWhereAThornIsCaught) {
    // A thorn's box is its upper-right quarter; the tip box is shifted (0, 75).
    const Picture thorn = loadPicture("Comm_Bg_Injury_1.png");
    ASSERT_GT(thorn.width, 0);
    for (const char* file : {"InjView_Puker_1.png", "InjView_Puker_2.png"}) {
        SCOPED_TRACE(file);
        const Picture plucker = loadPicture(file);
        ASSERT_GT(plucker.width, 0);
        expectInTheMiddle("the tips", topmostDrawing(plucker), reach(plucker.width, 0, 0, thorn.width / 2.0),
                          reach(plucker.height, 75, 0, thorn.height / 2.0));
    }
    // The pulled thorn shows at (108, 190), in the closed tips' grip.
    const Picture closed = loadPicture("InjView_Puker_2.png");
    EXPECT_GE(closed.alphaAt(108, 190), 128u);
}

TEST(ToolPictures, TheTubesNozzleIsWhereAWoundIsTreated) {
    // The nozzle box is shifted (-105, 135); a wound is reached through its circle marker's whole
    // drawn box, the marker drawn at 0.6 of its picture.
    const Picture tube = loadPicture("InjView_tube.png");
    const Picture marker = loadPicture("Phase01_Round_Indication.png");
    ASSERT_GT(tube.width, 0);
    ASSERT_GT(marker.width, 0);
    const double halfW = marker.width * 0.6 / 2, halfH = marker.height * 0.6 / 2;
    expectInTheMiddle("the nozzle", topmostDrawing(tube), reach(tube.width, -105, halfW, halfW),
                      reach(tube.height, 135, halfH, halfH));
}

TEST(ToolPictures, TheSpraysMistLandsWhereANailIsCleaned) {
    // The spray box is shifted (100, 100) and meets a nail's dirt by the dirt's upper-right
    // quarter. The mist is born on the nozzle at (45, 200) and shown at 0.3 of its size.
    const Picture spray = loadPicture("InjView_sprey.png");
    const Picture dirt = loadPicture("Comm_Bg_dirt_2.png");
    ASSERT_GT(spray.width, 0);
    ASSERT_GT(dirt.width, 0);
    const Point nozzle{45, 200};
    EXPECT_GE(spray.alphaAt(nozzle.x, nozzle.y), 128u) << "the mist is born on the drawn nozzle";

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((resources / "Z_boatWaterSpray.plist").c_str()), tinyxml2::XML_SUCCESS);
    std::map<std::string, double> mist;
    const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
    ASSERT_NE(dict, nullptr);
    for (auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key"))
        if (auto* value = key->NextSiblingElement(); value && std::string(value->Name()) == "real")
            mist[key->GetText()] = value->DoubleText();
    // Where a particle of average speed and life comes to, under the system's gravity.
    const double t = mist["life"], angle = mist["angle"] * M_PI / 180, speed = mist["speed"];
    const double scale = 0.3;
    const Point lands{nozzle.x + scale * (speed * std::cos(angle) * t + mist["gravity_x"] * t * t / 2),
                      nozzle.y + scale * (speed * std::sin(angle) * t + mist["gravity_y"] * t * t / 2)};
    expectInTheMiddle("the mist", lands, reach(spray.width, 100, 0, dirt.width / 2.0),
                      reach(spray.height, 100, 0, dirt.height / 2.0));
}

TEST(ToolPictures, TheCuttersJawsAndTheBrushTipAreDrawnOnTheirProbes) {
    // Phase 2 tests a nail with a small probe box: 40 left of and 130 above the cutter's centre,
    // 110 left of and 135 below the paint stick's. The picture must show its jaws or its brush tip
    // on the probe.
    struct Case {
        const char* file;
        Point probeFromCentre;
    };
    const Picture probe = loadPicture("p15_intersect_img.png");
    ASSERT_GT(probe.width, 0);
    for (const Case& c : {Case{"phase2_cutter1.png", {-40, 130}}, Case{"phase2_cutter2.png", {-40, 130}},
                          Case{"Phase2_stick.png", {-110, -135}}}) {
        SCOPED_TRACE(c.file);
        const Picture tool = loadPicture(c.file);
        ASSERT_GT(tool.width, 0);
        const Point at{tool.width / 2.0 + c.probeFromCentre.x, tool.height / 2.0 + c.probeFromCentre.y};
        int drawn = 0, all = 0;
        for (int dy = -probe.height / 2; dy < probe.height / 2; ++dy)
            for (int dx = -probe.width / 2; dx < probe.width / 2; ++dx, ++all)
                if (tool.alphaAt(at.x + dx, at.y + dy) >= 128) ++drawn;
        EXPECT_GE(drawn * 4, all) << "a quarter of the probe or more lies on the drawing, around (" << at.x
                                  << ", " << at.y << "): " << drawn << " of " << all;
    }
}

TEST(ToolPictures, TheShowersWaterFallsClearOfItsHandle) {
    // The shower hangs from the finger by its anchor (0.62, 0.8); the game keeps its stream 120
    // right of and 155 above the finger (at the canvas's own size). Each drop is born on a circle
    // around the stream's centre, through the head, and flies outwards while it turns; once it
    // has left the head it must not pass over any drawn part of the shower.
    const Picture shower = loadPicture("Phase_01_shower.png");
    ASSERT_GT(shower.width, 0);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((resources / "shower_view1_particle.plist").c_str()), tinyxml2::XML_SUCCESS);
    std::map<std::string, double> stream;
    const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
    ASSERT_NE(dict, nullptr);
    for (auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key"))
        if (auto* value = key->NextSiblingElement(); value && std::string(value->Name()) == "real")
            stream[key->GetText()] = value->DoubleText();
    const Point finger{shower.width * 0.62, shower.height * 0.8}; // picture coordinates, y up
    const Point centre{finger.x + 120, finger.y + 155};
    const double r0 = stream["start_radius"], r1 = stream["end_radius"];
    int overTheShower = 0;
    for (double spread : {-1.0, 0.0, 1.0})
        for (double t = 0; t <= 1.0; t += 0.02) {
            const double r = r0 + (r1 - r0) * t;
            if (r < r0 + 60) continue; // still on the head and its neck
            const double degrees = stream["angle"] + spread * stream["angle_var"] +
                                   stream["rotate_per_second"] * stream["life"] * t;
            const double a = degrees * M_PI / 180;
            if (shower.alphaAt(centre.x + r * std::cos(a), centre.y + r * std::sin(a)) >= 128)
                ++overTheShower;
        }
    EXPECT_EQ(overTheShower, 0) << "drops pass over the shower's handle";
}

// Nail art lies on the nail inside its outline: where the bare nail shows its dark rim, the art
// leaves that rim showing, on every shape.
TEST(NailPictures, NailArtLeavesTheNailsRimShowing) {
    auto dark = [](const unsigned char* px) { return px[3] >= 250 && std::max({px[0], px[1], px[2]}) < 110; };
    for (int shape = 1; shape <= 7; ++shape) {
        const Picture nail = loadPicture("phase2_Nail" + std::to_string(shape) + ".png");
        ASSERT_GT(nail.width, 0) << shape;
        for (int art = 1; art <= 10; ++art) {
            const std::string file =
                "TextureNail" + std::to_string(art) + "_" + std::to_string(shape) + ".png";
            const Picture overlay = loadPicture(file);
            ASSERT_EQ(overlay.width, nail.width) << file;
            int rim = 0, covered = 0;
            for (size_t i = 0; i + 3 < nail.rgba.size(); i += 4) {
                if (!dark(&nail.rgba[i])) continue;
                ++rim;
                const unsigned char* drawn = &overlay.rgba[i];
                if (drawn[3] >= 128 && std::max({drawn[0], drawn[1], drawn[2]}) >= 110) ++covered;
            }
            EXPECT_LE(covered * 50, rim) << file << ": " << covered << " of " << rim << " rim pixels covered";
        }
    }
}

// ---- Buttons answer where they are drawn
//
// The game decides where a button answers from its pictures' sizes; these checks place the
// pictures the way the screens do, in a few windows, and look at every drawn pixel (alpha 128 or
// more) of each button: it must lie where a touch reaches that button. Window pixels, y up.

struct Window {
    float width, height;
    float sx() const { return width / 768; }
    float sy() const { return height / 1024; }
    float S() const { return (sx() + sy()) / 2; }
};
const Window kWindows[] = {{768, 1024}, {652, 870}, {1080, 1920}, {1536, 2048}, {480, 800}};

struct Box {
    double minX, minY, maxX, maxY;
    bool contains(Point p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
};

// A picture drawn with its centre at `centre`, scaled by (kx, ky).
struct Placed {
    const Picture* picture;
    Point centre;
    double kx, ky;
    Box box() const {
        const double w = picture->width * kx / 2, h = picture->height * ky / 2;
        return {centre.x - w, centre.y - h, centre.x + w, centre.y + h};
    }
    // Calls `visit` with the window point of the middle of every drawn pixel.
    template <class Visit> void forEachDrawnPixel(Visit visit) const {
        for (int row = 0; row < picture->height; ++row)
            for (int col = 0; col < picture->width; ++col)
                if (picture->rgba[(size_t(row) * size_t(picture->width) + size_t(col)) * 4 + 3] >= 128)
                    visit(Point{centre.x + (col + 0.5 - picture->width / 2.0) * kx,
                                centre.y + (picture->height / 2.0 - row - 0.5) * ky});
    }
};

// How many drawn pixels of `drawing` lie outside `area`; the first one is described in `where`.
int drawnOutside(const Placed& drawing, const std::function<bool(Point)>& inside, std::string& where) {
    int outside = 0;
    drawing.forEachDrawnPixel([&](Point p) {
        if (inside(p)) return;
        if (outside++ == 0) where = "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")";
    });
    return outside;
}

TEST(ButtonPictures, PhaseOneToolsAreGrabbedOverTheirWholeFaceAndOnlyThere) {
    // Phase 1: each button (uniform scale S) rests at its point with its icon 5 pixels right and
    // down; a touch beginning in the tool's box ("hidden box.png" scaled 5 sx by 5 sy around the
    // box point) grabs it, and a press inside the button's picture picks it.
    struct Tool {
        const char* icon;
        Point rest, boxAt; // authored
    };
    const Tool tools[] = {{"Phase1_PluckerBtn.png", {118, 925}, {118, 930}},
                          {"Phase1_TubeBtn.png", {118, 747}, {115, 750}},
                          {"Phase1_ShopBtn.png", {118, 576}, {119, 576}},
                          {"Phase1_ShowerBtn.png", {118, 399}, {122, 404}},
                          {"Phase1_SparyBtn.png", {118, 220}, {122, 269}}};
    const Picture button = loadPicture("Phase1_Button.png"), hidden = loadPicture("hidden box.png");
    ASSERT_GT(button.width, 0);
    ASSERT_GT(hidden.width, 0);
    for (const Window& w : kWindows) {
        SCOPED_TRACE(std::to_string(int(w.width)) + " x " + std::to_string(int(w.height)));
        auto grabBox = [&](const Tool& t) {
            return Placed{&hidden, {t.boxAt.x * w.sx(), t.boxAt.y * w.sy()}, 5.0 * w.sx(), 5.0 * w.sy()}
                .box();
        };
        for (const Tool& tool : tools) {
            SCOPED_TRACE(tool.icon);
            const Picture icon = loadPicture(tool.icon);
            ASSERT_GT(icon.width, 0);
            const Point rest{tool.rest.x * w.sx(), tool.rest.y * w.sy()};
            const Placed face{&button, rest, w.S(), w.S()};
            const Placed drawnIcon{&icon, {rest.x + 5, rest.y - 5}, w.sx(), w.sy()};
            const Box grab = grabBox(tool), press = face.box();
            for (const Placed& drawing : {face, drawnIcon}) {
                std::string where;
                EXPECT_EQ(drawnOutside(
                              drawing, [&](Point p) { return grab.contains(p); }, where),
                          0)
                    << "drawn but not grabbed, first at " << where;
                EXPECT_EQ(drawnOutside(
                              drawing, [&](Point p) { return press.contains(p); }, where),
                          0)
                    << "drawn but not picked, first at " << where;
                for (const Tool& other : tools)
                    if (&other != &tool) {
                        const Box theirs = grabBox(other);
                        EXPECT_EQ(drawnOutside(
                                      drawing, [&](Point p) { return !theirs.contains(p); }, where),
                                  0)
                            << "drawn where " << other.icon << " is grabbed, first at " << where;
                    }
            }
        }
    }
}

TEST(ButtonPictures, ToolBarIconsLieOnTheirButtons) {
    // The tool bars of phases 2 to 4: a press picks the button over its picture; the icon lies
    // over it, 5 pixels right and down, scaled by sx and sy, and is inert outside the button.
    struct Bar {
        const char* button;
        std::vector<const char*> icons;
    };
    const Bar bars[] = {
        {"Phase1_Button.png",
         {"Phase2_BtnCutter.png", "Phase2_BtnNail.png", "Phase2_BtnColour-nail.png",
          "Phase2_BtnPettern-nail.png", "Phase2_BtnHalf-nail-texture.png", "Phase3_Tool1.png",
          "Phase3_Tool2.png", "Phase3_Tool3.png", "Phase3_Tool4.png"}},
        {"Phase4_button.png",
         {"Phase4_BtnDress-up.png", "Phase4_BtnCap.png", "Phase4_BtnGlassess.png", "Phase4_BtnNeckles.png",
          "Phase4_BtnShoes.png"}},
    };
    for (const Window& w : kWindows) {
        SCOPED_TRACE(std::to_string(int(w.width)) + " x " + std::to_string(int(w.height)));
        for (const Bar& bar : bars) {
            const Picture button = loadPicture(bar.button);
            ASSERT_GT(button.width, 0);
            const Box press = Placed{&button, {0, 0}, w.S(), w.S()}.box();
            for (const char* file : bar.icons) {
                const Picture icon = loadPicture(file);
                ASSERT_GT(icon.width, 0) << file;
                std::string where;
                EXPECT_EQ(drawnOutside(
                              Placed{&icon, {5, -5}, w.sx(), w.sy()},
                              [&](Point p) { return press.contains(p); }, where),
                          0)
                    << file << " drawn off its button, first at " << where;
            }
        }
    }
}

TEST(ButtonPictures, TheTitlesButtonsAnswerOverTheirWholeDrawing) {
    // The title tests a touch 44 window pixels below the finger against each picture's box, in
    // this order: play, language, title picture. So a picture answers over its box raised by 44
    // pixels, where no button tested before it takes the touch. Play (pulsing from S up) and the
    // language button (resting at S) are scaled uniformly, the title picture by sx and sy; the
    // title picture moves between y 825 and 840.
    struct Button {
        const char* file;
        Point at; // authored
        bool uniform;
    };
    std::vector<std::vector<Button>> titles;
    for (const char* title :
         {"English.png", "French.png", "German.png", "Spanish.png", "Russian.png", "Korean.png",
          "Japanese.png", "Dutch.png", "Arabic.png", "Hindi.png", "Chinese(Simplified).png"})
        for (float y : {825.0f, 840.0f})
            titles.push_back(
                {{"play.png", {415, 543}, true}, {"multy.png", {361, 340}, true}, {title, {371, y}, false}});
    for (const Window& w : kWindows) {
        if (w.S() < 0.85f) continue; // smaller than the smallest window the title is laid out for
        SCOPED_TRACE(std::to_string(int(w.width)) + " x " + std::to_string(int(w.height)));
        for (const auto& screen : titles) {
            std::vector<Placed> placed;
            std::vector<Picture> pictures(screen.size());
            for (size_t i = 0; i < screen.size(); ++i) {
                pictures[i] = loadPicture(screen[i].file);
                ASSERT_GT(pictures[i].width, 0) << screen[i].file;
                const double kx = screen[i].uniform ? w.S() : w.sx(), ky = screen[i].uniform ? w.S() : w.sy();
                placed.push_back({&pictures[i], {screen[i].at.x * w.sx(), screen[i].at.y * w.sy()}, kx, ky});
            }
            for (size_t i = 0; i < screen.size(); ++i) {
                auto answers = [&](Point touch) {
                    const Point probe{touch.x, touch.y - 44};
                    for (size_t earlier = 0; earlier < i; ++earlier)
                        if (placed[earlier].box().contains(probe)) return false;
                    return placed[i].box().contains(probe);
                };
                std::string where;
                EXPECT_EQ(drawnOutside(placed[i], answers, where), 0)
                    << screen[i].file << " drawn where a touch does not reach it, first at " << where;
            }
        }
    }
}

TEST(ButtonPictures, TheLevelScreensNumbersLieOnTheirButtons) {
    // Each number sits at (90, 60) in its button's own coordinates; the button answers over its box.
    const Picture button = loadPicture("button_levelscreen.png");
    ASSERT_GT(button.width, 0);
    const Box press{0, 0, double(button.width), double(button.height)};
    for (const char* file : {"level1.png", "Level2.png", "level4.png", "Level3.png"}) {
        const Picture number = loadPicture(file);
        ASSERT_GT(number.width, 0) << file;
        std::string where;
        EXPECT_EQ(drawnOutside(
                      Placed{&number, {90, 60}, 1, 1}, [&](Point p) { return press.contains(p); }, where),
                  0)
            << file << " drawn off its button, first at " << where;
    }
}

// The dress-up room shows the kitten's own collar over a necklace she already wears: each
// necklace picture carries that collar where the room draws it, so the two together look like the
// necklace alone.
TEST(KittenPictures, EveryNecklaceCarriesTheCollarDrawnOverIt) {
    const Picture collar = loadPicture("char_Belt_Screen8.png");
    ASSERT_GT(collar.width, 0);
    const Point collarAt{482, 449}, necklaceAt{486, 439}; // authored centres
    for (int n = 1; n <= 7; ++n) {
        const std::string file = "char_Belt_Screen" + std::to_string(n) + ".png";
        const Picture necklace = loadPicture(file);
        ASSERT_GT(necklace.width, 0) << file;
        // Collar pixel (col, row) lies over this necklace pixel.
        const double dx = (collarAt.x - collar.width / 2.0) - (necklaceAt.x - necklace.width / 2.0);
        const double dy = (necklaceAt.y + necklace.height / 2.0) - (collarAt.y + collar.height / 2.0);
        int opaque = 0, differing = 0;
        for (int row = 0; row < collar.height; ++row)
            for (int col = 0; col < collar.width; ++col) {
                const unsigned char* c = &collar.rgba[(size_t(row) * size_t(collar.width) + size_t(col)) * 4];
                if (c[3] < 250) continue;
                ++opaque;
                const int x = col + int(dx), y = row + int(dy);
                if (x < 0 || y < 0 || x >= necklace.width || y >= necklace.height) {
                    ++differing;
                    continue;
                }
                const unsigned char* m = &necklace.rgba[(size_t(y) * size_t(necklace.width) + size_t(x)) * 4];
                for (int k = 0; k < 4; ++k)
                    if (std::abs(int(c[k]) - int(m[k])) > 2) {
                        ++differing;
                        break;
                    }
            }
        EXPECT_GT(opaque, 500);
        // A few edge pixels of the bell blend with what lies under them: no more than one in 200.
        EXPECT_LE(differing * 200, opaque)
            << file << ": " << differing << " of " << opaque << " collar pixels differ";
    }
}

} // namespace

// The game decodes the splash before its first frame and each screen's pictures at a cold change
// of screen: unfiltered rows decode in about half the time of Paeth-filtered ones (and on these
// flat-coloured pictures make smaller files). A writer that filters again would slow every start.
TEST(AssetPack, EveryPictureIsWrittenWithUnfilteredRows) {
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(resources)) {
        if (entry.path().extension() != ".png") continue;
        ++pictures;
        const std::optional<std::vector<int>> filters = rowFilters(readFile(entry.path()));
        ASSERT_TRUE(filters) << entry.path() << ": not 8-bit, interlaced or damaged";
        const auto filtered = std::find_if(filters->begin(), filters->end(), [](int f) { return f != 0; });
        EXPECT_EQ(filtered, filters->end())
            << entry.path() << ": row " << (filtered - filters->begin()) << " has filter " << *filtered;
    }
    EXPECT_GT(pictures, 0) << "no pictures in " << resources;
}
