#include "engine/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "render/FrameRecorder.h"
#include "render/ScaledBlit.h"
#include "render/SdlGuardBands.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace eng {

// SDL_RenderGeometryRaw reads our batch with strides; keep the layout the one it expects.
static_assert(sizeof(SDL_Color) == 4);

namespace {

// Clamping first makes out-of-range colours saturate instead of wrapping. The result is rounded,
// not cut: 0.5 becomes 127.5 and then 128.
uint8_t toByte(float value) {
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// ---- Creation

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) {
        logMessage(LogLevel::Error, "render", "no window to draw into");
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, flags);
    if (!sdl) {
        logf(LogLevel::Warning, "render", "no accelerated renderer (%s); drawing in software",
             SDL_GetError());
        // Only the software flag is passed here; a request for vsync does not carry over to the
        // fallback.
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        logf(LogLevel::Error, "render", "cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    renderer->renderer_ = sdl;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    // The flag comes from what SDL reports, since either call above may have made the renderer.
    // textureFor and fillsOnCpu depend on it.
    renderer->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    logf(LogLevel::Info, "render", "drawing with SDL's %s renderer", info.name ? info.name : "?");
    return renderer;
}

// Makes a renderer whose output is a surface in memory, so no window is needed and readPixels can
// read the surface directly. Each side may be 1 to 16384 pixels; the largest surface takes 16384 *
// 16384 * 4 bytes, which is 1 GiB.
std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logf(LogLevel::Error, "render", "cannot draw into a %d x %d surface", width, height);
        return nullptr;
    }
    // ARGB8888 is the format SDL's software blitters are fastest at.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        logf(LogLevel::Error, "render", "cannot make a %d x %d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        logf(LogLevel::Error, "render", "cannot create the software renderer: %s", SDL_GetError());
        // No SdlRenderer owns the surface yet, so it has to be freed by hand on this path.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    renderer->renderer_ = sdl;
    renderer->surface_ = surface;
    renderer->software_ = true;
    return renderer;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindowSurface(SDL_Window* window) {
    if (!window) {
        logMessage(LogLevel::Error, "render", "no window to draw into");
        return nullptr;
    }
    // SDL would otherwise put the window's surface on a texture of an OpenGL renderer, which on a
    // machine without a graphics card costs a whole software stretch of the window each frame
    // and keeps nothing; X11's own shared-memory image keeps the pixels and takes rectangles.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int software = -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0)
            software = i;
    }
    SDL_Renderer* sdl = software >= 0 ? SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!sdl) {
        logf(LogLevel::Error, "render", "cannot draw on the window's surface: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    renderer->renderer_ = sdl;
    renderer->window_ = window;
    renderer->software_ = true;
    logMessage(LogLevel::Info, "render", "drawing in software on the window's surface");
    return renderer;
}

SdlRenderer::SdlRenderer()
    : recorder_(std::make_unique<FrameRecorder>()), blitter_(std::make_unique<ScaledBlitter>()) {}

SdlRenderer::~SdlRenderer() {
    // SDL frees a renderer's textures with it; take ours off the pictures first so none of them
    // is left holding a dead handle (and none is freed twice).
    releaseUploadedTextures();
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    // The surface goes last because the software renderer draws into it.
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::releaseUploadedTextures() {
    batch_.clear();
    recorder_->clear();
    if (frameTarget_) {
        if (drawingReduced_) SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
        drawingReduced_ = false;
    }
    recorder_->forgetDrawnFrames();
    std::vector<Texture2D*> textures(uploaded_.begin(), uploaded_.end());
    uploaded_.clear();
    for (Texture2D* texture : textures)
        texture->releaseRendererData(this);
}

// Counts four bytes per pixel of each uploaded picture, so one of 256 x 128 adds 131072. The frame
// target and the driver's own overhead are not included.
size_t SdlRenderer::uploadedBytes() const {
    size_t bytes = 0;
    for (const Texture2D* texture : uploaded_)
        bytes += size_t(texture->pixelsWide()) * size_t(texture->pixelsHigh()) * 4;
    return bytes;
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

// An accelerated SDL renderer can still sit on an OpenGL that runs on the processor, so the GL
// renderer name is searched for known software ones. Whatever cannot be found out counts as not
// filling on the CPU.
bool SdlRenderer::fillsOnCpu() const {
    if (software_) return true;
    // The prefix also matches SDL's opengles and opengles2 drivers.
    if (driverName().rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char*(SDLCALL*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // glGetString has no answer to give without a current context.
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader"})
        if (renderer.find(cpu) != std::string::npos) return true;
    return false;
}

// Takes effect at the next beginFrame. A zero on either side switches the reduction off, since
// beginReducedFrame wants both above zero.
void SdlRenderer::setRenderResolution(int width, int height) {
    requestedWidth_ = std::max(0, width);
    requestedHeight_ = std::max(0, height);
}

// Sets the size the scene is laid out for, not the window's. With either side at zero, outputSize
// falls back to what SDL reports.
void SdlRenderer::setOutputSize(int width, int height) {
    sceneWidth_ = std::max(0, width);
    sceneHeight_ = std::max(0, height);
}

void SdlRenderer::setViewport(int x, int y, int width, int height, Color4F barColour) {
    // A viewport without area loses its position too, so no old offset is left behind.
    const bool hasArea = width > 0 && height > 0;
    viewportX_ = hasArea ? x : 0;
    viewportY_ = hasArea ? y : 0;
    viewportWidth_ = hasArea ? width : 0;
    viewportHeight_ = hasArea ? height : 0;
    barColour_ = barColour;
}

Size SdlRenderer::sdlOutputSize() const {
    // If SDL cannot tell the size, the zeros stay and beginReducedFrame declines to make a target.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

Size SdlRenderer::outputSize() const {
    if (sceneWidth_ > 0 && sceneHeight_ > 0) return {float(sceneWidth_), float(sceneHeight_)};
    return sdlOutputSize();
}

// ---- Textures

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    if (void* uploaded = texture->rendererData(this)) return static_cast<SDL_Texture*>(uploaded);

    const int w = texture->pixelsWide(), h = texture->pixelsHigh();
    if (w <= 0 || h <= 0) return nullptr;
    if (texture->pixels().size() < size_t(w) * size_t(h) * 4) return nullptr;
    // In software a picture is kept where the stretching blitter can read it (a streaming
    // texture of SDL's software renderer is a plain surface, locked for free).
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!sdlTexture) {
        logf(LogLevel::Error, "render", "cannot upload picture %s: %s", texture->name().c_str(),
             SDL_GetError());
        return nullptr;
    }
    // SDL keeps a copy of its own; ours is reordered where it lies and let go (a picture from a
    // file is read again should SDL ever need it anew).
    std::vector<uint8_t> argb = texture->pixelsToUpload();
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        for (size_t i = 0; i < argb.size(); i += 4)
            std::swap(argb[i], argb[i + 2]); // R G B A in memory becomes B G R A
    } else {
        const std::vector<uint8_t> rgba = argb;
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), w * 4);
    }
    SDL_UpdateTexture(sdlTexture, nullptr, argb.data(), w * 4);
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
    if (!software_) {
        // Making a texture in the middle of a frame, SDL's OpenGL renderer switches texturing off
        // behind its own state cache; on the fixed pipeline, unbatched, every later picture would
        // then come out as a plain block. An invisible untextured triangle puts cache and GL in step.
        const SDL_Vertex nothing[3] = {{{-8, -8}, {0, 0, 0, 0}, {0, 0}},
                                       {{-8, -8}, {0, 0, 0, 0}, {0, 0}},
                                       {{-8, -8}, {0, 0, 0, 0}, {0, 0}}};
        SDL_RenderGeometry(renderer_, nullptr, nothing, 3, nullptr, 0);
    }

    texture->setRendererData(this, sdlTexture, [this, texture](void* uploaded) {
        forgetTexture(texture);
        SDL_DestroyTexture(static_cast<SDL_Texture*>(uploaded));
    });
    uploaded_.insert(texture);
    return sdlTexture;
}

// Uploads ahead of time, so that the first frame showing the picture does not have to. Null is
// ignored.
void SdlRenderer::prepareTexture(Texture2D* texture) {
    if (texture) textureFor(texture);
}

// ---- Frame

void SdlRenderer::beginFrame(Color4F clearColour) {
    if (window_) {
        // SDL makes the window's surface anew when the window changes size: it holds nothing.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface != windowSurface_) recorder_->forgetDrawnFrames();
        windowSurface_ = surface;
    }
    batch_.clear();
    drawCalls_ = 0;
    pixelsFilled_ = pixelsBlended_ = 0;
    barsFilledThisFrame_ = false;
    Size output = outputSize();
    if (!beginFrameInBox(output) && !beginReducedFrame(output)) setTarget(output.width, output.height);
    clearLater(clearColour);
    inFrame_ = true;
    flushedMidFrame_ = false;
}

void SdlRenderer::setDrawsOnlyChanges(bool onlyChanges) {
    drawsOnlyChanges_ = onlyChanges;
    recorder_->forgetDrawnFrames();
}

void SdlRenderer::forgetDrawnFrames() {
    recorder_->forgetDrawnFrames();
    barsSurface_ = nullptr; // the host says the window lost what it showed: the bars too
}

// The target is cleared when the frame goes to SDL, and not at all when opaque pictures cover it.
void SdlRenderer::clearLater(Color4F colour) {
    clearPending_ = true;
    clearColour_ = colour;
}

void SdlRenderer::clearNow() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(clearColour_.r), toByte(clearColour_.g), toByte(clearColour_.b),
                           toByte(clearColour_.a));
    // SDL's clear fills the whole surface, bars and all; a filled rectangle stays in the viewport.
    if (drawingInBox_ && !drawingOffscreen_)
        SDL_RenderFillRect(renderer_, nullptr);
    else
        SDL_RenderClear(renderer_);
}

