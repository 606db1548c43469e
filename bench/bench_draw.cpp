// Drawing speed of a scene like the busiest screen (a full-window background, 150 rotated
// half-transparent sprites, two particle systems of 200 particles) at 1080 x 1920, two ways:
// headless on SDL's software renderer, and in a hidden window on OpenGL (run under Xvfb with
// Mesa's software rasteriser on two threads). Each way is measured twice, alternately: through
// the engine (director frame, particle steps, scene-graph walk, our renderer) and as a bare SDL
// program that draws the very same triangles with no scene graph at all.
//
//   bench_draw                      both ways (starts Xvfb itself for the OpenGL one)
//   bench_draw --software | --gl    one way, in this process
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kSprites = 150;
constexpr int kWarmUpFrames = 30;
constexpr double kSecondsPerRun = 2.0;
constexpr int kLeastFramesPerRun = 40; // slow paths run longer, so one frame more or less hardly counts
constexpr int kRuns = 5;               // per side, alternating; the best run counts

// ---- The scene

std::vector<uint8_t> softDisc(int size, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba(size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            float alpha = std::clamp(1.5f - 1.5f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &rgba[size_t((y * size + x) * 4)];
            p[0] = r, p[1] = uint8_t(g * (0.6f + 0.4f * float(y) / float(size))), p[2] = b;
            p[3] = uint8_t(alpha * 255);
        }
    return rgba;
}

std::vector<uint8_t> backgroundPicture(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[size_t((y * w + x) * 4)];
            p[0] = uint8_t(120 + 100 * y / h), p[1] = uint8_t(180 + (x * 7 % 40)),
            p[2] = uint8_t(240 - 80 * y / h);
            p[3] = 255;
        }
    return rgba;
}

std::string particleFile(bool additive) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                       "<key>max_particles</key><integer>200</integer>\n"
                       "<key>life</key><real>2</real><key>life_var</key><real>0.3</real>\n"
                       "<key>emission_rate</key><real>400</real>\n"
                       "<key>angle_var</key><real>180</real><key>speed</key><real>220</real>\n"
                       "<key>speed_var</key><real>80</real><key>gravity_y</key><real>-120</real>\n"
                       "<key>start_size</key><real>56</real><key>start_size_var</key><real>16</real>\n"
                       "<key>end_size</key><real>24</real><key>start_spin_var</key><real>180</real>\n"
                       "<key>end_spin_var</key><real>360</real>\n"
                       "<key>start_color</key><array><real>1</real><real>0.8</real><real>0.4</real>"
                       "<real>1</real></array>\n"
                       "<key>end_color</key><array><real>1</real><real>0.5</real><real>0.9</real>"
                       "<real>0.2</real></array>\n"
                       "<key>texture</key><string>bench_particle.png</string>\n") +
           (additive ? "<key>additive</key><true/>\n" : "") + "</dict></plist>\n";
}

// Builds the scene and runs it until its particle systems are full.
void buildScene(const std::string& dir) {
    eng::resetEngine();
    eng::setLogMinimumLevel(eng::LogLevel::Warning);
    eng::FileUtils::instance().setResourceRoot(dir);
    eng::FileUtils::instance().setWritablePath(dir);
    eng::Director& director = eng::Director::instance();
    director.setWindowSize({float(kWidth), float(kHeight)});
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);

    // A full-window background, authored at 768 x 1024 and stretched like the game's.
    auto* background = eng::Sprite::createWithTexture(
        eng::Texture2D::createWithPixels(768, 1024, backgroundPicture(768, 1024), "background"));
    background->setAnchorPoint({0, 0});
    background->setScale(float(kWidth) / 768, float(kHeight) / 1024);
    scene->addChild(background, -1);

    const uint8_t colours[5][3] = {
        {255, 120, 160}, {120, 200, 255}, {255, 220, 90}, {160, 255, 140}, {200, 150, 255}};
    std::vector<eng::Texture2D*> pictures;
    for (auto& c : colours)
        pictures.push_back(eng::Texture2D::createWithPixels(128, 128, softDisc(128, c[0], c[1], c[2])));
    for (int i = 0; i < kSprites; ++i) {
        auto* sprite = eng::Sprite::createWithTexture(pictures[size_t(i % 5)]);
        sprite->setPosition(float((i * 7919) % kWidth), float((i * 104729) % kHeight));
        sprite->setRotation(float((i * 37) % 360));
        sprite->setScale(1.0f + float(i % 4) * 0.25f);
        sprite->setOpacity(128);
        scene->addChild(sprite, i % 3);
    }

    std::vector<uint8_t> dot = softDisc(32, 255, 255, 255);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < dot.size(); i += 4) {
        rgb.push_back(dot[i]), rgb.push_back(dot[i + 1]), rgb.push_back(dot[i + 2]);
    }
    // Particles load their picture by file name; an RGB picture is enough for speed.
    eng::writePngRgb(dir + "/bench_particle.png", 32, 32, rgb);
    for (int k = 0; k < 2; ++k) {
        std::ofstream(dir + "/bench_particles_" + std::to_string(k) + ".plist") << particleFile(k == 1);
        auto* system = eng::ParticleSystem::create("bench_particles_" + std::to_string(k) + ".plist");
        system->setPosition(float(kWidth) * (k == 0 ? 0.3f : 0.7f), float(kHeight) * 0.5f);
        scene->addChild(system, 5);
    }
    for (int i = 0; i < 120; ++i) // two seconds: the systems are full
        director.mainLoop(1.0 / 60);
}

