// Raster engine: solid primitives checked pixel by pixel where the integer
// arithmetic fixes the result, anti-aliased coverage at the points where it
// is exact, and the font against its own structural rules and a golden chart.
#include <gtest/gtest.h>
#include <random>
#include <set>
#include "core/gc.h"
#include "graphics/raster.h"
#include "graphics_png.h"

namespace {

// WHITE sets all three channels; dump reads only red, so BLUE strokes do not show in it.
constexpr Rgb RED = {255, 0, 0}, BLUE = {0, 0, 255}, WHITE = {255, 255, 255};

class GraphicsRaster : public ::testing::Test {
protected:
    // draw_state is global drawing state; resetting it before and after each test stops clip, dash
    // and pen settings from one test leaking into the next.
    void SetUp() override {
        gc_start();
        draw_state_reset();
    }
    void TearDown() override { draw_state_reset(); }

    // The record stays reachable from the test's own stack frame.
    static ImageRecord *image(int w, int h, uint8_t transparency = 0) { return make_image(w, h, transparency).u.image; }
};

const uint8_t *px(const ImageRecord *img, int x, int y) { return img->pixels + ((size_t)y * img->width + x) * 4; }

// The transparency byte must match as well, and it defaults to 0, so a pixel drawn without full
// opacity does not match.
bool is_rgb(const ImageRecord *img, int x, int y, Rgb c, int t = 0) {
    const uint8_t *p = px(img, x, y);
    return p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == t;
}

// One character per pixel, taken from the red byte, so a mismatched picture prints as two readable
// grids.
std::string dump(const ImageRecord *img) {
    std::string s;
    for (int y = 0; y < img->height; y++) {
        for (int x = 0; x < img->width; x++) s += px(img, x, y)[0] ? '#' : '.';
        s += '\n';
    }
    return s;
}

// ---- put-pixel and clipping ------------------------------------------------------
TEST_F(GraphicsRaster, PutPixelStaysInsideImageAndClip) {
    // Each case runs on a fresh 4x3 image. The clip rectangle 1..2 is inclusive on both axes, so
    // (2,2) is drawn and (3,1) is clipped; 1 << 40 puts x far beyond the range of int.
    struct Case {
        int64_t x, y;
        bool clip, drawn;
    } cases[] = {
        {0, 0, false, true},  {3, 2, false, true},   {-1, 0, false, false}, {0, -1, false, false},
        {4, 0, false, false}, {0, 3, false, false},  {1, 1, true, true},    {2, 2, true, true},
        {0, 1, true, false},  {3, 1, true, false},   {int64_t(1) << 40, 0, false, false},
    };
    for (const Case &c : cases) {
        ImageRecord *img = image(4, 3);
        draw_state.tc.clip_on = c.clip;
        draw_state.tc.clip_x0 = 1, draw_state.tc.clip_y0 = 1, draw_state.tc.clip_x1 = 2, draw_state.tc.clip_y1 = 2;
        put_pixel(img, c.x, c.y, RED);
        // Counts the red bytes that changed among the 12 pixels: exactly one when drawn, none
        // otherwise.
        int changed = 0;
        for (int i = 0; i < 12; i++) changed += img->pixels[i * 4] != 0;
        EXPECT_EQ(changed, c.drawn ? 1 : 0) << c.x << "," << c.y << " clip " << c.clip;
        if (c.drawn) {
            EXPECT_TRUE(is_rgb(img, (int)c.x, (int)c.y, RED));
        }
    }
}

// ---- thick lines --------------------------------------------------------------------
// The textbook incremental walk, painting whole brush squares with put_pixel.
void reference_line(ImageRecord *img, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Rgb c, int64_t width) {
    // Half-size of the square brush: widths 0 and 1 give h 0 (one pixel), 2 and 3 give h 1 (3x3),
    // and 4 and 5 give h 2 (5x5).
    int64_t h = std::max<int64_t>(width, 1) / 2;
    int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0), sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    auto square = [&](int64_t x, int64_t y) {
        for (int64_t i = -h; i <= h; i++)
            for (int64_t j = -h; j <= h; j++) put_pixel(img, x + j, y + i, c);
    };
    // The walk moves one pixel per step along the major axis, adx + 1 squares in all, and keeps a
    // doubled error term so everything stays in integers. From 0,0 to 4,2 it plots (0,0) (1,0)
    // (2,1) (3,1) (4,2).
    if (adx >= ady) {
        int64_t d = 2 * ady - adx, y = y0;
        for (int64_t i = 0; i <= adx; i++) {
            square(x0 + sx * i, y);
            if (d > 0) y += sy, d -= 2 * adx;
            d += 2 * ady;
        }
    } else {
        int64_t d = 2 * adx - ady, x = x0;
        for (int64_t i = 0; i <= ady; i++) {
            square(x, y0 + sy * i);
            if (d > 0) x += sx, d -= 2 * ady;
            d += 2 * adx;
        }
    }
}

