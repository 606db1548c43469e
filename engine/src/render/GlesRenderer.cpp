#include "engine/GlesRenderer.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "render/FrameRecorder.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {

// Quads per draw call. Mesa's llvmpipe (the rasteriser of machines without a graphics card, and of
// emulators) takes at most 1024 indices into its vertex cache at once and splits a larger draw at
// a cost: 170 quads (1020 indices) is the most that fits. Measured with bench_sprites, 3000
// sprites on two threads: 64 to 170 quads a call 18 to 21 ms a frame, 256 or more 25 to 31 ms,
// one call for everything 28 ms. On a GPU the count hardly matters at these sizes.
constexpr int kDefaultMostQuadsPerDrawCall = 170;

// Indices are 16-bit (all that OpenGL ES 2.0 and WebGL 1 promise), counted from each draw
// call's first vertex, so one call reaches at most this many vertices.
constexpr size_t kMostVerticesPerCall = 65536;

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColour = 2 };

// GLSL ES 1.00; without a #version line a desktop GL 2.1 context reads it as GLSL 1.10, which
// knows the same words but no precision statements.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_colour;
uniform vec4 u_transform;
varying vec2 v_texCoord;
varying vec4 v_colour;
void main() {
    v_texCoord = a_texCoord;
    // Tint and opacity premultiplied, as the pictures are.
    v_colour = vec4(a_colour.rgb * a_colour.a, a_colour.a);
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
}
)";

// Texture coordinates of large pictures need more than half floats.
const char* const kFragmentShader = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_colour;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_colour;
}
)";

GLuint compileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        logf(LogLevel::Error, "render", "cannot compile the %s shader: %s",
             kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Where a picture's GL texture lives, and in which context it was made.
struct UploadedTexture {
    GLuint name = 0;
    uint32_t generation = 0;
};

void premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = uint8_t((rgba[i + c] * rgba[i + 3] + 127) / 255);
}

void setTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

// ---- Creation and the context's objects

GlesRenderer::GlesRenderer() : recorder_(std::make_unique<FrameRecorder>()) {}

std::unique_ptr<GlesRenderer> GlesRenderer::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        logf(LogLevel::Error, "render", "cannot draw a %d x %d scene", width, height);
        return nullptr;
    }
    if (!glGetString(GL_VERSION)) {
        logMessage(LogLevel::Error, "render", "no OpenGL context is current to draw into");
        return nullptr;
    }
    std::unique_ptr<GlesRenderer> renderer(new GlesRenderer());
    renderer->setOutputSize(width, height);
    renderer->setMostQuadsPerDrawCall(kDefaultMostQuadsPerDrawCall);
    if (!renderer->makeObjects()) return nullptr;
    logf(LogLevel::Info, "render", "drawing with OpenGL ES 2 on %s", renderer->deviceName_.c_str());
    return renderer;
}

GlesRenderer::~GlesRenderer() {
    // The pictures' textures first (they check the context is still the one they were made in).
    std::vector<Texture2D*> textures(uploaded_.begin(), uploaded_.end());
    for (Texture2D* texture : textures)
        texture->releaseRendererData(this);
    if (ready_) {
        glDeleteProgram(program_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteTextures(1, &whiteTexture_);
    }
}

bool GlesRenderer::makeObjects() {
    auto fail = [&](const char* why) {
        logf(LogLevel::Error, "render", "cannot draw with OpenGL ES 2: %s", why);
        forgetObjects();
        return false;
    };
    if (!glGetString(GL_VERSION)) return fail("no context is current");
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    deviceName_ = device ? device : "an unknown device";

    GLuint vertexShader = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertexShader || !fragmentShader) {
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        return fail("the shaders do not compile");
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader);
    glAttachShader(program_, fragmentShader);
    glBindAttribLocation(program_, kPosition, "a_position");
    glBindAttribLocation(program_, kTexCoord, "a_texCoord");
    glBindAttribLocation(program_, kColour, "a_colour");
    glLinkProgram(program_);
    glDeleteShader(vertexShader); // kept alive by the program
    glDeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        logf(LogLevel::Error, "render", "cannot link the shaders: %s", log);
        glDeleteProgram(program_);
        return fail("the shaders do not link");
    }
    transformLocation_ = glGetUniformLocation(program_, "u_transform");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenTextures(1, &whiteTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    setTextureParameters();
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    if (glGetError() != GL_NO_ERROR || !vertexBuffer_ || !indexBuffer_ || !whiteTexture_ ||
        transformLocation_ < 0)
        return fail("the context cannot make the buffers and textures");
    ready_ = true;
    return true;
}

