// Drawing toolkit of the asset generator (see draw.h).
#include "draw.h"

#include <pango/pangocairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace assetgen {

// Everything here draws onto a cairo context, and the state that ties the helpers together is that
// context's current path. The path helpers add sub-paths to whatever is already there,
// fillVertical and fillSolid paint the path and keep it, and strokeRound, fillOutlined and gloss
// use it up. After a plain fill the caller therefore has to stroke or clear the path before
// building the next shape. Canvas owns the surface and context being drawn on. Its writePng
// encodes the pixels in memory, first through cairo and then through libpng, and only then touches
// the disk.
Rgba hex(std::uint32_t rgb, double alpha) {
    return Rgba{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Straight linear blend of all four channels, alpha included. t is not clamped: 0 gives `from`, 1
// gives `to`. Lightening a channel of 0.5 by 0.18 gives 0.5 + 0.5 * 0.18 = 0.59.
Rgba mix(Rgba from, Rgba to, double t) {
    return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // A new image surface starts fully transparent, so pixels that no drawing touches stay
    // see-through in the PNG.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::Canvas(const std::filesystem::path& png) {
    surface_ = cairo_image_surface_create_from_png(png.c_str());
    // Cairo reports a failed load through the status of the surface it returns, not through a null
    // pointer. The surface is released here because the destructor does not run when a constructor
    // throws.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot read picture " + png.string());
    }
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

// Cairo hands over the PNG in pieces, and `closure` is the string given to the write call. The
// length is passed on because PNG data contains zero bytes.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// libpng requires that an error handler never returns. This one jumps back to the setjmp in
// encodeUnfiltered, which cleans up and reports false.
[[noreturn]] void onPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// Writes 8-bit RGB or RGBA rows with no filter at zlib's strongest level. The pictures are flat
// colours and soft gradients: unfiltered rows compress about a fifth smaller than the per-row
// filters cairo's writer picks (mostly Paeth), and the game decodes them in about half the time,
// which a player waits for at start-up and at every cold change of screen. False on failure.
bool encodeUnfiltered(std::string& out, png_uint_32 width, png_uint_32 height, bool alpha,
                      const unsigned char* pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A later libpng error lands here a second time with setjmp returning 1, so one branch frees
    // the structs for both kinds of failure. Keep objects with destructors out of the rest of this
    // function, because the jump would skip them.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendPngBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Filter and compression level have to be set before the first row goes out, since they shape
    // the compressed stream from its start.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Rows are packed with no padding, matching how pngOf reads them: a picture 110 wide takes 440
    // bytes a row with alpha and 330 without. Widening to size_t first keeps the product from
    // wrapping in 32 bits.
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, pixels + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Cairo's PNG (it turns premultiplied ARGB into straight RGBA, or RGB where every pixel is
// opaque), read back and written again unfiltered: the same pixels in a quicker file.
std::string pngOf(cairo_surface_t* surface) {
    std::string written;
    // An empty string is this function's failure result, and writePng turns it into an exception.
    if (cairo_surface_write_to_png_stream(surface, appendToString, &written) != CAIRO_STATUS_SUCCESS)
        return {};
    // libpng's simplified reader needs a zeroed struct with the version filled in before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, written.data(), written.size())) return {};
    // After the begin call, `format` describes the file as stored. It has to be read now, because
    // it is overwritten below with the layout wanted for the output.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if ((image.format & PNG_FORMAT_FLAG_COLOR) == 0) { // not what cairo writes from colour: keep it
        png_image_free(&image);
        return written;
    }
    // Asks for 8-bit RGB or RGBA. This must come before the buffer is sized, since PNG_IMAGE_SIZE
    // works from the format: 220 x 220 needs 193600 bytes as RGBA and 145200 as RGB.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first. This call also releases what the
    // begin call allocated, whether it succeeds or not, so no png_image_free is needed after it.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    std::string unfiltered;
    if (!encodeUnfiltered(unfiltered, image.width, image.height, alpha, pixels.data())) return {};
    return unfiltered;
}

} // namespace

void Canvas::writePng(const std::filesystem::path& path) const {
    // Finishes any pending drawing so that the encoder sees the final pixels.
    cairo_surface_flush(surface_);
    const std::string bytes = pngOf(surface_);
    if (bytes.empty()) throw std::runtime_error("cannot write picture " + path.string());
    // The temporary file sits beside the target, so the rename stays within one file system, and
    // the process id keeps two running generators from writing to the same temporary name.
    const std::filesystem::path temp = path.string() + ".part" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A stream stays failed once it has failed, so this one test covers opening, writing and
        // flushing. The enclosing block then closes the file before it is renamed.
        if (!out.flush()) throw std::runtime_error("cannot write picture " + path.string());
    }
    std::filesystem::rename(temp, path);
}

void pathRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius larger than half the shorter side would make the corners cross. For a 40 x 30 box,
    // r = 50 becomes 15 and the short sides turn into half circles.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo_arc would draw a line from the current point to the first
    // corner. Between the four arcs that same behaviour is wanted, as it draws the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A unit circle stretched by the scale. The path survives the restore, so a later stroke uses the
// caller's undistorted pen and keeps an even width. Neither radius may be 0, because cairo rejects
// a scale that cannot be inverted and puts the context in an error state.
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the outer and inner radius, 180 / points degrees apart. With
        // five points and the default -90 they fall at -90 (a tip, straight up when y points
        // down), -54 (a notch), -18 (a tip) and so on.
        const double a = (rotationDeg + i * 180.0 / points) * M_PI / 180;
        const double r = i % 2 == 0 ? outer : inner;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void pathSoftStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
                  double rotationDeg) {
    std::vector<double> xy;
    for (int i = 0; i < points * 2; ++i) {
        const double a = (rotationDeg + i * 180.0 / points) * M_PI / 180;
        const double r = i % 2 == 0 ? outer : inner;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    // Round each corner with a quadratic-like curve through the midpoints of its edges.
    const int n = points * 2;
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const int k = (i + 2) % n;
        const double mx1 = (xy[2 * i] + xy[2 * j]) / 2, my1 = (xy[2 * i + 1] + xy[2 * j + 1]) / 2;
        const double mx2 = (xy[2 * j] + xy[2 * k]) / 2, my2 = (xy[2 * j + 1] + xy[2 * k + 1]) / 2;
        if (i == 0) cairo_move_to(cr, mx1, my1);
        const double px = xy[2 * j], py = xy[2 * j + 1];
        // Both control points lie three quarters of the way from an edge midpoint to the corner,
        // so the curve bends towards the corner without reaching it. With outer 10, inner 3.5 and
        // four points, the midpoints beside a tip lie about 6.24 out and the curve peaks near
        // 8.35, so a soft star looks smaller than `outer` suggests.
        cairo_curve_to(cr, mx1 + (px - mx1) * 0.75, my1 + (py - my1) * 0.75, mx2 + (px - mx2) * 0.75,
                       my2 + (py - my2) * 0.75, mx2, my2);
    }
    cairo_close_path(cr);
}

void pathHeart(cairo_t* cr, double cx, double cy, double size, bool yUp) {
    const double s = size / 2;
    // d turns every vertical offset over, so the point faces down on screen in either space. With
    // size 20 and y down, the point is at cy + 9.5 and the notch between the lobes at cy - 5. The
    // last two curves mirror the first two.
    const double d = yUp ? -1 : 1;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + d * s * 0.95);
    cairo_curve_to(cr, cx - s * 0.35, cy + d * s * 0.6, cx - s * 1.05, cy + d * s * 0.15, cx - s * 0.98,
                   cy - d * s * 0.35);
    cairo_curve_to(cr, cx - s * 0.92, cy - d * s * 0.85, cx - s * 0.25, cy - d * s * 0.98, cx,
                   cy - d * s * 0.5);
    cairo_curve_to(cr, cx + s * 0.25, cy - d * s * 0.98, cx + s * 0.92, cy - d * s * 0.85, cx + s * 0.98,
                   cy - d * s * 0.35);
    cairo_curve_to(cr, cx + s * 1.05, cy + d * s * 0.15, cx + s * 0.35, cy + d * s * 0.6, cx,
                   cy + d * s * 0.95);
    cairo_close_path(cr);
}