TEST_F(GraphicsRaster, ThickLineEqualsIncrementalWalk) {
    // The fixed seed makes the 400 trials repeatable. Coordinates fall in 15 - range .. 15 +
    // range, widths run from 0 to 5, and clipping is on in every third trial.
    std::mt19937 rng(7);
    auto coord = [&](int range) { return (int64_t)(rng() % (2 * range + 1)) - range + 15; };
    for (int trial = 0; trial < 400; trial++) {
        int range = trial < 300 ? 30 : 3000;  // the last ones mostly run far outside the image
        int64_t x0 = coord(range), y0 = coord(range), x1 = coord(range), y1 = coord(range);
        int64_t width = rng() % 6;
        draw_state.tc.clip_on = trial % 3 == 0;
        draw_state.tc.clip_x0 = 5, draw_state.tc.clip_y0 = 4, draw_state.tc.clip_x1 = 30, draw_state.tc.clip_y1 = 20;
        ImageRecord *fast = image(40, 30), *slow = image(40, 30);
        thick_line(fast, x0, y0, x1, y1, RED, width);
        reference_line(slow, x0, y0, x1, y1, RED, width);
        // The comparison goes through dump, so only which pixels got red matters.
        ASSERT_EQ(dump(fast), dump(slow)) << x0 << "," << y0 << " -> " << x1 << "," << y1 << " width " << width;
    }
}

TEST_F(GraphicsRaster, ThickLineWidthTwoIsThreePixelsWide) {
    ImageRecord *img = image(9, 7);
    // Width 2 gives h 1, so rows 2..4 are painted, and the ends 1 and 7 widen by one pixel each to
    // fill columns 0..8.
    thick_line(img, 1, 3, 7, 3, WHITE, 2);
    EXPECT_EQ(dump(img), ".........\n.........\n#########\n#########\n#########\n.........\n.........\n");
}

TEST_F(GraphicsRaster, ThickLineFarOutsideIsCheapAndClipped) {
    ImageRecord *img = image(20, 10);
    // A line four billion pixels long, then a brush two billion wide; after the second call all
    // 200 pixels must be red.
    thick_line(img, -2000000000, 5, 2000000000, 5, RED, 1);
    thick_line(img, 3, -2000000000, 3, 2000000000, RED, 2000000000);  // covers everything
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) ASSERT_TRUE(is_rgb(img, x, y, RED));
}

// ---- bitmap text ----------------------------------------------------------------------
TEST_F(GraphicsRaster, GlyphsAreDistinctAndFitTheAdvance) {
    std::set<std::vector<uint8_t>> seen;
    for (int ch = 32; ch <= 126; ch++) {
        // Rows are 8 bytes per glyph, with bit 0x80 as the leftmost column. Keeping the low three
        // bits clear holds each glyph within columns 0..4, inside the advance of 6 seen in
        // BitmapTextPlacesScaledGlyphs. Only the space may be blank, and all 95 glyphs must
        // differ.
        const uint8_t *rows = glyph_rows(ch);
        ASSERT_NE(rows, nullptr);
        int bits = 0;
        for (int r = 0; r < 8; r++) {
            EXPECT_EQ(rows[r] & 0x07, 0) << "glyph " << (char)ch << " leaves no gap before the next";
            bits += __builtin_popcount(rows[r]);
        }
        EXPECT_EQ(bits == 0, ch == ' ') << (char)ch;
        EXPECT_TRUE(seen.insert(std::vector<uint8_t>(rows, rows + 8)).second) << "duplicate glyph " << (char)ch;
    }
    // Codes outside 32..126 have no glyph.
    EXPECT_EQ(glyph_rows(31), nullptr);
    EXPECT_EQ(glyph_rows(127), nullptr);
}

