// The anti-aliased path renderer.
//
// A shape is accumulated into a coverage buffer, one float per pixel of the
// shape's bounding box (widened by a margin and clipped to the paint
// rectangle): every pixel row is crossed by 32 horizontal sample lines, the
// polygon's edges are intersected with each line, and the spans inside the
// polygon (non-zero winding) add their horizontal overlap / 32 to the pixels
// they touch.  The buffer is then composited once in one colour, so the parts
// of one stroke that overlap do not darken each other.
//
// The buffers come from two pools that stay allocated between shapes; each
// row remembers the columns it touched, so preparing, compositing and
// clearing a buffer costs only the pixels the shape reached.
#include "graphics/raster_internal.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr int SAMPLES = 32;
constexpr float SAMPLE_WEIGHT = 1.0f / SAMPLES;
// Coordinates beyond this are pulled in, so that edge arithmetic stays finite.
constexpr double COORD_LIMIT = 1e12;
// Pools larger than this (in floats) are released after use.
constexpr size_t POOL_KEEP = size_t(1) << 24;
// Dash pieces per stroke; only degenerate patterns (lengths far below a
// pixel over long paths) reach it, and the rest of such a stroke is dropped.
constexpr int64_t DASH_PIECE_BUDGET = int64_t(1) << 21;
// Pieces shorter than this add no visible coverage and are not accumulated.
constexpr double DASH_PIECE_MIN = 1e-4;

struct Bounds {
    double x0, y0, x1, y1;
};

struct Coverage {
    int64_t x0, y0, w, h;  // buffer rectangle in image pixels
    float *v;              // w * h values, row-major
    int32_t *lo, *hi;      // per row: touched columns [lo, hi]; lo > hi when none
    int pool;
};

struct CoveragePool {
    std::vector<float> v;  // all zero between shapes
    std::vector<int32_t> lo, hi;
};
CoveragePool pools[2];

bool coverage_begin(Coverage &cov, int pool, const ImageRecord *img, const Bounds &b, double margin) {
    PixelRect r = paint_rect(img);
    double fx0 = std::floor(b.x0 - margin), fx1 = std::ceil(b.x1 + margin);
    double fy0 = std::floor(b.y0 - margin), fy1 = std::ceil(b.y1 + margin);
    if (!(fx0 <= (double)r.x1 && fx1 >= (double)r.x0 && fy0 <= (double)r.y1 && fy1 >= (double)r.y0)) return false;
    int64_t x0 = std::max(r.x0, (int64_t)std::max(fx0, -COORD_LIMIT));
    int64_t x1 = std::min(r.x1, (int64_t)std::min(fx1, COORD_LIMIT));
    int64_t y0 = std::max(r.y0, (int64_t)std::max(fy0, -COORD_LIMIT));
    int64_t y1 = std::min(r.y1, (int64_t)std::min(fy1, COORD_LIMIT));
    if (x0 > x1 || y0 > y1) return false;
    CoveragePool &p = pools[pool];
    size_t n = (size_t)((x1 - x0 + 1) * (y1 - y0 + 1));
    if (p.v.size() < n) p.v.assign(n, 0.0f);
    size_t rows = (size_t)(y1 - y0 + 1);
    p.lo.assign(rows, INT32_MAX);
    p.hi.assign(rows, -1);
    cov = {x0, y0, x1 - x0 + 1, y1 - y0 + 1, p.v.data(), p.lo.data(), p.hi.data(), pool};
    return true;
}

// Clears what the shape touched, keeping the pool all zero.
void coverage_end(Coverage &cov) {
    for (int64_t row = 0; row < cov.h; row++)
        if (cov.lo[row] <= cov.hi[row])
            std::fill(cov.v + row * cov.w + cov.lo[row], cov.v + row * cov.w + cov.hi[row] + 1, 0.0f);
    CoveragePool &p = pools[cov.pool];
    if (p.v.size() > POOL_KEEP) p = CoveragePool{};
}

