// The renderer on SDL2's 2D renderer: nodes' textured triangles go through SDL_RenderGeometry, so
// any affine transform, tint, opacity and blending come out as the scene says. The same code
// draws into a window (accelerated when the machine has it) or, with no display at all, into a
// memory surface through SDL's software renderer — the headless renderer used by tests,
// screenshots and off-screen pictures. Window coordinates have y up; SDL's have y down: the flip
// happens here and nowhere else.
#pragma once

#include "engine/PixelRect.h"
#include "engine/Renderer.h"
#include "engine/RgbaImage.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace eng {

class FrameRecorder;
class ScaledBlitter;
struct Piece;
struct PixelBuffer;

class SdlRenderer : public Renderer {
public:
    // Draws into `window`: an accelerated renderer when there is one, else SDL's software one.
    // Null, with a log line, when neither can be made.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true);
    // Draws into a `width` × `height` memory surface through the software renderer; needs no
    // display and no SDL video driver. Null, with a log line, on failure.
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height);
    // Draws with SDL's software renderer into `window`'s own surface, which keeps its pixels
    // between frames: drawing only changes, just the damaged rectangles are drawn again and sent
    // to the window. Where the pixels are filled by the CPU anyway, the cheapest way to show a
    // frame that changes a little. Null, with a log line, when the window has no such surface.
    static std::unique_ptr<SdlRenderer> createForWindowSurface(SDL_Window* window);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4F clearColour) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, BlendMode blend) override;
    void endFrame() override;
    Size outputSize() const override;
    void prepareTexture(Texture2D* texture) override;

    // What is on the surface now. Headless this is always the last frame drawn; a window's
    // picture is only readable between drawing and presenting, so for a window turn on
    // `setKeepsFrameCopy` and the last frame is copied just before it is shown.
    RgbaImage readPixels() override;
    void setKeepsFrameCopy(bool keep) { keepsFrameCopy_ = keep; }

    // Draws `node` (with the transform of its parents, as on screen) into an off-screen target of
    // `width` × `height` pixels on this renderer and reads it back. An empty image, with `error`
    // set, on failure.
    RgbaImage renderNodeOffscreen(Node* node, int width, int height, Color4F clearColour,
                                  std::string* error = nullptr) override;
    // Read back as SDL keeps the pixels (ARGB8888: B, G, R, A in memory): a plain copy.
    RgbaImage renderNodeForFile(Node* node, int width, int height, Color4F clearColour,
                                std::string* error = nullptr) override;

    // Draws each frame at no more than `width` × `height` pixels into an off-screen target and
    // stretches that over the output once, before it is shown. Where the pixels are filled by the
    // CPU, a window larger than the art was made for costs fill for detail the pictures do not
    // have; drawing at the art's own size and scaling once is far cheaper and looks nearly the
    // same. Zero (the default) in either, or an output no larger, draws straight to the output.
    // The scene keeps working in output pixels either way.
    void setRenderResolution(int width, int height);
    // Zero in either: the window's or surface's own size.
    void setOutputSize(int width, int height) override;
    void setViewport(int x, int y, int width, int height, Color4F barColour = {0, 0, 0, 1}) override;
    // The pixels drawn for the last frame begun: the output's size, or the reduced resolution.
    Size drawnSizeLastFrame() const { return {targetWidth_, flipHeight_}; }
    // Whether the pixels are filled by the CPU: SDL's software renderer, or OpenGL on a software
    // rasteriser (Mesa's llvmpipe or softpipe, SwiftShader).
    bool fillsOnCpu() const;

    // Leaves out, before they reach SDL, the pixels of a frame that a later opaque picture
    // covers, and fills the opaque middle of a picture without blending. What is on screen is the
    // same either way (within rounding); on by default.
    void setSkipsHiddenPixels(bool skip) { skipsHiddenPixels_ = skip; }
    // Pixels handed to the rasteriser in the last frame, and how many of them blended.
    double pixelsFilledLastFrame() const { return pixelsFilledLastFrame_; }
    double pixelsBlendedLastFrame() const { return pixelsBlendedLastFrame_; }

    // Draws only what changed (see Renderer). Off by default.
    void setDrawsOnlyChanges(bool onlyChanges) override;
    void forgetDrawnFrames() override;
    bool presentedLastFrame() const override { return presentedLastFrame_; }

    // Frees every picture uploaded to this renderer; they upload again when next drawn (after the
    // graphics device was reset).
    void releaseUploadedTextures();
    // The pictures uploaded to this renderer and alive now, in bytes of their pixels.
    size_t uploadedBytes() const;

    bool isHeadless() const { return surface_ != nullptr; }
    bool drawsOnWindowSurface() const { return window_ != nullptr; }
    // On a window's surface: the rectangles of it sent to the window for the last frame (none
    // when nothing changed, one for a whole frame).
    int rectanglesSentLastFrame() const { return rectanglesSentLastFrame_; }
    bool isSoftware() const { return software_; }
    std::string driverName() const;
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Draw calls handed to SDL in the last frame (consecutive triangles with the same texture
    // and blending are merged into one).
    int drawCallsLastFrame() const { return drawCallsLastFrame_; }

private:
    SdlRenderer();
    SDL_Texture* textureFor(Texture2D* texture);
    void forgetTexture(Texture2D* texture) { uploaded_.erase(texture); }
    void flush(); // hands what the frame has drawn so far to SDL
    void setTarget(float width, float height, float scaleX = 1, float scaleY = 1);
    bool beginReducedFrame(Size scene);
    // A box on a surface, counted in pixels from its top left.
    struct SurfaceBox {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const SurfaceBox&) const = default;
    };
    bool beginFrameInBox(Size scene);
    SurfaceBox viewportOn(const SDL_Surface& surface) const;
    bool hasViewport() const { return viewportWidth_ > 0 && viewportHeight_ > 0; }
    Size sdlOutputSize() const;
    void clearLater(Color4F colour);
    void clearNow();
    void clearRect(const SDL_Rect& rect);
    void submitFrame(const std::vector<PixelRect>* damage);
    RgbaImage readCurrentTarget(int width, int height, bool bgra = false);
    PixelBuffer writableTarget() const;
    SDL_Surface* writableSurface() const;
    void present(bool sendsOnlyDamage);
    RgbaImage drawOffscreen(Node* node, int width, int height, Color4F clearColour, bool bgra,
                            std::string* error);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;       // headless only: what the software renderer draws into
    SDL_Window* window_ = nullptr;         // drawing on this window's surface
    SDL_Surface* windowSurface_ = nullptr; // the window's surface as this frame began
    bool drawingOffscreen_ = false;        // a picture for the game, not the frame
    bool software_ = false;
    bool keepsFrameCopy_ = false;
    RgbaImage frameCopy_;
    float targetWidth_ = 0;
    float flipHeight_ = 0;          // height of the current target: SDL y = flipHeight_ - window y * scaleY_
    float scaleX_ = 1, scaleY_ = 1; // target pixels per output pixel
    int requestedWidth_ = 0, requestedHeight_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;                                       // 0: the output's own size
    int viewportX_ = 0, viewportY_ = 0, viewportWidth_ = 0, viewportHeight_ = 0; // 0 wide: the output
    Color4F barColour_{0, 0, 0, 1};
    SDL_Texture* frameTarget_ = nullptr; // the reduced-resolution frame, when one is drawn
    bool drawingReduced_ = false;
    // Letterboxed on a surface we can write, the frame is drawn straight into the viewport's box
    // (SDL's viewport and our blitter's view of the surface both start at its corner), and the
    // bars are filled only when the box, the surface or their colour changes.
    bool drawingInBox_ = false;
    SurfaceBox box_;                     // the box this frame is drawn in
    SDL_Surface* barsSurface_ = nullptr; // the surface the bars were last filled on (null: none)
    SurfaceBox barsBox_;                 // around which box, and in which colour
    Color4F barsColour_;
    bool barsFilledThisFrame_ = false;
    bool clearPending_ = false;
    Color4F clearColour_;
    std::unordered_set<Texture2D*> uploaded_;

    struct BatchVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    void submitRect(const Piece& rect);
    void submitTriangles(const Piece& piece);
    void appendSoftwareTriangle(const BatchVertex* triangle, Texture2D* texture,
                                std::vector<BatchVertex>& out);
    void appendClipped(const BatchVertex* triangle, float guard, std::vector<BatchVertex>& out);
    void emit(Texture2D* texture, int sdlBlendMode, const BatchVertex* vertices, size_t count);
    void blitPart(const Piece& rect, const PixelRect& part, int sdlBlendMode);
    bool blitTurned(const Piece& piece, const Vertex* corners);
    void issueBatch();

    std::unique_ptr<FrameRecorder> recorder_; // the frame's pieces until they go to SDL
    // Where the frame's pixels can be written straight (a memory or window surface), stretched
    // pictures are drawn here rather than by SDL, so that a part of one drawn again under a
    // damaged rectangle has exactly the pixels of the whole.
    std::unique_ptr<ScaledBlitter> blitter_;
    bool blitsStretched_ = false;
    int rectanglesSentLastFrame_ = 0;
    std::vector<PixelRect> sentDamage_; // the damaged rectangles of the frame being shown
    bool drawsOnlyChanges_ = false;
    bool presentedLastFrame_ = true;
    bool inFrame_ = false;
    bool flushedMidFrame_ = false; // something read the target before the frame ended
    PixelRect clip_;               // the damaged rectangle being drawn again, if any
    std::vector<BatchVertex> triangles_, clipped_;
    std::vector<PixelRect> rims_;
    bool skipsHiddenPixels_ = true;
    double pixelsFilled_ = 0, pixelsBlended_ = 0;
    double pixelsFilledLastFrame_ = 0, pixelsBlendedLastFrame_ = 0;
    // What goes to SDL next: consecutive triangles with one texture and one blending.
    std::vector<BatchVertex> batch_;
    SDL_Texture* batchSdlTexture_ = nullptr;
    int batchMode_ = 0;
    int drawCalls_ = 0;
    int drawCallsLastFrame_ = 0;
};

} // namespace eng