TEST_F(GraphicsRaster, BitmapTextPlacesScaledGlyphs) {
    ImageRecord *img = image(40, 40);
    const uint8_t text[] = {'A', 1, 'B', '\n', 'C'};
    // At scale 2 each character cell is 12x16 and the advance is 12. Byte 1 advances without
    // drawing, so B lands at 2 + 24; '\n' returns to x 2 and moves down 9 * 2 = 18.
    bitmap_text(img, 2, 1, text, 5, 2, WHITE);
    // Across the 12x16 box, pixel (c, r) must be white exactly when bit c / 2 of row r / 2 is set.
    auto glyph_at = [&](int ch, int ox, int oy) {
        const uint8_t *rows = glyph_rows(ch);
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < 12; c++) {
                bool set = rows[r / 2] & (0x80 >> (c / 2));
                if (is_rgb(img, ox + c, oy + r, WHITE) != set) return false;
            }
        return true;
    };
    EXPECT_TRUE(glyph_at('A', 2, 1));
    EXPECT_TRUE(glyph_at('B', 2 + 24, 1));  // the control character advanced without drawing
    EXPECT_TRUE(glyph_at('C', 2, 1 + 18));  // line feed: back to x, down 9 * scale
    // The cell the control character took, x 14..25 and y 0..16, must hold no white pixel.
    for (int y = 0; y < 17; y++)
        for (int x = 14; x < 26; x++) EXPECT_FALSE(is_rgb(img, x, y, WHITE)) << x << "," << y;
}

TEST_F(GraphicsRaster, FontChartGolden) {
    // A newline after every 16th character (codes 47, 63, ...) splits the 95 characters into 6
    // lines. The image is 16 * 6 + 2 by 6 * 9 + 2, leaving a 1-pixel margin around text drawn at
    // 1,1 and scale 1; tolerance 0 demands every byte exactly.
    ImageRecord *img = image(6 * 16 + 2, 9 * 6 + 2);
    std::string chart;
    for (int ch = 32; ch <= 126; ch++) {
        chart += (char)ch;
        if ((ch - 31) % 16 == 0) chart += '\n';
    }
    bitmap_text(img, 1, 1, (const uint8_t *)chart.data(), (int64_t)chart.size(), 1, WHITE);
    EXPECT_EQ(check_golden(img, "font_chart", 0), "");
}

