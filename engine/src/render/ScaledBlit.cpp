#include "render/ScaledBlit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// The first pixel whose centre lies at `edge` or past it: a pixel is inside a clip or a part of a
// picture when its centre is.
int firstCentreFrom(double edge) {
    return int(std::ceil(std::clamp(edge, -1e7, 1e7) - 0.5));
}

// The four channels of a pixel a 16-bit slot apart, so that one multiplication weighs them all.
inline uint64_t spread(uint32_t p) {
    const uint64_t v = p;
    return (v & 0xFFu) | ((v & 0xFF00u) << 8) | ((v & 0xFF0000u) << 16) | ((v & 0xFF000000u) << 24);
}

inline uint32_t gather(uint64_t v) {
    return uint32_t((v & 0xFFu) | ((v >> 8) & 0xFF00u) | ((v >> 16) & 0xFF0000u) | ((v >> 24) & 0xFF000000u));
}

constexpr uint64_t kSlots = 0x00FF00FF00FF00FFull;

// a and b mixed, `weight` 256ths of b.
inline uint64_t mix(uint64_t a, uint64_t b, uint32_t weight) {
    return ((a * (256 - weight) + b * weight) >> 8) & kSlots;
}

// Each slot (at most 255 × 255) divided by 255, rounded.
inline uint64_t divideBy255(uint64_t v) {
    v += 0x0080008000800080ull;
    return ((v + ((v >> 8) & kSlots)) >> 8) & kSlots;
}

inline uint32_t divideBy255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

struct Modulation {
    uint64_t factors; // r, g, b, a in their slots
    bool none;
};

inline uint32_t modulate(uint32_t p, const Modulation& m) {
    if (m.none) return p;
    // Slot by slot: the factors differ per channel.
    const uint64_t s = spread(p);
    uint64_t product = 0;
    for (int k = 0; k < 4; ++k)
        product |= (((s >> (16 * k)) & 0xFF) * ((m.factors >> (16 * k)) & 0xFF)) << (16 * k);
    return gather(divideBy255(product));
}

inline uint32_t blend(uint32_t source, uint32_t target, BlitBlend mode) {
    const uint32_t alpha = source >> 24;
    switch (mode) {
    case BlitBlend::Copy:
        return source;
    case BlitBlend::Alpha: {
        if (alpha == 255) return source;
        if (alpha == 0) return target;
        const uint64_t colour = divideBy255(spread(source) * alpha + spread(target) * (255 - alpha));
        const uint32_t targetAlpha = target >> 24;
        return (gather(colour) & 0x00FFFFFFu) | ((alpha + divideBy255(targetAlpha * (255 - alpha))) << 24);
    }
    case BlitBlend::Additive: {
        if (alpha == 0) return target;
        const uint64_t sum = divideBy255(spread(source) * alpha) + spread(target);
        // Saturate each colour slot at 255; the target keeps its alpha.
        uint64_t saturated = sum;
        for (int k = 0; k < 3; ++k) {
            const uint64_t channel = (sum >> (16 * k)) & 0xFFFF;
            if (channel > 255) saturated = (saturated & ~(0xFFFFull << (16 * k))) | (0xFFull << (16 * k));
        }
        return (gather(saturated) & 0x00FFFFFFu) | (target & 0xFF000000u);
    }
    }
    return source;
}

// One row of a picture: each target pixel from its column's texels in the row's two source rows.
// With SSE2 two pixels go at once, 16 bits a channel, in the very same arithmetic as the plain
// loop below, so both give the same pixels.
template <BlitBlend Mode>
void blendRowPlain(uint32_t* out, const uint32_t* upper, const uint32_t* lower, const ScaledBlitTap* columns,
                   int count, uint32_t rowWeight, const Modulation& colour) {
    for (int i = 0; i < count; ++i) {
        const ScaledBlitTap& column = columns[i];
        uint64_t texel = mix(spread(upper[column.first]), spread(upper[column.second]), column.weight);
        if (rowWeight)
            texel = mix(texel, mix(spread(lower[column.first]), spread(lower[column.second]), column.weight),
                        rowWeight);
        out[i] = blend(modulate(gather(texel), colour), out[i], Mode);
    }
}

