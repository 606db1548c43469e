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
    virtual void beginFrame(Color4F clearColor) = 0;
    // Triangles: every three vertices make one. A null texture draws solid colour.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               BlendMode blend) = 0;
    virtual void endFrame() = 0;
    // Size of the drawing surface in pixels.
    virtual Size outputSize() const = 0;
    // Decodes and uploads `texture` now, between frames, so that drawing it later costs neither.
    // A renderer that keeps nothing of its own for a picture does nothing.
    virtual void prepareTexture(Texture2D* /*texture*/) {}

    // Draws `node` (with the transform of its parents, as on screen) into an off-screen target of
    // `width` × `height` pixels and reads it back (the share picture). An empty image, with
    // `error` set, on failure or where the renderer cannot draw off-screen.
    virtual RgbaImage renderNodeOffscreen(Node* node, int width, int height, Color4F clearColor,
                                          std::string* error = nullptr);
    // The same picture for a file: the pixels may come in the byte order the renderer keeps them
    // in (RgbaImage::bgra), which spares the game thread converting them.
    virtual RgbaImage renderNodeForFile(Node* node, int width, int height, Color4F clearColor,
                                        std::string* error = nullptr) {
        return renderNodeOffscreen(node, width, height, clearColor, error);
    }
};

} // namespace eng