// ---- gradients -------------------------------------------------------------------------
TEST_F(GraphicsRaster, GradientFollowsItsDirection) {
    ImageRecord *img = image(256, 3);
    gradient_fill(img, 1, 0, {0, 0, 0}, WHITE);
    // With direction 1x0 across 256 columns, red is 255 * x / 256, so x = 128 gives 127.
    for (int x = 0; x < 256; x++) ASSERT_EQ(px(img, x, 2)[0], 255 * x / 256) << x;

    struct Case {
        int64_t dx, dy;
        // Each case expects the second colour's 200 scaled by t / m. For 0x1 at y 3, 200 * 3 / 4 =
        // 150; for 1x1 at 4,3, t = m = 7, giving 200. With dx = 1 << 40 the y term is negligible
        // and the gradient follows x alone: column 2 gives 100.
        int x, y, expected;  // red channel from 0 to 200 on a 5 x 4 image
    } cases[] = {
        {0, 1, 0, 3, 150},    // m = H: t = y
        {0, -1, 0, 0, 150},   // t = m - 1 - y
        {-1, 0, 4, 0, 0},     // t = m - 1 - x
        {1, 1, 4, 3, 200},    // m = (W - 1) + (H - 1)
        {2, 1, 2, 1, 90},     // t = 5, m = 11: 200 * 5 / 11
        {0, 0, 1, 1, 0},      // both zero: t = -x - y, clamped at 0
        {int64_t(1) << 40, 1, 4, 3, 200},  // a direction too large for 64-bit products
        {int64_t(1) << 40, 1, 2, 3, 100},
    };
    for (const Case &c : cases) {
        // The transparency 77 set when the image is made must come through every gradient
        // unchanged.
        ImageRecord *g = image(5, 4, 77);
        gradient_fill(g, c.dx, c.dy, {0, 0, 0}, {200, 0, 0});
        EXPECT_EQ(px(g, c.x, c.y)[0], c.expected) << c.dx << "x" << c.dy;
        EXPECT_EQ(px(g, c.x, c.y)[3], 77) << "transparency untouched";
    }
    ImageRecord *g = image(5, 4);
    // A zero direction again, now with a non-zero first colour, so the values below 100 show
    // extrapolation rather than the clamp.
    gradient_fill(g, 0, 0, {100, 0, 0}, {200, 0, 0});
    EXPECT_EQ(px(g, 4, 3)[0], 0);  // 100 - 100 * 7 / 7 extrapolates away from the second colour
    EXPECT_EQ(px(g, 0, 0)[0], 100);
}

// ---- blend-copy --------------------------------------------------------------------------
TEST_F(GraphicsRaster, BlendCopyUsesSourceTransparency) {
    struct Case {
        uint8_t transparency;
        uint8_t expected_red, expected_t;
    } cases[] = {{255, 10, 40}, {0, 200, 0}, {51, 162, 49}};  // a = 0.8: 0.8 * 200 + 0.2 * 10, 0.8 * 51 + 0.2 * 40
    for (const Case &c : cases) {
        // The destination is red 10 with transparency 40, and the 1x1 source is blended at (1,1).
        // Transparency 255 leaves the destination as it is, 0 replaces both red and transparency,
        // and (0,0) must never change.
        ImageRecord *dst = image(3, 3, 40), *src = image(1, 1, c.transparency);
        for (int i = 0; i < 9; i++) dst->pixels[i * 4] = 10;
        src->pixels[0] = 200;
        blend_copy(dst, src, 1, 1, 0, 0);
        EXPECT_EQ(px(dst, 1, 1)[0], c.expected_red) << (int)c.transparency;
        EXPECT_EQ(px(dst, 1, 1)[3], c.expected_t) << (int)c.transparency;
        EXPECT_EQ(px(dst, 0, 0)[0], 10);
    }
}

TEST_F(GraphicsRaster, BlendCopyScalesByNearestNeighbourAndSkipsOutside) {
    // The destination starts fully transparent. The 6-column target starting at x -1 gives each
    // source pixel three columns; column -1 is off the image, so destination columns 0 and 1 get
    // source 0 and columns 2..4 get source 1.
    ImageRecord *src = image(2, 1), *dst = image(5, 2, 255);
    src->pixels[0] = 100, src->pixels[4] = 200;
    blend_copy(dst, src, -1, 0, 6, 2);  // columns 0..2 from source 0, 3..5 from source 1; column 0 is off the image
    int expected[5] = {100, 100, 200, 200, 200};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++) EXPECT_EQ(px(dst, x, y)[0], expected[x]) << x << "," << y;
    // Offsets of 2^62 must draw nothing; only returning is checked here.
    blend_copy(dst, src, int64_t(1) << 62, -(int64_t(1) << 62), 0, 0);  // far away: nothing
}

