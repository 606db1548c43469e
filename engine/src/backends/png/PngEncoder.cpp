// PNG writing for the native builds, on zlib. A full-window picture (1080 x 1920, six million
// bytes of RGB) is the share button's, and the player waits for it: so the rows are cut into bands
// that are filtered and deflated at once on threads of their own, the way pigz does it. Every band
// but the last ends with a sync flush, which ends its deflate data on a byte boundary without
// ending the stream, so the bands' data laid end to end is one valid stream; the stream's Adler-32
// check is put together from the bands' own with adler32_combine. Each band goes into an IDAT
// chunk of its own (a PNG's IDAT chunks are read as one stream), the check into a last small one.
//
// zlib's fastest level with the Up filter: the game's pictures (flat colours, soft gradients)
// compress about as well with it as with anything cheap, and libdeflate and libspng were no
// faster here on one thread.
#include "engine/PngEncoder.h"

#include "engine/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

namespace eng {

namespace {

constexpr int kMostThreads = 16;
constexpr int kStripsPerThread = 2;
constexpr int kFewestRowsPerStrip = 32;
constexpr int kRowsPerBatch = 8;          // rows filtered at a time before they go to zlib
constexpr size_t kOutputStep = 64 * 1024; // room made for zlib's output at a time
constexpr uint8_t kUpFilter = 2;
constexpr int kFastestLevel = 1;

void putBigEndian(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

void appendBigEndian(std::string& out, uint32_t value) {
    uint8_t bytes[4];
    putBigEndian(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, uint32_t(data.size()));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    appendBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + typeAt),
                                        uInt(out.size() - typeAt))));
}

size_t bytesPerPixel(PixelRows::Layout layout) {
    return layout == PixelRows::Layout::Rgb ? 3 : 4;
}

// Row `y` of the picture as R, G, B bytes.
void rgbRow(const PixelRows& pixels, int y, uint8_t* rgb) {
    const uint8_t* source = pixels.data + size_t(y) * pixels.stride;
    const size_t width = size_t(pixels.width);
    switch (pixels.layout) {
    case PixelRows::Layout::Rgb:
        std::memcpy(rgb, source, width * 3);
        break;
    case PixelRows::Layout::Rgba:
        for (size_t x = 0; x < width; ++x) {
            rgb[x * 3] = source[x * 4];
            rgb[x * 3 + 1] = source[x * 4 + 1];
            rgb[x * 3 + 2] = source[x * 4 + 2];
        }
        break;
    case PixelRows::Layout::Bgra:
        for (size_t x = 0; x < width; ++x) {
            rgb[x * 3] = source[x * 4 + 2];
            rgb[x * 3 + 1] = source[x * 4 + 1];
            rgb[x * 3 + 2] = source[x * 4];
        }
        break;
    }
}

// One band of rows, filtered and deflated into a whole IDAT chunk.
struct Strip {
    int firstRow = 0;
    int endRow = 0;
    bool first = false; // carries the stream's two-byte header
    bool last = false;  // ends the stream
    std::string chunk;
    uint32_t adler = 1; // of this band's filtered bytes alone
    size_t filteredBytes = 0;
    bool done = false;
};