void GlesRenderer::forgetObjects() {
    program_ = 0;
    transformLocation_ = -1;
    vertexBuffer_ = indexBuffer_ = 0;
    whiteTexture_ = 0;
    ready_ = false;
}

bool GlesRenderer::handleContextLoss() {
    ++generation_;
    forgetObjects();
    recorder_->clear();
    recorder_->forgetDrawnFrames();
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    return makeObjects();
}

bool GlesRenderer::holdsObjectsInCurrentContext() const {
    // Names of another context can collide with ours, so more than one is asked about.
    return ready_ && glGetString(GL_VERSION) && glIsProgram(program_) == GL_TRUE &&
           glIsTexture(whiteTexture_) == GL_TRUE;
}

void GlesRenderer::setOutputSize(int width, int height) {
    outputWidth_ = std::max(1, width);
    outputHeight_ = std::max(1, height);
}

void GlesRenderer::setViewport(int x, int y, int width, int height, Color4F barColour) {
    const bool whole = width <= 0 || height <= 0;
    viewportX_ = whole ? 0 : x;
    viewportY_ = whole ? 0 : y;
    viewportWidth_ = whole ? 0 : width;
    viewportHeight_ = whole ? 0 : height;
    barColour_ = barColour;
}

void GlesRenderer::setMostQuadsPerDrawCall(int quads) {
    mostIndicesPerCall_ = size_t(std::max(1, quads)) * 6;
}

Size GlesRenderer::outputSize() const {
    return {float(outputWidth_), float(outputHeight_)};
}

// Everything the renderer relies on, set each frame: the host (or another library in its
// process) may have changed any of it since.
void GlesRenderer::applyState() {
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColour);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);
    glBlendEquation(GL_FUNC_ADD);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// ---- Textures

unsigned GlesRenderer::textureFor(Texture2D* texture) {
    auto* uploaded = static_cast<UploadedTexture*>(texture->rendererData(this));
    if (uploaded && uploaded->generation == generation_) return uploaded->name;

    const int w = texture->pixelsWide(), h = texture->pixelsHigh();
    if (w <= 0 || h <= 0 || texture->pixels().size() < size_t(w) * size_t(h) * 4) return 0;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (w > largest || h > largest) {
        logf(LogLevel::Error, "render", "picture %s (%d x %d) is larger than this device's %d pixels",
             texture->name().c_str(), w, h, largest);
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    setTextureParameters();
    // Rows top first, as the picture keeps them: texture coordinate 0 is the top row. Colours are
    // multiplied by their alpha: blending a premultiplied picture is the same sum SDL works out
    // (colour × alpha + what is under it × (1 − alpha)) in a form Mesa's llvmpipe fills about 5 %
    // faster, and filtering it leaves no dark fringe round soft edges.
    // The graphics memory keeps the picture; ours goes (a context made after this one is lost
    // uploads it again from its file).
    std::vector<uint8_t> rgba = texture->pixelsToUpload();
    premultiply(rgba);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rgba = {};
    if (!name || glGetError() != GL_NO_ERROR) {
        logf(LogLevel::Error, "render", "cannot upload picture %s", texture->name().c_str());
        glDeleteTextures(1, &name);
        return 0;
    }
    if (uploaded) { // made in a context that is gone: its name means nothing now
        uploaded->name = name;
        uploaded->generation = generation_;
        return name;
    }
    texture->setRendererData(this, new UploadedTexture{name, generation_}, [this, texture](void* data) {
        auto* owned = static_cast<UploadedTexture*>(data);
        if (owned->generation == generation_) glDeleteTextures(1, &owned->name);
        forgetTexture(texture);
        delete owned;
    });
    uploaded_.insert(texture);
    return name;
}

void GlesRenderer::prepareTexture(Texture2D* texture) {
    if (texture && ready_) textureFor(texture);
}

// ---- Frame

void GlesRenderer::beginTarget(int width, int height) {
    targetWidth_ = width;
    targetHeight_ = height;
    glViewport(targetX_, targetY_, targetPixelsWide_, targetPixelsHigh_);
    recorder_->begin({float(width), float(height)});
}

void GlesRenderer::beginFrame(Color4F clearColour) {
    recorder_->clear();
    drawCalls_ = 0;
    if (!ready_ && !makeObjects()) return;
    applyState();
    if (viewportWidth_ > 0) {
        targetX_ = viewportX_, targetY_ = viewportY_;
        targetPixelsWide_ = viewportWidth_, targetPixelsHigh_ = viewportHeight_;
        glEnable(GL_SCISSOR_TEST);
        glScissor(targetX_, targetY_, targetPixelsWide_, targetPixelsHigh_);
    } else {
        targetX_ = targetY_ = 0;
        targetPixelsWide_ = outputWidth_, targetPixelsHigh_ = outputHeight_;
    }
    beginTarget(outputWidth_, outputHeight_);
    clearColour_ = clearColour;
    clearPending_ = true;
    inFrame_ = true;
    flushedMidFrame_ = false;
    // Drawing only what changed, the clear waits until the frame's damage is known.
    if (!drawsOnlyChanges_) clearWhole();
}

GlesRenderer::Batch& GlesRenderer::batchFor(unsigned texture, Mode mode, size_t newVertices,
                                            size_t newIndices) {
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.mode == mode &&
            last.indexCount + newIndices <= mostIndicesPerCall_ &&
            vertices_.size() - last.firstVertex + newVertices <= kMostVerticesPerCall)
            return last;
    }
    batches_.push_back({texture, mode, vertices_.size(), indices_.size(), 0});
    return batches_.back();
}

void GlesRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                 BlendMode blend) {
    if (ready_) recorder_->add(texture, vertices, vertexCount, blend);
}

// The pieces that show, in their order, as GL vertices, indices and draw calls.
void GlesRenderer::buildBatches() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    const FrameRecorder& frame = *recorder_;
    for (const Piece& piece : frame.pieces()) {
        if (piece.hidden) continue;
        const unsigned name = piece.texture ? textureFor(piece.texture) : whiteTexture_;
        if (!name) continue; // a picture that cannot be shown draws nothing, not a solid block
        const Mode mode = piece.blend == BlendMode::Additive ? Mode::Additive
                          : piece.coversWhatIsUnder          ? Mode::Opaque
                                                             : Mode::Alpha;
        const Vertex* corners = &frame.vertices()[piece.firstVertex];
        if (piece.isRect && (piece.isCut || !piece.middle.empty())) {
            const PixelRect* parts = piece.isCut ? &frame.parts()[piece.firstPart] : &piece.bounds;
            const size_t partCount = piece.isCut ? piece.partCount : 1;
            if (piece.middle.empty()) {
                for (size_t k = 0; k < partCount; ++k)
                    addRectPart(name, mode, piece, parts[k]);
                continue;
            }
            // A blended picture with a large opaque middle: the middle is written without
            // blending and only the rim around it blends. The same pixels; a rasteriser without a
            // GPU pays about twice as much for a blended one.
            rims_.clear();
            for (size_t k = 0; k < partCount; ++k) {
                const PixelRect middle = parts[k].intersection(piece.middle);
                if (!middle.empty()) addRectPart(name, Mode::Opaque, piece, middle);
                subtractRect(parts[k], piece.middle, rims_);
            }
            for (const PixelRect& rim : rims_)
                addRectPart(name, mode, piece, rim);
        } else if (piece.shape == PieceShape::Quad) {
            addQuad(name, mode, corners, piece.parallelogram);
        } else {
            addTriangle(name, mode, corners);
        }
    }
}

// A quad with corners a, b, c, d, drawn as (a, b, c) and (c, b, d).
void GlesRenderer::addQuad(unsigned texture, Mode mode, const Vertex* corners, bool parallelogram) {
    Batch& batch = batchFor(texture, mode, 4, 6);
    const auto base = uint16_t(vertices_.size() - batch.firstVertex);
    for (int k = 0; k < 4; ++k) {
        const Vertex& v = corners[k];
        vertices_.push_back({v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a});
    }
    // A parallelogram (every sprite) is cut along its other diagonal, from its first corner:
    // Mesa's llvmpipe recognises a rectangle drawn so and fills it faster (measured: 15 to 20 %
    // more sprites a frame). Any other quad keeps its own cut.
    const bool recut = parallelogram;
    const uint16_t quad[6] = {base,
                              uint16_t(base + 1),
                              uint16_t(recut ? base + 3 : base + 2),
                              uint16_t(recut ? base : base + 2),
                              uint16_t(recut ? base + 3 : base + 1),
                              uint16_t(recut ? base + 2 : base + 3)};
    indices_.insert(indices_.end(), quad, quad + 6);
    batch.indexCount += 6;
}

void GlesRenderer::addTriangle(unsigned texture, Mode mode, const Vertex* corners) {
    Batch& batch = batchFor(texture, mode, 3, 3);
    const auto base = uint16_t(vertices_.size() - batch.firstVertex);
    for (int k = 0; k < 3; ++k) {
        const Vertex& v = corners[k];
        vertices_.push_back({v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a});
    }
    const uint16_t triangle[3] = {base, uint16_t(base + 1), uint16_t(base + 2)};
    indices_.insert(indices_.end(), triangle, triangle + 3);
    batch.indexCount += 3;
}

