/*
 * Reduces drawn pictures, reads and writes them as PNG, and decides whether a drawn picture
 * matches its stored reference. A full-size picture is reduced first; from there it is either
 * written into the update folder or compared with a reference already stored at the reduced size.
 * The comparison depends on equal sizes, so sizes are checked before any pixel is read. Only a
 * mismatch or an unreadable reference leaves pictures in the output folder. The functions share no
 * state beyond the environment variable that selects the update mode.
 */
#include "ReferencePicture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace pictures {

namespace fs = std::filesystem;

Picture reduced(const Picture& full, int factor) {
    Picture small;
    // Integer division decides what is dropped: a width of 1026 at factor 4 gives 256, and columns
    // 1024 and 1025 are never read.
    small.width = full.width / factor;
    small.height = full.height / factor;
    small.rgb.resize(size_t(small.width) * size_t(small.height) * 3);
    const int area = factor * factor;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    const uint8_t* row = &full.rgb[(size_t(y * factor + dy) * size_t(full.width)) * 3];
                    for (int dx = 0; dx < factor; ++dx)
                        sum += row[size_t(x * factor + dx) * 3 + size_t(c)];
                }
                // Adding half the area rounds to nearest instead of down. At factor 4 the area is
                // 16, so a sum of 1000 gives (1000 + 8) / 16 = 63, and the largest sum, 4080,
                // still gives 255.
                small.rgb[(size_t(y) * size_t(small.width) + size_t(x)) * 3 + size_t(c)] =
                    uint8_t((sum + area / 2) / area);
            }
    return small;
}

// Returns false with libpng's message in `error`. After a failure in the second step the picture
// already has its size and buffer, so callers must not use it unless the result is true.
bool readPng(const std::string& path, Picture& picture, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = image.message;
        return false;
    }
    // Must come after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. It makes libpng convert every file to 3 bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const Picture& picture, std::string* error) {
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, the write below fails
    // and reports it.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // The temporary sits beside its target, so the rename stays within one file system and
    // replaces the old file in one step.
    const std::string temporary = path + ".tmp";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, picture.rgb.data(), 0, nullptr)) {
        if (error) *error = image.message;
        std::remove(temporary.c_str());
        return false;
    }
    fs::rename(temporary, path, ec);
    if (ec && error) *error = "cannot replace " + path + ": " + ec.message();
    return !ec;
}

Difference compare(const Picture& expected, const Picture& actual) {
    Difference d;
    d.pixels = expected.width * expected.height;
    // The box starts inside out, with left and top past the edge and right and bottom at -1, so
    // the first differing pixel sets all four sides. It stays that way when no pixel differs.
    d.left = expected.width;
    d.top = expected.height;
    double errorSum = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const size_t at = (size_t(y) * size_t(expected.width) + size_t(x)) * 3;
            int worst = 0;
            for (size_t c = 0; c < 3; ++c) {
                const int delta = std::abs(int(expected.rgb[at + c]) - int(actual.rgb[at + c]));
                worst = std::max(worst, delta);
                // Summed before the threshold test, so faint changes count towards the mean.
                // Channel deltas of 10, 20 and 5 add 35 here, while the pixel is judged by its
                // worst, 20.
                errorSum += delta;
            }
            d.largest = std::max(d.largest, worst);
            // A delta of exactly kPixelThreshold still counts as matching.
            if (worst <= kPixelThreshold) continue;
            ++d.differing;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    // Averaged over channels, three to a pixel; an empty picture gives 0 instead of a division by
    // zero.
    d.meanError = d.pixels ? errorSum / (3.0 * d.pixels) : 0;
    return d;
}

Picture differencePicture(const Picture& expected, const Picture& actual) {
    constexpr int kGap = 4;
    Picture out;
    out.width = expected.width * 3 + kGap * 2;
    out.height = expected.height;
    // The white fill is what remains visible as the two gaps. For 192-pixel pictures the panels
    // start at x 0, 196 and 392 in a row of 584.
    out.rgb.assign(size_t(out.width) * size_t(out.height) * 3, 255);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const size_t from = (size_t(y) * size_t(expected.width) + size_t(x)) * 3;
            uint8_t* row = &out.rgb[size_t(y) * size_t(out.width) * 3];
            uint8_t* left = row + size_t(x) * 3;
            uint8_t* middle = row + size_t(expected.width + kGap + x) * 3;
            uint8_t* right = row + size_t(2 * (expected.width + kGap) + x) * 3;
            int worst = 0, grey = 0;
            for (size_t c = 0; c < 3; ++c) {
                left[c] = expected.rgb[from + c];
                middle[c] = actual.rgb[from + c];
                worst = std::max(worst, std::abs(int(expected.rgb[from + c]) - int(actual.rgb[from + c])));
                grey += actual.rgb[from + c];
            }
            if (worst > kPixelThreshold) {
                // Starts from 128 so that even the smallest difference shows: 17 levels give 145,
                // and from 127 upwards the red stays at 255.
                right[0] = uint8_t(std::min(255, 128 + worst));
                right[1] = right[2] = 0;
            } else if (worst > 0) {
                right[0] = right[1] = 110;
                right[2] = 0;
            } else {
                // Dividing the three-channel sum by 9 gives a third of the mean. White becomes 85,
                // darker than the 110 of the yellow pixels, so both marks stand out.
                right[0] = right[1] = right[2] = uint8_t(grey / 9);
            }
        }
    return out;
}

