// Raster engine: draw state, transform, and the solid (non-anti-aliased)
// primitives, gradients, blending and 3x3 filters.  The anti-aliased path
// renderer is in paths.cpp.
#include "graphics/raster.h"
#include "graphics/raster_internal.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {
constexpr TransformClip INITIAL_TC = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0};

constexpr DrawState initial_draw_state() {
    DrawState s{};
    s.tc = INITIAL_TC;
    s.line_cap = CAP_BUTT;
    s.pen_on = 1;
    s.anti_alias = 1;
    return s;
}
}  // namespace

DrawState draw_state = initial_draw_state();

void draw_state_reset_transform() {
    draw_state.tc = INITIAL_TC;
    draw_state.push_depth = 0;
}

void draw_state_reset() { draw_state = initial_draw_state(); }

ImageRecord *image_of(const Cell &v) {
    if (v.type != T_IMAGE) return nullptr;
    ImageRecord *r = v.u.image;
    return r && r->pixels && r->width > 0 && r->height > 0 ? r : nullptr;
}

// ---- transform -------------------------------------------------------------
static PointD apply_transform(double x, double y) {
    const TransformClip &t = draw_state.tc;
    double theta = t.rotate * 3.141592653589793 / 180.0;
    double c = std::cos(theta), s = std::sin(theta);
    return {c * t.sx * x - s * t.sy * y + t.tx, s * t.sx * x + c * t.sy * y + t.ty};
}

// Rounded half away from zero into the 32-bit range; NaN lands far away.
static int64_t to_pixel_coord(double v) {
    if (!(v == v)) return INT32_MIN;
    v = std::round(v);
    return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : (int64_t)v);
}

PointI transform_int(double x, double y) {
    PointD p = apply_transform(x, y);
    return {to_pixel_coord(p.x), to_pixel_coord(p.y)};
}

PointD transform_aa(double x, double y) {
    PointD p = apply_transform(x, y);
    return {p.x + 0.5, p.y + 0.5};
}

// ---- solid primitives --------------------------------------------------------
PixelRect paint_rect(const ImageRecord *img) {
    PixelRect r{0, 0, img->width - 1, img->height - 1};
    const TransformClip &t = draw_state.tc;
    if (t.clip_on) {
        r.x0 = std::max<int64_t>(r.x0, t.clip_x0);
        r.y0 = std::max<int64_t>(r.y0, t.clip_y0);
        r.x1 = std::min<int64_t>(r.x1, t.clip_x1);
        r.y1 = std::min<int64_t>(r.y1, t.clip_y1);
    }
    return r;
}

static inline void set_rgb(uint8_t *p, Rgb c) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 0;
}

void put_pixel(ImageRecord *img, int64_t x, int64_t y, Rgb c) {
    PixelRect r = paint_rect(img);
    if (x < r.x0 || y < r.y0 || x > r.x1 || y > r.y1) return;
    set_rgb(img->pixels + (y * img->width + x) * 4, c);
}

// Fills [x0, x1] x [y0, y1] already known to lie inside the paint rectangle.
static void fill_inside(ImageRecord *img, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Rgb c) {
    for (int64_t y = y0; y <= y1; y++) {
        uint8_t *p = img->pixels + (y * img->width + x0) * 4;
        for (int64_t x = x0; x <= x1; x++, p += 4) set_rgb(p, c);
    }
}

void fill_rect(ImageRecord *img, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Rgb c) {
    PixelRect r = paint_rect(img);
    x0 = std::max(x0, r.x0), y0 = std::max(y0, r.y0);
    x1 = std::min(x1, r.x1), y1 = std::min(y1, r.y1);
    if (x0 <= x1 && y0 <= y1) fill_inside(img, x0, y0, x1, y1, c);
}

// Offset along the minor axis after k steps of Bresenham's walk whose major
// axis moves `major` pixels while the minor one moves `minor`: the closed form
// of the incremental walk that steps the minor axis when its error term
// 2k*minor - major exceeds the steps already taken.
static int64_t minor_offset(int64_t k, int64_t minor, int64_t major) {
    if (major == 0) return 0;
    return (int64_t)(((__int128)2 * k * minor + major - 1) / ((__int128)2 * major));
}

