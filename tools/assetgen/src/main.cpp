// assetgen: writes Pawvella's whole resource folder (pictures, sounds, particle property lists, the
// kitten's skeleton and atlas) from the recipes in this folder and tools/assetgen/recipes, and draws
// a contact sheet of the pictures for review. Output is deterministic: the same sources give the
// same bytes. Depends on cairo, pango, nlohmann_json and, for sounds, on sox and a speech
// synthesiser run as child processes.
//
//   assetgen generate --recipes DIR --out DIR [--stamp FILE] [--jobs N]
//   assetgen contact-sheet --in DIR --out FILE [--previews DIR]
#include "contact_sheet.h"
#include "pack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace assetgen;
namespace fs = std::filesystem;

struct Options {
    std::string command;
    std::map<std::string, std::string> values;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    if (argc < 2) throw std::invalid_argument("no command given");
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc)
            throw std::invalid_argument("expected --option value, got '" + key + "'");
        options.values[key.substr(2)] = argv[++i];
    }
    return options;
}

std::string required(const Options& options, const std::string& key) {
    auto it = options.values.find(key);
    if (it == options.values.end()) throw std::invalid_argument("missing --" + key);
    return it->second;
}

// The cores this process may run on (a build may be confined to a few of them).
unsigned availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

int generate(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    Recipes recipes;
    recipes.dir = required(options, "recipes");
    const fs::path out = required(options, "out");
    fs::create_directories(out);

    Pack pack(recipes);
    addScenes(pack);
    addInterface(pack);
    addPaw(pack);
    addTools(pack);
    addItems(pack);
    addWebPictures(pack);
    addKitten(pack);
    addParticles(pack);
    addSounds(pack);

    unsigned jobs = availableCores();
    if (auto it = options.values.find("jobs"); it != options.values.end())
        jobs = std::max(1, std::stoi(it->second));

    // Sounds wait on child processes, so they go first and overlap with the drawing.
    std::vector<const Entry*> order;
    for (const Entry& e : pack.entries())
        order.push_back(&e);
    std::stable_partition(order.begin(), order.end(), [](const Entry* e) {
        const std::string& f = e->file;
        return f.size() > 4 && (f.ends_with(".mp3") || f.ends_with(".m4a"));
    });

    std::atomic<std::size_t> next{0};
    std::mutex errorsMutex;
    std::vector<std::string> errors;
    auto worker = [&] {
        for (std::size_t i = next++; i < order.size(); i = next++) {
            try {
                order[i]->make(out / order[i]->file);
            } catch (const std::exception& e) {
                std::lock_guard lock(errorsMutex);
                errors.push_back(order[i]->file + ": " + e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();

    if (!errors.empty()) {
        std::sort(errors.begin(), errors.end());
        for (const std::string& e : errors)
            std::cerr << "assetgen: " << e << "\n";
        std::cerr << "assetgen: " << errors.size() << " of " << order.size() << " files failed\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: wrote %zu files to %s in %.1f s on %u threads\n", order.size(), out.c_str(),
                seconds, jobs);
    if (auto it = options.values.find("stamp"); it != options.values.end()) {
        std::ofstream stamp(it->second);
        stamp << order.size() << " files\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        if (options.command == "generate") return generate(options);
        if (options.command == "contact-sheet") {
            auto previews = options.values.find("previews");
            writeContactSheet(required(options, "in"), required(options, "out"),
                              previews == options.values.end() ? std::filesystem::path()
                                                               : std::filesystem::path(previews->second));
            return 0;
        }
        throw std::invalid_argument("unknown command '" + options.command + "'");
    } catch (const std::invalid_argument& e) {
        std::cerr << "assetgen: " << e.what() << "\n"
                  << "usage: assetgen generate --recipes DIR --out DIR [--stamp FILE] [--jobs N]\n"
                  << "       assetgen contact-sheet --in DIR --out FILE [--previews DIR]\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
}