// SDL's own clear ignores the clip: a damaged rectangle is filled instead.
void SdlRenderer::clearRect(const SDL_Rect& rect) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(clearColour_.r), toByte(clearColour_.g), toByte(clearColour_.b),
                           toByte(clearColour_.a));
    SDL_RenderFillRect(renderer_, &rect);
}

void SdlRenderer::setTarget(float width, float height, float scaleX, float scaleY) {
    targetWidth_ = width;
    flipHeight_ = height;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    TargetSpace space{width, height, scaleX, scaleY, true};
    blitsStretched_ = software_ && writableTarget().pixels != nullptr;
    if (software_) {
        space.roundsStretchedPictures = true;
        space.stretchedPartsExact = blitsStretched_;
        space.stretchedRectReach = kSoftwareGuardBand;
    }
    recorder_->begin(space);
}

// The viewport's box on `surface`: SDL counts from the top, the viewport, like the scene, from the
// bottom.
SdlRenderer::SurfaceBox SdlRenderer::viewportOn(const SDL_Surface& surface) const {
    return {viewportX_, surface.h - viewportY_ - viewportHeight_, viewportWidth_, viewportHeight_};
}

// Points a letterboxed frame straight into its box on a surface we can write (the memory surface
// or the window's), rather than drawing it off-screen and stretching the whole of it over the
// output: the pieces are placed and scaled into the box, so the blitter's stretching and the damage
// work in the output's own pixels, and a frame that changed a little costs a little. The bars
// around the box are filled once, when it first shows on this surface. False (another way of
// drawing) when there is no box, a reduced resolution is smaller than it, or it does not lie
// within the surface.
bool SdlRenderer::beginFrameInBox(Size scene) {
    drawingInBox_ = false;
    if (!hasViewport() || scene.width <= 0 || scene.height <= 0) return false;
    if (requestedWidth_ > 0 && requestedHeight_ > 0 &&
        (requestedWidth_ < viewportWidth_ || requestedHeight_ < viewportHeight_))
        return false;
    SDL_Surface* target = writableSurface();
    if (!target) return false;
    const SurfaceBox box = viewportOn(*target);
    if (box.x < 0 || box.y < 0 || box.x + box.width > target->w || box.y + box.height > target->h)
        return false;
    SDL_RenderSetViewport(renderer_, nullptr);
    if (target != barsSurface_ || box != barsBox_ ||
        std::memcmp(&barsColour_, &barColour_, sizeof barColour_) != 0) {
        SDL_SetRenderDrawColor(renderer_, toByte(barColour_.r), toByte(barColour_.g), toByte(barColour_.b),
                               toByte(barColour_.a));
        SDL_RenderClear(renderer_);
        barsSurface_ = target;
        barsBox_ = box;
        barsColour_ = barColour_;
        barsFilledThisFrame_ = true;
        recorder_->forgetDrawnFrames(); // the box is drawn whole over what the bars' fill took
    }
    const SDL_Rect viewport{box.x, box.y, box.width, box.height};
    SDL_RenderSetViewport(renderer_, &viewport);
    box_ = box;
    drawingInBox_ = true;
    setTarget(float(box.width), float(box.height), float(box.width) / scene.width,
              float(box.height) / scene.height);
    return true;
}