// Adds the span [xs, xe) of one sample line of image row `row`.  Spans
// are clamped to the buffer, whose columns are never negative.
void add_span(Coverage &cov, int64_t row, double xs, double xe) {
    double left = (double)cov.x0, right = (double)(cov.x0 + cov.w);
    if (xs < left) xs = left;
    if (xe > right) xe = right;
    if (!(xe > xs)) return;
    int64_t rr = row - cov.y0;
    int64_t m0 = (int64_t)xs, m1 = (int64_t)xe;  // floor(xs); ceil(xe) - 1 below
    if ((double)m1 == xe) m1--;
    float *v = cov.v + rr * cov.w - cov.x0;
    if (m0 == m1) {
        v[m0] += (float)((xe - xs) * SAMPLE_WEIGHT);
    } else {
        v[m0] += (float)(((double)(m0 + 1) - xs) * SAMPLE_WEIGHT);
        for (int64_t m = m0 + 1; m < m1; m++) v[m] += SAMPLE_WEIGHT;
        v[m1] += (float)((xe - (double)m1) * SAMPLE_WEIGHT);
    }
    int32_t lo = (int32_t)(m0 - cov.x0), hi = (int32_t)(m1 - cov.x0);
    if (lo < cov.lo[rr]) cov.lo[rr] = lo;
    if (hi > cov.hi[rr]) cov.hi[rr] = hi;
}

struct Edge {
    double xa, ya;      // first point as given
    double slope;       // dx / dy
    double ymin, ymax;  // the edge crosses sample lines ymin <= v < ymax
    int dir;            // +1 downwards, -1 upwards
    double x_at(double v) const { return xa + (v - ya) * slope; }
};

struct Crossing {
    double x;
    int dir;
    bool operator<(const Crossing &o) const { return x < o.x || (x == o.x && dir < o.dir); }
};

// Accumulates the closed polygon through p[0..n-1] (last point back to the
// first) with the non-zero winding rule.  Edges enter an active list when the
// sample line reaches their top and leave it below their bottom, so each
// sample line only looks at the edges it crosses.
void accumulate_polygon(Coverage &cov, const PointD *p, int64_t n) {
    static std::vector<Edge> edges;
    static std::vector<size_t> active;
    static std::vector<Crossing> xs;
    edges.clear();
    double top = HUGE_VAL, bottom = -HUGE_VAL, left = HUGE_VAL, right = -HUGE_VAL;
    for (int64_t i = 0; i < n; i++) {
        const PointD &a = p[i], &b = p[(i + 1) % n];
        left = std::min(left, a.x), right = std::max(right, a.x);
        if (a.y == b.y) continue;
        double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        edges.push_back({a.x, a.y, (b.x - a.x) / (b.y - a.y), lo, hi, a.y < b.y ? 1 : -1});
        top = std::min(top, lo), bottom = std::max(bottom, hi);
    }
    if (edges.empty() || right < (double)cov.x0 || left > (double)(cov.x0 + cov.w)) return;
    // Clamped to the covered rows before the conversion: a far-off shape's
    // extent does not fit an integer.
    if (std::isnan(top) || std::isnan(bottom)) return;
    int64_t r0 = (int64_t)std::floor(std::max(top, (double)cov.y0));
    int64_t r1 = (int64_t)std::floor(std::min(bottom, (double)(cov.y0 + cov.h - 1)));
    if (r0 > r1) return;
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.ymin < b.ymin; });
    active.clear();
    size_t next = 0;
    for (int64_t row = r0; row <= r1; row++)
        for (int k = 0; k < SAMPLES; k++) {
            double v = (double)row + (k + 0.5) / SAMPLES;
            while (next < edges.size() && edges[next].ymin <= v) active.push_back(next++);
            for (size_t i = 0; i < active.size();)
                if (edges[active[i]].ymax <= v) active[i] = active.back(), active.pop_back();
                else i++;
            if (active.size() < 2) continue;
            if (active.size() == 2) {  // the common case: one span, or none
                const Edge &e = edges[active[0]], &f = edges[active[1]];
                if (e.dir + f.dir == 0) {
                    double xe = e.x_at(v), xf = f.x_at(v);
                    add_span(cov, row, std::min(xe, xf), std::max(xe, xf));
                }
                continue;
            }
            xs.clear();
            for (size_t i : active) xs.push_back({edges[i].x_at(v), edges[i].dir});
            std::sort(xs.begin(), xs.end());
            int winding = 0;
            double start = 0;
            for (const Crossing &c : xs) {
                int before = winding;
                winding += c.dir;
                if (before == 0 && winding != 0) start = c.x;
                else if (before != 0 && winding == 0) add_span(cov, row, start, c.x);
            }
        }
}

