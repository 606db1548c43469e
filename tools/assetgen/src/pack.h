// The list of everything the asset generator writes: each entry is one file of the resource folder
// and the recipe that makes it. Modules add their entries; main runs them on a pool of threads.
#pragma once

#include "draw.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// Data recipes kept beside the generator (tools/assetgen/recipes): what the voices say, the titles
// and language names, the music scores and the particle systems.
struct Recipes {
    struct Row {
        std::vector<std::string> fields;
        int line = 0;
    };
    std::filesystem::path dir;
    // Rows of a tab-separated recipe file; '#' starts a comment line. Throws with file and line on
    // a row that has fewer than minFields fields.
    std::vector<Row> table(const std::string& file, std::size_t minFields) const;
    std::string text(const std::string& file) const;
};

struct Entry {
    std::string file; // name in the resource folder, exactly as the game loads it
    std::function<void(const std::filesystem::path& target)> make;
};

class Pack {
public:
    explicit Pack(const Recipes& recipes) : recipes_(recipes) {}
    const Recipes& recipes() const { return recipes_; }

    void add(std::string file, std::function<void(const std::filesystem::path&)> make);
    // A picture of the given size, drawn by `draw` on a transparent canvas.
    void picture(std::string file, int width, int height, std::function<void(Canvas&)> draw);

    const std::vector<Entry>& entries() const { return entries_; }

private:
    const Recipes& recipes_;
    std::vector<Entry> entries_;
    std::map<std::string, int> seen_;
};

// printf-style file names with one or two numbers, as the game builds them.
std::string numbered(const char* pattern, int n);
std::string numbered(const char* pattern, int n, int m);

// Each module adds its part of the pack.
void addScenes(Pack& pack);      // backgrounds, splash, popups, room furniture
void addInterface(Pack& pack);   // buttons, icons, titles, language buttons, level labels
void addPaw(Pack& pack);         // leg, marks, nails, overlays, tattoos, anklets
void addTools(Pack& pack);       // the tools of phases 1 and 2, their buttons and the never-shown probes
void addItems(Pack& pack);       // chooser items and the tool icons of phases 2 to 4
void addWebPictures(Pack& pack); // the browser page's home-screen icons and the waiting paw
void addKitten(Pack& pack);      // the dress-up rig, outfits, the title skeleton and its atlas
void addParticles(Pack& pack);   // particle property lists and their textures
void addSounds(Pack& pack);      // effects, music and voice lines

} // namespace assetgen