// Points the frame at an off-screen target when the scene is not drawn straight over the output:
// a reduced resolution smaller than where the scene is shown, a scene of another size than the
// output, or a viewport. The target has the pixels of where the scene is shown (at most the
// reduced resolution), so a letterboxed picture stays sharp. False (drawing straight to the
// output) otherwise, or when the target cannot be made.
bool SdlRenderer::beginReducedFrame(Size scene) {
    drawingReduced_ = false;
    const Size output = sdlOutputSize();
    const Size shown = hasViewport() ? Size{float(viewportWidth_), float(viewportHeight_)} : output;
    if (scene.width <= 0 || scene.height <= 0 || shown.width <= 0 || shown.height <= 0) return false;
    int width = int(shown.width), height = int(shown.height);
    if (requestedWidth_ > 0 && requestedHeight_ > 0) {
        width = std::min(requestedWidth_, width);
        height = std::min(requestedHeight_, height);
    }
    // A viewport that is the whole output leaves no bars to clear: the scene can go straight on.
    const bool viewportIsOutput =
        !hasViewport() || (viewportX_ == 0 && viewportY_ == 0 && viewportWidth_ == int(output.width) &&
                           viewportHeight_ == int(output.height));
    if (viewportIsOutput && width == int(output.width) && height == int(output.height) &&
        scene.width == output.width && scene.height == output.height)
        return false;
    int targetWidth = 0, targetHeight = 0;
    if (frameTarget_) SDL_QueryTexture(frameTarget_, nullptr, nullptr, &targetWidth, &targetHeight);
    if (frameTarget_ && (targetWidth != width || targetHeight != height)) {
        SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
    }
    if (!frameTarget_) {
        recorder_->forgetDrawnFrames(); // a new target holds nothing drawn
        frameTarget_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!frameTarget_) {
            logf(LogLevel::Warning, "render", "cannot draw at %d x %d (%s); drawing at full size", width,
                 height, SDL_GetError());
            requestedWidth_ = requestedHeight_ = 0;
            return false;
        }
        SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(renderer_, frameTarget_) != 0) {
        logf(LogLevel::Warning, "render", "cannot draw off-screen (%s); drawing at full size",
             SDL_GetError());
        requestedWidth_ = requestedHeight_ = 0;
        return false;
    }
    drawingReduced_ = true;
    setTarget(float(width), float(height), float(width) / scene.width, float(height) / scene.height);
    return true;
}