// A part of an upright picture, with the picture's texture coordinates where it lies.
void GlesRenderer::addRectPart(unsigned texture, Mode mode, const Piece& rect, const PixelRect& part) {
    auto corner = [&](float x, float y) {
        return Vertex{x,      y,     FrameRecorder::uAt(rect, x), FrameRecorder::vAt(rect, y), rect.r, rect.g,
                      rect.b, rect.a};
    };
    const Vertex quad[4] = {corner(part.x0, part.y0), corner(part.x1, part.y0), corner(part.x0, part.y1),
                            corner(part.x1, part.y1)};
    addQuad(texture, mode, quad, true);
}

void GlesRenderer::flush() {
    if (!ready_) {
        recorder_->clear();
        return;
    }
    if (inFrame_ && !recorder_->empty()) flushedMidFrame_ = true; // the frame goes in two parts
    clearWhole();
    if (recorder_->empty()) return;
    if (!uploadBatches()) return;
    drawBatches();
    batches_.clear();
}

// The frame's pieces that show as GL vertices, indices and draw calls, uploaded once; the draw
// calls read their ranges of it. False when nothing is to be drawn.
bool GlesRenderer::uploadBatches() {
    if (skipsHiddenPixels_) recorder_->findVisibleParts();
    buildBatches();
    recorder_->clear();
    if (batches_.empty()) return false;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GlVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint16_t)), indices_.data(),
                 GL_STREAM_DRAW);
    vertices_.clear();
    indices_.clear();
    // Scene pixels (origin bottom-left) to GL's -1..1 over the target.
    glUniform4f(transformLocation_, 2.0f / float(targetWidth_), 2.0f / float(targetHeight_), -1.0f, -1.0f);
    return true;
}

void GlesRenderer::drawBatches() {
    unsigned boundTexture = 0;
    bool anyMode = true;
    Mode currentMode = Mode::Alpha;
    for (const Batch& batch : batches_) {
        if (batch.indexCount == 0) continue; // all of it hidden
        if (batch.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            boundTexture = batch.texture;
        }
        if (anyMode || batch.mode != currentMode) {
            // SDL's equations on premultiplied colour: alpha blending mixes colour by the
            // source's alpha and keeps coverage in alpha; additive adds colour scaled by alpha
            // and leaves alpha alone.
            switch (batch.mode) {
            case Mode::Opaque:
                glDisable(GL_BLEND);
                break;
            case Mode::Alpha:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case Mode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
                break;
            }
            currentMode = batch.mode;
            anyMode = false;
        }
        const auto* first = reinterpret_cast<const char*>(batch.firstVertex * sizeof(GlVertex));
        constexpr auto stride = GLsizei(sizeof(GlVertex));
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, first + offsetof(GlVertex, x));
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, first + offsetof(GlVertex, u));
        glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, first + offsetof(GlVertex, r));
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(batch.firstIndex * sizeof(uint16_t)));
        ++drawCalls_;
    }
}

// The target's clear (and the bars' around a viewport), when the frame has not had it yet.
void GlesRenderer::clearWhole() {
    if (!clearPending_) return;
    clearPending_ = false;
    if (viewportWidth_ > 0) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(barColour_.r, barColour_.g, barColour_.b, barColour_.a);
        glClear(GL_COLOR_BUFFER_BIT);
        // Nothing the scene draws pokes into the bars.
        glEnable(GL_SCISSOR_TEST);
        glScissor(targetX_, targetY_, targetPixelsWide_, targetPixelsHigh_);
    }
    glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, clearColour_.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Draws the frame again only inside the damaged rectangles (scene pixels), each cleared first.
void GlesRenderer::drawDamaged(const std::vector<PixelRect>& damage) {
    clearPending_ = false;
    if (!uploadBatches()) batches_.clear();
    const float xScale = float(targetPixelsWide_) / float(targetWidth_);
    const float yScale = float(targetPixelsHigh_) / float(targetHeight_);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& rect : damage) {
        const int x0 = targetX_ + int(std::floor(rect.x0 * xScale)),
                  x1 = targetX_ + int(std::ceil(rect.x1 * xScale));
        const int y0 = targetY_ + int(std::floor(rect.y0 * yScale)),
                  y1 = targetY_ + int(std::ceil(rect.y1 * yScale));
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, clearColour_.a);
        glClear(GL_COLOR_BUFFER_BIT);
        drawBatches();
    }
    batches_.clear();
    if (viewportWidth_ > 0)
        glScissor(targetX_, targetY_, targetPixelsWide_, targetPixelsHigh_);
    else
        glDisable(GL_SCISSOR_TEST);
}