void compressStrip(const PixelRows& pixels, Strip& strip) {
    z_stream stream{};
    if (deflateInit2(&stream, kFastestLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t rgbBytes = size_t(pixels.width) * 3;
    std::vector<uint8_t> previous(rgbBytes, 0), current(rgbBytes);
    if (strip.firstRow > 0) rgbRow(pixels, strip.firstRow - 1, previous.data());
    std::vector<uint8_t> filtered((rgbBytes + 1) * kRowsPerBatch);

    std::string& out = strip.chunk;
    out.assign(8, '\0'); // the length, filled in at the end, and the type
    std::memcpy(out.data() + 4, "IDAT", 4);
    if (strip.first) out += "\x78\x01"; // deflate, 32 KiB window, fastest level
    size_t produced = out.size();
    bool failed = false;
    for (int y = strip.firstRow; y < strip.endRow && !failed;) {
        const int rows = std::min(kRowsPerBatch, strip.endRow - y);
        uint8_t* at = filtered.data();
        for (int r = 0; r < rows; ++r) {
            *at++ = kUpFilter;
            rgbRow(pixels, y + r, current.data());
            for (size_t i = 0; i < rgbBytes; ++i)
                at[i] = uint8_t(current[i] - previous[i]);
            at += rgbBytes;
            current.swap(previous);
        }
        y += rows;
        const size_t batchBytes = size_t(at - filtered.data());
        strip.adler = uint32_t(adler32(strip.adler, filtered.data(), uInt(batchBytes)));
        strip.filteredBytes += batchBytes;

        const int flush = y < strip.endRow ? Z_NO_FLUSH : strip.last ? Z_FINISH : Z_SYNC_FLUSH;
        stream.next_in = filtered.data();
        stream.avail_in = uInt(batchBytes);
        for (;;) {
            if (out.size() - produced < kOutputStep)
                out.resize(std::max(out.size() * 2, produced + kOutputStep));
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            stream.avail_out = uInt(out.size() - produced);
            const int status = deflate(&stream, flush);
            produced = out.size() - stream.avail_out;
            if (status == Z_STREAM_ERROR) {
                failed = true;
                break;
            }
            // With room left over, zlib has taken all the input and written all a flush asks for.
            if (flush == Z_FINISH ? status == Z_STREAM_END : stream.avail_out != 0) break;
        }
    }
    deflateEnd(&stream);
    if (failed) return;
    out.resize(produced);
    putBigEndian(reinterpret_cast<uint8_t*>(out.data()), uint32_t(produced - 8));
    appendBigEndian(out,
                    uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + 4), uInt(produced - 4))));
    strip.done = true;
}

// Every core but one, which the game thread keeps drawing frames on meanwhile.
int workerThreads() {
    return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, kMostThreads);
}

int chooseStrips(int height, int asked) {
    if (asked > 0) return std::min(asked, height);
    return std::clamp(std::min(workerThreads() * kStripsPerThread, height / kFewestRowsPerStrip), 1,
                      kMostThreads * kStripsPerThread);
}

} // namespace

std::string encodePngRgb(const PixelRows& pixels, int strips, std::string* error) {
    auto fail = [&](const char* message) {
        if (error) *error = message;
        return std::string();
    };
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return fail("the picture has no pixels");
    if (pixels.width > kLargestEncodedSide || pixels.height > kLargestEncodedSide)
        return fail("the picture is too large");
    if (pixels.stride < size_t(pixels.width) * bytesPerPixel(pixels.layout))
        return fail("the picture's rows overlap");

    const int count = chooseStrips(pixels.height, strips);
    std::vector<Strip> bands(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        Strip& band = bands[size_t(k)];
        band.firstRow = int(int64_t(pixels.height) * k / count);
        band.endRow = int(int64_t(pixels.height) * (k + 1) / count);
        band.first = k == 0;
        band.last = k == count - 1;
    }
    // Bands go to threads as they come free, this one included, so a thread that drew plain sky
    // takes on another band while one full of detail is still busy. Should no thread start,
    // this one does every band.
    std::atomic<int> nextBand{0};
    auto compressBands = [&] {
        for (int k = nextBand++; k < count; k = nextBand++)
            compressStrip(pixels, bands[size_t(k)]);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < std::min(count, workerThreads()); ++t) {
        try {
            workers.emplace_back(compressBands);
        } catch (const std::system_error&) {
            break;
        }
    }
    compressBands();
    for (std::thread& worker : workers)
        worker.join();

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian(header, uint32_t(pixels.width));
    appendBigEndian(header, uint32_t(pixels.height));
    header +=
        std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, standard filters, not interlaced
    appendChunk(png, "IHDR", header);
    size_t compressedBytes = 0;
    for (const Strip& band : bands) {
        if (!band.done) return fail("cannot compress the picture");
        compressedBytes += band.chunk.size();
    }
    png.reserve(png.size() + compressedBytes + 40);
    uint32_t adler = bands[0].adler;
    for (const Strip& band : bands) {
        png += band.chunk;
        if (!band.first) adler = uint32_t(adler32_combine(adler, band.adler, z_off_t(band.filteredBytes)));
    }
    std::string check;
    appendBigEndian(check, adler);
    appendChunk(png, "IDAT", check);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace eng
