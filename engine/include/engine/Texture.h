// Textures: pictures loaded from PNG files. The size is read from the file header at once; the
// pixels are decoded when something first needs them (drawing), so logic-only runs stay fast.
// Each renderer may keep its own copy of the pixels on the texture through `rendererData`; once it
// has, a picture read from a file can let its own copy go and read the file again if it is ever
// needed (a renderer that lost its graphics context uploads it anew).
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

// A rectangle of texels, counted from the picture's top-left corner.
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    long area() const { return empty() ? 0 : long(width) * long(height); }
};

class Texture2D : public Ref {
public:
    // A texture made from RGBA pixels in memory (row 0 is the top row).
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                       std::string name = {});

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }
    const std::string& name() const { return name_; }
    // A number no other texture of this process has had: a renderer that remembers what it drew
    // tells a new picture from one that was freed at the same address.
    uint64_t serial() const { return serial_; }
    // RGBA, 4 bytes per pixel, top row first; decoded on first use (and again after
    // pixelsToUpload took them). Empty if the file is bad.
    const std::vector<uint8_t>& pixels();
    // The pixels for a renderer to upload, its to change as it likes (reorder, premultiply). A
    // picture read from a file hands over its own and keeps none, so that what the renderer
    // uploads is the only live copy; pixels() reads the file again should they be needed. A
    // picture made in memory hands a copy: there is nothing to read it again from. Opacity and
    // the opaque core are worked out first. Empty if the file is bad.
    std::vector<uint8_t> pixelsToUpload();
    // Whether the decoded pixels are in memory now.
    bool holdsPixels() const { return decoded_ && !pixels_.empty(); }
    // Whether the picture can be read again from a file.
    bool isFromFile() const { return !path_.empty(); }
    // Every pixel fully opaque (decodes the picture if needed): drawn at full opacity it can
    // simply replace what is under it, which a rasteriser without a GPU does much faster.
    bool isOpaque();
    // The largest upright rectangle of fully opaque texels (the whole picture when it is opaque;
    // empty when it has none). Whatever is drawn under it cannot show through it at full opacity,
    // so a renderer may skip those pixels and fill the rectangle without blending. Worked out on
    // first use.
    const TexelRect& opaqueCore();

    // A renderer's own resource for this texture (for example a GPU texture) and how to free it,
    // one for each renderer (`owner`) that drew the picture. Setting it again frees the old one.
    void setRendererData(const void* owner, void* data, std::function<void(void*)> destroy);
    void* rendererData(const void* owner) const;
    void releaseRendererData(const void* owner);
    // Frees every renderer's resource.
    void releaseRendererData();
    bool hasRendererData() const { return !rendererData_.empty(); }

private:
    friend class TextureCache;
    Texture2D() = default;
    ~Texture2D() override;

    std::string name_;
    std::string path_;
    uint64_t serial_ = nextSerial();
    static uint64_t nextSerial();
    int width_ = 0;
    int height_ = 0;
    bool decoded_ = false;
    bool opacityKnown_ = false;
    bool opaque_ = false;
    bool coreKnown_ = false;
    TexelRect opaqueCore_;
    std::vector<uint8_t> pixels_;
    struct RendererData {
        const void* owner;
        void* data;
        std::function<void(void*)> destroy;
    };
    std::vector<RendererData> rendererData_;
};

class Renderer;

class TextureCache {
public:
    static TextureCache& instance();
    static void reset();

    // Loads a picture once and keeps it; null (with one log line) when the file is missing or is
    // not a readable PNG.
    Texture2D* addImage(const std::string& filename);
    Texture2D* textureForKey(const std::string& filename) const;
    void removeAllTextures();
    // Drops every picture nothing but the cache holds (no node shows it, no action or particle
    // system will), except those named in `keep`; what renderers uploaded for them goes with
    // them. Returns how many were dropped.
    size_t removeUnusedTextures(const std::vector<std::string>& keep = {});
    // Drops every renderer resource (after the graphics context was lost); pictures reload lazily.
    void releaseAllRendererData();
    size_t size() const { return textures_.size(); }
    // Pictures whose decoded pixels are in memory, and their bytes.
    size_t bytesOfPixelsHeld() const;

    // Remembers every picture asked for from now on under `key` (the pictures one screen shows),
    // in place of what was remembered under it before, until the next call names another key.
    void beginRecording(const std::string& key);
    // What was asked for under `key` the last time (empty if never).
    const std::vector<std::string>& recordedPictures(const std::string& key) const;

    // Pictures expected on screen soon, in place of any list given before: preloadNext readies
    // one at a time, between frames, so that the screen showing them draws its first frame
    // without decoding or uploading. Pictures already uploaded are skipped.
    void preload(const std::vector<std::string>& files);
    // Readies the next queued picture on `renderer`; false when none was waiting.
    bool preloadNext(Renderer& renderer);
    size_t preloadsWaiting() const { return preloadQueue_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_set<std::string> reportedMissing_; // each missing picture is logged once
    std::unordered_map<std::string, std::vector<std::string>> recorded_;
    std::vector<std::string>* recording_ = nullptr; // into recorded_
    std::unordered_set<std::string> recordingSeen_;
    std::vector<std::string> preloadQueue_; // the next one last
};

// The largest picture side read from a file: well above any picture a game ships or a screen
// shows, well below what a damaged header can claim (a 16384 x 16384 picture is a gigabyte).
inline constexpr int kLargestPictureSide = 4096;

// Reads width and height from a PNG header; false if the bytes are not a PNG or either side is
// above kLargestPictureSide.
bool readPngSize(const std::vector<unsigned char>& bytes, int& width, int& height);
// Decodes a PNG to RGBA (top row first); false on any error and for pictures with a side above
// kLargestPictureSide, which are refused before any pixel memory is taken.
bool decodePng(const std::vector<unsigned char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba);
// Writes RGB (3 bytes per pixel, top row first) as a PNG file without alpha.
bool writePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string* error = nullptr);

} // namespace eng
