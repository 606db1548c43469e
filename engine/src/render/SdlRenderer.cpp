#include "engine/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

namespace eng {

// SDL_RenderGeometryRaw reads our batch with strides; keep the layout the one it expects.
static_assert(sizeof(SDL_Color) == 4);

// What a texture keeps for the renderers that drew it: one SDL texture per renderer (the window's,
// and for a moment an off-screen one).
struct RendererTextures {
    static constexpr uint32_t kMagic = 0x53444c54; // tells our data from anything else stored there
    struct Entry {
        SdlRenderer* owner;
        SDL_Texture* texture;
    };
    uint32_t magic = kMagic;
    std::vector<Entry> entries;

    static RendererTextures* of(Texture2D* texture) {
        auto* data = static_cast<RendererTextures*>(texture->rendererData());
        return data && data->magic == kMagic ? data : nullptr;
    }
};

std::vector<uint8_t> RgbaImage::toRgb() const {
    std::vector<uint8_t> rgb(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3] = pixels[i * 4];
        rgb[i * 3 + 1] = pixels[i * 4 + 1];
        rgb[i * 3 + 2] = pixels[i * 4 + 2];
    }
    return rgb;
}

namespace {

uint8_t toByte(float value) {
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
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
    renderer->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    logf(LogLevel::Info, "render", "drawing with SDL's %s renderer", info.name ? info.name : "?");
    return renderer;
}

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
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    renderer->renderer_ = sdl;
    renderer->surface_ = surface;
    renderer->software_ = true;
    return renderer;
}