// With drawsOnlyChanges_, a frame that looks as the last one did is neither drawn nor shown, and
// where the target keeps its pixels (the headless surface, the off-screen frame target) only the
// damaged part is drawn again.
void SdlRenderer::endFrame() {
    inFrame_ = false;
    bool sendsOnlyDamage = false; // a window's surface need take only the damaged rectangles
    if (!drawsOnlyChanges_ || flushedMidFrame_) {
        if (flushedMidFrame_) recorder_->forgetDrawnFrames();
        flush();
    } else {
        const bool keepsPixels = surface_ || window_ || drawingReduced_;
        // Whatever besides the pieces decides what is shown: a new one shows the frame whole.
        const float shown[] = {clearColour_.r,         clearColour_.g,        clearColour_.b,
                               clearColour_.a,         barColour_.r,          barColour_.g,
                               barColour_.b,           barColour_.a,          float(viewportX_),
                               float(viewportY_),      float(viewportWidth_), float(viewportHeight_),
                               float(drawingReduced_), float(drawingInBox_)};
        recorder_->findDamage(keepsPixels ? 1 : 0, FrameRecorder::frameKeyOf(shown));
        if (recorder_->isUnchanged()) {
            recorder_->clear();
            clearPending_ = false;
            if (drawingReduced_) SDL_SetRenderTarget(renderer_, nullptr);
            drawingReduced_ = false;
            if (drawingInBox_) SDL_RenderSetViewport(renderer_, nullptr);
            drawingInBox_ = false;
            drawCallsLastFrame_ = 0;
            pixelsFilledLastFrame_ = pixelsBlendedLastFrame_ = 0;
            rectanglesSentLastFrame_ = 0;
            presentedLastFrame_ = false;
            return;
        }
        if (!recorder_->damagesWholeTarget()) sentDamage_ = recorder_->damage();
        submitFrame(recorder_->damagesWholeTarget() ? nullptr : &recorder_->damage());
        sendsOnlyDamage = !recorder_->damagesWholeTarget() && !drawingReduced_;
    }
    presentedLastFrame_ = true;
    if (drawingInBox_) SDL_RenderSetViewport(renderer_, nullptr); // reads and sends see the whole output
    if (drawingReduced_) {
        drawingReduced_ = false;
        SDL_SetRenderTarget(renderer_, nullptr);
        if (hasViewport()) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, toByte(barColour_.r), toByte(barColour_.g),
                                   toByte(barColour_.b), toByte(barColour_.a));
            SDL_RenderClear(renderer_);
            // SDL counts from the top; the viewport, like the scene, from the bottom.
            const SDL_Rect shown{viewportX_, int(sdlOutputSize().height) - viewportY_ - viewportHeight_,
                                 viewportWidth_, viewportHeight_};
            SDL_RenderCopy(renderer_, frameTarget_, nullptr, &shown);
        } else {
            SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);
        }
        ++drawCalls_;
    }
    drawCallsLastFrame_ = drawCalls_;
    pixelsFilledLastFrame_ = pixelsFilled_;
    pixelsBlendedLastFrame_ = pixelsBlended_;
    if (surface_) {
        SDL_RenderFlush(renderer_);
        drawingInBox_ = false;
        return;
    }
    if (keepsFrameCopy_) {
        Size size = sdlOutputSize();
        frameCopy_ = readCurrentTarget(int(size.width), int(size.height));
    }
    present(sendsOnlyDamage);
    drawingInBox_ = false;
}