// The petals are separate circles wound the same way, so the default winding rule fills their
// overlaps as one shape. A stroke would still show each full circle.
void pathFlower(cairo_t* cr, double cx, double cy, double petalR, double ringR, int petals, double rotDeg) {
    for (int i = 0; i < petals; ++i) {
        const double a = (rotDeg + i * 360.0 / petals) * M_PI / 180;
        pathCircle(cr, cx + ringR * std::cos(a), cy + ringR * std::sin(a), petalR);
    }
}

void pathSmoothClosed(cairo_t* cr, const double* xy, int count) {
    // Indices wrap at both ends. The extra `+ count` is needed because -1 % 5 is -1 in C++; adding
    // 5 gives 4, the last point. count must be above 0.
    auto px = [&](int i) { return xy[2 * ((i % count + count) % count)]; };
    auto py = [&](int i) { return xy[2 * ((i % count + count) % count) + 1]; };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, px(0), py(0));
    for (int i = 0; i < count; ++i) {
        // Catmull-Rom written as Bezier control points: the slope at a point is half the distance
        // between its neighbours, and a control point sits a third of that away, hence the 6.
        // Neighbouring segments share the slope at their joint, so no kink appears.
        const double c1x = px(i) + (px(i + 1) - px(i - 1)) / 6, c1y = py(i) + (py(i + 1) - py(i - 1)) / 6;
        const double c2x = px(i + 1) - (px(i + 2) - px(i)) / 6, c2y = py(i + 1) - (py(i + 2) - py(i)) / 6;
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, px(i + 1), py(i + 1));
    }
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, Rgba top, Rgba bottom) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    // In y-up spaces the device-top of the path is at y2; keep "top" meaning "top on screen".
    double ux = 0, uy = 1;
    // Only the direction matters here, and a distance ignores translation. In a y-up space (0, 1)
    // comes out with a negative y, which marks the space as flipped.
    cairo_user_to_device_distance(cr, &ux, &uy);
    const bool flipped = uy < 0;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, flipped ? y2 : y1, 0, flipped ? y1 : y2);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the gradient, so it remains the current source after
    // this release.
    cairo_pattern_destroy(g);
}

void fillSolid(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_fill_preserve(cr);
}