void composite(Coverage &cov, ImageRecord *img, Rgb c) {
    for (int64_t row = 0; row < cov.h; row++) {
        if (cov.lo[row] > cov.hi[row]) continue;
        const float *v = cov.v + row * cov.w;
        uint8_t *px = img->pixels + ((cov.y0 + row) * img->width + cov.x0) * 4;
        for (int32_t m = cov.lo[row]; m <= cov.hi[row]; m++) {
            double a = v[m];
            if (!(a > 0)) continue;
            if (a > 1) a = 1;
            uint8_t *p = px + (int64_t)m * 4;
            p[0] = (uint8_t)((1 - a) * p[0] + a * c.r + 0.5);
            p[1] = (uint8_t)((1 - a) * p[1] + a * c.g + 0.5);
            p[2] = (uint8_t)((1 - a) * p[2] + a * c.b + 0.5);
            p[3] = (uint8_t)((1 - a) * p[3] + 0.5);
        }
    }
}

// The points ready for accumulation: null when a coordinate is not finite;
// far coordinates are pulled in to COORD_LIMIT (in a copy).
const PointD *sanitize(const PointD *p, int64_t n, std::vector<PointD> &store) {
    bool far = false;
    for (int64_t i = 0; i < n; i++) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return nullptr;
        far = far || std::fabs(p[i].x) > COORD_LIMIT || std::fabs(p[i].y) > COORD_LIMIT;
    }
    if (!far) return p;
    store.assign(p, p + n);
    for (PointD &q : store) {
        q.x = std::clamp(q.x, -COORD_LIMIT, COORD_LIMIT);
        q.y = std::clamp(q.y, -COORD_LIMIT, COORD_LIMIT);
    }
    return store.data();
}

Bounds bounds_of(const PointD *p, int64_t n) {
    Bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int64_t i = 1; i < n; i++) {
        b.x0 = std::min(b.x0, p[i].x), b.x1 = std::max(b.x1, p[i].x);
        b.y0 = std::min(b.y0, p[i].y), b.y1 = std::max(b.y1, p[i].y);
    }
    return b;
}

// Round caps and dots: a regular 48-gon.
void accumulate_disc(Coverage &cov, PointD c, double r) {
    PointD pts[48];
    for (int k = 0; k < 48; k++) {
        double angle = 2 * 3.141592653589793 * k / 48;
        pts[k] = {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
    }
    accumulate_polygon(cov, pts, 48);
}

void accumulate_segment(Coverage &cov, PointD a, PointD b, double w, int cap) {
    if (!(w >= 0.01)) return;
    double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy), hw = w / 2;
    if (len < 1e-9) {
        if (cap == CAP_ROUND) return accumulate_disc(cov, a, hw);
        PointD sq[4] = {{a.x - hw, a.y - hw}, {a.x + hw, a.y - hw}, {a.x + hw, a.y + hw}, {a.x - hw, a.y + hw}};
        return accumulate_polygon(cov, sq, 4);
    }
    double ux = dx / len, uy = dy / len, ox = -uy * hw, oy = ux * hw;
    PointD s = a, e = b;
    if (cap == CAP_SQUARE) {
        s = {a.x - ux * hw, a.y - uy * hw};
        e = {b.x + ux * hw, b.y + uy * hw};
    }
    PointD quad[4] = {{s.x + ox, s.y + oy}, {e.x + ox, e.y + oy}, {e.x - ox, e.y - oy}, {s.x - ox, s.y - oy}};
    accumulate_polygon(cov, quad, 4);
    if (cap == CAP_ROUND) {
        accumulate_disc(cov, a, hw);
        accumulate_disc(cov, b, hw);
    }
}

// Position in the dash pattern: which dash, how much of it is left, and
// whether it is a pen ("on") or a gap piece.
struct DashWalk {
    int index = 0;
    double remaining = 0;
    bool on = true;

    static double length(int i) {
        double d = draw_state.dash[i];
        return d > 0 ? d : 0.000001;
    }
    DashWalk() {
        remaining = length(0);
        if (remaining <= 1e-9) next();
    }
    void next() {
        index = (index + 1) % draw_state.pattern_count;
        on = !on;
        remaining = length(index);
    }
    // A whole cycle returns to the same dash in the same state.
    static double period() {
        double sum = 0;
        for (int i = 0; i < draw_state.pattern_count; i++) sum += length(i);
        return draw_state.pattern_count % 2 ? 2 * sum : sum;
    }
    // Moves d along the pattern without drawing (parts of a path that cannot
    // reach the buffer), skipping whole cycles at once.
    void advance(double d) {
        if (d < remaining) {
            remaining -= d;
            if (remaining <= 1e-9) next();
            return;
        }
        d -= remaining;
        next();
        double cycle = period();
        if (cycle > 0 && d > cycle) d = std::fmod(d, cycle);
        for (int guard = 0; d >= remaining && guard < 4 * DASH_MAX + 2; guard++) {
            d -= remaining;
            next();
        }
        remaining -= std::min(d, remaining);
        if (remaining <= 1e-9) next();
    }
};

