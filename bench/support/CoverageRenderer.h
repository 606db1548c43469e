// A renderer that draws nothing and counts what a frame would cost a rasteriser: how many pixels
// each picture covers (clipped to the target), so overdraw can be traced to the pictures that
// cause it. Used to explain the drawing figures.
#pragma once

#include "engine/Renderer.h"

#include <map>
#include <string>

namespace bench_support {

class CoverageRenderer : public eng::Renderer {
public:
    struct PerPicture {
        double pixels = 0;      // covered, clipped to the target
        double clearPixels = 0; // of those, drawn with an opacity of 0
        int drawCalls = 0;
    };
    CoverageRenderer(int width, int height) : width_(width), height_(height) {}

    void beginFrame(eng::Color4F) override { frame_.clear(); }
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                       eng::BlendMode blend) override;
    void endFrame() override {}
    eng::Size outputSize() const override { return {float(width_), float(height_)}; }

    // The last frame, by picture name ("(solid)" for untextured triangles).
    const std::map<std::string, PerPicture>& lastFrame() const { return frame_; }
    double totalPixels() const;
    double screens() const { return totalPixels() / (double(width_) * double(height_)); }

private:
    int width_, height_;
    std::map<std::string, PerPicture> frame_;
};

} // namespace bench_support
