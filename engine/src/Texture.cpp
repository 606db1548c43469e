/*
 * Loads pictures in stages: addImage() reads a file's header for its size, pixels() decodes on
 * first need, and pixelsToUpload() hands the bytes to a renderer. A picture that came from a file
 * gives its pixels up at that point, because its path allows a second decode. Opacity and the
 * opaque core are worked out once and kept, so later questions about them need no pixels. The
 * cache owns its textures by file name, records which names are asked for, and feeds a preload
 * queue that a caller works off one upload at a time.
 */
#include "engine/Texture.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PngEncoder.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace eng {

// ---- PNG helpers (decoding and writing are in image/, one file for each codec)

bool readPngSize(const std::vector<unsigned char>& bytes, int& width, int& height) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0) return false;
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    // Most significant byte first: 00 00 04 38 gives 0x438, or 1080. Each byte is widened before
    // its shift, so the top one cannot run into an int's sign bit.
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
               (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
    };
    uint32_t w = be32(16), h = be32(20);
    // Compared while still unsigned: a huge value cast to int first could turn negative and pass
    // the upper limit.
    if (w == 0 || h == 0 || w > uint32_t(kLargestPictureSide) || h > uint32_t(kLargestPictureSide))
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// Both codecs' encodePngRgb, written through the engine's one safe write.
bool writePngRgb(const std::string& path, const PixelRows& pixels, std::string* error) {
    // Zero leaves the number of strips to the encoder. An empty string is its sign of failure, and
    // `error` is then already filled in.
    std::string encoded = encodePngRgb(pixels, 0, error);
    if (encoded.empty()) return false;
    return writeFileAtomically(path, encoded, error);
}

bool writePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string* error) {
    // The sides are checked before the casts, since a negative one would become a huge size_t. A
    // buffer longer than needed is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        if (error) *error = "bad image size";
        return false;
    }
    return writePngRgb(path, PixelRows{rgb.data(), width, height, size_t(width) * 3, PixelRows::Layout::Rgb},
                       error);
}

// ---- Texture2D

namespace {
// Looks at the alpha bytes alone, every fourth from index 3. An empty buffer counts as not opaque,
// so a picture that failed to decode is not taken for a solid one.
bool allOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return !rgba.empty();
}
} // namespace

// Starts at 1, so 0 is not handed out. Relaxed order is enough because callers need distinct
// numbers, not a view of other threads' writes.
uint64_t Texture2D::nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    // Makes the buffer exactly four bytes a texel: a short one is padded with transparent black, a
    // long one cut. Opacity must be measured after this, as padding makes the picture not opaque.
    texture->pixels_.resize(size_t(width) * size_t(height) * 4);
    texture->decoded_ = true;
    texture->opacityKnown_ = true;
    texture->opaque_ = allOpaque(texture->pixels_);
    texture->name_ = std::move(name);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    releaseRendererData();
}

const std::vector<uint8_t>& Texture2D::pixels() {
    if (!decoded_) {
        // Set before the attempt, so a damaged file is read and logged once rather than on each
        // call.
        decoded_ = true;
        auto bytes = FileUtils::instance().readResource(path_);
        int w = 0, h = 0;
        // The decoded size must equal the one addImage() took from the header, since the rest of
        // the class indexes the pixels by width_ and height_.
        if (!bytes || !decodePng(*bytes, w, h, pixels_) || w != width_ || h != height_) {
            // Nothing is drawn for it: a damaged file must not cost the memory its header claims.
            logf(LogLevel::Error, "texture", LogKey{"texture.undecodable"}, "cannot decode picture %s",
                 name_.c_str());
            // Swapping with an empty vector gives the memory back; clear() would keep the
            // capacity.
            std::vector<uint8_t>().swap(pixels_);
        }
        if (!opacityKnown_) {
            opacityKnown_ = true;
            opaque_ = allOpaque(pixels_);
        }
    }
    return pixels_;
}