#if defined(__SSE2__)
inline __m128i twoPixels(uint32_t first, uint32_t second) {
    return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(second), int(first)), _mm_setzero_si128());
}

inline __m128i lerp(__m128i a, __m128i b, __m128i weight) {
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), weight);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inverse), _mm_mullo_epi16(b, weight)), 8);
}

inline __m128i divideBy255(__m128i v) {
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

template <BlitBlend Mode> inline __m128i blendTwo(__m128i source, __m128i target) {
    if constexpr (Mode == BlitBlend::Copy) {
        return source;
    } else {
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
        if constexpr (Mode == BlitBlend::Alpha) {
            const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
            const __m128i kept = _mm_mullo_epi16(target, inverse);
            const __m128i colour = divideBy255(_mm_add_epi16(_mm_mullo_epi16(source, alpha), kept));
            const __m128i coverage = _mm_add_epi16(alpha, divideBy255(kept));
            return _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, coverage));
        } else {
            const __m128i sum = _mm_min_epi16(
                _mm_add_epi16(divideBy255(_mm_mullo_epi16(source, alpha)), target), _mm_set1_epi16(255));
            return _mm_or_si128(_mm_andnot_si128(alphaLanes, sum), _mm_and_si128(alphaLanes, target));
        }
    }
}

// Two target pixels from their texels: upper-left, upper-right, lower-left, lower-right of each
// (`texels` holds the first pixel's four, then the second's). Where every texel read is clear
// the target is left as it is, and where every one is opaque it is written without blending:
// the same pixels blending gives, for much less.
template <BlitBlend Mode, bool Modulated>
inline void blendPair(uint32_t* out, const uint32_t (&texels)[8], __m128i across, __m128i down,
                      __m128i factors, uint32_t colourAlpha) {
    uint32_t any = 0, all = ~0u;
    for (uint32_t texel : texels)
        any |= texel, all &= texel;
    if (Mode != BlitBlend::Copy && (any >> 24) == 0) return;
    const bool opaque = Mode == BlitBlend::Alpha && (all >> 24) == 255 && (!Modulated || colourAlpha == 255);
    __m128i texel =
        lerp(lerp(twoPixels(texels[0], texels[4]), twoPixels(texels[1], texels[5]), across),
             lerp(twoPixels(texels[2], texels[6]), twoPixels(texels[3], texels[7]), across), down);
    if constexpr (Modulated) texel = divideBy255(_mm_mullo_epi16(texel, factors));
    if (Mode != BlitBlend::Copy && !opaque) {
        const __m128i target =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), _mm_setzero_si128());
        texel = blendTwo<Mode>(texel, target);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(texel, texel));
}

template <BlitBlend Mode, bool Modulated>
void blendRow(uint32_t* out, const uint32_t* upper, const uint32_t* lower, const ScaledBlitTap* columns,
              int count, uint32_t rowWeight, const Modulation& colour) {
    const __m128i down = _mm_set1_epi16(short(rowWeight));
    const __m128i factors = _mm_set_epi64x(int64_t(colour.factors), int64_t(colour.factors));
    const uint32_t colourAlpha = uint32_t(colour.factors >> 48);
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const ScaledBlitTap& c0 = columns[i];
        const ScaledBlitTap& c1 = columns[i + 1];
        const __m128i across = _mm_set_epi64x(int64_t(c1.weight * 0x0001000100010001ull),
                                              int64_t(c0.weight * 0x0001000100010001ull));
        const uint32_t texels[8] = {upper[c0.first], upper[c0.second], lower[c0.first], lower[c0.second],
                                    upper[c1.first], upper[c1.second], lower[c1.first], lower[c1.second]};
        blendPair<Mode, Modulated>(out + i, texels, across, down, factors, colourAlpha);
    }
    if (i < count) blendRowPlain<Mode>(out + i, upper, lower, columns + i, count - i, rowWeight, colour);
}
#else
template <BlitBlend Mode, bool Modulated>
void blendRow(uint32_t* out, const uint32_t* upper, const uint32_t* lower, const ScaledBlitTap* columns,
              int count, uint32_t rowWeight, const Modulation& colour) {
    blendRowPlain<Mode>(out, upper, lower, columns, count, rowWeight, colour);
}
#endif

