// The renderer on OpenGL ES 2.0: draws the nodes' textured triangles into whatever GL context and
// framebuffer is current on the calling thread (a mobile host's surface, a browser's WebGL 1
// canvas, a desktop window's GL 2.1 or ES 2 context, an off-screen test context). It uses only
// what those three share: GLSL ES 1.00 shaders, vertex buffers without vertex array objects, no
// depth or stencil buffer, textures of any size clamped to the edge without mipmaps. The pictures
// come out as SDL's renderer draws them: the same blend equations for alpha and additive
// blending, tints and opacity multiplied in, linear filtering.
//
// A frame is recorded by the renderers' common front end, which leaves out what later opaque
// pictures cover, and handed to GL when it ends (or must be read) in one vertex and one index
// buffer: consecutive triangles with the same picture and blending share a draw call.
#pragma once

#include "engine/PixelRect.h"
#include "engine/Renderer.h"
#include "engine/RgbaImage.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

class FrameRecorder;
struct Piece;

class GlesRenderer : public Renderer {
public:
    // Draws a `width` × `height` scene into the GL context current on this thread. Null, with a
    // log line, when there is no context or it lacks what the renderer needs.
    static std::unique_ptr<GlesRenderer> create(int width, int height);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // The host's surface, or the game's canvas when the scene is drawn into a part of the
    // framebuffer; GL has no size of its own to fall back on, so a size below 1 counts as 1.
    void setOutputSize(int width, int height) override;
    // The rectangle is in GL's pixels of the framebuffer; the bars are cleared each frame.
    void setViewport(int x, int y, int width, int height, Color4F barColour = {0, 0, 0, 1}) override;

    // The old GL context is gone and a new one is current: every GL name the renderer had is
    // forgotten (not deleted: the names mean nothing, or something else, in the new context),
    // its own objects are made anew, and every picture uploads again from the pixels its texture
    // keeps when it is next drawn. Call it before anything else touches the textures' renderer
    // data. False, with a log line, if the new context lacks what the renderer needs (the next
    // frame tries again).
    bool handleContextLoss();
    // True while the context current on this thread still holds the renderer's own objects: it
    // is the context they were made in (a host may announce the same context twice), not a new one.
    bool holdsObjectsInCurrentContext() const;

    void beginFrame(Color4F clearColour) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, BlendMode blend) override;
    void endFrame() override;
    Size outputSize() const override;
    void prepareTexture(Texture2D* texture) override;

    // The scene's picture on the current framebuffer: the viewport's rectangle, or the whole
    // output. Empty, with a log line, when it cannot be read.
    RgbaImage readPixels() override;
    RgbaImage renderNodeOffscreen(Node* node, int width, int height, Color4F clearColour,
                                  std::string* error = nullptr) override;

    // Called at the end of every frame, once the scene is on the framebuffer: a host that owns
    // the window shows the frame there (swaps its buffers). Mobile hosts and browsers show it
    // themselves when their frame call returns and need none.
    void setPresenter(std::function<void()> present) { present_ = std::move(present); }

    // Draws only what changed (see Renderer). A host turns it on when its surface keeps showing
    // the last frame presented until it presents another (a desktop window it swaps itself, a
    // browser's canvas); a host that shows a new buffer after every frame call turns it on only
    // together with the buffer's age.
    void setDrawsOnlyChanges(bool onlyChanges) override;
    bool drawsOnlyChanges() const { return drawsOnlyChanges_; }
    void forgetDrawnFrames() override;
    bool presentedLastFrame() const override { return presentedLastFrame_; }
    // How many frames have ended here, drawn or not: a host whose surface presents a buffer
    // after every frame call can tell a call that drew no frame at all (the game paused).
    uint64_t framesEnded() const { return framesEnded_; }
    // What the framebuffer holds as the next frame begins, from the host's EGL_BUFFER_AGE (or 1
    // for a preserved swap or an off-screen target): 0 unknown (the default: frames are drawn
    // whole), n the frame presented n frames ago. Only the damage since then is drawn again.
    void setSurfaceAge(int framesAgo) { surfaceAge_ = std::max(0, framesAgo); }

    // The most quads (or pairs of triangles) one draw call takes; see the source for why the
    // default is what it is. At least 1.
    void setMostQuadsPerDrawCall(int quads);
    int drawCallsLastFrame() const { return drawCallsLastFrame_; }
    // Leaves out what a later opaque picture covers, and writes the opaque middle of a blended
    // picture without blending. The same picture either way; on by default.
    void setSkipsHiddenPixels(bool skip) { skipsHiddenPixels_ = skip; }
    // The GL_RENDERER string of the context the renderer was made in, for logs and benchmarks.
    const std::string& deviceName() const { return deviceName_; }