SdlRenderer::~SdlRenderer() {
    // SDL frees a renderer's textures with it; take ours off the pictures first so none of them
    // is left holding a dead handle (and none is freed twice).
    releaseUploadedTextures();
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::releaseUploadedTextures() {
    batch_.clear();
    if (frameTarget_) {
        if (drawingReduced_) SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
        drawingReduced_ = false;
    }
    std::vector<Texture2D*> textures(uploaded_.begin(), uploaded_.end());
    uploaded_.clear();
    for (Texture2D* texture : textures) {
        RendererTextures* data = RendererTextures::of(texture);
        if (!data) continue;
        std::erase_if(data->entries, [&](const RendererTextures::Entry& entry) {
            if (entry.owner != this) return false;
            SDL_DestroyTexture(entry.texture);
            return true;
        });
        if (data->entries.empty()) texture->releaseRendererData();
    }
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

bool SdlRenderer::fillsOnCpu() const {
    if (software_) return true;
    if (driverName().rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char*(SDLCALL*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader"})
        if (renderer.find(cpu) != std::string::npos) return true;
    return false;
}

void SdlRenderer::setRenderResolution(int width, int height) {
    requestedWidth_ = std::max(0, width);
    requestedHeight_ = std::max(0, height);
}

Size SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

// ---- Textures

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    if (RendererTextures* data = RendererTextures::of(texture))
        for (const RendererTextures::Entry& entry : data->entries)
            if (entry.owner == this) return entry.texture;

    const int w = texture->pixelsWide(), h = texture->pixelsHigh();
    if (w <= 0 || h <= 0) return nullptr;
    const std::vector<uint8_t>& rgba = texture->pixels();
    if (rgba.size() < size_t(w) * size_t(h) * 4) return nullptr;
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!sdlTexture) {
        logf(LogLevel::Error, "render", "cannot upload picture %s: %s", texture->name().c_str(),
             SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> argb(rgba.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                      w * 4);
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

    RendererTextures* data = RendererTextures::of(texture);
    if (!data) {
        data = new RendererTextures();
        texture->setRendererData(data, [texture](void* raw) {
            auto* owned = static_cast<RendererTextures*>(raw);
            for (const RendererTextures::Entry& entry : owned->entries) {
                entry.owner->forgetTexture(texture);
                SDL_DestroyTexture(entry.texture);
            }
            delete owned;
        });
    }
    data->entries.push_back({this, sdlTexture});
    uploaded_.insert(texture);
    return sdlTexture;
}

// ---- Frame

void SdlRenderer::beginFrame(Color4F clearColor) {
    batch_.clear();
    batchTexture_ = nullptr;
    drawCalls_ = 0;
    Size output = outputSize();
    if (!beginReducedFrame(output)) setTarget(output.width, output.height);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(clearColor.r), toByte(clearColor.g), toByte(clearColor.b),
                           toByte(clearColor.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::setTarget(float width, float height, float scaleX, float scaleY) {
    targetWidth_ = width;
    flipHeight_ = height;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

// Points the frame at the reduced-resolution target when one is asked for and smaller than the
// output. False (drawing straight to the output) otherwise, or when the target cannot be made.
bool SdlRenderer::beginReducedFrame(Size output) {
    drawingReduced_ = false;
    if (requestedWidth_ <= 0 || requestedHeight_ <= 0 || output.width <= 0 || output.height <= 0)
        return false;
    const int width = std::min(requestedWidth_, int(output.width));
    const int height = std::min(requestedHeight_, int(output.height));
    if (width == int(output.width) && height == int(output.height)) return false;
    int targetWidth = 0, targetHeight = 0;
    if (frameTarget_) SDL_QueryTexture(frameTarget_, nullptr, nullptr, &targetWidth, &targetHeight);
    if (frameTarget_ && (targetWidth != width || targetHeight != height)) {
        SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
    }
    if (!frameTarget_) {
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
    setTarget(float(width), float(height), float(width) / output.width, float(height) / output.height);
    return true;
}

namespace {

// Triangles reaching further than this past the target are cut down first: on the GPU to keep
// floats precise; in software because SDL's software rasteriser works in fixed point and breaks
// on coordinates far outside its target (nearer ones it clips well itself).
constexpr float kSoftwareGuardBand = 512.0f;
constexpr float kGpuGuardBand = 4096.0f;
// SDL's software triangle blitter interpolates texture coordinates in 32-bit fixed point, which
// overflows (and fetches pixels from anywhere) once a triangle's area in pixels times its
// picture's size passes about 2^29; bigger triangles are split before they get there.
constexpr double kSoftwareTriangleLimit = 2.5e8;

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

// The two triangles (bl, br, tl), (tl, br, tr) of a parallelogram, as sprites send them.
bool isQuad(const Vertex* v) {
    if (!sameVertex(v[3], v[2]) || !sameVertex(v[4], v[1])) return false;
    auto near = [](float a, float b) { return std::abs(a - b) <= 0.01f * (1 + std::abs(a)); };
    return near(v[0].x + v[5].x, v[1].x + v[2].x) && near(v[0].y + v[5].y, v[1].y + v[2].y) &&
           near(v[0].u + v[5].u, v[1].u + v[2].u) && near(v[0].v + v[5].v, v[1].v + v[2].v);
}

double triangleArea(const float* x, const float* y) {
    return std::abs(double(x[1] - x[0]) * double(y[2] - y[0]) - double(x[2] - x[0]) * double(y[1] - y[0])) *
           0.5;
}

} // namespace

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                BlendMode blend) {
    if (!vertices || vertexCount < 3) return;
    if (!batch_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    const int usable = vertexCount - vertexCount % 3;
    batch_.reserve(batch_.size() + size_t(usable));
    for (int i = 0; i < usable;) {
        if (software_ && i + 6 <= usable && isQuad(vertices + i) && addUprightQuad(vertices + i)) {
            i += 6;
            continue;
        }
        addTriangle(vertices + i);
        i += 3;
    }
}

SdlRenderer::BatchVertex SdlRenderer::flipped(const Vertex& v) const {
    return {v.x * scaleX_, flipHeight_ - v.y * scaleY_, v.r, v.g, v.b, v.a, v.u, v.v};
}

// An upright rectangle showing its picture upright is drawn by SDL's software renderer as a
// picture copy (much faster than two triangles, and free of the triangle blitter's overflow)
// when it comes as (top-left, top-right, bottom-right), (top-left, bottom-right, bottom-left) on
// screen; from other corners SDL draws it as triangles. Quads that are not upright stay in the
// order sprites send them, which SDL never takes for a copy (its copy cannot show a turned
// picture). False when the quad is not such a rectangle, or reaches beyond the target and must be
// cut.
bool SdlRenderer::addUprightQuad(const Vertex* quad) {
    const Vertex &a = quad[0], &b = quad[1], &c = quad[5], &d = quad[2]; // bl, br, tr, tl of the sprite
    const bool upright = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && a.v == b.v && b.u == c.u &&
                         c.v == d.v && d.u == a.u;
    if (!upright) return false;
    const BatchVertex onTargetA = flipped(a), onTargetC = flipped(c);
    const float minX = std::min(onTargetA.x, onTargetC.x), maxX = std::max(onTargetA.x, onTargetC.x);
    const float minY = std::min(onTargetA.y, onTargetC.y), maxY = std::max(onTargetA.y, onTargetC.y);
    if (!(maxX >= 0 && minX <= targetWidth_ && maxY >= 0 && minY <= flipHeight_))
        return true; // off the target
    const float guard = kSoftwareGuardBand;
    if (minX < -guard || maxX > targetWidth_ + guard || minY < -guard || maxY > flipHeight_ + guard)
        return false;
    // The corners by where they are on screen (a mirrored node swaps them).
    const Vertex* topLeft = nullptr;
    const Vertex* topRight = nullptr;
    const Vertex* bottomRight = nullptr;
    const Vertex* bottomLeft = nullptr;
    for (const Vertex* v : {&a, &b, &c, &d}) {
        const BatchVertex p = flipped(*v);
        const bool left = p.x == minX, top = p.y == minY;
        (left ? (top ? topLeft : bottomLeft) : (top ? topRight : bottomRight)) = v;
    }
    if (!topLeft || !topRight || !bottomRight || !bottomLeft) return false; // a flat quad
    for (const Vertex* v : {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft})
        batch_.push_back(flipped(*v));
    return true;
}

void SdlRenderer::addTriangle(const Vertex* vertices) {
    BatchVertex triangle[3];
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int k = 0; k < 3; ++k) {
        triangle[k] = flipped(vertices[k]);
        minX = std::min(minX, triangle[k].x), maxX = std::max(maxX, triangle[k].x);
        minY = std::min(minY, triangle[k].y), maxY = std::max(maxY, triangle[k].y);
    }
    // Nothing of it on the target (this also drops NaN corners): nothing to draw. The game
    // parks many nodes far outside the window.
    if (!(maxX >= 0 && minX <= targetWidth_ && maxY >= 0 && minY <= flipHeight_)) return;
    const float guard = software_ ? kSoftwareGuardBand : kGpuGuardBand;
    const bool reachesOut =
        minX < -guard || maxX > targetWidth_ + guard || minY < -guard || maxY > flipHeight_ + guard;
    if (!software_) {
        if (reachesOut)
            appendClipped(triangle, guard);
        else
            batch_.insert(batch_.end(), triangle, triangle + 3);
        return;
    }
    if (!reachesOut) {
        appendSoftwareTriangle(triangle);
        return;
    }
    // One call per cut piece: SDL's software renderer takes two triangles that form a rectangle
    // as a picture copy, which goes wrong when the piece shows less than a texel of the picture
    // (a hugely magnified sprite).
    flush();
    appendClipped(triangle, guard);
    std::vector<BatchVertex> pieces;
    pieces.swap(batch_);
    for (size_t k = 0; k + 2 < pieces.size(); k += 3)
        appendSoftwareTriangle(&pieces[k]);
    flush(true);
}

// Adds a triangle for the software blitter, split in two across its longest side for as long
// as it is too big for the blitter's fixed point.
void SdlRenderer::appendSoftwareTriangle(const BatchVertex* triangle) {
    const float x[3] = {triangle[0].x, triangle[1].x, triangle[2].x};
    const float y[3] = {triangle[0].y, triangle[1].y, triangle[2].y};
    const double pictureSize =
        batchTexture_ ? double(std::max(batchTexture_->pixelsWide(), batchTexture_->pixelsHigh())) : 1.0;
    if (triangleArea(x, y) * pictureSize <= kSoftwareTriangleLimit) {
        batch_.insert(batch_.end(), triangle, triangle + 3);
        return;
    }
    int longest = 0; // the side from corner `longest` to the next corner
    float longestLength = -1;
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        float length = std::hypot(x[n] - x[k], y[n] - y[k]);
        if (length > longestLength) longestLength = length, longest = k;
    }
    const BatchVertex& p = triangle[longest];
    const BatchVertex& q = triangle[(longest + 1) % 3];
    const BatchVertex& opposite = triangle[(longest + 2) % 3];
    auto mid = [](uint8_t a, uint8_t b) { return uint8_t((int(a) + int(b) + 1) / 2); };
    const BatchVertex m{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, mid(p.r, q.r),      mid(p.g, q.g),
                        mid(p.b, q.b),      mid(p.a, q.a),      (p.u + q.u) * 0.5f, (p.v + q.v) * 0.5f};
    const BatchVertex first[3] = {p, m, opposite}, second[3] = {m, q, opposite};
    appendSoftwareTriangle(first);
    appendSoftwareTriangle(second);
}

// Cuts a triangle to the guard band around the target (Sutherland-Hodgman) and adds the piece
// left as a fan of triangles, with texture coordinates and colours carried along.
void SdlRenderer::appendClipped(const BatchVertex* triangle, float guard) {
    struct Point {
        float x, y, u, v, r, g, b, a;
    };
    auto lerp = [](const Point& p, const Point& q, float t) {
        auto mix = [t](float a, float b) { return a + (b - a) * t; };
        return Point{mix(p.x, q.x), mix(p.y, q.y), mix(p.u, q.u), mix(p.v, q.v),
                     mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
    };
    std::vector<Point> polygon;
    for (int k = 0; k < 3; ++k) {
        const BatchVertex& v = triangle[k];
        polygon.push_back({v.x, v.y, v.u, v.v, float(v.r), float(v.g), float(v.b), float(v.a)});
    }
    const float left = -guard, right = targetWidth_ + guard;
    const float top = -guard, bottom = flipHeight_ + guard;
    // Each edge as a signed distance: points at 0 or more are inside.
    const std::function<float(const Point&)> edges[] = {
        [&](const Point& p) { return p.x - left; }, [&](const Point& p) { return right - p.x; },
        [&](const Point& p) { return p.y - top; }, [&](const Point& p) { return bottom - p.y; }};
    for (const auto& inside : edges) {
        std::vector<Point> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point& p = polygon[i];
            const Point& q = polygon[(i + 1) % polygon.size()];
            const float dp = inside(p), dq = inside(q);
            if (dp >= 0) kept.push_back(p);
            if ((dp >= 0) != (dq >= 0)) kept.push_back(lerp(p, q, dp / (dp - dq)));
        }
        polygon.swap(kept);
        if (polygon.size() < 3) return;
    }
    auto toVertex = [](const Point& p) {
        auto byte = [](float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 255.0f))); };
        return BatchVertex{p.x, p.y, byte(p.r), byte(p.g), byte(p.b), byte(p.a), p.u, p.v};
    };
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        batch_.push_back(toVertex(polygon[0]));
        batch_.push_back(toVertex(polygon[i]));
        batch_.push_back(toVertex(polygon[i + 1]));
    }
}

void SdlRenderer::flush(bool oneCallPerTriangle) {
    if (batch_.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (batchTexture_) {
        sdlTexture = textureFor(batchTexture_);
        if (!sdlTexture) { // a picture that cannot be shown draws nothing, not a solid block
            batch_.clear();
            return;
        }
    }
    // Opaque pictures (and solid colour) drawn at full opacity cover what is under them: blending
    // would give the same pixels, and skipping it saves much of the cost of a full-screen
    // background on the software renderer and on GPU-less OpenGL.
    SDL_BlendMode mode = sdlBlend(batchBlend_);
    if (batchBlend_ == BlendMode::Alpha && (!batchTexture_ || batchTexture_->isOpaque()) &&
        std::all_of(batch_.begin(), batch_.end(), [](const BatchVertex& v) { return v.a == 255; }))
        mode = SDL_BLENDMODE_NONE;
    if (sdlTexture)
        SDL_SetTextureBlendMode(sdlTexture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    constexpr int stride = int(sizeof(BatchVertex));
    const int step = oneCallPerTriangle ? 3 : int(batch_.size());
    for (size_t at = 0; at < batch_.size(); at += size_t(step)) {
        const BatchVertex& first = batch_[at];
        SDL_RenderGeometryRaw(renderer_, sdlTexture, &first.x, stride,
                              reinterpret_cast<const SDL_Color*>(&first.r), stride, &first.u, stride, step,
                              nullptr, 0, 0);
        ++drawCalls_;
    }
    batch_.clear();
}

void SdlRenderer::endFrame() {
    flush();
    if (drawingReduced_) {
        drawingReduced_ = false;
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);
        ++drawCalls_;
    }
    drawCallsLastFrame_ = drawCalls_;
    if (surface_) {
        SDL_RenderFlush(renderer_);
        return;
    }
    if (keepsFrameCopy_) {
        Size size = outputSize();
        frameCopy_ = readCurrentTarget(int(size.width), int(size.height));
    }
    SDL_RenderPresent(renderer_);
}

// ---- Reading back

RgbaImage SdlRenderer::readCurrentTarget(int width, int height) {
    flush();
    RgbaImage image;
    image.pixels.resize(size_t(width) * size_t(height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), width * 4) !=
        0) {
        logf(LogLevel::Error, "render", "cannot read the drawn picture back: %s", SDL_GetError());
        return {};
    }
    image.width = width;
    image.height = height;
    return image;
}

RgbaImage SdlRenderer::readPixels() {
    if (!surface_) return frameCopy_;
    return readCurrentTarget(surface_->w, surface_->h);
}

RgbaImage SdlRenderer::renderNodeOffscreen(Node* node, int width, int height, Color4F clearColor,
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
    setTarget(float(width), float(height));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(clearColor.r), toByte(clearColor.g), toByte(clearColor.b),
                           toByte(clearColor.a));
    SDL_RenderClear(renderer_);
    Node* parent = node->getParent();
    node->visit(*this, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
    RgbaImage image = readCurrentTarget(width, height);
    SDL_SetRenderTarget(renderer_, previousTarget);
    setTarget(previousWidth, previousHeight, previousScaleX, previousScaleY);
    SDL_DestroyTexture(target);
    if (image.empty()) return fail(std::string("cannot read the off-screen picture: ") + SDL_GetError());
    return image;
}

} // namespace eng
