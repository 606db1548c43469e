// Particle systems: the property lists of recipes/particles.txt, written in the engine's format
// (engine/docs/particle-format.md), and the small white particle pictures they name, which the
// systems tint with their colours.
#include "pack.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace assetgen {

namespace {

// Turns the particle recipe into one property list per section and adds the pictures the particles
// use. readSystems() parses and checks the whole recipe first, plist() turns each section into
// text, and addParticles() hands the text to the pack as jobs. The table in keyKinds() serves both
// sides: it decides which keys the reader accepts and which element the writer emits. A bad recipe
// therefore throws while the pack is being filled, before any of these property lists is written.
enum class Kind { Real, Integer, String, Bool, Colour };

// Every key the engine reads, with its type.
const std::map<std::string, Kind>& keyKinds() {
    // Built on the first call and shared by later ones. A new key has to be entered here with its
    // type, or readSystems() rejects the recipe that uses it.
    static const std::map<std::string, Kind> kinds = [] {
        std::map<std::string, Kind> k;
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
            k[r] = Kind::Real;
        k["max_particles"] = Kind::Integer;
        k["emitter"] = Kind::String;
        k["texture"] = Kind::String;
        k["additive"] = Kind::Bool;
        for (const char* c : {"start_color", "start_color_var", "end_color", "end_color_var"})
            k[c] = Kind::Colour;
        return k;
    }();
    return kinds;
}

// One section of the recipe, with its values still as text. A key given twice is stored twice and
// also appears twice in the property list.
struct System {
    std::string file;
    std::vector<std::pair<std::string, std::string>> values; // in recipe order
};

// The last element of the result is the open section, and each value line is appended to it. A
// section without values still becomes a system, with an empty dictionary.
std::vector<System> readSystems(const Recipes& recipes) {
    std::istringstream in(recipes.text("particles.txt"));
    std::vector<System> systems;
    std::string line;
    int number = 0;
    // Captures the line number by reference, so the message names the line being read. It never
    // returns, and the code below counts on that: the key's iterator is used right after the check
    // that it was found.
    auto fail = [&](const std::string& why) {
        throw std::runtime_error((recipes.dir / "particles.txt").string() + ":" + std::to_string(number) +
                                 ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            // A lone "[" fails here too, so the line has at least two characters below and size()
            // - 2 cannot wrap around.
            if (line.back() != ']') fail("section names are written [file.plist]");
            systems.push_back(System{line.substr(1, line.size() - 2), {}});
            continue;
        }
        if (systems.empty()) fail("a value before the first [section]");
        // Only the first space separates key from value, so a colour such as "1 0.5 0 1" stays in
        // one piece.
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) fail("expected 'key value'");
        const std::string key = line.substr(0, space), value = line.substr(space + 1);
        auto kind = keyKinds().find(key);
        if (kind == keyKinds().end()) fail("the engine knows no key '" + key + "'");
        // Counts the numbers that can be read from the start of the value: "1 0.5 0 1" gives 4 and
        // "gravity" gives 0. The count matters only for the number and colour kinds.
        std::istringstream v(value);
        double d;
        int count = 0;
        while (v >> d)
            ++count;
        if (kind->second == Kind::Colour && count != 4) fail(key + " needs four numbers r g b a");
        if ((kind->second == Kind::Real || kind->second == Kind::Integer) && count != 1)
            fail(key + " needs a number");
        if (kind->second == Kind::Bool && value != "true" && value != "false")
            fail(key + " is true or false");
        // The other text key, texture, is checked at the end of addParticles(), when the pack's
        // pictures can be searched.
        if (key == "emitter" && value != "gravity" && value != "radial") fail("emitter is gravity or radial");
        systems.back().values.emplace_back(key, value);
    }
    return systems;
}

// The lookup with at() finds every key because readSystems() has refused unknown ones. Plain
// numbers keep the spelling of the recipe.
std::string plist(const System& s) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : s.values) {
        x << "  <key>" << key << "</key>";
        switch (keyKinds().at(key)) {
        case Kind::Real:
            x << "<real>" << value << "</real>";
            break;
        case Kind::Integer:
            x << "<integer>" << value << "</integer>";
            break;
        case Kind::String:
            x << "<string>" << value << "</string>";
            break;
        case Kind::Bool:
            x << (value == "true" ? "<true/>" : "<false/>");
            break;
        case Kind::Colour: {
            // A colour is read again and split up: "1 0.5 0 1" becomes an array of four reals, in
            // the order r, g, b, a.
            std::istringstream v(value);
            x << "<array>";
            double d;
            while (v >> d)
                x << "<real>" << d << "</real>";
            x << "</array>";
            break;
        }
        }
        x << "\n";
    }
    x << "</dict>\n</plist>\n";
    return x.str();
}