// ---- The bare program's triangles: what one engine frame draws, recorded as plain data

struct RecordedCall {
    eng::Texture2D* texture;
    eng::BlendMode blend;
    std::vector<SDL_Vertex> vertices; // already in SDL's coordinates
};

class RecordingRenderer : public eng::Renderer {
public:
    explicit RecordingRenderer(bool software) : software_(software) {}
    void beginFrame(eng::Color4F) override { calls.clear(); }
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* v, int count,
                       eng::BlendMode blend) override {
        RecordedCall call{texture, blend, {}};
        auto add = [&](const eng::Vertex& p) {
            call.vertices.push_back({{p.x, float(kHeight) - p.y}, {p.r, p.g, p.b, p.a}, {p.u, p.v}});
        };
        // On the software renderer an upright sprite goes to SDL as (top-left, top-right,
        // bottom-right), (top-left, bottom-right, bottom-left), the order in which SDL copies it
        // as a rectangle, as any SDL program drawing big pictures there would; the rest as they come.
        if (software_ && count == 6 && v[0].y == v[1].y && v[1].x == v[5].x && v[0].x == v[2].x &&
            v[0].v == v[1].v && v[1].u == v[5].u) {
            for (int k : {2, 5, 1, 2, 1, 0})
                add(v[k]);
        } else {
            for (int i = 0; i < count; ++i)
                add(v[i]);
        }
        calls.push_back(std::move(call));
    }
    void endFrame() override {}
    eng::Size outputSize() const override { return {float(kWidth), float(kHeight)}; }
    std::vector<RecordedCall> calls;

private:
    bool software_;
};

class BareProgram {
public:
    BareProgram(SDL_Renderer* renderer, const std::vector<RecordedCall>& calls)
        : renderer_(renderer), calls_(calls) {
        for (const RecordedCall& call : calls_) {
            if (!call.texture || textures_.count(call.texture)) continue;
            eng::Texture2D* t = call.texture;
            std::vector<uint8_t> argb(t->pixels().size());
            SDL_ConvertPixels(t->pixelsWide(), t->pixelsHigh(), SDL_PIXELFORMAT_RGBA32, t->pixels().data(),
                              t->pixelsWide() * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                              t->pixelsWide() * 4);
            SDL_Texture* texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  t->pixelsWide(), t->pixelsHigh());
            SDL_UpdateTexture(texture, nullptr, argb.data(), t->pixelsWide() * 4);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            textures_[t] = texture;
        }
    }
    ~BareProgram() {
        for (auto& [key, texture] : textures_)
            SDL_DestroyTexture(texture);
    }
    void frame(bool present) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const RecordedCall& call : calls_) {
            SDL_BlendMode mode =
                call.blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            SDL_Texture* texture = call.texture ? textures_[call.texture] : nullptr;
            if (texture)
                SDL_SetTextureBlendMode(texture, mode);
            else
                SDL_SetRenderDrawBlendMode(renderer_, mode);
            SDL_RenderGeometry(renderer_, texture, call.vertices.data(), int(call.vertices.size()), nullptr,
                               0);
        }
        if (present)
            SDL_RenderPresent(renderer_);
        else
            SDL_RenderFlush(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    const std::vector<RecordedCall>& calls_;
    std::map<eng::Texture2D*, SDL_Texture*> textures_;
};

// ---- Timing

template <class Frame> double framesPerSecond(Frame frame) {
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    const double ticks = double(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < kSecondsPerRun || frames < kLeastFramesPerRun) {
        frame();
        ++frames;
        elapsed = double(SDL_GetPerformanceCounter() - start) / ticks;
    }
    return double(frames) / elapsed;
}

struct Figures {
    double engine = 0, bare = 0;
};

// Alternates engine and bare runs so that a busy moment on the machine hits both alike.
template <class EngineFrame, class BareFrame> Figures measure(EngineFrame engineFrame, BareFrame bareFrame) {
    Figures best;
    for (int run = 0; run < kRuns; ++run) {
        best.engine = std::max(best.engine, framesPerSecond(engineFrame));
        best.bare = std::max(best.bare, framesPerSecond(bareFrame));
    }
    return best;
}

