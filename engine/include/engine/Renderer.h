// The drawing seam. Nodes turn themselves into textured triangles in window pixels; a renderer
// (window, off-screen software surface, or none at all) puts them on a surface.
#pragma once

#include "engine/RgbaImage.h"
#include "engine/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Node;
class Texture2D;

struct Vertex {
    float x, y; // window pixels, origin bottom-left
    float u, v; // texture coordinates, (0,0) top-left of the picture
    uint8_t r, g, b, a;
};

enum class BlendMode { Alpha, Additive };

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4F clearColour) = 0;
    // Triangles: every three vertices make one. A null texture draws solid colour.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               BlendMode blend) = 0;
    virtual void endFrame() = 0;
    // Size of the scene in pixels: the drawing surface's, or what setOutputSize gave.
    virtual Size outputSize() const = 0;
    // The size of the scene in pixels, when it is not the surface's (a window resized after the
    // scene was laid out, or a scene shown in part of the surface).
    virtual void setOutputSize(int /*width*/, int /*height*/) {}
    // Draws the scene into the rectangle (`x`, `y`, `width`, `height`) of the surface (pixels,
    // origin bottom-left), stretched from its output size, and fills the rest with `barColour`:
    // letterboxing in a window of another shape. A rectangle without area draws over the whole
    // surface again.
    virtual void setViewport(int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                             Color4F /*barColour*/ = {0, 0, 0, 1}) {}
    // The scene's picture as last drawn: the viewport's rectangle, or the whole output. Empty
    // where the renderer cannot read it (or draws nowhere, as the recorders of tests do).
    virtual RgbaImage readPixels() { return {}; }
    // Draws only what changed since the last frame: a frame that looks as the last one did is
    // neither drawn nor presented, and where the surface keeps its pixels only its damaged part is
    // drawn again. The picture is the same as a whole frame's. Off by default: a host turns it on
    // where its surface shows the last frame until the next is presented.
    virtual void setDrawsOnlyChanges(bool /*onlyChanges*/) {}
    // The surface no longer shows what was drawn (uncovered, resized, re-made): the next frame is
    // drawn whole and presented.
    virtual void forgetDrawnFrames() {}
    // Whether the last frame was drawn and presented (false when nothing had changed).
    virtual bool presentedLastFrame() const { return true; }
    // Decodes and uploads `texture` now, between frames, so that drawing it later costs neither.
    // A renderer that keeps nothing of its own for a picture does nothing.
    virtual void prepareTexture(Texture2D* /*texture*/) {}

    // Draws `node` (with the transform of its parents, as on screen) into an off-screen target of
    // `width` × `height` pixels and reads it back (the share picture). An empty image, with
    // `error` set, on failure or where the renderer cannot draw off-screen.
    virtual RgbaImage renderNodeOffscreen(Node* node, int width, int height, Color4F clearColour,
                                          std::string* error = nullptr);
    // The same picture for a file: the pixels may come in the byte order the renderer keeps them
    // in (RgbaImage::bgra), which spares the game thread converting them.
    virtual RgbaImage renderNodeForFile(Node* node, int width, int height, Color4F clearColour,
                                        std::string* error = nullptr) {
        return renderNodeOffscreen(node, width, height, clearColour, error);
    }
};

} // namespace eng
