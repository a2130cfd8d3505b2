// The draw dialect and the `draw` native.
//
// The block is walked once: words naming a command run it, everything else
// is passed over.  Arguments are the literal values that follow (only
// gradient colours and font objects are looked up by word); a command takes
// the values of the datatypes it expects and leaves any other value for the
// walk, so wrong or missing arguments fall back to defaults and never raise.
#include "graphics/draw.h"
#include "graphics/raster.h"
#include "graphics/raster_internal.h"
#include "eval/natives.h"
#include "core/context.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

// ---- word resolution ---------------------------------------------------------
const Cell *resolve_word(const Cell &word) {
    // Lookup order is the word's own binding, then the current context, then the global one. The
    // first slot found is answered, and null when none holds the word or the contexts are absent.
    int32_t canon = word.u.word.canon;
    if (word.u.word.binding)
        if (Cell *slot = lookup_word(word.u.word.binding, canon)) return slot;
    if (vm.current)
        if (Cell *slot = lookup_word(vm.current, canon)) return slot;
    return vm.global ? lookup_word(vm.global, canon) : nullptr;
}

const Cell &resolved(const Cell &v) {
    // Only word, get-word and lit-word values are looked up. A word that resolves nowhere, and any
    // other value, comes back unchanged, so gradient and font then see a non-tuple or non-object
    // and fall back to their defaults.
    if (v.type == T_WORD || v.type == T_GET_WORD || v.type == T_LIT_WORD)
        if (const Cell *value = resolve_word(v)) return *value;
    return v;
}

