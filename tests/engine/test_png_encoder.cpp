// The PNG encoder: every pixel comes back from the file as it went in, whatever the picture's
// size, its byte layout and the bands it is compressed in; the file is one valid compressed
// stream; bad pictures are refused.
#include "engine/PngEncoder.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Layout = eng::PixelRows::Layout;

uint32_t bigEndian(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

struct Chunks {
    std::string types;      // "IHDR IDAT ... IEND "
    std::string compressed; // every IDAT's data, in order
    bool crcsHold = true;
};

Chunks readChunks(const std::string& png) {
    Chunks chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = bigEndian(png, at);
        if (at + 12 + length > png.size()) break;
        const std::string type = png.substr(at + 4, 4);
        chunks.types += type + " ";
        if (type == "IDAT") chunks.compressed += png.substr(at + 8, length);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), uInt(length + 4));
        chunks.crcsHold = chunks.crcsHold && crc == bigEndian(png, at + 8 + length);
        at += 12 + length;
    }
    return chunks;
}

// Noise, so that every row differs from the one above and any byte lost or moved shows; the byte
// that is not colour differs from pixel to pixel too, to show it is left out.
std::vector<uint8_t> noise(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    return bytes;
}

TEST(PngEncoderTest, EveryPixelComesBackForAnySizeLayoutAndBanding) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {2, 3}, {37, 23}, {1, 200}, {300, 1}, {5, 64}, {1081, 97}};
    const int bandings[] = {0, 1, 2, 3, 8, 1000}; // 0: the machine's choice; more than rows: a row each
    const Layout layouts[] = {Layout::Rgb, Layout::Rgba, Layout::Bgra};
    uint32_t seed = 1;
    for (const Size& size : sizes)
        for (Layout layout : layouts)
            for (int strips : bandings) {
                const size_t pixelBytes = layout == Layout::Rgb ? 3 : 4;
                const size_t stride =
                    size_t(size.width) * pixelBytes + (seed % 2 ? 0 : 5); // rows with padding too
                const std::vector<uint8_t> source = noise(stride * size_t(size.height), seed++);
                SCOPED_TRACE(testing::Message()
                             << size.width << " x " << size.height << ", layout " << int(layout)
                             << ", strips " << strips << ", stride " << stride);
                std::string error;
                const std::string png = eng::encodePngRgb(
                    {source.data(), size.width, size.height, stride, layout}, strips, &error);
                ASSERT_FALSE(png.empty()) << error;

                ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
                EXPECT_EQ(png[25], 2) << "colour type: RGB without alpha";
                const Chunks chunks = readChunks(png);
                EXPECT_TRUE(chunks.crcsHold);
                EXPECT_EQ(chunks.types.substr(0, 10), "IHDR IDAT ");
                EXPECT_EQ(chunks.types.substr(chunks.types.size() - 5), "IEND ");
                // One zlib stream across the IDAT chunks, its check included: zlib's own reader
                // takes it whole.
                const size_t rawSize = size_t(size.height) * (1 + size_t(size.width) * 3);
                std::vector<uint8_t> raw(rawSize + 1);
                uLongf rawLength = uLongf(raw.size());
                EXPECT_EQ(uncompress(raw.data(), &rawLength,
                                     reinterpret_cast<const Bytef*>(chunks.compressed.data()),
                                     uLong(chunks.compressed.size())),
                          Z_OK);
                EXPECT_EQ(rawLength, rawSize);

                int width = 0, height = 0;
                std::vector<uint8_t> rgba;
                ASSERT_TRUE(
                    eng::decodePng(std::vector<unsigned char>(png.begin(), png.end()), width, height, rgba));
                ASSERT_EQ(width, size.width);
                ASSERT_EQ(height, size.height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const uint8_t* in = &source[size_t(y) * stride + size_t(x) * pixelBytes];
                        const uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                        const bool reversed = layout == Layout::Bgra;
                        const uint8_t expected[4] = {in[reversed ? 2 : 0], in[1], in[reversed ? 0 : 2], 255};
                        ASSERT_EQ(std::memcmp(out, expected, 4), 0) << "pixel " << x << ", " << y;
                    }
            }
}

TEST(PngEncoderTest, PicturesWithoutPixelsOrTooLargeAreRefused) {
    const std::vector<uint8_t> pixels(64 * 4, 0);
    struct Case {
        const char* what;
        eng::PixelRows rows;
    };
    const Case cases[] = {
        {"no pixels", {nullptr, 4, 4, 16, Layout::Rgba}},
        {"no width", {pixels.data(), 0, 4, 16, Layout::Rgba}},
        {"negative height", {pixels.data(), 4, -1, 16, Layout::Rgba}},
        {"rows shorter than a row of pixels", {pixels.data(), 4, 4, 15, Layout::Rgba}},
        {"wider than any target", {pixels.data(), eng::kLargestEncodedSide + 1, 1, 16, Layout::Rgb}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(eng::encodePngRgb(c.rows, 0, &error).empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
