// Render-to-texture: draws a node tree into an off-screen target and saves it as a PNG.
#pragma once

#include "engine/Node.h"

#include <string>

namespace eng {

// Draws `node` (usually the running scene) into a `width` × `height` pixel target and writes it to
// `path` as an RGB PNG without alpha, replacing an earlier file. False, with `error` set, on failure.
bool renderNodeToPng(Node* node, int width, int height, const std::string& path,
                     std::string* error = nullptr);

} // namespace eng