namespace {

// WHITE is the starting pen and fill colour; BLACK is what a colour argument that is not a tuple
// turns into.
constexpr Rgb WHITE = {255, 255, 255}, BLACK = {0, 0, 0};

// Only the first three tuple bytes are read and the caller must already have checked for a tuple;
// any further components are ignored.
Rgb rgb_of(const Cell &tuple) { return {tuple.u.tuple[0], tuple.u.tuple[1], tuple.u.tuple[2]}; }

// Saturates instead of wrapping, e.g. 5000000000 gives 2147483647.
int32_t int32_of(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

// Truncated toward zero into the 32-bit range (NaN gives 0).
int32_t trunc32(double v) {
    if (!(v == v)) return 0;
    // Infinities clamp to the range ends; truncation goes toward zero, so 2.9 gives 2 and -2.9
    // gives -2.
    return (int32_t)std::clamp(std::trunc(v), (double)INT32_MIN, (double)INT32_MAX);
}

// Pair coordinates are read as 32-bit integers.
double pair_x(const Cell &p) { return (int32_t)(uint32_t)p.u.pair.x; }
// Only the low 32 bits of the field are kept and read as signed.
double pair_y(const Cell &p) { return (int32_t)(uint32_t)p.u.pair.y; }

// Canonical ids of the words the dialect recognises.
struct Words {
    // Canonical ids are compared instead of spellings, so each argument keyword is checked with
    // one integer compare.
    int32_t closed, none, off, false_, round, square, projecting, size;
    // The six words a text command skips before its position.
    int32_t align[6];
};

// The name is interned before its canonical id is taken, so table names and block words meet on
// the same id.
int32_t canon_of(const char *text) { return sym_canon(intern(text)); }

const Words &words() {
    // A function-local static is built once, on the first call, after the symbol table exists.
    static const Words w = {
        canon_of("closed"), canon_of("none"),   canon_of("off"),        canon_of("false"),
        canon_of("round"),  canon_of("square"), canon_of("projecting"), canon_of("size"),
        {canon_of("center"), canon_of("right"), canon_of("middle"), canon_of("top"), canon_of("bottom"),
         canon_of("left")},
    };
    return w;
}

// Null is accepted, so callers can pass peek() at the end of the block.
bool is_word(const Cell *v, int32_t canon) { return v && v->type == T_WORD && v->u.word.canon == canon; }

// ---- the walk ------------------------------------------------------------------
struct DrawRun {
    // Target whose pixels every command paints.
    ImageRecord *img;
    // The walked series; pos indexes its cells and starts at the block value's own index, not at
    // zero.
    Series *blk;
    int64_t pos;
    // The fill colour only matters once fill_set is true.
    Rgb pen = WHITE, fill = WHITE;
    bool fill_set = false;
    // Stroke width handed to stroke_path and thick_line; it starts at 1 for each run.
    int32_t line_width = 1;
    // Feeds the scale of text; it starts at 12 for each run.
    int32_t font_size = 12;

    // Null past the end, so every command stops cleanly at the block's tail.
    const Cell *peek() const { return pos < blk->length ? &blk->cells[pos] : nullptr; }
    // Nothing is consumed here; a type mismatch answers null just like the end of the block.
    const Cell *peek_type(int type) const {
        const Cell *v = peek();
        return v && v->type == type ? v : nullptr;
    }
    // The next value, consumed; null at the end of the block.
    const Cell *take() { return pos < blk->length ? &blk->cells[pos++] : nullptr; }
    // A value of the wrong type stays in place, and the walk then meets it and runs it if it names
    // a command.
    const Cell *take_type(int type) { return peek_type(type) ? take() : nullptr; }
    // The pairs that follow, up to the first non-pair.
    std::vector<PointD> take_points() {
        // A first value that is not a pair gives an empty list and nothing is consumed.
        std::vector<PointD> pts;
        while (const Cell *p = take_type(T_PAIR)) pts.push_back({pair_x(*p), pair_y(*p)});
        return pts;
    }
    // Flood and text paint in the fill colour once fill-pen has been given, and in the pen colour
    // otherwise.
    Rgb shape_colour() const { return fill_set ? fill : pen; }
};

// Maps each point into device space in doubles, which the anti-aliased path functions take.
std::vector<PointD> transformed_aa(const std::vector<PointD> &pts) {
    std::vector<PointD> out;
    out.reserve(pts.size());
    for (const PointD &p : pts) out.push_back(transform_aa(p.x, p.y));
    return out;
}

// A filled (when fill-pen is set) and stroked closed shape in transformed points.
void fill_and_stroke(DrawRun &d, const std::vector<PointD> &pts, bool closed) {
    // Filling comes before stroking so the outline lies on top of the fill.
    if (d.fill_set) fill_path(d.img, pts.data(), (int64_t)pts.size(), d.fill);
    stroke_path(d.img, pts.data(), (int64_t)pts.size(), closed, d.line_width, d.pen);
}

// ---- state commands ----------------------------------------------------------------
void cmd_pen(DrawRun &d) {
    // Any value is consumed as the colour, even a word naming another command.
    const Cell *v = d.take();
    if (!v) return;
    // Each pen command drops an earlier second colour unless it gives one itself.
    draw_state.second_on = 0;
    if (v->type == T_TUPLE) {
        d.pen = rgb_of(*v);
        draw_state.pen_on = 1;
    } else {
        // A none turns the pen off and leaves it white; any other non-tuple keeps the pen on in
        // black.
        draw_state.pen_on = v->type != T_NONE;
        d.pen = v->type == T_NONE ? WHITE : BLACK;
    }
    // The optional second colour; a none in that place is swallowed so the walk does not meet it.
    if (const Cell *second = d.take_type(T_TUPLE)) {
        draw_state.second = rgb_of(*second);
        draw_state.second_on = 1;
    } else {
        // Without a second colour, only a none is swallowed; any other value is left for the walk.
        d.take_type(T_NONE);
    }
}

// Any value is consumed, and even none gives black and sets fill_set. Nothing in this file clears
// fill_set within one walk.
void cmd_fill_pen(DrawRun &d) {
    const Cell *v = d.take();
    if (!v) return;
    d.fill = v->type == T_TUPLE ? rgb_of(*v) : BLACK;
    d.fill_set = true;
}

void cmd_line_width(DrawRun &d) {
    const Cell *v = d.take();
    if (!v) return;
    // Integers saturate, decimals truncate (2.7 gives 2), and anything else gives 1; the value is
    // consumed in every case.
    d.line_width = v->type == T_INTEGER ? int32_of(v->u.i) : (v->type == T_DECIMAL ? trunc32(v->u.d) : 1);
}

void cmd_translate(DrawRun &d) {
    // Only a pair is taken; otherwise nothing is consumed and the offset keeps its value.
    if (const Cell *p = d.take_type(T_PAIR)) draw_state.tc.tx = pair_x(*p), draw_state.tc.ty = pair_y(*p);
}

void cmd_scale(DrawRun &d) {
    const Cell *v = d.take();
    if (!v) return;
    TransformClip &t = draw_state.tc;
    // Decimals are truncated, so 0.5 scales to 0. A value of any other type is still consumed and
    // resets both factors to 1.
    switch (v->type) {
    case T_PAIR: t.sx = pair_x(*v), t.sy = pair_y(*v); break;
    case T_INTEGER: t.sx = t.sy = (double)v->u.i; break;
    case T_DECIMAL: t.sx = t.sy = std::trunc(v->u.d); break;
    default: t.sx = t.sy = 1;
    }
}

void cmd_rotate(DrawRun &d) {
    const Cell *v = d.take();
    if (!v) return;
    // Decimals truncate (45.9 gives 45); any non-number is consumed and gives 0.
    draw_state.tc.rotate = v->type == T_INTEGER ? (double)v->u.i : (v->type == T_DECIMAL ? std::trunc(v->u.d) : 0);
}

// One value of any type is consumed and ignored.
void cmd_skew(DrawRun &d) { d.take(); }

void cmd_clip(DrawRun &d) {
    TransformClip &t = draw_state.tc;
    // Without a corner pair the old bounds stay as they are; without a size pair only the top-left
    // corner moves.
    if (const Cell *corner = d.take_type(T_PAIR)) {
        t.clip_x0 = (int32_t)pair_x(*corner), t.clip_y0 = (int32_t)pair_y(*corner);
        if (const Cell *size = d.take_type(T_PAIR)) {
            // The end is corner plus size, summed in 64 bits and saturated; e.g. corner 10x20 and
            // size 30x40 give ends 40 and 60.
            t.clip_x1 = int32_of((int64_t)t.clip_x0 + (int64_t)pair_x(*size));
            t.clip_y1 = int32_of((int64_t)t.clip_y0 + (int64_t)pair_y(*size));
        }
    }
    // Clipping is switched on even when no pair followed.
    t.clip_on = 1;
}

void cmd_push(DrawRun &) {
    // Saves transform and clip only; pushes beyond DRAW_STACK_MAX are dropped without notice.
    if (draw_state.push_depth < DRAW_STACK_MAX) draw_state.saved[draw_state.push_depth++] = draw_state.tc;
}

void cmd_pop(DrawRun &) {
    // A pop on an empty stack changes nothing.
    if (draw_state.push_depth > 0) draw_state.tc = draw_state.saved[--draw_state.push_depth];
}

void cmd_reset(DrawRun &) {
    // Pen, fill and line width live in the DrawRun and are kept; only transform, anti-aliasing and
    // cap are reset.
    draw_state_reset_transform();
    draw_state.anti_alias = 1;
    draw_state.line_cap = CAP_BUTT;
}

void cmd_anti_alias(DrawRun &d) {
    const Cell *v = d.peek();
    if (!v) return;
    const Words &w = words();
    // A logic value sets the flag directly. Among words, only off, false and none disable it; any
    // other word, even a command name such as line, is consumed and enables it.
    if (v->type == T_LOGIC) draw_state.anti_alias = v->u.i != 0;
    else if (v->type == T_WORD) {
        int32_t c = v->u.word.canon;
        draw_state.anti_alias = !(c == w.off || c == w.false_ || c == w.none);
    } else return;
    // The value is consumed only after it has been accepted, so other types stay for the walk.
    d.pos++;
}

void cmd_line_cap(DrawRun &d) {
    const Cell *v = d.take_type(T_WORD);
    if (!v) return;
    const Words &w = words();
    int32_t c = v->u.word.canon;
    // round gives round caps; square or projecting give square caps; any other word gives butt.
    draw_state.line_cap = c == w.round ? CAP_ROUND : (c == w.square || c == w.projecting ? CAP_SQUARE : CAP_BUTT);
}

// One word is consumed and ignored; a value of another type stays for the walk.
void cmd_line_join(DrawRun &d) { d.take_type(T_WORD); }

void cmd_line_pattern(DrawRun &d) {
    // Cleared first, so an empty list of lengths or a none leaves solid lines.
    draw_state.pattern_count = 0;
    const Cell *v = d.peek();
    // Both the none value and the word none switch dashing off.
    if (v && (v->type == T_NONE || is_word(v, words().none))) {
        d.pos++;
        return;
    }
    // At most DASH_MAX lengths are taken; further numbers stay in the block, and the walk passes
    // over them.
    while (draw_state.pattern_count < DASH_MAX && (v = d.peek()) && is_number(*v)) {
        double len = v->type == T_INTEGER ? (double)v->u.i : v->u.d;
        // Negative lengths become 0, e.g. 5 -2 3 stores 5, 0, 3.
        draw_state.dash[draw_state.pattern_count++] = len > 0 ? len : 0;
        d.pos++;
    }
}

// Any value is consumed; types other than integer, block or word change nothing.
void cmd_font(DrawRun &d) {
    const Cell *v = d.take();
    if (!v) return;
    if (v->type == T_INTEGER) {
        d.font_size = int32_of(v->u.i);
    } else if (v->type == T_BLOCK) {
        Series *s = v->u.ser.s;
        // The scan starts at the block's own index; i + 1 < length makes sure a value follows each
        // set-word, and the first size: with an integer wins.
        for (int64_t i = cell_index(*v); i + 1 < s->length; i++)
            if (s->cells[i].type == T_SET_WORD && s->cells[i].u.word.canon == words().size &&
                s->cells[i + 1].type == T_INTEGER) {
                d.font_size = int32_of(s->cells[i + 1].u.i);
                break;
            }
    } else if (v->type == T_WORD) {
        // The word must resolve to an object whose size field holds an integer; otherwise the size
        // is kept.
        const Cell &obj = resolved(*v);
        Cell *size = obj.type == T_OBJECT ? context_find(obj.u.ctx, words().size) : nullptr;
        if (size && size->type == T_INTEGER) d.font_size = int32_of(size->u.i);
    }
}

// ---- painting commands ------------------------------------------------------------
void cmd_color(DrawRun &d) {
    const Cell *v = d.take();
    if (!v) return;
    // fill_rect takes inclusive corners, hence width - 1 and height - 1; a non-tuple argument
    // floods black.
    fill_rect(d.img, 0, 0, d.img->width - 1, d.img->height - 1, v->type == T_TUPLE ? rgb_of(*v) : BLACK);
}

// Takes no argument.
void cmd_flood(DrawRun &d) { fill_rect(d.img, 0, 0, d.img->width - 1, d.img->height - 1, d.shape_colour()); }

void cmd_emboss(DrawRun &d) { emboss(d.img); }

void cmd_line(DrawRun &d) {
    std::vector<PointD> pts = d.take_points();
    if (pts.empty()) return;
    // The anti-aliased path strokes one joined polyline; the aliased branch below draws separate
    // thick segments, so a lone pair draws nothing there.
    if (draw_state.anti_alias) {
        std::vector<PointD> t = transformed_aa(pts);
        stroke_path(d.img, t.data(), (int64_t)t.size(), false, d.line_width, d.pen);
        return;
    }
    // Each point is mapped into integer device coordinates before the segment is drawn.
    PointI prev = transform_int(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); i++) {
        PointI p = transform_int(pts[i].x, pts[i].y);
        thick_line(d.img, prev.x, prev.y, p.x, p.y, d.pen, d.line_width);
        prev = p;
    }
}

// Integer scanline fill of a quadrilateral: the edges cross a row under the
// half-open rule, crossings are rounded and paired, both ends included.
void fill_quad_rows(ImageRecord *img, const PointI q[4], Rgb c) {
    PixelRect r = paint_rect(img);
    // Only rows in both the paint rectangle and the quad's vertical span are scanned.
    int64_t top = std::max(r.y0, std::min({q[0].y, q[1].y, q[2].y, q[3].y}));
    int64_t bottom = std::min(r.y1, std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
    for (int64_t y = top; y <= bottom; y++) {
        int64_t xs[4];
        int n = 0;
        for (int i = 0; i < 4; i++) {
            const PointI &a = q[i], &b = q[(i + 1) % 4];
            // Each edge counts the row of its upper end but not of its lower end, so a shared
            // vertex crosses once. Horizontal edges never count, which also keeps b.y - a.y from
            // being zero. E.g. edge 0x0 to 10x10 crosses row 5 at x 5.
            if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
                xs[n++] = (int64_t)std::round((double)a.x + (double)(y - a.y) * (double)(b.x - a.x) / (double)(b.y - a.y));
        }
        for (int i = 1; i < n; i++)  // at most four crossings: insertion sort
            for (int j = i; j > 0 && xs[j - 1] > xs[j]; j--) std::swap(xs[j - 1], xs[j]);
        // Sorted crossings are paired, inside-outside; an odd one left over is dropped.
        for (int i = 0; i + 1 < n; i += 2) fill_rect(img, xs[i], y, xs[i + 1], y, c);
    }
}

void cmd_box(DrawRun &d) {
    // Missing corners default to 0x0.
    PointD c1{0, 0}, c2{0, 0};
    if (const Cell *p = d.take_type(T_PAIR)) c1 = {pair_x(*p), pair_y(*p)};
    if (const Cell *p = d.take_type(T_PAIR)) c2 = {pair_x(*p), pair_y(*p)};
    // The four corners are transformed one by one, so a rotated box becomes a general
    // quadrilateral.
    PointI q[4] = {transform_int(c1.x, c1.y), transform_int(c2.x, c1.y), transform_int(c2.x, c2.y),
                   transform_int(c1.x, c2.y)};
    if (d.fill_set) fill_quad_rows(d.img, q, d.fill);
    // The outline always goes through thick_line, whatever the anti-alias flag says.
    for (int i = 0; i < 4; i++) thick_line(d.img, q[i].x, q[i].y, q[(i + 1) % 4].x, q[(i + 1) % 4].y, d.pen, d.line_width);
}

// Pairs are consumed even when fewer than three come and nothing is drawn.
void cmd_polygon(DrawRun &d) {
    std::vector<PointD> pts = d.take_points();
    if (pts.size() >= 3) fill_and_stroke(d, transformed_aa(pts), true);
}

void cmd_triangle(DrawRun &d) {
    // Three pairs must come first; this is checked before reading so the block end is never
    // passed.
    for (int i = 0; i < 3; i++)
        if (d.pos + i >= d.blk->length || d.blk->cells[d.pos + i].type != T_PAIR) {
            // With only one or two pairs they are consumed and nothing is drawn; after three, a
            // fourth pair is left for the walk.
            while (d.take_type(T_PAIR)) {}
            return;
        }
    std::vector<PointD> pts;
    for (int i = 0; i < 3; i++) {
        // Cannot be null: the three pairs were checked above.
        const Cell *p = d.take();
        pts.push_back({pair_x(*p), pair_y(*p)});
    }
    fill_and_stroke(d, transformed_aa(pts), true);
}

// Radii of circle: a pair gives both, a number both (decimals truncated).
bool take_radii(DrawRun &d, double &rx, double &ry) {
    // Answers false only at the end of the block; any value present is consumed.
    const Cell *v = d.take();
    if (!v) return false;
    switch (v->type) {
    case T_PAIR: rx = pair_x(*v), ry = pair_y(*v); break;
    case T_INTEGER: rx = ry = (double)v->u.i; break;
    case T_DECIMAL: rx = ry = std::trunc(v->u.d); break;
    // Any non-number gives zero radii.
    default: rx = ry = 0;
    }
    return true;
}

void circle_aliased(DrawRun &d, PointD centre, double rx, double ry) {
    const TransformClip &t = draw_state.tc;
    PointI c = transform_int(centre.x, centre.y);
    auto scaled = [](double r, double s) {
        // Radius times the absolute scale, truncated; NaN gives 0, and the value is kept inside
        // int64 range.
        double v = std::trunc(r * std::fabs(s));
        return v == v ? (int64_t)std::clamp(v, -4e18, 4e18) : 0;
    };
    int64_t irx = scaled(rx, t.sx), iry = scaled(ry, t.sy);
    PixelRect r = paint_rect(d.img);
    // Rows are limited to the paint rectangle relative to the centre.
    int64_t dy0 = std::max(-iry, r.y0 - c.y), dy1 = std::min(iry, r.y1 - c.y);
    for (int64_t dy = dy0; dy <= dy1; dy++) {
        // Half-width of each row from the ellipse equation, e.g. iry 10, dy 6 gives f 0.8, and irx
        // 5 then gives dx 4; a zero iry gives one row with dx 0.
        double f = iry == 0 ? 0 : std::sqrt(std::max(0.0, 1 - (double)dy * dy / ((double)iry * iry)));
        int64_t dx = iry == 0 ? 0 : (int64_t)std::clamp(std::trunc((double)irx * f), -4e18, 4e18);
        // Filling, when set, covers the row from end to end; the pen then marks only the two end
        // pixels of the row.
        if (d.fill_set) fill_rect(d.img, c.x - dx, c.y + dy, c.x + dx, c.y + dy, d.fill);
        put_pixel(d.img, c.x - dx, c.y + dy, d.pen);
        put_pixel(d.img, c.x + dx, c.y + dy, d.pen);
    }
}

void cmd_circle(DrawRun &d) {
    PointD centre{0, 0};
    if (const Cell *p = d.take_type(T_PAIR)) centre = {pair_x(*p), pair_y(*p)};
    double rx, ry;
    if (!take_radii(d, rx, ry)) return;
    // Both paths share the same arguments; only the way of drawing differs.
    if (!draw_state.anti_alias) return circle_aliased(d, centre, rx, ry);
    PointD c = transform_aa(centre.x, centre.y);
    double ax = std::fabs(rx * draw_state.tc.sx), ay = std::fabs(ry * draw_state.tc.sy);
    // Infinite or NaN radii after scaling draw nothing.
    if (!std::isfinite(ax) || !std::isfinite(ay)) return;
    // About two points per pixel of the larger radius, kept between 32 and 720; e.g. radius 100
    // gives 200 points.
    int n = (int)std::clamp(std::trunc(2 * std::max(ax, ay)), 32.0, 720.0);
    std::vector<PointD> pts(n);
    for (int k = 0; k < n; k++) {
        double angle = 2 * 3.141592653589793 * k / n;
        pts[k] = {c.x + std::cos(angle) * ax, c.y + std::sin(angle) * ay};
    }
    if (d.fill_set) fill_path(d.img, pts.data(), n, d.fill);
    // The outline is drawn solid whatever the dash pattern, and the pattern is restored afterwards
    // for later commands.
    int32_t pattern = draw_state.pattern_count;
    draw_state.pattern_count = 0;
    stroke_path(d.img, pts.data(), n, true, d.line_width, d.pen);
    draw_state.pattern_count = pattern;
}

double take_angle(DrawRun &d) {
    // A non-number is not consumed and gives 0.
    const Cell *v = d.peek();
    if (!v || !is_number(*v)) return 0;
    d.pos++;
    return v->type == T_INTEGER ? (double)v->u.i : v->u.d;
}

void cmd_arc(DrawRun &d) {
    PointD centre{0, 0};
    if (const Cell *p = d.take_type(T_PAIR)) centre = {pair_x(*p), pair_y(*p)};
    const Cell *v = d.peek();
    // With nothing after the centre, nothing is drawn.
    if (!v) return;
    double rx = 0, ry = 0;
    // Unlike circle, decimal radii are not truncated; a non-number radius is left for the walk and
    // gives zero radii.
    if (v->type == T_PAIR) rx = pair_x(*v), ry = pair_y(*v), d.pos++;
    else if (is_number(*v)) rx = ry = v->type == T_INTEGER ? (double)v->u.i : v->u.d, d.pos++;
    double begin = take_angle(d), sweep = take_angle(d);
    bool closed = is_word(d.peek(), words().closed);
    if (closed) d.pos++;
    // Half a step per degree of sweep, kept between 8 and 720; e.g. sweep 90 gives 45 segments and
    // 46 points. NaN gives 8.
    double steps = std::trunc(std::fabs(sweep) * 0.5);
    int n = steps == steps ? (int)std::clamp(steps, 8.0, 720.0) : 8;
    std::vector<PointD> pts;
    for (int k = 0; k <= n; k++) {
        // Angles are degrees; points are made in user space and then transformed, so rotation and
        // scale bend the whole arc.
        double angle = (begin + sweep * k / n) * 3.141592653589793 / 180;
        pts.push_back(transform_aa(centre.x + std::cos(angle) * rx, centre.y + std::sin(angle) * ry));
    }
    // A closed arc also passes through the centre, which makes a pie slice.
    if (closed) pts.push_back(transform_aa(centre.x, centre.y));
    fill_and_stroke(d, pts, closed);
}

// ---- curves ----------------------------------------------------------------------------
constexpr int CURVE_STEPS = 24;

// Quadratic Bezier with control point c; t 0 gives a and t 1 gives b.
PointD lerp_bezier2(PointD a, PointD c, PointD b, double t) {
    double u = 1 - t;
    return {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

// Cubic Bezier over four control points with Bernstein weights.
PointD bezier3(const PointD p[4], double t) {
    double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + e * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + e * p[3].y};
}

// Uniform Catmull-Rom: answers p1 at t 0 and p2 at t 1, with p0 and p3 shaping the tangents.
PointD catmull_rom(PointD p0, PointD p1, PointD p2, PointD p3, double t) {
    double t2 = t * t, t3 = t2 * t;
    auto axis = [&](double a, double b, double c, double e) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - e) * t2 + (-a + 3 * b - 3 * c + e) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

std::vector<PointD> curve_points(const std::vector<PointD> &p, bool closed) {
    std::vector<PointD> out;
    size_t n = p.size();
    // An open curve of three or four points is one Bezier sampled CURVE_STEPS + 1 times.
    if (!closed && (n == 3 || n == 4)) {
        for (int k = 0; k <= CURVE_STEPS; k++) {
            double t = (double)k / CURVE_STEPS;
            out.push_back(n == 3 ? lerp_bezier2(p[0], p[1], p[2], t) : bezier3(p.data(), t));
        }
        return out;
    }
    // Otherwise Catmull-Rom passes through every point; neighbour indexes wrap modulo n, so even
    // open end segments borrow a neighbour from the other end.
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; i++)
        for (int k = 0; k < CURVE_STEPS; k++)
            out.push_back(catmull_rom(p[(i + n - 1) % n], p[i], p[(i + 1) % n], p[(i + 2) % n], (double)k / CURVE_STEPS));
    // The last sample closes the loop, or ends exactly on the last point.
    out.push_back(closed ? out.front() : p.back());
    return out;
}

PointD midpoint(PointD a, PointD b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

std::vector<PointD> spline_points(const std::vector<PointD> &p, bool closed) {
    std::vector<PointD> out;
    size_t n = p.size();
    for (size_t i = 0; i < n; i++) {
        // Each point controls a quadratic piece between the midpoints of its edges; an open curve
        // starts and ends on its own end points.
        PointD from = !closed && i == 0 ? p[0] : midpoint(p[(i + n - 1) % n], p[i]);
        PointD to = !closed && i == n - 1 ? p[n - 1] : midpoint(p[i], p[(i + 1) % n]);
        for (int k = 0; k < CURVE_STEPS; k++) out.push_back(lerp_bezier2(from, p[i], to, (double)k / CURVE_STEPS));
    }
    out.push_back(closed ? out.front() : p.back());
    return out;
}

void curve_command(DrawRun &d, bool spline) {
    // The optional closed word comes first.
    bool closed = is_word(d.peek(), words().closed);
    if (closed) d.pos++;
    // An optional integer is consumed and ignored.
    d.take_type(T_INTEGER);
    std::vector<PointD> pts = d.take_points();
    // Fewer than two points draw nothing, though they are consumed.
    if (pts.size() < 2) return;
    // Interpolation runs on transformed points, so the curve is smoothed in device space.
    pts = transformed_aa(pts);
    std::vector<PointD> dense = spline ? spline_points(pts, closed) : curve_points(pts, closed);
    // Only closed curves are filled.
    if (closed && d.fill_set) fill_path(d.img, dense.data(), (int64_t)dense.size(), d.fill);
    // Stroked as open because the dense list already returns to its start when closed.
    stroke_path(d.img, dense.data(), (int64_t)dense.size(), false, d.line_width, d.pen);
}

void cmd_curve(DrawRun &d) { curve_command(d, false); }
void cmd_spline(DrawRun &d) { curve_command(d, true); }

// ---- images, gradients and text -------------------------------------------------------
// A size coordinate: missing or zero means the image's own size times the
// scale; still not positive, the image's own size.
int64_t image_extent(bool given, double v, int64_t own, double scale) {
    // E.g. own 50 and scale 2 give 100; scale 0 gives 0, which falls back to 50.
    if (!given || v == 0) {
        double s = std::trunc((double)own * std::fabs(scale));
        v = s == s ? std::min(s, 4e18) : 0;
    }
    // A negative given size also falls back to the image's own size.
    return v > 0 ? (int64_t)v : own;
}

void cmd_image(DrawRun &d) {
    // Without an image! value that image_of accepts, nothing is consumed.
    const Cell *v = d.peek_type(T_IMAGE);
    ImageRecord *src = v ? image_of(*v) : nullptr;
    if (!src) return;
    d.pos++;
    PointD at{0, 0};
    // The first pair is the position and the second the size; either may be missing.
    const Cell *pos = d.take_type(T_PAIR), *size = d.take_type(T_PAIR);
    if (pos) at = {pair_x(*pos), pair_y(*pos)};
    int64_t sw = src->width, sh = src->height;
    int64_t w = image_extent(size != nullptr, size ? pair_x(*size) : 0, sw, draw_state.tc.sx);
    int64_t h = image_extent(size != nullptr, size ? pair_y(*size) : 0, sh, draw_state.tc.sy);
    std::vector<uint8_t> copy;  // drawing an image into itself reads the original pixels
    const uint8_t *pixels = src->pixels;
    if (src == d.img) copy.assign(pixels, pixels + sw * sh * 4), pixels = copy.data();
    PointI p = transform_int(at.x, at.y);
    PixelRect r = paint_rect(d.img);
    // Ranges are relative to the destination origin, clipped to both the paint rectangle and the
    // scaled size.
    int64_t y0 = std::max<int64_t>(0, r.y0 - p.y), y1 = std::min(h - 1, r.y1 - p.y);
    int64_t x0 = std::max<int64_t>(0, r.x0 - p.x), x1 = std::min(w - 1, r.x1 - p.x);
    for (int64_t y = y0; y <= y1; y++) {
        // Nearest-neighbour sampling: destination row y reads source row y * sh / h, e.g. sh 10, h
        // 20, y 7 reads row 3.
        const uint8_t *srow = pixels + (y * sh / h) * sw * 4;
        uint8_t *out = d.img->pixels + ((p.y + y) * d.img->width + p.x + x0) * 4;
        for (int64_t x = x0; x <= x1; x++, out += 4) {
            const uint8_t *s = srow + (x * sw / w) * 4;
            // Colour bytes are copied and the fourth byte is set to 0.
            out[0] = s[0], out[1] = s[1], out[2] = s[2], out[3] = 0;
        }
    }
}

void cmd_gradient(DrawRun &d) {
    // The default direction is 0x1.
    int64_t dx = 0, dy = 1;
    const Cell *v = d.peek();
    // The direction may be a literal pair or a word that resolves to one.
    if (v && resolved(*v).type == T_PAIR) {
        const Cell &dir = resolved(*v);
        dx = (int64_t)pair_x(dir), dy = (int64_t)pair_y(dir);
        d.pos++;
    }
    // Missing colours default to pen and fill; fill stays white when fill-pen was never given.
    Rgb c1 = d.pen, c2 = d.fill;
    // Each colour slot consumes any value, and non-tuples become black.
    if (const Cell *first = d.take()) {
        const Cell &a = resolved(*first);
        c1 = a.type == T_TUPLE ? rgb_of(a) : BLACK;
        if (const Cell *second = d.take()) {
            const Cell &b = resolved(*second);
            c2 = b.type == T_TUPLE ? rgb_of(b) : BLACK;
        }
    }
    gradient_fill(d.img, dx, dy, c1, c2);
}

void cmd_text(DrawRun &d) {
    const Words &w = words();
    // Alignment words are consumed and have no effect.
    while (const Cell *v = d.peek_type(T_WORD)) {
        if (std::find(std::begin(w.align), std::end(w.align), v->u.word.canon) == std::end(w.align)) break;
        d.pos++;
    }
    PointD at{0, 0};
    if (const Cell *p = d.take_type(T_PAIR)) at = {pair_x(*p), pair_y(*p)};
    if (const Cell *s = d.take_type(T_STRING)) {
        PointI p = transform_int(at.x, at.y);
        // Pixel scale from the font size, e.g. 12 gives 16 / 9 = 1, 18 gives 2 and 24 gives 3; 4
        // or less gives 1.
        int64_t size = d.font_size <= 4 ? 1 : ((int64_t)d.font_size + 4) / 9;
        // The size is multiplied by the horizontal scale and rounded; NaN gives 1 and the result
        // stays between 0 and 64.
        double scale = std::round(std::fabs(draw_state.tc.sx) * (double)size);
        int64_t n = cell_len(*s);
        bitmap_text(d.img, p.x, p.y, s->u.ser.s->bytes + cell_index(*s), n,
                    scale == scale ? (int64_t)std::clamp(scale, 0.0, 64.0) : 1, d.shape_colour());
    }
    // A block after the text is consumed and ignored.
    d.take_type(T_BLOCK);
}

// ---- command table -----------------------------------------------------------------------
using Command = void (*)(DrawRun &);

// Command names, looked up by canonical id; ellipse and circle share one command.
const struct {
    const char *name;
    Command run;
} command_table[] = {
    {"pen", cmd_pen},           {"fill-pen", cmd_fill_pen},   {"line-width", cmd_line_width},
    {"color", cmd_color},       {"flood", cmd_flood},         {"emboss", cmd_emboss},
    {"line", cmd_line},         {"box", cmd_box},             {"polygon", cmd_polygon},
    {"triangle", cmd_triangle}, {"circle", cmd_circle},       {"ellipse", cmd_circle},
    {"arc", cmd_arc},           {"curve", cmd_curve},         {"spline", cmd_spline},
    {"image", cmd_image},       {"gradient", cmd_gradient},   {"text", cmd_text},
    {"font", cmd_font},         {"translate", cmd_translate}, {"scale", cmd_scale},
    {"rotate", cmd_rotate},     {"skew", cmd_skew},           {"clip", cmd_clip},
    {"push", cmd_push},         {"pop", cmd_pop},             {"reset", cmd_reset},
    {"anti-alias", cmd_anti_alias}, {"line-cap", cmd_line_cap}, {"line-join", cmd_line_join},
    {"line-pattern", cmd_line_pattern},
};

Command find_command(int32_t canon) {
    // The map is built once, on the first lookup.
    static const std::unordered_map<int32_t, Command> by_canon = [] {
        std::unordered_map<int32_t, Command> m;
        for (const auto &c : command_table) m.emplace(canon_of(c.name), c.run);
        return m;
    }();
    auto it = by_canon.find(canon);
    return it == by_canon.end() ? nullptr : it->second;
}

}  // namespace

void run_draw(const Cell &image, const Cell &block) {
    ImageRecord *img = image_of(image);
    // A value that is not an image, or commands that are not a block, draw nothing.
    if (!img || block.type != T_BLOCK) return;
    // Transform, clip and flags are reset for each run, so nothing carries over from an earlier
    // draw.
    draw_state_reset();
    DrawRun d{img, block.u.ser.s, cell_index(block)};
    // Values that are not words, and words that name no command, are passed over; each command
    // consumes its own arguments.
    while (const Cell *v = d.take())
        if (v->type == T_WORD)
            if (Command run = find_command(v->u.word.canon)) run(d);
}

// draw image commands: image is an image! or a pair! (the size of a new
// image); anything else, or commands that are not a block, is answered as given.
static void n_draw(Cell *out, Cell *args, int count) {
    *out = count > 0 ? args[0] : cell_clear();
    // The first argument is already in out, so every early return answers it unchanged; with no
    // arguments a cleared cell is answered.
    if (count < 2 || args[1].type != T_BLOCK) return;
    Cell image = args[0];
    // A pair too large for image_fits stays a pair, fails image_of below, and is answered as
    // given.
    if (image.type == T_PAIR && image_fits(image.u.pair.x, image.u.pair.y))
        image = make_image(image.u.pair.x, image.u.pair.y);
    // Only an image is drawn on and answered; a fresh image made from a pair replaces the pair in
    // the answer.
    if (!image_of(image)) return;
    run_draw(image, args[1]);
    *out = image;
}

// A null row ends the table.
extern const NativeRow graphics_natives[] = {
    {"draw", n_draw},
    {nullptr, nullptr},
};