void report(const char* way, const Figures& f, int drawCalls, size_t triangles) {
    std::printf(
        "%-44s engine %7.1f fps   bare SDL %7.1f fps   engine/bare %.3f   (%d draw calls, %zu triangles)\n",
        way, f.engine, f.bare, f.engine / f.bare, drawCalls, triangles);
    std::fflush(stdout);
}

size_t triangleCount(const std::vector<RecordedCall>& calls) {
    size_t n = 0;
    for (const RecordedCall& c : calls)
        n += c.vertices.size() / 3;
    return n;
}

std::vector<RecordedCall> recordOneFrame(bool software) {
    RecordingRenderer recorder(software);
    eng::Director::instance().drawScene(recorder);
    return std::move(recorder.calls);
}

int runSoftware(const std::string& dir) {
    buildScene(dir);
    auto owned = eng::SdlRenderer::createHeadless(kWidth, kHeight);
    if (!owned) return 1;
    eng::SdlRenderer* renderer = owned.get();
    eng::Director& director = eng::Director::instance();
    director.setRenderer(std::move(owned));
    std::vector<RecordedCall> calls = recordOneFrame(true);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* bareRenderer = SDL_CreateSoftwareRenderer(surface);
    Figures figures;
    {
        BareProgram bare(bareRenderer, calls);
        figures = measure([&] { director.mainLoop(1.0 / 60); }, [&] { bare.frame(false); });
    }
    report("software renderer, headless:", figures, renderer->drawCallsLastFrame(), triangleCount(calls));
    SDL_DestroyRenderer(bareRenderer);
    SDL_FreeSurface(surface);
    eng::resetEngine();
    return 0;
}

int runOpenGl(const std::string& dir) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_draw: no display for OpenGL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bench_draw", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "bench_draw: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    buildScene(dir);
    auto owned = eng::SdlRenderer::createForWindow(window, false);
    if (!owned || owned->driverName() != "opengl") {
        std::fprintf(stderr, "bench_draw: no OpenGL renderer\n");
        return 1;
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto glGetStringFn = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* glName =
        glGetStringFn ? reinterpret_cast<const char*>(glGetStringFn(0x1F01 /* GL_RENDERER */)) : "?";
    const char* threads = std::getenv("LP_NUM_THREADS");
    const char* tuning = std::getenv("LP_PERF");
    std::printf("OpenGL renderer: %s, LP_NUM_THREADS=%s, LP_PERF=%s\n", glName ? glName : "?",
                threads ? threads : "(unset)", tuning ? tuning : "(unset)");
    eng::SdlRenderer* renderer = owned.get();
    eng::Director& director = eng::Director::instance();
    director.setRenderer(std::move(owned));
    std::vector<RecordedCall> calls = recordOneFrame(false);

    // The bare program draws through its own SDL renderer on the same window; the engine's is
    // kept, idle, and the two take turns (SDL allows one renderer per window, so the bare one
    // is made on a second hidden window of the same size).
    SDL_Window* bareWindow =
        SDL_CreateWindow("bench_draw bare", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* bareRenderer = SDL_CreateRenderer(bareWindow, -1, SDL_RENDERER_ACCELERATED);
    Figures figures;
    {
        BareProgram bare(bareRenderer, calls);
        figures = measure([&] { director.mainLoop(1.0 / 60); }, [&] { bare.frame(true); });
    }
    report("OpenGL, hidden window:", figures, renderer->drawCallsLastFrame(), triangleCount(calls));
    SDL_DestroyRenderer(bareRenderer);
    SDL_DestroyWindow(bareWindow);
    eng::resetEngine();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string dir = (std::filesystem::temp_directory_path() / "pawvella-bench-draw").string();
    std::filesystem::create_directories(dir);
    if (mode == "--software") return runSoftware(dir);
    if (mode == "--gl") return runOpenGl(dir);
    if (!mode.empty()) {
        std::fprintf(stderr, "usage: bench_draw [--software | --gl]\n");
        return 2;
    }
    std::printf("bench_draw: %d x %d, full-window background + %d rotated half-transparent sprites + "
                "2 particle systems of 200\n",
                kWidth, kHeight, kSprites);
    int failures = runSoftware(dir);
    // OpenGL in a fresh Xvfb, with Mesa's software rasteriser held to two threads.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command =
        "xvfb-run -a -s '-screen 0 1280x2048x24' env LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 '" + self +
        "' --gl";
    std::fflush(stdout);
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench_draw: the OpenGL run failed (is xvfb-run installed?)\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
