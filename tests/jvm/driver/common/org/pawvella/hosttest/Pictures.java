package org.pawvella.hosttest;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.Set;

import javax.imageio.ImageIO;

/**
 * Compares a frame the host's surface shows with a reference picture of the same moment drawn by
 * another renderer. Two renderers never agree to the last bit (filtering, rounding of blends, the
 * edge of a moving picture a fraction of a pixel apart), so a pixel counts as different only when
 * no reference pixel within one pixel of it has every colour channel within CHANNEL_TOLERANCE,
 * and the frame matches when at most MOST_DIFFERENT of its pixels are different and the mean
 * channel difference, pixel for pixel, stays under MEAN_TOLERANCE.
 */
final class Pictures {
    private Pictures() {}

    // Measured on Mesa's llvmpipe against SDL's software renderer, over the 22 milestones of the
    // whole game at 768 x 1024: the frames differ by a mean of 0.0 to 1.9, in 0 to 0.5 % of their
    // pixels and at most 6.5 % of one 32-pixel square (edges of moving pictures, particles). The
    // same frames moved by two pixels differ by a mean of 3.6 to 11 (by one pixel 1.8 to 5.1); a
    // burst drawn with alpha instead of additive blending differs in 35 to 94 % of its square, one
    // drawn without blending by a mean of 30 to 90. A blank, black or white frame is far beyond.
    static final int CHANNEL_TOLERANCE = 40;
    static final double MOST_DIFFERENT = 0.01;
    static final double MEAN_TOLERANCE = 2.5;
    static final int TILE = 32;
    static final double MOST_DIFFERENT_IN_A_TILE = 0.2;

    /** How far apart two pictures of the same size are. */
    record Difference(double meanChannel, double shareDifferent, double worstTile) {
        boolean matches() { return nearlyMatches() && worstTile <= MOST_DIFFERENT_IN_A_TILE; }

        /** As far as two frames a moment apart can match: the squares where something moved are not held to it. */
        boolean nearlyMatches() { return meanChannel <= MEAN_TOLERANCE && shareDifferent <= MOST_DIFFERENT; }

        @Override
        public String toString() {
            return String.format("mean channel difference %.2f (at most %.2f), %.3f %% of pixels differ (at most %.1f %%), "
                                     + "%.1f %% in the worst %d-pixel square (at most %.0f %%)",
                                 meanChannel, MEAN_TOLERANCE, shareDifferent * 100, MOST_DIFFERENT * 100, worstTile * 100, TILE,
                                 MOST_DIFFERENT_IN_A_TILE * 100);
        }
    }

    static int channelDifference(int a, int b) {
        int worst = 0;
        for (int shift = 0; shift <= 16; shift += 8) worst = Math.max(worst, Math.abs(((a >> shift) & 0xff) - ((b >> shift) & 0xff)));
        return worst;
    }