// Cuts a -> b at dash boundaries: pen pieces go to `pen`, gap pieces to
// `gap`, each as a butt-capped thick segment.  A piece covers exactly its own
// stretch along the segment, so only the stretch onto which the buffer
// projects is walked piece by piece (whatever the width); the rest only moves
// the pattern on.
void dash_segment(Coverage &pen, Coverage &gap, DashWalk &walk, PointD a, PointD b, double w, int64_t &budget) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-9) return;
    double ux = dx / len, uy = dy / len;
    double along_min = HUGE_VAL, along_max = -HUGE_VAL, across_min = HUGE_VAL, across_max = -HUGE_VAL;
    for (int corner = 0; corner < 4; corner++) {
        double cx = (double)(pen.x0 + (corner & 1 ? pen.w : 0)) - a.x;
        double cy = (double)(pen.y0 + (corner & 2 ? pen.h : 0)) - a.y;
        double along = cx * ux + cy * uy, across = cy * ux - cx * uy;
        along_min = std::min(along_min, along), along_max = std::max(along_max, along);
        across_min = std::min(across_min, across), across_max = std::max(across_max, across);
    }
    double reach = std::fabs(w) / 2 + 2;
    double s = std::max(0.0, along_min - 2), end = std::min(len, along_max + 2);
    if (across_min > reach || across_max < -reach || s >= end) return walk.advance(len);
    if (s > 0) walk.advance(s);
    auto at = [&](double d) { return PointD{a.x + dx * (d / len), a.y + dy * (d / len)}; };
    while (s < end && budget > 0) {
        budget--;
        double piece = std::min(walk.remaining, end - s);
        if (piece >= DASH_PIECE_MIN) accumulate_segment(walk.on ? pen : gap, at(s), at(s + piece), w, CAP_BUTT);
        s += piece;
        walk.remaining -= piece;
        if (walk.remaining <= 1e-9) walk.next();
    }
    if (end < len) walk.advance(len - end);
}

}  // namespace

void fill_path(ImageRecord *img, const PointD *pts, int64_t n, Rgb c) {
    std::vector<PointD> store;
    if (n < 1 || !(pts = sanitize(pts, n, store))) return;
    Coverage cov;
    if (!coverage_begin(cov, 0, img, bounds_of(pts, n), 0)) return;
    if (n > 2) accumulate_polygon(cov, pts, n);
    composite(cov, img, c);
    coverage_end(cov);
}

void stroke_path(ImageRecord *img, const PointD *pts, int64_t n, bool closed, double w, Rgb c) {
    std::vector<PointD> store;
    if (n < 1 || !std::isfinite(w) || !(pts = sanitize(pts, n, store))) return;
    bool dashed = draw_state.pattern_count > 0 && draw_state.second_on;
    if (!dashed && !draw_state.pen_on) return;
    Bounds b = bounds_of(pts, n);
    Coverage pen;
    if (!coverage_begin(pen, 0, img, b, 0.75 * w + 1)) return;
    int64_t segments = n == 1 ? 0 : (closed ? n : n - 1);
    if (!dashed) {
        if (n == 1) accumulate_segment(pen, pts[0], pts[0], w, draw_state.line_cap);
        for (int64_t i = 0; i < segments; i++) accumulate_segment(pen, pts[i], pts[(i + 1) % n], w, draw_state.line_cap);
        composite(pen, img, c);
        coverage_end(pen);
        return;
    }
    Coverage gap;
    coverage_begin(gap, 1, img, b, 0.75 * w + 1);
    DashWalk walk;
    int64_t budget = DASH_PIECE_BUDGET;
    for (int64_t i = 0; i < segments; i++) dash_segment(pen, gap, walk, pts[i], pts[(i + 1) % n], w, budget);
    composite(gap, img, draw_state.second);
    if (draw_state.pen_on) composite(pen, img, c);
    coverage_end(gap);
    coverage_end(pen);
}