uint64_t GlesRenderer::frameKey() const {
    // Whatever besides the pieces decides the picture on the framebuffer.
    const float parts[] = {clearColour_.r,      clearColour_.g,        clearColour_.b,
                           clearColour_.a,      barColour_.r,          barColour_.g,
                           barColour_.b,        barColour_.a,          float(viewportX_),
                           float(viewportY_),   float(viewportWidth_), float(viewportHeight_),
                           float(outputWidth_), float(outputHeight_)};
    return FrameRecorder::frameKeyOf(parts);
}

// With drawsOnlyChanges_, a frame that looks as the last one did is neither drawn nor presented,
// and on a surface that keeps its last frames (surfaceAge_) only the damage is drawn again.
void GlesRenderer::endFrame() {
    inFrame_ = false;
    ++framesEnded_;
    if (ready_ && drawsOnlyChanges_ && !flushedMidFrame_) {
        recorder_->findDamage(surfaceAge_, frameKey());
        const bool nothingToDraw = !recorder_->damagesWholeTarget() && recorder_->damage().empty();
        if (recorder_->isUnchanged() && (surfaceAge_ == 0 || nothingToDraw)) {
            recorder_->clear();
            clearPending_ = false;
            drawCallsLastFrame_ = 0;
            presentedLastFrame_ = false;
            return;
        }
        if (recorder_->damagesWholeTarget())
            flush();
        else
            drawDamaged(recorder_->damage());
    } else {
        // A frame whose damage was not worked out (read mid-frame, or drawn without a context)
        // leaves nothing to compare the next one with.
        if (drawsOnlyChanges_) recorder_->forgetDrawnFrames();
        flush();
    }
    drawCallsLastFrame_ = drawCalls_;
    presentedLastFrame_ = true;
    if (present_) present_();
}

void GlesRenderer::setDrawsOnlyChanges(bool onlyChanges) {
    drawsOnlyChanges_ = onlyChanges;
    recorder_->forgetDrawnFrames();
}

void GlesRenderer::forgetDrawnFrames() {
    recorder_->forgetDrawnFrames();
}

// ---- Reading back and off-screen pictures

RgbaImage GlesRenderer::readRect(int x, int y, int width, int height) {
    flush();
    RgbaImage image;
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        logMessage(LogLevel::Error, "render", "cannot read the drawn picture back");
        return {};
    }
    const size_t row = size_t(width) * 4;
    image.pixels.resize(bottomUp.size());
    for (int r = 0; r < height; ++r)
        std::memcpy(&image.pixels[size_t(r) * row], &bottomUp[size_t(height - 1 - r) * row], row);
    image.width = width;
    image.height = height;
    return image;
}

RgbaImage GlesRenderer::readPixels() {
    if (!ready_) return {};
    if (viewportWidth_ > 0) return readRect(viewportX_, viewportY_, viewportWidth_, viewportHeight_);
    return readRect(0, 0, outputWidth_, outputHeight_);
}

RgbaImage GlesRenderer::renderNodeOffscreen(Node* node, int width, int height, Color4F clearColour,
                                            std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return RgbaImage{};
    };
    if (!node) return fail("nothing to draw");
    if (!ready_) return fail("no OpenGL context to draw with");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        return fail("cannot draw into a " + std::to_string(width) + " x " + std::to_string(height) +
                    " picture");
    flush(); // what the frame drew so far goes to its own target first

    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLuint colour = 0, framebuffer = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    setTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);

    RgbaImage image;
    std::string problem;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        problem = "cannot make an off-screen target";
    } else {
        applyState(); // may be called between frames, after the host changed things
        const int savedX = targetX_, savedY = targetY_, savedWide = targetPixelsWide_,
                  savedHigh = targetPixelsHigh_, savedWidth = targetWidth_, savedHeight = targetHeight_;
        targetX_ = targetY_ = 0;
        targetPixelsWide_ = width, targetPixelsHigh_ = height;
        beginTarget(width, height);
        glClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
        glClear(GL_COLOR_BUFFER_BIT);
        Node* parent = node->getParent();
        node->visit(*this, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
        image = readRect(0, 0, width, height);
        if (image.empty()) problem = "cannot read the off-screen picture";
        targetX_ = savedX, targetY_ = savedY, targetPixelsWide_ = savedWide, targetPixelsHigh_ = savedHigh;
        beginTarget(savedWidth, savedHeight);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    if (image.empty()) return fail(problem);
    return image;
}

} // namespace eng
