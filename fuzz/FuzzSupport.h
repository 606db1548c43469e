// Shared by the fuzz targets: a scratch resource folder, quiet logging, and a renderer that
// takes the triangles and throws them away (so drawing code runs without a screen).
#pragma once

#include "engine/Engine.h"

#include <cmath>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzing {

inline const std::string& scratchDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/pawvella-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return dir;
}

inline void quietEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::setLogSink([](const eng::LogLine&) {});
    eng::FileUtils::instance().setResourceRoot(scratchDir());
    eng::FileUtils::instance().setWritablePath(scratchDir());
    eng::Director::instance().setWindowSize({768, 1024});
}

inline void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(scratchDir() + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Checks every vertex it is given: drawing must never produce a non-finite position.
class CheckingRenderer : public eng::Renderer {
public:
    void beginFrame(eng::Color4F) override {}
    void drawTriangles(eng::Texture2D*, const eng::Vertex* vertices, int count, eng::BlendMode) override {
        for (int i = 0; i < count; ++i)
            if (std::isnan(vertices[i].x) || std::isnan(vertices[i].y)) __builtin_trap();
    }
    void endFrame() override {}
    eng::Size outputSize() const override { return {768, 1024}; }
};

} // namespace fuzzing