// ---- filters -------------------------------------------------------------------------------
TEST_F(GraphicsRaster, ConvolutionRepeatsEdgesAndTruncates) {
    // A 3x1 image with reds 10, 20, 31 and transparency 9 goes through a plus-shaped kernel
    // divided by 5, with pixels beyond the border repeating the edge.
    ImageRecord *img = image(3, 1, 9);
    img->pixels[0] = 10, img->pixels[4] = 20, img->pixels[8] = 31;
    static const int blur[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    convolve_3x3(img, blur, 5);
    // left: up, down and self are 10 (edge rows repeat), left edge repeats 10, right 20 -> 60 / 5
    EXPECT_EQ(px(img, 0, 0)[0], 12);
    // 20 * 3 (up, down and self) + 10 + 31 = 101, and 101 / 5 = 20.
    EXPECT_EQ(px(img, 1, 0)[0], (20 * 3 + 10 + 31) / 5);
    // The right edge repeats 31, so four 31s plus the 20 on the left give 144, and 144 / 5 = 28.
    EXPECT_EQ(px(img, 2, 0)[0], (31 * 4 + 20) / 5);
    EXPECT_EQ(px(img, 1, 0)[3], 9);

    // A flat image (green 90, the rest 0) embosses to 127 in every channel: with no change from
    // pixel to pixel, only the 127 offset is left.
    ImageRecord *flat = image(4, 4);
    for (int i = 0; i < 16; i++) flat->pixels[i * 4 + 1] = 90;
    emboss(flat);
    for (int i = 0; i < 16; i++) ASSERT_TRUE(is_rgb(flat, i % 4, i / 4, {127, 127, 127}));

    ImageRecord *step = image(3, 1);
    step->pixels[8] = 255;  // emboss of a rising edge: +1 weights on the right
    emboss(step);
    // The centre's right neighbour is 255, so the result saturates at 255. The left pixel sees 0
    // on both sides (its left edge repeats), so it stays at 127.
    EXPECT_EQ(px(step, 1, 0)[0], 255);
    EXPECT_EQ(px(step, 0, 0)[0], 127);
}

// ---- anti-aliased paths -----------------------------------------------------------------
TEST_F(GraphicsRaster, HorizontalLineCoversItsRowExactly) {
    ImageRecord *img = image(12, 3);
    // A width-1 line along y = 1.5 covers the band y 1..2, which is exactly row 1; the ends at 1e9
    // reach far beyond the image.
    PointD pts[2] = {{-1e9, 1.5}, {1e9, 1.5}};
    stroke_path(img, pts, 2, false, 1, RED);
    for (int x = 0; x < 12; x++) {
        EXPECT_TRUE(is_rgb(img, x, 1, RED)) << x;
        EXPECT_TRUE(is_rgb(img, x, 0, {0, 0, 0})) << x;
        EXPECT_TRUE(is_rgb(img, x, 2, {0, 0, 0})) << x;
    }
}

TEST_F(GraphicsRaster, OneStrokeCompositesOverlapsOnce) {
    // Width 1 along a pixel boundary: each pass covers half of rows 0 and 1.
    PointD there_and_back[3] = {{0, 1}, {10, 1}, {0, 1}};
    ImageRecord *once = image(12, 3);
    // Drawn as one three-point call, the two half-covering passes leave pixel (5,0) fully white.
    stroke_path(once, there_and_back, 3, false, 1, WHITE);
    EXPECT_TRUE(is_rgb(once, 5, 0, WHITE));

    ImageRecord *twice = image(12, 3);
    // As two separate calls, each pass composites its half coverage on its own.
    stroke_path(twice, there_and_back, 2, false, 1, WHITE);
    stroke_path(twice, there_and_back + 1, 2, false, 1, WHITE);
    EXPECT_EQ(px(twice, 5, 0)[0], 192);  // 128, then half of the rest
}

TEST_F(GraphicsRaster, TransparencyTendsToOpaqueUnderCoverage) {
    // The image starts fully transparent. The square covers pixel (1,1) wholly and row 2 only down
    // to y 2.5. Full coverage gives opaque blue, half coverage gives blue 128 with transparency
    // brought down from 255 to 128, and (0,0) stays untouched.
    ImageRecord *img = image(4, 4, 255);
    PointD square[4] = {{1, 1}, {3, 1}, {3, 2.5}, {1, 2.5}};
    fill_path(img, square, 4, BLUE);
    EXPECT_TRUE(is_rgb(img, 1, 1, BLUE, 0));
    EXPECT_EQ(px(img, 2, 2)[2], 128);
    EXPECT_EQ(px(img, 2, 2)[3], 128);
    EXPECT_TRUE(is_rgb(img, 0, 0, {0, 0, 0}, 255));
}

TEST_F(GraphicsRaster, DashPatternAlternatesPenAndSecondColour) {
    ImageRecord *img = image(22, 1);
    // Two dashes of 5 and 5 with the second colour on: the pen's red fills the first dash and blue
    // the gap, so x / 5 even is red and odd is blue. The path ends at 20, so x 21 stays black.
    draw_state.pattern_count = 2;
    draw_state.dash[0] = draw_state.dash[1] = 5;
    draw_state.second_on = 1;
    draw_state.second = BLUE;
    PointD pts[3] = {{0, 0.5}, {12, 0.5}, {20, 0.5}};  // the state carries across the joint
    stroke_path(img, pts, 3, false, 1, RED);
    for (int x = 0; x < 20; x++) EXPECT_TRUE(is_rgb(img, x, 0, (x / 5) % 2 ? BLUE : RED)) << x;
    EXPECT_TRUE(is_rgb(img, 21, 0, {0, 0, 0}));

    // With pen_on off, the pen dashes are skipped while the second-colour gaps are still drawn: x
    // 7 is blue and x 2 is black.
    draw_state.pen_on = 0;  // gaps are still drawn
    ImageRecord *gaps = image(22, 1);
    stroke_path(gaps, pts, 3, false, 1, RED);
    EXPECT_TRUE(is_rgb(gaps, 7, 0, BLUE));
    EXPECT_TRUE(is_rgb(gaps, 2, 0, {0, 0, 0}));
}

TEST_F(GraphicsRaster, DashesFarOutsideKeepTheirPhase) {
    ImageRecord *img = image(20, 1);
    draw_state.pattern_count = 2;
    draw_state.dash[0] = draw_state.dash[1] = 5;
    draw_state.second_on = 1;
    draw_state.second = BLUE;
    PointD pts[2] = {{-1e9, 0.5}, {20, 0.5}};  // 1e9 is a whole number of 10-pixel cycles
    // From -1e9 the phase at x 0 is 1e9 mod 10 = 0, so the pattern inside the image matches a
    // stroke starting at 0.
    stroke_path(img, pts, 2, false, 1, RED);
    for (int x = 0; x < 20; x++) EXPECT_TRUE(is_rgb(img, x, 0, (x / 5) % 2 ? BLUE : RED)) << x;
}

TEST_F(GraphicsRaster, NonFiniteOrHugeShapesAreSafe) {
    ImageRecord *img = image(10, 10);
    // A NaN or infinite point makes the fill and both strokes draw nothing: all 100 reds must
    // still be 0.
    PointD bad[3] = {{0, 0}, {NAN, 5}, {5, 5}};
    fill_path(img, bad, 3, RED);
    stroke_path(img, bad, 3, true, 3, RED);
    PointD inf[2] = {{0, 0}, {INFINITY, 5}};
    stroke_path(img, inf, 2, false, 1, RED);
    for (int i = 0; i < 100; i++) ASSERT_EQ(img->pixels[i * 4], 0);
    // From here on only returning matters: coordinates near 1e300, a width of 1e300 and a pattern
    // of zero-length dashes; SUCCEED records that the test got this far.
    PointD huge[3] = {{-1e300, -1e300}, {1e300, -1e300}, {0, 1e300}};
    fill_path(img, huge, 3, RED);
    PointD dot[1] = {{5, 5}};
    stroke_path(img, dot, 1, false, 1e300, RED);
    draw_state.pattern_count = 2, draw_state.second_on = 1;  // all-zero dashes
    PointD line[2] = {{0, 5}, {1e7, 5}};
    stroke_path(img, line, 2, false, 2, RED);
    SUCCEED();
}

}  // namespace
