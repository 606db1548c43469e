/*
 * The software renderer factory returns null here, whatever its arguments.
 */
#include "render/SoftwareRenderer.h"

namespace eng {

std::unique_ptr<Renderer> createSoftwareRenderer(int, int) {
    return nullptr;
}

} // namespace eng