// A row of a turned picture: texel coordinates step along the row in 16.16 fixed point, from
// values worked out for the row's first pixel, so every pixel's texels depend on the pixel alone.
struct TurnedStep {
    int64_t u, v;         // at the first pixel, in 65536ths of a texel (less half a texel)
    int64_t uStep, vStep; // from one pixel to the next
};

inline void turnedTaps(int64_t u, int64_t v, const ConstPixelBuffer& source, int32_t& left, int32_t& right,
                       uint32_t& across, const uint32_t*& upper, const uint32_t*& lower, uint32_t& down) {
    const int64_t column = u >> 16, row = v >> 16;
    left = int32_t(std::clamp<int64_t>(column, 0, source.width - 1));
    right = int32_t(std::clamp<int64_t>(column + 1, 0, source.width - 1));
    across = uint32_t((u >> 8) & 0xFF);
    down = uint32_t((v >> 8) & 0xFF);
    auto rowAt = [&](int64_t y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(source.pixels) +
                                                 ptrdiff_t(std::clamp<int64_t>(y, 0, source.height - 1)) *
                                                     source.pitch);
    };
    upper = rowAt(row);
    lower = rowAt(row + 1);
}

template <BlitBlend Mode, bool Modulated>
void blendTurnedRow(uint32_t* out, int count, TurnedStep step, const ConstPixelBuffer& source,
                    const Modulation& colour) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i factors = _mm_set_epi64x(int64_t(colour.factors), int64_t(colour.factors));
    const uint32_t colourAlpha = uint32_t(colour.factors >> 48);
    for (; i + 2 <= count; i += 2) {
        int32_t l0, r0, l1, r1;
        uint32_t a0, a1, d0, d1;
        const uint32_t *up0, *lo0, *up1, *lo1;
        turnedTaps(step.u + step.uStep * i, step.v + step.vStep * i, source, l0, r0, a0, up0, lo0, d0);
        turnedTaps(step.u + step.uStep * (i + 1), step.v + step.vStep * (i + 1), source, l1, r1, a1, up1, lo1,
                   d1);
        const __m128i across =
            _mm_set_epi64x(int64_t(a1 * 0x0001000100010001ull), int64_t(a0 * 0x0001000100010001ull));
        const __m128i down =
            _mm_set_epi64x(int64_t(d1 * 0x0001000100010001ull), int64_t(d0 * 0x0001000100010001ull));
        const uint32_t texels[8] = {up0[l0], up0[r0], lo0[l0], lo0[r0], up1[l1], up1[r1], lo1[l1], lo1[r1]};
        blendPair<Mode, Modulated>(out + i, texels, across, down, factors, colourAlpha);
    }
#endif
    for (; i < count; ++i) {
        int32_t l, r;
        uint32_t across, down;
        const uint32_t *upper, *lower;
        turnedTaps(step.u + step.uStep * i, step.v + step.vStep * i, source, l, r, across, upper, lower,
                   down);
        const uint64_t texel = mix(mix(spread(upper[l]), spread(upper[r]), across),
                                   mix(spread(lower[l]), spread(lower[r]), across), down);
        out[i] = blend(modulate(gather(texel), colour), out[i], Mode);
    }
}

using TurnedRowBlender = void (*)(uint32_t*, int, TurnedStep, const ConstPixelBuffer&, const Modulation&);