// A texture with a path gives its buffer away and is marked undecoded, so the next pixels() reads
// the file again. One made from pixels in memory has no path to reread and returns a copy instead.
std::vector<uint8_t> Texture2D::pixelsToUpload() {
    opaqueCore(); // decodes, and works out what the renderers ask of the pixels later
    if (path_.empty() || !holdsPixels()) return pixels_;
    decoded_ = false;
    return std::exchange(pixels_, {});
}

bool Texture2D::isOpaque() {
    if (!opacityKnown_) pixels();
    return opaque_;
}

// The largest rectangle under the histogram of opaque-run heights, row by row: O(width × height).
const TexelRect& Texture2D::opaqueCore() {
    if (coreKnown_) return opaqueCore_;
    // Set before the work, so a picture without usable pixels keeps its initial rectangle and is
    // not scanned again.
    coreKnown_ = true;
    const std::vector<uint8_t>& rgba = pixels();
    if (opaque_) {
        opaqueCore_ = {0, 0, width_, height_};
        return opaqueCore_;
    }
    if (width_ <= 0 || height_ <= 0 || rgba.size() < size_t(width_) * size_t(height_) * 4) return opaqueCore_;
    std::vector<int> heights(size_t(width_) + 1, 0); // one extra column of height 0 empties the stack
    std::vector<int> stack;
    long best = 0;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = &rgba[size_t(y) * size_t(width_) * 4];
        // heights[x] counts the opaque texels that end at this row, going up; one texel that is
        // not fully opaque sets it back to 0.
        for (int x = 0; x < width_; ++x)
            heights[size_t(x)] = row[size_t(x) * 4 + 3] == 255 ? heights[size_t(x)] + 1 : 0;
        stack.clear();
        // The stack holds columns of rising height. A column is popped once a lower or equal one
        // arrives at x, which fixes its widest rectangle: from just after the column now on top up
        // to x - 1. Heights 2, 3, 1: at x = 2 the 3 is popped with left 1 and area 3, then the 2
        // with left 0 and area 4, giving {0, y - 1, 2, 2}.
        for (int x = 0; x <= width_; ++x) {
            while (!stack.empty() && heights[size_t(stack.back())] >= heights[size_t(x)]) {
                const int height = heights[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = long(height) * long(x - left);
                // Strictly greater, so among equal areas the first one found stays.
                if (area > best) {
                    best = area;
                    opaqueCore_ = {left, y - height + 1, x - left, height};
                }
            }
            stack.push_back(x);
        }
    }
    return opaqueCore_;
}

// The owner's earlier entry is destroyed first, which keeps one entry for each owner; the lookups
// stop at the first match and rely on that.
void Texture2D::setRendererData(const void* owner, void* data, std::function<void(void*)> destroy) {
    releaseRendererData(owner);
    rendererData_.push_back({owner, data, std::move(destroy)});
}

void* Texture2D::rendererData(const void* owner) const {
    for (const RendererData& entry : rendererData_)
        if (entry.owner == owner) return entry.data;
    return nullptr;
}

void Texture2D::releaseRendererData(const void* owner) {
    auto it = std::find_if(rendererData_.begin(), rendererData_.end(),
                           [owner](const RendererData& entry) { return entry.owner == owner; });
    if (it == rendererData_.end()) return;
    // Moved out and erased before destroy runs, so a callback that touches this texture's list
    // cannot upset the iterator or meet the dying entry.
    RendererData entry = std::move(*it);
    rendererData_.erase(it);
    if (entry.destroy) entry.destroy(entry.data);
}

void Texture2D::releaseRendererData() {
    // Taken off first: a renderer freeing its data may look at the texture again.
    std::vector<RendererData> entries = std::move(rendererData_);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    rendererData_.clear();
    for (RendererData& entry : entries)
        if (entry.destroy) entry.destroy(entry.data);
}

// ---- TextureCache

TextureCache& TextureCache::instance() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static TextureCache& cache = *new TextureCache();
    return cache;
}

void TextureCache::reset() {
    TextureCache& cache = instance();
    cache.textures_.clear();
    cache.reportedMissing_.clear();
    cache.recorded_.clear();
    // It points at a list inside recorded_, which was just cleared; left set, the next addImage()
    // would write through a dangling pointer.
    cache.recording_ = nullptr;
    cache.recordingSeen_.clear();
    cache.preloadQueue_.clear();
}