// The brush squares of every visited point, painted row by row: the points
// whose square reaches a row form one run of steps (both coordinates move
// monotonically), so each row is a single span found by binary search, and
// the work is bounded by the rows and pixels inside the image whatever the
// coordinates and the width.
void thick_line(ImageRecord *img, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Rgb c, int64_t width) {
    int64_t h = std::max<int64_t>(width, 1) / 2;
    int64_t adx = x1 >= x0 ? x1 - x0 : x0 - x1, ady = y1 >= y0 ? y1 - y0 : y0 - y1;
    int64_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    bool x_major = adx >= ady;
    int64_t n = x_major ? adx : ady;
    auto xoff = [&](int64_t k) { return x_major ? k : minor_offset(k, adx, ady); };
    auto yoff = [&](int64_t k) { return x_major ? minor_offset(k, ady, adx) : k; };
    PixelRect r = paint_rect(img);
    int64_t row0 = std::max(r.y0, std::min(y0, y1) - h), row1 = std::min(r.y1, std::max(y0, y1) + h);
    for (int64_t py = row0; py <= row1; py++) {
        // Steps whose y offset lies in [lo, hi] put a square on this row.
        int64_t lo = sy > 0 ? py - h - y0 : y0 - py - h, hi = sy > 0 ? py + h - y0 : y0 - py + h;
        lo = std::max<int64_t>(lo, 0), hi = std::min(hi, ady);
        if (lo > hi) continue;
        int64_t a = 0, b = n;  // first step with yoff >= lo
        while (a < b) {
            int64_t m = a + (b - a) / 2;
            if (yoff(m) >= lo) b = m; else a = m + 1;
        }
        int64_t ka = a;
        a = 0, b = n;  // last step with yoff <= hi
        while (a < b) {
            int64_t m = a + (b - a + 1) / 2;
            if (yoff(m) <= hi) a = m; else b = m - 1;
        }
        int64_t kb = a;
        if (ka > kb) continue;
        int64_t xa = x0 + sx * xoff(ka), xb = x0 + sx * xoff(kb);
        int64_t left = std::max(std::min(xa, xb) - h, r.x0), right = std::min(std::max(xa, xb) + h, r.x1);
        if (left <= right) fill_inside(img, left, py, right, py, c);
    }
}

void bitmap_text(ImageRecord *img, int64_t x, int64_t y, const uint8_t *text, int64_t n, int64_t scale, Rgb c) {
    int64_t s = std::clamp<int64_t>(scale, 1, 8);
    PixelRect r = paint_rect(img);
    int64_t px = x, py = y;
    for (int64_t i = 0; i < n; i++) {
        if (text[i] == '\n') {
            px = x;
            py += 9 * s;
            continue;
        }
        const uint8_t *rows = glyph_rows(text[i]);
        bool on_image = px + 8 * s > r.x0 && px <= r.x1 && py + 8 * s > r.y0 && py <= r.y1;
        if (rows && on_image)
            for (int row = 0; row < 8; row++)
                for (int col = 0; col < 8; col++)
                    if (rows[row] & (0x80 >> col))
                        fill_rect(img, px + col * s, py + row * s, px + col * s + s - 1, py + row * s + s - 1, c);
        px += 6 * s;
    }
}