TurnedRowBlender turnedRowBlenderFor(BlitBlend mode, bool modulated) {
    switch (mode) {
    case BlitBlend::Copy:
        return modulated ? blendTurnedRow<BlitBlend::Copy, true> : blendTurnedRow<BlitBlend::Copy, false>;
    case BlitBlend::Alpha:
        return modulated ? blendTurnedRow<BlitBlend::Alpha, true> : blendTurnedRow<BlitBlend::Alpha, false>;
    case BlitBlend::Additive:
        return modulated ? blendTurnedRow<BlitBlend::Additive, true>
                         : blendTurnedRow<BlitBlend::Additive, false>;
    }
    return blendTurnedRow<BlitBlend::Alpha, true>;
}

using RowBlender = void (*)(uint32_t*, const uint32_t*, const uint32_t*, const ScaledBlitTap*, int, uint32_t,
                            const Modulation&);

RowBlender rowBlenderFor(BlitBlend mode, bool modulated) {
    switch (mode) {
    case BlitBlend::Copy:
        return modulated ? blendRow<BlitBlend::Copy, true> : blendRow<BlitBlend::Copy, false>;
    case BlitBlend::Alpha:
        return modulated ? blendRow<BlitBlend::Alpha, true> : blendRow<BlitBlend::Alpha, false>;
    case BlitBlend::Additive:
        return modulated ? blendRow<BlitBlend::Additive, true> : blendRow<BlitBlend::Additive, false>;
    }
    return blendRow<BlitBlend::Alpha, true>;
}

} // namespace

void ScaledBlitter::blit(const PixelBuffer& target, const ConstPixelBuffer* source,
                         const StretchedPicture& picture, const PixelRect& within, BlitBlend mode) {
    if (!target.pixels || !(picture.x1 > picture.x0 && picture.y1 > picture.y0)) return;
    if (source && (!source->pixels || source->width <= 0 || source->height <= 0)) return;
    if (!std::isfinite(picture.x0) || !std::isfinite(picture.x1) || !std::isfinite(picture.y0) ||
        !std::isfinite(picture.y1) || std::abs(picture.x0) > 1e6f || std::abs(picture.x1) > 1e6f ||
        std::abs(picture.y0) > 1e6f || std::abs(picture.y1) > 1e6f)
        return;
    // The picture's pixels as SDL's software renderer places a picture it copies: from its corner
    // truncated, as many as its size truncated. Pictures keep where they were drawn before.
    const int pictureLeft = int(picture.x0), pictureTop = int(picture.y0);
    const int pictureRight = pictureLeft + int(picture.x1 - picture.x0);
    const int pictureBottom = pictureTop + int(picture.y1 - picture.y0);
    const int left = std::max({pictureLeft, firstCentreFrom(within.x0), 0});
    const int right = std::min({pictureRight, firstCentreFrom(within.x1), target.width});
    const int top = std::max({pictureTop, firstCentreFrom(within.y0), 0});
    const int bottom = std::min({pictureBottom, firstCentreFrom(within.y1), target.height});
    if (left >= right || top >= bottom) return;

    const Modulation colour{uint64_t(picture.b) | (uint64_t(picture.g) << 16) | (uint64_t(picture.r) << 32) |
                                (uint64_t(picture.a) << 48),
                            picture.r == 255 && picture.g == 255 && picture.b == 255 && picture.a == 255};
    auto targetRow = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(target.pixels) +
                                           ptrdiff_t(y) * target.pitch);
    };
    if (!source) {
        const uint32_t fill = (uint32_t(picture.a) << 24) | (uint32_t(picture.r) << 16) |
                              (uint32_t(picture.g) << 8) | picture.b;
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = targetRow(y);
            for (int x = left; x < right; ++x)
                row[x] = blend(fill, row[x], mode);
        }
        return;
    }

    // Which texels each target pixel reads, from the picture's corners alone. A picture shown at
    // its own size reads one texel, as SDL copies it, and stays crisp; a stretched one is
    // filtered from the four texels around where the pixel's centre falls.
    auto tapsFor = [](std::vector<Tap>& taps, int from, int to, int first, int last, double edge0,
                      double edge1, double t0, double t1, int texels) {
        taps.resize(size_t(to - from));
        const bool unscaled = last > first && std::abs(std::abs(t1 - t0) * texels - (last - first)) < 0.01;
        if (unscaled) {
            const double perPixel = (t1 - t0) / double(last - first);
            for (int i = from; i < to; ++i) {
                const double texel = std::floor((t0 + (double(i - first) + 0.5) * perPixel) * texels);
                const int nearest = int(std::clamp(texel, 0.0, double(texels - 1)));
                taps[size_t(i - from)] = {nearest, nearest, 0};
            }
            return;
        }
        const double perPixel = (t1 - t0) / (edge1 - edge0);
        for (int i = from; i < to; ++i) {
            const double texel = (t0 + (double(i) + 0.5 - edge0) * perPixel) * texels - 0.5;
            const double whole = std::floor(texel);
            const int below = int(std::clamp(whole, -1.0, double(texels)));
            taps[size_t(i - from)] = {std::clamp(below, 0, texels - 1), std::clamp(below + 1, 0, texels - 1),
                                      uint32_t(std::clamp((texel - whole) * 256.0, 0.0, 255.0))};
        }
    };
    tapsFor(columns_, left, right, pictureLeft, pictureRight, picture.x0, picture.x1, picture.u0, picture.u1,
            source->width);
    tapsFor(rows_, top, bottom, pictureTop, pictureBottom, picture.y0, picture.y1, picture.v0, picture.v1,
            source->height);

    auto sourceRow = [&](int y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(source->pixels) +
                                                 ptrdiff_t(y) * source->pitch);
    };
    const RowBlender blendRowOf = rowBlenderFor(mode, !colour.none);
    for (int y = top; y < bottom; ++y) {
        const Tap& row = rows_[size_t(y - top)];
        blendRowOf(targetRow(y) + left, sourceRow(row.first), sourceRow(row.second), columns_.data(),
                   right - left, row.weight, colour);
    }
}

} // namespace eng