// Returns a borrowed pointer that the cache's reference keeps alive, or null. Failures are not
// cached: each later call tries the file again, and only the warning is held back.
Texture2D* TextureCache::addImage(const std::string& filename) {
    // Done before the lookup, so pictures already cached are recorded too, each name once and in
    // the order first asked for.
    if (recording_ && recordingSeen_.insert(filename).second) recording_->push_back(filename);
    if (auto it = textures_.find(filename); it != textures_.end()) return it->second.get();
    std::string path = FileUtils::instance().fullPathForFilename(filename);
    if (path.empty()) {
        if (reportedMissing_.insert(filename).second)
            logf(LogLevel::Warning, "texture", "missing picture \"%s\"", filename.c_str());
        return nullptr;
    }
    // Only the header is needed now; the pixels are decoded when first drawn.
    const FileRead start = readOutsideFileStart(path, 32, kMostResourceBytes);
    const std::vector<unsigned char> header(start.contents.begin(), start.contents.end());
    int width = 0, height = 0;
    if (!readPngSize(header, width, height)) {
        if (reportedMissing_.insert(filename).second)
            logf(LogLevel::Warning, "texture", LogKey{"texture.not-a-png"},
                 "\"%s\" is not a readable PNG picture", filename.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->name_ = filename;
    texture->path_ = path;
    texture->width_ = width;
    texture->height_ = height;
    textures_.emplace(filename, RefPtr<Texture2D>(texture));
    texture->release(); // the cache's RefPtr holds it
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& filename) const {
    auto it = textures_.find(filename);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    preloadQueue_.clear();
}

size_t TextureCache::removeUnusedTextures(const std::vector<std::string>& keep) {
    const std::unordered_set<std::string> kept(keep.begin(), keep.end());
    size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means the cache's own reference is the last one, so nobody else holds the
        // texture.
        if (it->second->referenceCount() == 1 && !kept.count(it->first)) {
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    std::erase_if(preloadQueue_, [this](const std::string& file) { return !textures_.count(file); });
    return removed;
}

size_t TextureCache::bytesOfPixelsHeld() const {
    size_t bytes = 0;
    for (const auto& [name, texture] : textures_)
        if (texture->holdsPixels()) bytes += texture->pixels_.size();
    return bytes;
}

// Recording under a key used before starts its list afresh. Requests go to this list until another
// call or reset() changes the target.
void TextureCache::beginRecording(const std::string& key) {
    recording_ = &recorded_[key];
    recording_->clear();
    recordingSeen_.clear();
}

const std::vector<std::string>& TextureCache::recordedPictures(const std::string& key) const {
    static const std::vector<std::string>& none = *new std::vector<std::string>(); // never destroyed
    auto it = recorded_.find(key);
    return it == recorded_.end() ? none : it->second;
}

void TextureCache::preload(const std::vector<std::string>& files) {
    preloadQueue_.clear();
    std::vector<std::string>* recording = std::exchange(recording_, nullptr); // not asked for by a screen
    // Queued in reverse because preloadNext() takes from the back: for A, B, C the queue is C, B,
    // A and A is prepared first.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        Texture2D* texture = addImage(*file);
        if (texture && !texture->hasRendererData()) preloadQueue_.push_back(*file);
    }
    recording_ = recording;
}

// Prepares at most one texture a call, so the caller can spread the work out; false means the
// queue is empty. Names whose texture has gone or already has renderer data are skipped without
// using up the call.
bool TextureCache::preloadNext(Renderer& renderer) {
    while (!preloadQueue_.empty()) {
        Texture2D* texture = textureForKey(preloadQueue_.back());
        preloadQueue_.pop_back();
        if (!texture || texture->hasRendererData()) continue;
        renderer.prepareTexture(texture);
        return true;
    }
    return false;
}

void TextureCache::releaseAllRendererData() {
    for (auto& [name, texture] : textures_)
        texture->releaseRendererData();
}

} // namespace eng
