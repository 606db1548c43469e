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
                               "Comm_Bg_bg.png", "Phase4_bg.png", "CommonPopupScreen.png", "PopUp_Bg.png"})
        EXPECT_EQ(sizeOf(screen), std::make_pair(768u, 1024u)) << screen;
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
