#include "engine/RenderTexture.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "render/SoftwareRenderer.h"

namespace eng {

RgbaImage Renderer::renderNodeOffscreen(Node*, int, int, Color4F, std::string* error) {
    if (error) *error = "this renderer cannot draw off-screen";
    return {};
}

bool renderNodeToPng(Node* node, int width, int height, const std::string& path, std::string* error) {
    std::string problem;
    auto fail = [&](const std::string& message) {
        logf(LogLevel::Error, "render", "cannot save picture %s: %s", path.c_str(), message.c_str());
        if (error) *error = message;
        return false;
    };
    if (!node) return fail("nothing to draw");
    if (path.empty()) return fail("no file name");
    // Draw with the installed renderer (same look, pictures already uploaded); a process without
    // one (tests, a host that draws elsewhere), or one whose renderer cannot draw off-screen, gets
    // a software renderer for the moment.
    const Color4F opaqueBlack{0, 0, 0, 1};
    RgbaImage image;
    if (Renderer* current = Director::instance().renderer()) {
        image = current->renderNodeOffscreen(node, width, height, opaqueBlack, &problem);
        if (image.empty())
            logf(LogLevel::Warning, "render", "drawing the picture in software: %s", problem.c_str());
    }
    if (image.empty()) {
        auto temporary = createSoftwareRenderer(width, height);
        if (!temporary)
            return fail("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                        " picture");
        image = temporary->renderNodeOffscreen(node, width, height, opaqueBlack, &problem);
    }
    if (image.empty()) return fail(problem);
    if (!writePngRgb(path, image.width, image.height, image.toRgb(), &problem)) return fail(problem);
    return true;
}

} // namespace eng