void strokeRound(cairo_t* cr, Rgba c, double width) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fillOutlined(cairo_t* cr, Rgba top, Rgba bottom, double outline, Rgba ink) {
    fillVertical(cr, top, bottom);
    // The stroke is centred on the path and drawn after the fill, so half of it covers the
    // gradient's edge and half lies outside the shape. With no outline, the path still has to be
    // cleared to keep the function's promise.
    if (outline > 0)
        strokeRound(cr, ink, outline);
    else
        cairo_new_path(cr);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha) {
    // x and y are the centre of the streak; w and h are its full width and height.
    pathEllipse(cr, x, y, w / 2, h / 2);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void roundButton(cairo_t* cr, double size, Rgba top, Rgba bottom) {
    const double c = size / 2;
    // At size 110 the shadow's centre is at y 59.4 with a vertical radius of 50.6, so it ends
    // exactly on the picture's lower edge. The face sits slightly above centre to leave room for
    // it.
    softShadow(cr, c, c + size * 0.04, c - size * 0.03, c - size * 0.04, 0.25);
    pathCircle(cr, c, c - size * 0.015, c - size * 0.055);
    // The minimum widths keep the lines visible on small buttons: at size 86 the outline would be
    // 2.84 and is raised to 3.
    fillOutlined(cr, top, bottom, std::max(3.0, size * 0.033));
    pathCircle(cr, c, c - size * 0.015, c - size * 0.12);
    strokeRound(cr, withAlpha(pal::white, 0.6), std::max(2.0, size * 0.027));
    gloss(cr, c - c * 0.32, c - c * 0.42, c * 0.55, c * 0.26, 0.45);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // The gradient lives in the unit circle and is stretched along with it, so the fade reaches
    // zero exactly at the ellipse's rim and leaves no hard edge. For alpha 0.25 the stops are
    // 0.25, 0.15 and 0. Start with an empty path, or leftovers are filled too.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.25, 0.12, 0.2, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.25, 0.12, 0.2, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.25, 0.12, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(style.font.c_str());
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoLanguage* lang = pango_language_from_string(style.lang.c_str());
    pango_context_set_language(pango_layout_get_context(layout), lang);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_language_new(lang));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), -1);
    // The language was set on the layout's context behind the layout's back, so it has to be told
    // to shape the text again before it is measured.
    pango_layout_context_changed(layout);

    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double margin = style.outlineWidth;
    double scale = 1;
    if (style.maxWidth > 0 && ink.width + margin > style.maxWidth)
        scale = style.maxWidth / (ink.width + margin);
    // The height is tested with the width's reduction already applied, so the tighter limit wins
    // and text is never enlarged. Ink 600 wide with outline 10 and maxWidth 470 gives 470 / 610 =
    // 0.77; ink 170 high then needs about 139 and passes a limit of 170.
    if (style.maxHeight > 0 && (ink.height + margin) * scale > style.maxHeight)
        scale = style.maxHeight / (ink.height + margin);

    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Moves the centre of the visible ink, not of the line box, to (cx, cy). Space reserved for
    // ascenders and descenders would otherwise push short words off centre.
    cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    // Pango starts the layout at the current point, so a leftover one would shift the text.
    cairo_new_path(cr);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (style.outlineWidth > 0) {
        cairo_set_source_rgba(cr, style.outline.r, style.outline.g, style.outline.b, style.outline.a);
        // The gradient fill covers the inner half of this stroke, so the width is doubled to leave
        // outlineWidth showing around the letters.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, ink.y, 0, ink.y + ink.height);
    cairo_pattern_add_color_stop_rgba(g, 0, style.top.r, style.top.g, style.top.b, style.top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, style.bottom.r, style.bottom.g, style.bottom.b, style.bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (style.outlineWidth > 0) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, std::max(1.0, style.outlineWidth * 0.25));
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

void drawFitted(cairo_t* cr, const std::function<void(cairo_t*)>& draw, double x, double y, double w,
                double h, double maxScale, bool yUp) {
    // Records the drawing without bounds first, so its real extent can be measured, and then
    // replays it as vector commands that stay sharp at the new scale.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(rec);
    if (yUp) cairo_scale(rc, 1, -1);
    draw(rc);
    cairo_destroy(rc);
    double ix, iy, iw, ih;
    cairo_recording_surface_ink_extents(rec, &ix, &iy, &iw, &ih);
    // A drawing that inks nothing is skipped, which also avoids dividing by zero.
    if (iw > 0 && ih > 0) {
        // One factor for both axes keeps the proportions. A 200 x 100 drawing in an 80 x 80 box
        // gets 0.4, becomes 80 x 40 and is placed 20 below the box's top.
        const double s = std::min({w / iw, h / ih, maxScale});
        cairo_save(cr);
        cairo_translate(cr, x + (w - iw * s) / 2, y + (h - ih * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, rec, -ix, -iy);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(rec);
}

// Replaces the current transform instead of adding to it, so save and restore around it if the old
// one is needed. Points are shifted by the origin, flipped, then moved to (px, py): with origin
// (384, 512) at pixel (100, 100), the point (384, 522) lands on (100, 90).
void useAuthoredSpace(cairo_t* cr, double originX, double originY, double px, double py) {
    cairo_identity_matrix(cr);
    cairo_translate(cr, px, py);
    cairo_scale(cr, 1, -1);
    cairo_translate(cr, -originX, -originY);
}

} // namespace assetgen
