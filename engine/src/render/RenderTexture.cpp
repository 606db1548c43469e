#include "engine/RenderTexture.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PngEncoder.h"
#include "render/SoftwareRenderer.h"

#include <cstdio>
#include <memory>

namespace eng {

RgbaImage Renderer::renderNodeOffscreen(Node*, int, int, Color4F, std::string* error) {
    if (error) *error = "this renderer cannot draw off-screen";
    return {};
}

namespace {

// Draws with the installed renderer (same look, pictures already uploaded); a process without one
// (tests, a host that draws elsewhere), or one whose renderer cannot draw off-screen, gets a
// software renderer for the moment.
RgbaImage drawOffscreen(Node* node, int width, int height, std::string& problem) {
    if (!node) {
        problem = "nothing to draw";
        return {};
    }
    const Color4F opaqueBlack{0, 0, 0, 1};
    RgbaImage image;
    if (Renderer* current = Director::instance().renderer()) {
        image = current->renderNodeForFile(node, width, height, opaqueBlack, &problem);
        if (image.empty())
            logf(LogLevel::Warning, "render", LogKey{"render.picture-in-software"},
                 "drawing the picture in software: %s", problem.c_str());
    }
    if (image.empty()) {
        auto temporary = createSoftwareRenderer(width, height);
        if (!temporary) {
            problem = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " picture";
            return {};
        }
        image = temporary->renderNodeForFile(node, width, height, opaqueBlack, &problem);
    }
    return image;
}

PixelRows rowsOf(const RgbaImage& image) {
    return {image.pixels.data(), image.width, image.height, size_t(image.width) * 4,
            image.bgra ? PixelRows::Layout::Bgra : PixelRows::Layout::Rgba};
}

void logNotSaved(const std::string& path, const std::string& problem) {
    logf(LogLevel::Error, "render", LogKey{"render.picture-not-saved"}, "cannot save picture %s: %s",
         path.c_str(), problem.c_str());
}

} // namespace

bool renderNodeToPng(Node* node, int width, int height, const std::string& path, std::string* error) {
    std::string problem = path.empty() ? "no file name" : "";
    RgbaImage image;
    if (problem.empty()) image = drawOffscreen(node, width, height, problem);
    if (!image.empty() && writePngRgb(path, rowsOf(image), &problem)) return true;
    logNotSaved(path, problem);
    if (error) *error = problem;
    return false;
}

void renderNodeToPngInBackground(Node* node, int width, int height, const std::string& path,
                                 std::function<void(bool saved, const std::string& error)> whenWritten) {
    struct Outcome {
        std::string problem;
        bool saved = false;
    };
    auto outcome = std::make_shared<Outcome>();
    // The pixels belong to the work alone, which lets them go once its follow-up is ready.
    auto image = std::make_shared<RgbaImage>();
    if (path.empty())
        outcome->problem = "no file name";
    else
        *image = drawOffscreen(node, width, height, outcome->problem);
    Director::instance().runInBackground(
        [outcome, image, path] {
            if (!image->empty()) outcome->saved = writePngRgb(path, rowsOf(*image), &outcome->problem);
            if (!outcome->saved && !path.empty()) std::remove(path.c_str());
        },
        // The log is the game thread's, like everything the game can see.
        [outcome, path, whenWritten = std::move(whenWritten)] {
            if (!outcome->saved) logNotSaved(path, outcome->problem);
            if (whenWritten) whenWritten(outcome->saved, outcome->problem);
        });
}

} // namespace eng
