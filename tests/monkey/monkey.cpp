// Random play: taps and drags aimed at what is on screen, two-finger gestures, back keys, trips to
// the background, host callbacks (garbage scale texts among them), and touches no real screen
// sends (NaN and infinite coordinates, extreme finger ids, ten fingers at once), for a long
// stretch of simulated time from several seeds. With --drawn every frame is also drawn by SDL's
// software renderer, so decoding and drawing run under the sanitizers too. It fails on a crash or sanitizer
// report (the sanitizer build runs it too) and when a screen is not rebuilt with the same number of nodes on
// a later visit. Every run prints its seeds and event counts; the same seed replays the same run.
#include "AppEntry.h"
#include "GameHarness.h"
#include "GameState.h"

#include "engine/SdlRenderer.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using eng::Vec2;
using testing_support::GameHarness;

namespace {

struct Options {
    std::vector<uint32_t> seeds{1};
    double minutes = 30;
    bool verbose = false;
    bool drawn = false;
};

struct Counts {
    long taps = 0, drags = 0, gestures = 0, wildTouches = 0, backKeys = 0, backgrounds = 0, callbacks = 0,
         sceneChanges = 0;
};

// What a player could aim at: visible nodes with an area on screen.
std::vector<eng::Rect> targets(eng::Node* node, const eng::AffineTransform& parentToWorld, eng::Size window) {
    std::vector<eng::Rect> found;
    if (!node || !node->isVisible()) return found;
    eng::AffineTransform world = parentToWorld * node->nodeToParentTransform();
    eng::Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0 && size.width < window.width * 0.9f) {
        eng::Rect box = world.applyToRect({0, 0, size.width, size.height});
        if (box.intersectsRect({0, 0, window.width, window.height}) && box.size.width > 1 &&
            box.size.height > 1)
            found.push_back(box);
    }
    for (eng::Node* child : node->getChildren()) {
        auto more = targets(child, world, window);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

std::string screenName(eng::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return "(empty)";
    eng::Node* layer = scene->getChildren().front();
    return typeid(*layer).name();
}

class Monkey {
public:
    Monkey(uint32_t seed, const Options& options) : seed_(seed), options_(options), random_(seed) {}

    bool run() {
        GameHarness game;
        seedGameRandom(seed_);
        float width = pick({768.f, 1080.f, 600.f}), height = pick({1024.f, 1920.f, 1024.f});
        game.setWindowSize(width, height);
        // A returning player: any number of phases already finished, so every screen is reached.
        eng::Settings::instance().setInt(kCompletlevelKey, int(seed_ % 4));
        eng::Settings::instance().flush();
        if (options_.drawn) {
            auto renderer = eng::SdlRenderer::createHeadless(int(width), int(height));
            if (!renderer) {
                std::printf("monkey seed %u: no headless renderer\n", seed_);
                return false;
            }
            // Every picture is decoded and every vertex made at full size; only the fill is
            // reduced, which keeps a sanitizer run of many drawn minutes affordable.
            renderer->setRenderResolution(192, 256);
            eng::Director::instance().setRenderer(std::move(renderer));
        }
        game.launch(width, height);
        long frames = long(options_.minutes * 60 * 60);
        eng::Scene* lastScene = nullptr;
        bool ok = true;
        for (long frame = 0; frame < frames && ok;) {
            int wait = int(random_() % 90);
            game.frames(wait);
            frame += wait + act(game);
            eng::Scene* scene = game.runningScene();
            if (scene != lastScene) {
                lastScene = scene;
                ++counts_.sceneChanges;
                ok = checkNodeCount(scene);
            }
        }
        std::printf("monkey seed %u: %.0f simulated minutes%s, %ld taps, %ld drags, %ld two-finger gestures, "
                    "%ld wild "
                    "touches, %ld back keys, %ld background trips, %ld host callbacks, %ld scene changes, "
                    "%zu screens "
                    "seen: %s\n",
                    seed_, options_.minutes, options_.drawn ? " drawn" : "", counts_.taps, counts_.drags,
                    counts_.gestures, counts_.wildTouches, counts_.backKeys, counts_.backgrounds,
                    counts_.callbacks, counts_.sceneChanges, nodeCounts_.size(), ok ? "ok" : "FAILED");
        return ok;
    }

private:
    template <class T> T pick(std::initializer_list<T> values) {
        auto it = values.begin();
        std::advance(it, random_() % values.size());
        return *it;
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * float(random_() % 10001) / 10000.f; }

    Vec2 somewhere(GameHarness& game) {
        eng::Size w = game.windowSize();
        return {uniform(0, w.width), uniform(0, w.height)};
    }

    // Mostly aimed at something on screen, like a child would.
    Vec2 aimedPoint(GameHarness& game) {
        auto boxes = targets(game.runningScene(), eng::AffineTransform::identity(), game.windowSize());
        if (boxes.empty() || random_() % 5 == 0) return somewhere(game);
        const eng::Rect& box = boxes[random_() % boxes.size()];
        return {uniform(box.minX(), box.maxX()), uniform(box.minY(), box.maxY())};
    }

    // A coordinate no real screen sends, now and then; otherwise somewhere on screen.
    float wildCoordinate(float extent) {
        switch (random_() % 8) {
        case 0:
            return NAN;
        case 1:
            return INFINITY;
        case 2:
            return -INFINITY;
        case 3:
            return pick({1e30f, -1e30f, 3e9f, -3e9f});
        default:
            return uniform(0, extent);
        }
    }

    int wildFingerId() { return pick({0, 1, 9, -1, INT_MAX, INT_MIN, int(random_())}); }

    // Up to ten fingers with any ids and coordinates go down, move and lift (or are cancelled).
    int wildTouches(GameHarness& game) {
        eng::Size w = game.windowSize();
        std::vector<std::pair<int, Vec2>> fingers;
        const int count = 1 + int(random_() % 10);
        for (int i = 0; i < count; ++i)
            fingers.push_back({wildFingerId(), {wildCoordinate(w.width), wildCoordinate(w.height)}});
        game.touchesDown(fingers);
        const int moves = int(random_() % 6);
        for (int m = 0; m < moves; ++m) {
            for (auto& [id, point] : fingers)
                point = {wildCoordinate(w.width), wildCoordinate(w.height)};
            game.touchesMove(fingers);
        }
        if (random_() % 4 != 0) {
            game.touchesUp(fingers);
            return 2 + moves;
        }
        for (const auto& [id, point] : fingers)
            game.touchCancel(id, point);
        return 1 + moves + count;
    }

    // Performs one random act; returns the frames it took.
    int act(GameHarness& game) {
        unsigned roll = random_() % 100;
        if (roll < 5) {
            ++counts_.wildTouches;
            return wildTouches(game);
        }
        if (roll < 45) {
            ++counts_.taps;
            game.tap(aimedPoint(game));
            return 2;
        }
        if (roll < 80) {
            ++counts_.drags;
            std::vector<Vec2> path{aimedPoint(game)};
            int legs = 1 + int(random_() % 3);
            for (int i = 0; i < legs; ++i)
                path.push_back(aimedPoint(game));
            int steps = 4 + int(random_() % 20);
            game.drag(path, steps);
            return 2 + legs * steps;
        }
        if (roll < 88) {
            ++counts_.gestures;
            Vec2 a = aimedPoint(game), b = aimedPoint(game);
            game.twoFingerGesture(a, b, somewhere(game), somewhere(game), 10);
            return 12;
        }
        if (roll < 93) {
            ++counts_.backKeys;
            game.pressBack();
            return 1;
        }
        if (roll < 96) {
            ++counts_.backgrounds;
            game::enterBackground();
            game.frames(int(random_() % 30));
            game::enterForeground();
            if (random_() % 4 == 0)
                game::nativeInit(int(game.windowSize().width), int(game.windowSize().height));
            game.frame();
            return 2;
        }
        ++counts_.callbacks;
        switch (random_() % 4) {
        case 0: {
            const char* texts[] = {"89", "99", "90",  "0",           "100", "abc",
                                   "",   "-5", "12x", "99999999999", " 42", "\xff\xfe"};
            game::onScaleMyView(texts[random_() % (sizeof texts / sizeof *texts)]);
            break;
        }
        case 1:
            game::onAdColonyAdAvailable();
            break;
        case 2:
            game::onAdColonyVideoShown();
            break;
        default:
            game::onSaveShareCallback();
            break;
        }
        game.frame();
        return 1;
    }

    // A screen is built from scratch on every visit: the same screen must come back with the
    // same number of nodes, or something is being kept (or lost) across visits.
    bool checkNodeCount(eng::Scene* scene) {
        if (!scene) return true;
        std::string name = screenName(scene);
        size_t count = scene->countNodesInTree();
        auto [it, first] = nodeCounts_.emplace(name, count);
        if (options_.verbose)
            std::printf("  seed %u: screen %s with %zu nodes\n", seed_, name.c_str(), count);
        if (!first && it->second != count) {
            std::printf("monkey seed %u: screen %s came back with %zu nodes, first visit had %zu\n", seed_,
                        name.c_str(), count, it->second);
            return false;
        }
        return true;
    }

    uint32_t seed_;
    const Options& options_;
    std::mt19937 random_;
    Counts counts_;
    std::map<std::string, size_t> nodeCounts_;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "monkey: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--seeds") {
            options.seeds.clear();
            std::string list = value();
            for (size_t at = 0; at < list.size();) {
                size_t comma = list.find(',', at);
                options.seeds.push_back(
                    uint32_t(std::strtoul(list.substr(at, comma - at).c_str(), nullptr, 10)));
                at = comma == std::string::npos ? list.size() : comma + 1;
            }
        } else if (arg == "--minutes") {
            options.minutes = std::atof(value().c_str());
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--drawn") {
            options.drawn = true;
        } else {
            std::fprintf(stderr, "usage: monkey [--seeds N,N,...] [--minutes M] [--drawn] [--verbose]\n");
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    int failed = 0;
    for (uint32_t seed : options.seeds)
        if (!Monkey(seed, options).run()) ++failed;
    std::printf("%zu passed, %d failed\n", options.seeds.size() - size_t(failed), failed);
    return failed == 0 ? 0 : 1;
}