// A window's surface takes the damaged rectangles, or a box's whole frame only as the box; the
// whole window goes when the bars were filled (or anything else drew over all of it).
void SdlRenderer::present(bool sendsOnlyDamage) {
    const bool sendsBox = drawingInBox_ && !barsFilledThisFrame_;
    if (!window_ || (!sendsOnlyDamage && !sendsBox)) {
        SDL_RenderPresent(renderer_);
        rectanglesSentLastFrame_ = 1;
        return;
    }
    SDL_RenderFlush(renderer_);
    const int left = drawingInBox_ ? box_.x : 0, top = drawingInBox_ ? box_.y : 0;
    std::vector<SDL_Rect> rects;
    if (sendsOnlyDamage) {
        for (const PixelRect& rect : sentDamage_)
            rects.push_back(
                {left + int(rect.x0), top + int(rect.y0), int(rect.x1 - rect.x0), int(rect.y1 - rect.y0)});
    } else {
        rects.push_back({box_.x, box_.y, box_.width, box_.height});
    }
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0) {
        logf(LogLevel::Warning, "render", "cannot show the frame: %s", SDL_GetError());
        recorder_->forgetDrawnFrames();
        barsSurface_ = nullptr;
    }
    rectanglesSentLastFrame_ = int(rects.size());
}

