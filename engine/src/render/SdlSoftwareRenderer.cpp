/*
 * Hands the size to SdlRenderer's headless factory and returns its result.
 */
#include "render/SoftwareRenderer.h"

#include "engine/SdlRenderer.h"

namespace eng {

std::unique_ptr<Renderer> createSoftwareRenderer(int width, int height) {
    return SdlRenderer::createHeadless(width, height);
}

} // namespace eng
