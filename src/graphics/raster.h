// The raster engine: pixel format, draw state and drawing primitives.
//
// An image is width x height pixels of four bytes, red, green, blue and
// transparency (0 opaque, 255 fully transparent), rows from the top.  Every
// primitive here writes only inside the image: coordinates far outside it,
// huge widths and radii cost time in proportion to the pixels they touch,
// never to the size of the numbers.  Solid writes go through put_pixel
// semantics (opaque, subject to the clip rectangle); the anti-aliased path
// renderer accumulates coverage for one shape in a float buffer sized by the
// shape's bounding box clipped to the image, then composites it once.
#pragma once
#include "core/cell.h"
#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
};

struct PointD {
    double x, y;
};

struct PointI {
    int64_t x, y;
};

enum LineCap : int32_t { CAP_BUTT = 0, CAP_SQUARE = 1, CAP_ROUND = 2 };

// Transform and clip: what push saves and pop restores.
struct TransformClip {
    double tx, ty;      // translation, added after scaling and rotation
    double sx, sy;      // scale, applied first
    double rotate;      // degrees, about the origin
    int32_t clip_on;
    int32_t clip_x0, clip_y0, clip_x1, clip_y1;  // inclusive pixel rectangle
};

constexpr int DRAW_STACK_MAX = 32;
constexpr int DASH_MAX = 8;

// Process-wide drawing state, consulted by the primitives.  `draw` resets it
// at its start; the face renderer resets it around a face's draw block.
struct DrawState {
    TransformClip tc;
    int32_t push_depth;                     // saved states in use, 0..32
    TransformClip saved[DRAW_STACK_MAX];
    int32_t line_cap;                       // LineCap
    int32_t pattern_count;                  // dash lengths in use, 0..8
    double dash[DASH_MAX];
    int32_t second_on;                      // a two-colour pen: gaps drawn in `second`
    Rgb second;
    int32_t pen_on;
    int32_t anti_alias;
};

extern DrawState draw_state;

void draw_state_reset();
// Only the transform, clip and saved states (what `reset` in a draw block does
// besides anti-alias and line cap).
void draw_state_reset_transform();

// The image record of an image! cell with pixels, or null.
ImageRecord *image_of(const Cell &v);

// ---- transform -------------------------------------------------------------
// A point through the draw transform, rounded half away from zero and kept
// within the 32-bit range.
PointI transform_int(double x, double y);
// A point through the draw transform, moved to the pixel centre.
PointD transform_aa(double x, double y);

// ---- solid primitives --------------------------------------------------------
// Sets one pixel opaque unless it lies outside the image or the clip rectangle.
void put_pixel(ImageRecord *img, int64_t x, int64_t y, Rgb c);
// Sets every pixel of [x0, x1] x [y0, y1] as put_pixel would.
void fill_rect(ImageRecord *img, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Rgb c);
// Bresenham line from (x0, y0) to (x1, y1) with a square brush of side
// 2 * floor(max(width, 1) / 2) + 1 centred on every visited point.
void thick_line(ImageRecord *img, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Rgb c, int64_t width);
// 8x8 glyphs from (x, y), advancing 6 * scale per character and 9 * scale per
// line feed; scale is clamped to 1..8.
void bitmap_text(ImageRecord *img, int64_t x, int64_t y, const uint8_t *text, int64_t n, int64_t scale, Rgb c);
// Whole-image linear gradient along (dx, dy) from c1 to c2; red, green and
// blue only, ignoring the transform and the clip rectangle.
void gradient_fill(ImageRecord *img, int64_t dx, int64_t dy, Rgb c1, Rgb c2);
// Copies src scaled (nearest neighbour) to w x h at (x, y), blending by the
// source transparency.  w or h below 1 means the source's own size.
void blend_copy(ImageRecord *dst, const ImageRecord *src, int64_t x, int64_t y, int64_t w, int64_t h);
// 3x3 filter on red, green and blue with edge pixels repeated; each sum is
// divided by `divisor`, truncated, offset by `bias` and clamped to 0..255.
void convolve_3x3(ImageRecord *img, const int weights[9], int divisor, int bias = 0);
void emboss(ImageRecord *img);

// ---- anti-aliased paths --------------------------------------------------------
// Non-zero winding fill of the polygon through the points.
void fill_path(ImageRecord *img, const PointD *pts, int64_t n, Rgb c);
// Outline of width w with the current cap, dash pattern and pen switch.
void stroke_path(ImageRecord *img, const PointD *pts, int64_t n, bool closed, double w, Rgb c);

// ---- font ----------------------------------------------------------------------
// The eight rows of the glyph of character ch (32..126), most significant bit
// leftmost; null for other characters.
const uint8_t *glyph_rows(int ch);