// The surface the frame is drawn on, where its pixels can be written straight: the memory
// surface, or the window's, in a 32-bit format with the colour in the low three bytes.
SDL_Surface* SdlRenderer::writableSurface() const {
    if (drawingReduced_ || drawingOffscreen_) return nullptr;
    SDL_Surface* target = surface_ ? surface_ : windowSurface_;
    if (!target || SDL_MUSTLOCK(target)) return nullptr;
    const Uint32 format = target->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ? target : nullptr;
}

// The frame's own pixels on that surface (no pixels where there is none): all of it, or the box
// a letterboxed frame is drawn in.
PixelBuffer SdlRenderer::writableTarget() const {
    SDL_Surface* target = writableSurface();
    if (!target) return {};
    auto* pixels = static_cast<uint32_t*>(target->pixels);
    if (!drawingInBox_) return {pixels, target->w, target->h, target->pitch};
    auto* corner =
        reinterpret_cast<uint8_t*>(pixels) + ptrdiff_t(box_.y) * target->pitch + ptrdiff_t(box_.x) * 4;
    return {reinterpret_cast<uint32_t*>(corner), box_.width, box_.height, target->pitch};
}

// ---- Reading back

RgbaImage SdlRenderer::readCurrentTarget(int width, int height, bool bgra) {
    // Batched drawing has to reach the target before its pixels are read.
    flush();
    RgbaImage image;
    image.pixels.resize(size_t(width) * size_t(height) * 4);
    image.bgra = bgra;
    // The null rectangle asks for the whole target, so width and height must be those of the
    // target now bound. ARGB8888 is also the format of the targets made here, while RGBA32 gives
    // red, green, blue, alpha bytes on any machine.
    if (SDL_RenderReadPixels(renderer_, nullptr, bgra ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                             image.pixels.data(), width * 4) != 0) {
        logf(LogLevel::Error, "render", "cannot read the drawn picture back: %s", SDL_GetError());
        return {};
    }
    image.width = width;
    image.height = height;
    return image;
}

RgbaImage SdlRenderer::readPixels() {
    // With a window this is the copy taken by endFrame, which is renewed only while
    // keepsFrameCopy_ is set.
    if (!surface_) return frameCopy_;
    return readCurrentTarget(surface_->w, surface_->h);
}

RgbaImage SdlRenderer::renderNodeOffscreen(Node* node, int width, int height, Color4F clearColour,
                                           std::string* error) {
    return drawOffscreen(node, width, height, clearColour, false, error);
}

RgbaImage SdlRenderer::renderNodeForFile(Node* node, int width, int height, Color4F clearColour,
                                         std::string* error) {
    return drawOffscreen(node, width, height, clearColour, true, error);
}

RgbaImage SdlRenderer::drawOffscreen(Node* node, int width, int height, Color4F clearColour, bool bgra,
                                     std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return RgbaImage{};
    };
    if (!node) return fail("nothing to draw");
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("cannot draw into a " + std::to_string(width) + " x " + std::to_string(height) +
                    " picture");
    flush();
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) return fail(std::string("cannot make an off-screen target: ") + SDL_GetError());
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
    const float previousWidth = targetWidth_, previousHeight = flipHeight_;
    const float previousScaleX = scaleX_, previousScaleY = scaleY_;
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        return fail(std::string("cannot draw off-screen: ") + SDL_GetError());
    }
    drawingOffscreen_ = true;
    setTarget(float(width), float(height));
    clearLater(clearColour);
    Node* parent = node->getParent();
    node->visit(*this, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
    RgbaImage image = readCurrentTarget(width, height, bgra);
    SDL_SetRenderTarget(renderer_, previousTarget);
    drawingOffscreen_ = false;
    setTarget(previousWidth, previousHeight, previousScaleX, previousScaleY);
    SDL_DestroyTexture(target);
    if (image.empty()) return fail(std::string("cannot read the off-screen picture: ") + SDL_GetError());
    return image;
}

} // namespace eng