namespace {

// "768x1024/title.png" becomes "768x1024/title"; a name that is nothing but ".png" is kept whole.
std::string withoutExtension(const std::string& name) {
    return name.size() > 4 && name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
}

// A variable set to an empty string counts as unset, so comparisons still run.
const char* updateFolder() {
    const char* folder = std::getenv("PAWVELLA_UPDATE_PICTURES");
    return folder && *folder ? folder : nullptr;
}

constexpr const char* kHowToUpdate =
    "If the change is deliberate, `make update-pictures` re-makes the references.";

} // namespace

bool updatingReferences() {
    return updateFolder() != nullptr;
}

::testing::AssertionResult matchesReference(const std::string& name, const Picture& drawn) {
    const char* folder = updateFolder();
    if (!folder) return compareWithReference(name, drawn);
    if (drawn.empty()) return ::testing::AssertionFailure() << name << ": nothing was drawn";
    const std::string path = std::string(folder) + "/" + name;
    std::string error;
    if (!writePng(path, reduced(drawn), &error))
        return ::testing::AssertionFailure() << "cannot write " << path << ": " << error;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult compareWithReference(const std::string& name, const Picture& drawn,
                                                const std::string& outputName) {
    if (drawn.empty()) return ::testing::AssertionFailure() << name << ": nothing was drawn";
    const Picture now = reduced(drawn);
    std::string error;
    const std::string reference = std::string(PAWVELLA_REFERENCE_PICTURES) + "/" + name;
    const std::string stem =
        std::string(PAWVELLA_PICTURE_OUTPUT) + "/" + withoutExtension(outputName.empty() ? name : outputName);
    const std::string newPath = stem + ".new.png", differencePath = stem + ".difference.png";
    std::error_code ec;
    // Clears what an earlier run left, so a passing comparison leaves no old failure pictures
    // behind. A file that does not exist is no error here.
    fs::remove(newPath, ec);
    fs::remove(differencePath, ec);

    Picture expected;
    if (!readPng(reference, expected, &error)) {
        writePng(newPath, now);
        return ::testing::AssertionFailure()
               << name << ": no reference picture " << reference << " (" << error
               << "); the picture drawn now is " << newPath << ". " << kHowToUpdate;
    }
    // compare() and differencePicture() index both buffers by the expected size, so a mismatch
    // must end here.
    if (expected.width != now.width || expected.height != now.height) {
        writePng(newPath, now);
        return ::testing::AssertionFailure()
               << name << ": the reference " << reference << " is " << expected.width << " x "
               << expected.height << " but the picture drawn now, " << newPath << ", is " << now.width
               << " x " << now.height << ". " << kHowToUpdate;
    }
    const Difference d = compare(expected, now);
    if (d.withinTolerance()) return ::testing::AssertionSuccess();

    writePng(newPath, now);
    writePng(differencePath, differencePicture(expected, now));
    std::ostringstream message;
    message.precision(3);
    message << name << " differs from its reference: " << d.differing << " of " << d.pixels << " pixels ("
            << 100.0 * d.differing / d.pixels << " %) are more than " << kPixelThreshold
            << " levels away (at most " << 100.0 * kMaxDifferingShare << " % may be), the largest by "
            << d.largest << "; mean error " << d.meanError << " levels (at most " << kMaxMeanError << ")";
    // The mean error alone can fail a picture with no differing pixel, and then the box holds no
    // real position. Otherwise right and bottom are inclusive, hence the + 1: reduced columns 10
    // to 12 are reported as window pixels 40 to 52.
    if (d.differing > 0)
        message << "; the differences lie within window pixels x " << d.left * kReduction << " to "
                << (d.right + 1) * kReduction << ", y " << d.top * kReduction << " to "
                << (d.bottom + 1) * kReduction << " from the top";
    message << ".\n  reference:  " << reference << "\n  drawn now:  " << newPath
            << "\n  difference: " << differencePath
            << " (the reference, the picture drawn now, and in red where they differ)\n  " << kHowToUpdate;
    return ::testing::AssertionFailure() << message.str();
}

} // namespace pictures
