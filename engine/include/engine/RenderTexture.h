// Render-to-texture: draws a node tree into an off-screen target and saves it as a PNG.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>

namespace eng {

// Draws `node` (usually the running scene) into a `width` × `height` pixel target and writes it to
// `path` as an RGB PNG without alpha, replacing an earlier file. False, with `error` set, on failure.
bool renderNodeToPng(Node* node, int width, int height, const std::string& path,
                     std::string* error = nullptr);

// The same, with only the drawing done now: the picture is encoded and written on the director's
// background thread (see Director::runInBackground), and `whenWritten` is called on the game
// thread at the start of the first frame after the file is whole on disk, or after it could not be
// written (`saved` false, `error` saying why; an earlier file of that name is then removed, so
// nobody takes an old picture for the new one). What `node` shows may change at once.
void renderNodeToPngInBackground(Node* node, int width, int height, const std::string& path,
                                 std::function<void(bool saved, const std::string& error)> whenWritten);

} // namespace eng