    /**
     * Whether the frame's pixel at (x, y) is one of the reference's within a pixel of it: the two
     * renderers may put the edge of a moving picture a fraction of a pixel apart.
     */
    static boolean nearlyThere(int[] frame, int[] reference, int width, int height, int x, int y) {
        final int pixel = frame[y * width + x];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int rx = x + dx, ry = y + dy;
                if (rx < 0 || ry < 0 || rx >= width || ry >= height) continue;
                if (channelDifference(pixel, reference[ry * width + rx]) <= CHANNEL_TOLERANCE) return true;
            }
        return false;
    }

    /** The difference over the rows from `firstRow` down (row 0 is the top). */
    static Difference difference(int[] frame, int[] reference, int width, int firstRow) {
        final int height = frame.length / width;
        long sum = 0;
        long different = 0;
        for (int y = firstRow; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                final int i = y * width + x;
                for (int shift = 0; shift <= 16; shift += 8) sum += Math.abs(((frame[i] >> shift) & 0xff) - ((reference[i] >> shift) & 0xff));
                if (!nearlyThere(frame, reference, width, height, x, y)) ++different;
            }
        final long counted = Math.max(1, (long) (height - firstRow) * width);
        return new Difference(sum / (3.0 * counted), different / (double) counted, worstTile(frame, reference, width, firstRow));
    }

    /** The largest share of different pixels in one TILE x TILE square of the frame. */
    static double worstTile(int[] frame, int[] reference, int width, int firstRow) {
        final int height = frame.length / width;
        double worst = 0;
        for (int top = firstRow; top + TILE <= height; top += TILE)
            for (int left = 0; left + TILE <= width; left += TILE) {
                int different = 0;
                for (int y = top; y < top + TILE; ++y)
                    for (int x = left; x < left + TILE; ++x)
                        if (!nearlyThere(frame, reference, width, height, x, y)) ++different;
                worst = Math.max(worst, different / (double) (TILE * TILE));
            }
        return worst;
    }

    /** The frame moved `dx` pixels right and `dy` down, the edges repeated: what a misplaced picture looks like. */
    static int[] shifted(int[] frame, int width, int dx, int dy) {
        final int height = frame.length / width;
        int[] moved = new int[frame.length];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int sx = Math.min(width - 1, Math.max(0, x - dx)), sy = Math.min(height - 1, Math.max(0, y - dy));
                moved[y * width + x] = frame[sy * width + sx];
            }
        return moved;
    }

    /** The frame at half its width and height, each pixel the mean of the four it covers. */
    static int[] halved(int[] frame, int width) {
        final int height = frame.length / width, w = width / 2, h = height / 2;
        int[] half = new int[w * h];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int pixel = 0xff000000;
                for (int shift = 0; shift <= 16; shift += 8) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) sum += (frame[(2 * y + dy) * width + 2 * x + dx] >> shift) & 0xff;
                    pixel |= ((sum + 2) / 4) << shift;
                }
                half[y * w + x] = pixel;
            }
        return half;
    }

    /** How many colours a frame has: a blank one has one or two. */
    static int colours(int[] frame) {
        Set<Integer> seen = new HashSet<>();
        for (int pixel : frame) {
            seen.add(pixel & 0xffffff);
            if (seen.size() > 1000) break;
        }
        return seen.size();
    }

    /** A picture file's width and height. */
    static int[] size(Path file) throws IOException {
        BufferedImage image = ImageIO.read(file.toFile());
        if (image == null) throw new IOException(file + " is not a picture");
        return new int[] {image.getWidth(), image.getHeight()};
    }

    static int[] read(Path file, int width, int height) throws IOException {
        BufferedImage image = ImageIO.read(file.toFile());
        if (image == null) throw new IOException(file + " is not a picture");
        if (image.getWidth() != width || image.getHeight() != height)
            throw new IOException(file + " is " + image.getWidth() + " x " + image.getHeight() + ", not " + width + " x " + height);
        return image.getRGB(0, 0, width, height, null, 0, width);
    }

    static void write(Path file, int[] argb, int width, int height) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        image.setRGB(0, 0, width, height, argb, 0, width);
        Files.createDirectories(file.getParent());
        ImageIO.write(image, "png", file.toFile());
    }

    /**
     * Checks `frame` against `reference` of the same moment, from row `firstRow` down; on a
     * mismatch keeps the frame in `keepFailedAs` for a look.
     */
    static void compare(String what, int[] frame, int[] reference, int width, int height, int firstRow, Path keepFailedAs)
        throws IOException {
        compare(what, frame, reference, width, height, firstRow, true, keepFailedAs);
    }

    /** As above; with `sameMoment` false the reference is a frame or two away (things moved a little). */
    static void compare(String what, int[] frame, int[] reference, int width, int height, int firstRow, boolean sameMoment,
                        Path keepFailedAs) throws IOException {
        if (frame == null || reference == null || frame.length != width * height) {
            Checks.check(false, what + ": the surface could not be read back");
            return;
        }
        Difference difference = difference(frame, reference, width, firstRow);
        int colours = colours(frame);
        System.out.println(what + ": " + difference + ", " + (colours > 1000 ? "over 1000" : colours) + " colours");
        boolean blank = colours < 16;
        Checks.check(!blank, what + ": the frame is blank (" + colours + " colours)");
        final boolean matches = sameMoment ? difference.matches() : difference.nearlyMatches();
        Checks.check(matches, what + ": the frame is not the picture of the same moment: " + difference);
        if (blank || !matches) {
            write(keepFailedAs, frame, width, height);
            write(keepFailedAs.resolveSibling("difference-" + keepFailedAs.getFileName()), differing(frame, reference, width),
                  width, height);
        }
    }

    /** The reference, faded, with the pixels that differ in magenta: where to look. */
    static int[] differing(int[] frame, int[] reference, int width) {
        final int height = frame.length / width;
        int[] marked = new int[frame.length];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                final int i = y * width + x;
                marked[i] = nearlyThere(frame, reference, width, height, x, y) ? (reference[i] >> 2) & 0x3f3f3f : 0xff00ff;
            }
        return marked;
    }
}