namespace eng {

bool ScaledBlitter::blitTurned(const PixelBuffer& target, const ConstPixelBuffer& source,
                               const TurnedPicture& picture, const PixelRect& within, BlitBlend mode) {
    if (!target.pixels || !source.pixels || source.width <= 0 || source.height <= 0) return false;
    const double ex = double(picture.bx) - picture.ax, ey = double(picture.by) - picture.ay; // a to b
    const double fx = double(picture.cx) - picture.ax, fy = double(picture.cy) - picture.ay; // a to c
    const double det = ex * fy - ey * fx;
    const double minX = std::min({0.0, ex, fx, ex + fx}) + picture.ax;
    const double maxX = std::max({0.0, ex, fx, ex + fx}) + picture.ax;
    const double minY = std::min({0.0, ey, fy, ey + fy}) + picture.ay;
    const double maxY = std::max({0.0, ey, fy, ey + fy}) + picture.ay;
    // Thinner than a pixel, or reaching far out: the fixed point below would not hold it.
    if (!(std::abs(det) >= 1.0) || !(minX > -1e5 && maxX < 1e5 && minY > -1e5 && maxY < 1e5)) return false;

    // Where a pixel centre (x + 0.5, y + 0.5) falls along a-b (s) and a-c (t), in 2^-32 of the
    // sides, and in texels: linear in x and y, stepped in integers, exact from any start.
    constexpr double kSide = 4294967296.0, kTexel = 65536.0;
    const double sx = fy / det, sy = -fx / det, tx = -ey / det, ty = ex / det;
    const double s0 = (0.5 - picture.ax) * sx + (0.5 - picture.ay) * sy;
    const double t0 = (0.5 - picture.ax) * tx + (0.5 - picture.ay) * ty;
    auto fixed = [](double value, double unit) { return int64_t(std::llround(value * unit)); };
    const int64_t S0 = fixed(s0, kSide), Sx = fixed(sx, kSide), Sy = fixed(sy, kSide);
    const int64_t T0 = fixed(t0, kSide), Tx = fixed(tx, kSide), Ty = fixed(ty, kSide);
    const double w = source.width, h = source.height;
    const double du1 = (double(picture.bu) - picture.au) * w, du2 = (double(picture.cu) - picture.au) * w;
    const double dv1 = (double(picture.bv) - picture.av) * h, dv2 = (double(picture.cv) - picture.av) * h;
    const int64_t U0 = fixed(picture.au * w - 0.5 + s0 * du1 + t0 * du2, kTexel);
    const int64_t Ux = fixed(sx * du1 + tx * du2, kTexel), Uy = fixed(sy * du1 + ty * du2, kTexel);
    const int64_t V0 = fixed(picture.av * h - 0.5 + s0 * dv1 + t0 * dv2, kTexel);
    const int64_t Vx = fixed(sx * dv1 + tx * dv2, kTexel), Vy = fixed(sy * dv1 + ty * dv2, kTexel);

    const int left = std::max({int(std::floor(minX)), firstCentreFrom(within.x0), 0});
    const int right = std::min({int(std::ceil(maxX)) + 1, firstCentreFrom(within.x1), target.width});
    const int top = std::max({int(std::floor(minY)), firstCentreFrom(within.y0), 0});
    const int bottom = std::min({int(std::ceil(maxY)) + 1, firstCentreFrom(within.y1), target.height});
    if (left >= right || top >= bottom) return true;

    const Modulation colour{uint64_t(picture.b) | (uint64_t(picture.g) << 16) | (uint64_t(picture.r) << 32) |
                                (uint64_t(picture.a) << 48),
                            picture.r == 255 && picture.g == 255 && picture.b == 255 && picture.a == 255};
    const TurnedRowBlender blendRowOf = turnedRowBlenderFor(mode, !colour.none);
    constexpr int64_t kWhole = int64_t(1) << 32;
    for (int y = top; y < bottom; ++y) {
        const int64_t sRow = S0 + Sy * y, tRow = T0 + Ty * y;
        auto inside = [&](int x) {
            const int64_t s = sRow + Sx * x, t = tRow + Tx * x;
            return s >= 0 && s < kWhole && t >= 0 && t < kWhole;
        };
        // The row's pixels inside form one run: found near where the sides cross the row, then
        // settled pixel by pixel with the same test, so the run is the same whatever the clip.
        double from = left, to = right;
        for (auto [start, step] : {std::pair{sRow, Sx}, std::pair{tRow, Tx}}) {
            if (step == 0) {
                if (start < 0 || start >= kWhole) from = to;
                continue;
            }
            const double a = -double(start) / double(step),
                         b = (double(kWhole) - double(start)) / double(step);
            from = std::max(from, std::min(a, b));
            to = std::min(to, std::max(a, b));
        }
        if (!(from < to + 2)) continue;
        int first = int(std::clamp(std::floor(from), double(left), double(right)));
        int last = int(std::clamp(std::ceil(to), double(left), double(right))); // one past
        while (first < last && !inside(first))
            ++first;
        while (first > left && inside(first - 1))
            --first;
        while (last > first && !inside(last - 1))
            --last;
        while (last < right && inside(last))
            ++last;
        if (first >= last) continue;
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(target.pixels) +
                                                    ptrdiff_t(y) * target.pitch);
        const TurnedStep step{U0 + Ux * first + Uy * y, V0 + Vx * first + Vy * y, Ux, Vx};
        blendRowOf(row + first, last - first, step, source, colour);
    }
    return true;
}

} // namespace eng