// Paints the whole surface, yet nothing shows outside the circle, because past r the gradient
// carries on with its last, fully transparent stop. With r 32 and alpha 0.9 the opacity is 0.9 in
// the centre, 0.45 at 16 and 0 at 32.
void radialGlow(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the source pattern, so ours has to be released here
    // or the pattern leaks.
    cairo_pattern_destroy(g);
}

} // namespace

void addParticles(Pack& pack) {
    std::set<std::string> textures;
    for (const System& s : readSystems(pack.recipes())) {
        for (const auto& [key, value] : s.values)
            if (key == "texture") textures.insert(value);
        // The text is built now and stored in the job, since the System it comes from is gone when
        // the loop ends.
        pack.add(s.file, [text = plist(s)](const std::filesystem::path& target) {
            const std::filesystem::path temp = target.string() + ".part" + std::to_string(getpid());
            {
                // The text goes to a temporary file beside the target, and the process id keeps
                // two runs from sharing it. The inner block closes the stream, and so flushes it,
                // before the rename puts the file under its final name.
                std::ofstream out(temp, std::ios::binary);
                out << text;
                if (!out) throw std::runtime_error("cannot write " + target.string());
            }
            std::filesystem::rename(temp, target);
        });
    }
    // White pictures; the systems tint them.
    pack.picture("particle_star.png", 48, 48, [](Canvas& c) {
        // The glow goes down first so that the solid star lies on top of it.
        radialGlow(c.cr(), 24, 24, 24, 0.5);
        pathSoftStar(c.cr(), 24, 25, 20, 9, 5);
        fillSolid(c.cr(), pal::white);
        cairo_new_path(c.cr());
    });
    pack.picture("particle_sparkle.png", 48, 48, [](Canvas& c) {
        radialGlow(c.cr(), 24, 24, 22, 0.8);
        pathSoftStar(c.cr(), 24, 24, 23, 5, 4, 0);
        fillSolid(c.cr(), pal::white);
        cairo_new_path(c.cr());
    });
    pack.picture("particle_confetti.png", 24, 16, [](Canvas& c) {
        pathRoundedRect(c.cr(), 1, 1, 22, 14, 4);
        fillSolid(c.cr(), pal::white);
        cairo_new_path(c.cr());
        // The strip covers y 9 to 15, the lower part of the piece, and is a little darker, so the
        // tinted confetti shows two tones.
        cairo_rectangle(c.cr(), 1, 9, 22, 6);
        fillSolid(c.cr(), withAlpha(hex(0xd8d8e8), 0.6));
        cairo_new_path(c.cr());
    });
    pack.picture("particle_mist.png", 64, 64, [](Canvas& c) { radialGlow(c.cr(), 32, 32, 32, 0.9); });
    pack.picture("particle_drop.png", 24, 32, [](Canvas& c) {
        cairo_t* cr = c.cr();
        // Starts at the tip, runs down the right side to the round bottom at y 31 and comes back
        // up the left, mirrored about x 12.
        cairo_move_to(cr, 12, 2);
        cairo_curve_to(cr, 16, 12, 22, 16, 22, 22);
        cairo_curve_to(cr, 22, 28, 17, 31, 12, 31);
        cairo_curve_to(cr, 7, 31, 2, 28, 2, 22);
        cairo_curve_to(cr, 2, 16, 8, 12, 12, 2);
        cairo_close_path(cr);
        fillSolid(cr, withAlpha(pal::white, 0.95));
        cairo_new_path(cr);
    });
    // Must stay after the pictures above, because it searches only the entries added so far. A
    // texture drawn by another module counts only if that module ran earlier, and the names must
    // match exactly.
    for (const std::string& t : textures) {
        const auto& e = pack.entries();
        if (std::none_of(e.begin(), e.end(), [&](const Entry& x) { return x.file == t; }))
            throw std::runtime_error("particles.txt names the texture " + t +
                                     ", which the pack does not draw");
    }
}

} // namespace assetgen