// ---- gradients -------------------------------------------------------------------
// c1 + (c2 - c1) * t / m, truncated and clamped.  Int is 128-bit when the
// direction is large enough for the products to leave 64 bits.
template <class Int> static uint8_t gradient_level(int c1, int c2, Int t, Int m) {
    Int v = c1 + (Int)(c2 - c1) * t / m;
    return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template <class Int> static void gradient_rows(ImageRecord *img, Int dx, Int dy, Rgb c1, Rgb c2, Int m) {
    int64_t W = img->width, H = img->height;
    for (int64_t y = 0; y < H; y++) {
        uint8_t *p = img->pixels + y * W * 4;
        for (int64_t x = 0; x < W; x++, p += 4) {
            Int t;
            if (dx && dy) t = dx * x + dy * y;
            else if (dy) t = dy > 0 ? y : m - 1 - y;
            else t = dx > 0 ? x : m - 1 - x;
            p[0] = gradient_level<Int>(c1.r, c2.r, t, m);
            p[1] = gradient_level<Int>(c1.g, c2.g, t, m);
            p[2] = gradient_level<Int>(c1.b, c2.b, t, m);
        }
    }
}

void gradient_fill(ImageRecord *img, int64_t dx, int64_t dy, Rgb c1, Rgb c2) {
    int64_t W = img->width, H = img->height;
    if (dx == 0 && dy == 0) dx = dy = -1;  // extrapolates away from the second colour
    __int128 ax = dx < 0 ? -(__int128)dx : dx, ay = dy < 0 ? -(__int128)dy : dy;
    __int128 m = dx && dy ? ax * (W - 1) + ay * (H - 1) : (dx ? W : H);
    if (m < 1) m = 1;
    constexpr int64_t SMALL = int64_t(1) << 24;  // with images below 2^28 pixels a side, 64 bits suffice
    if (ax < SMALL && ay < SMALL)
        gradient_rows<int64_t>(img, dx, dy, c1, c2, (int64_t)m);
    else
        gradient_rows<__int128>(img, dx, dy, c1, c2, m);
}

// ---- blending ------------------------------------------------------------------------
void blend_copy(ImageRecord *dst, const ImageRecord *src, int64_t x, int64_t y, int64_t w, int64_t h) {
    int64_t sw = src->width, sh = src->height, W = dst->width, H = dst->height;
    constexpr int64_t FAR = int64_t(1) << 40;  // beyond any image; keeps the sums below exact
    x = std::clamp(x, -FAR, FAR), y = std::clamp(y, -FAR, FAR);
    if (w < 1) w = sw;
    if (h < 1) h = sh;
    int64_t i0 = std::max<int64_t>(0, -y), i1 = std::min<int64_t>(h, H - y);
    int64_t j0 = std::max<int64_t>(0, -x), j1 = std::min<int64_t>(w, W - x);
    for (int64_t i = i0; i < i1; i++) {
        const uint8_t *srow = src->pixels + (i * sh / h) * sw * 4;
        uint8_t *d = dst->pixels + ((y + i) * W + x + j0) * 4;
        for (int64_t j = j0; j < j1; j++, d += 4) {
            const uint8_t *s = srow + (j * sw / w) * 4;
            if (s[3] == 0) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 0;
                continue;
            }
            double a = 1.0 - s[3] / 255.0;
            if (a <= 0) continue;
            for (int b = 0; b < 4; b++) d[b] = (uint8_t)(a * s[b] + (1 - a) * d[b] + 0.5);
        }
    }
}

// ---- filters -------------------------------------------------------------------------
// One output channel from the three rows and the byte offsets of the three columns.
static inline uint8_t convolve_at(const uint8_t *const rows[3], const int64_t cols[3], const int weights[9],
                                  int divisor, int bias) {
    int sum = 0;
    for (int i = 0; i < 3; i++)
        sum += weights[i * 3] * rows[i][cols[0]] + weights[i * 3 + 1] * rows[i][cols[1]] + weights[i * 3 + 2] * rows[i][cols[2]];
    int v = sum / divisor + bias;
    return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
}

void convolve_3x3(ImageRecord *img, const int weights[9], int divisor, int bias) {
    if (divisor == 0) divisor = 1;
    int64_t W = img->width, H = img->height;
    std::vector<uint8_t> src(img->pixels, img->pixels + W * H * 4);
    for (int64_t y = 0; y < H; y++) {
        const uint8_t *rows[3] = {&src[std::max<int64_t>(y - 1, 0) * W * 4], &src[y * W * 4],
                                  &src[std::min(y + 1, H - 1) * W * 4]};
        uint8_t *out = img->pixels + y * W * 4;
        for (int64_t x = 0; x < W; x++, out += 4) {
            // Inside the row the neighbours are plain offsets; at its ends the edge pixel repeats.
            int64_t cols[3] = {x > 0 ? x * 4 - 4 : 0, x * 4, x + 1 < W ? x * 4 + 4 : x * 4};
            out[0] = convolve_at(rows, cols, weights, divisor, bias);
            cols[0]++, cols[1]++, cols[2]++;
            out[1] = convolve_at(rows, cols, weights, divisor, bias);
            cols[0]++, cols[1]++, cols[2]++;
            out[2] = convolve_at(rows, cols, weights, divisor, bias);
        }
    }
}

void emboss(ImageRecord *img) {
    static const int weights[9] = {-1, -1, 0, -1, 0, 1, 0, 1, 1};
    convolve_3x3(img, weights, 1, 127);
}