private:
    GlesRenderer();
    bool makeObjects();
    void forgetObjects();
    void applyState();
    unsigned textureFor(Texture2D* texture);
    void forgetTexture(Texture2D* texture) { uploaded_.erase(texture); }
    void flush();
    void beginTarget(int width, int height);
    RgbaImage readRect(int x, int y, int width, int height);

    // How a run of triangles is blended; pictures without transparency drawn at full opacity are
    // written without blending, which is the same picture and cheaper.
    enum class Mode : uint8_t { Opaque, Alpha, Additive };
    struct GlVertex {
        float x, y;
        float u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        unsigned texture = 0;
        Mode mode = Mode::Alpha;
        size_t firstVertex = 0; // indices count from here (they are 16-bit)
        size_t firstIndex = 0;
        size_t indexCount = 0;
    };
    Batch& batchFor(unsigned texture, Mode mode, size_t newVertices, size_t newIndices);
    void buildBatches();
    bool uploadBatches();
    void drawBatches();
    void clearWhole();
    void drawDamaged(const std::vector<PixelRect>& damage);
    uint64_t frameKey() const;
    void addQuad(unsigned texture, Mode mode, const Vertex* corners, bool parallelogram);
    void addTriangle(unsigned texture, Mode mode, const Vertex* corners);
    void addRectPart(unsigned texture, Mode mode, const Piece& rect, const PixelRect& part);

    // The context's objects (names valid in the current context only).
    unsigned program_ = 0;
    int transformLocation_ = -1;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
    unsigned whiteTexture_ = 0; // solid colour draws with it, so it batches like any picture
    bool ready_ = false;
    // Bumped when a context is lost: textures uploaded under an older one are not deleted.
    uint32_t generation_ = 0;
    std::unordered_set<Texture2D*> uploaded_;
    std::string deviceName_;

    int outputWidth_ = 0, outputHeight_ = 0;
    int viewportX_ = 0, viewportY_ = 0, viewportWidth_ = 0, viewportHeight_ = 0; // 0 wide: the output
    Color4F barColour_{0, 0, 0, 1};
    // The target being drawn: its size in scene pixels and where it lies on the framebuffer.
    int targetWidth_ = 0, targetHeight_ = 0;
    int targetX_ = 0, targetY_ = 0, targetPixelsWide_ = 0, targetPixelsHigh_ = 0;

    std::unique_ptr<FrameRecorder> recorder_; // the frame's pieces until they go to GL
    std::vector<GlVertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<Batch> batches_;
    std::vector<PixelRect> rims_;
    bool skipsHiddenPixels_ = true;
    Color4F clearColour_;
    bool clearPending_ = false;
    bool inFrame_ = false;
    bool flushedMidFrame_ = false; // something read the framebuffer before the frame ended
    bool drawsOnlyChanges_ = false;
    int surfaceAge_ = 0;
    bool presentedLastFrame_ = true;
    uint64_t framesEnded_ = 0;
    size_t mostIndicesPerCall_ = 0;
    int drawCalls_ = 0, drawCallsLastFrame_ = 0;
    std::function<void()> present_;
};

} // namespace eng
