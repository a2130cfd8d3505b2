// Face painting (see paint.h).
//
// A Device is a window buffer seen through an origin and a clip rectangle;
// nested faces paint through devices moved to their offsets and clipped to
// their rectangles.  Text is placed glyph by glyph with the widths of
// text_metrics, from coverage masks the window system renders once per font
// (or from the raster engine's bitmap font when there is none).
#include "view/paint.h"
#include "view/edit.h"
#include "view/facets.h"
#include "view/text_metrics.h"
#include "core/series.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "graphics/draw.h"
#include "graphics/effects.h"
#include "graphics/raster.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <map>
#include <vector>

namespace {

// Nesting limit for canvases: a face at this depth still paints its colour, effects, image and
// text, but its pane is not entered, so a control painted at depth 0 shows at most 12 levels of
// faces.
constexpr int MAX_DEPTH = 11;
// paint_window passes one counter to all controls of a window, and paint_child takes one off
// before any other test, so children that are hidden or have no size also use it up.
constexpr int64_t FACE_BUDGET = 4096;  // faces painted per window: a pane that lists itself stops here
constexpr Rgb BLACK = {0, 0, 0}, WINDOW_GREY = {224, 224, 224};

// Every dev_* call takes face coordinates and adds ox/oy to them. paint_window starts with a clip
// equal to the image bounds, and sub_device can only narrow it, so the clip of any device lies
// inside its image and pixels can be written without further bounds checks.
struct Device {
    ImageRecord *img;
    int64_t ox, oy;          // where (0, 0) of the face lies in the image
    int64_t x0, y0, x1, y1;  // clip rectangle in image coordinates, end exclusive
};

// Moves the origin by (x, y) and intersects the parent clip with the w x h rectangle at the new
// origin. The result can be empty: with a parent clip of 0..100 and a child at x 120, width 10, it
// gives x0 = 120 and x1 = 100.
Device sub_device(const Device &d, int64_t x, int64_t y, int64_t w, int64_t h) {
    Device s = d;
    s.ox = d.ox + x, s.oy = d.oy + y;
    s.x0 = std::max(d.x0, s.ox), s.y0 = std::max(d.y0, s.oy);
    s.x1 = std::min(d.x1, s.ox + w), s.y1 = std::min(d.y1, s.oy + h);
    return s;
}

// Callers skip painting a face whose clip has collapsed in either direction.
bool empty(const Device &d) { return d.x0 >= d.x1 || d.y0 >= d.y1; }

// A rectangle with w or h of 0 or less clips to nothing: either the ax >= bx test or the row loop
// skips it. Rows are filled as 32-bit words, one run per row.
void dev_fill(const Device &d, int64_t x, int64_t y, int64_t w, int64_t h, Rgb c) {
    int64_t ax = std::max(d.x0, d.ox + x), ay = std::max(d.y0, d.oy + y);
    int64_t bx = std::min(d.x1, d.ox + x + w), by = std::min(d.y1, d.oy + y + h);
    if (ax >= bx) return;
    uint32_t pixel;
    // Filling through a byte array keeps r, g and b in bytes 0 to 2 on any byte order. The fourth
    // byte is 0, the same value that dev_blend reads as opaque in a source image.
    const uint8_t bytes[4] = {c.r, c.g, c.b, 0};
    memcpy(&pixel, bytes, 4);
    for (int64_t j = ay; j < by; j++) std::fill_n((uint32_t *)(d.img->pixels + (j * d.img->width + ax) * 4), bx - ax, pixel);
}

// One-pixel outline along the four edges of the w x h rectangle, drawn as four strips, so the
// corners are painted twice.
void dev_frame(const Device &d, int64_t x, int64_t y, int64_t w, int64_t h, Rgb c) {
    dev_fill(d, x, y, w, 1, c);
    dev_fill(d, x, y + h - 1, w, 1, c);
    dev_fill(d, x, y, 1, h, c);
    dev_fill(d, x + w - 1, y, 1, h, c);
}

// The image scaled (nearest pixel) to w x h at (x, y), blended by its transparency.
void dev_blend(const Device &d, const ImageRecord *src, int64_t x, int64_t y, int64_t w, int64_t h) {
    // Source pixels are picked by integer division: with a source 10 rows high scaled to h = 20,
    // destination row 5 reads source row 5 * 10 / 20 = 2.
    if (!src || w < 1 || h < 1) return;
    int64_t ax = std::max(d.x0, d.ox + x), ay = std::max(d.y0, d.oy + y);
    int64_t bx = std::min(d.x1, d.ox + x + w), by = std::min(d.y1, d.oy + y + h);
    for (int64_t j = ay; j < by; j++) {
        const uint8_t *row = src->pixels + ((j - d.oy - y) * src->height / h) * src->width * 4;
        uint8_t *p = d.img->pixels + (j * d.img->width + ax) * 4;
        for (int64_t i = ax; i < bx; i++, p += 4) {
            const uint8_t *s = row + ((i - d.ox - x) * src->width / w) * 4;
            // The fourth source byte holds transparency. At 0 the pixel is copied; at 255 the
            // destination is left alone; values in between give a rounded weighted mix. For
            // example, s[3] = 127 gives a = 128, so 255 over 0 becomes (255 * 128 + 127) / 255 =
            // 128.
            int a = 255 - s[3];
            if (a == 255) p[0] = s[0], p[1] = s[1], p[2] = s[2];
            else if (a > 0)
                for (int b = 0; b < 3; b++) p[b] = (uint8_t)((s[b] * a + p[b] * (255 - a) + 127) / 255);
        }
    }
}

// ---- glyphs ------------------------------------------------------------------------
struct GlyphSet {
    // All 95 glyphs share one cell size. The cell of character ch starts at byte (ch - 32) *
    // cell_w * cell_h of masks, in rows of cell_w bytes.
    int cell_w, cell_h;
    std::vector<uint8_t> masks;  // 95 cells of coverage bytes
    struct Ink {
        int x0, y0, x1, y1;
    } ink[95];                   // the part of each cell with coverage
};

// The map key. std::tie compares the four fields in order, so each combination of size, bold,
// italic and fixed gets its own cache entry.
struct FontKey {
    int size, bold, italic, fixed;
    bool operator<(const FontKey &o) const {
        return std::tie(size, bold, italic, fixed) < std::tie(o.size, o.bold, o.italic, o.fixed);
    }
};

// Glyph masks per font, made on first use and kept for the process.
std::map<FontKey, GlyphSet> glyph_cache;

// On a miss, the function builds the masks from the window system or from the 8x8 fallback, finds
// each glyph's ink box and inserts the set. The returned reference stays valid later, because
// std::map does not move its nodes when others are inserted.
const GlyphSet &glyphs(const FontKey &key) {
    auto it = glyph_cache.find(key);
    if (it != glyph_cache.end()) return it->second;
    GlyphSet g;
    // The cell is wider than the table width of 'W' by size / 2 + 2 pixels, which is 8 extra at
    // size 12.
    g.cell_w = (int)glyph_width('W', key.size) + key.size / 2 + 2;
    g.cell_h = (int)line_height(key.size);
    // Zero fill, so any cell the renderer leaves untouched has no coverage and draws nothing.
    g.masks.assign((size_t)95 * g.cell_w * g.cell_h, 0);
    const WindowSystem *ws = window_system_if_open();
    if (ws && ws->glyph_masks) {
        // The window system fills the same layout that is read below: 95 cells of cell_w by cell_h
        // coverage bytes, rows first.
        ws->glyph_masks(key.size, key.bold, key.italic, key.fixed, g.cell_w, g.cell_h, g.masks.data());
    } else {
        // No window system: the raster engine's 8x8 font, scaled to the size.
        int scale = std::max(1, key.size / 10), top = std::max(0, (g.cell_h - 8 * scale) / 2);
        // scale is size / 10 and at least 1. At size 24 each font bit becomes a 2x2 block, giving
        // a 16x16 glyph that is centred vertically and starts at column 1. The loop bounds cut the
        // glyph off at the cell edges when the cell is smaller.
        for (int ch = 32; ch < 127; ch++) {
            const uint8_t *rows = glyph_rows(ch);
            uint8_t *cell = g.masks.data() + (size_t)(ch - 32) * g.cell_w * g.cell_h;
            for (int y = 0; y < 8 * scale && top + y < g.cell_h; y++)
                for (int x = 0; x < 8 * scale && 1 + x < g.cell_w; x++)
                    if (rows[y / scale] & (0x80 >> (x / scale))) cell[(top + y) * g.cell_w + 1 + x] = 255;
        }
    }
    for (int ch = 0; ch < 95; ch++) {
        const uint8_t *cell = g.masks.data() + (size_t)ch * g.cell_w * g.cell_h;
        // The box starts inverted, so a cell with no coverage, such as the space, keeps x0 > x1
        // and y0 > y1, and dev_text's loops over it run zero times.
        GlyphSet::Ink ink = {g.cell_w, g.cell_h, 0, 0};
        for (int y = 0; y < g.cell_h; y++)
            for (int x = 0; x < g.cell_w; x++)
                if (cell[y * g.cell_w + x])
                    ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
        g.ink[ch] = ink;
    }
    // Inserted only after the masks are complete, so a set that is found in the cache is always
    // fully built.
    return glyph_cache.emplace(key, std::move(g)).first->second;
}

// The size is clamped to 6..96, so a font/size of 200 shares the size-96 masks. This keeps both
// the number of cache entries and the cell sizes bounded. Bold and italic come from the words in
// font/style.
FontKey font_key(const Cell &face) {
    Cell style = facet(facet(face, "font"), "style");
    return {(int)std::clamp<int64_t>(font_size(face), 6, 96), word_or_block_has(style, "bold"), word_or_block_has(style, "italic"),
            fixed_font(face)};
}

// One line of text from (x, y): glyph i starts 1 pixel after the advances of
// the glyphs before it (advance = table width less 2, as text_width counts).
void dev_text(const Device &d, const Cell &face, int64_t x, int64_t y, const char *text, int64_t n, Rgb c) {
    const GlyphSet &g = glyphs(font_key(face));
    int64_t pen = x;
    // The loop stops once the pen passes the right clip edge. Glyphs that end left of the clip are
    // skipped, but they still advance the pen.
    for (int64_t k = 0; k < n && d.ox + pen < d.x1; k++) {
        int ch = (uint8_t)text[k];
        if (ch < 32 || ch > 126) ch = '?';
        int64_t gx = d.ox + pen, gy = d.oy + y;
        if (gx + g.cell_w > d.x0) {
            const uint8_t *cell = g.masks.data() + (size_t)(ch - 32) * g.cell_w * g.cell_h;
            const GlyphSet::Ink &ink = g.ink[ch - 32];
            // Only the ink box is visited, and it starts at the first row and column inside the
            // clip, so glyphs that partly overlap the clip are cut without testing every pixel.
            for (int64_t j = std::max<int64_t>(ink.y0, d.y0 - gy); j < ink.y1 && gy + j < d.y1; j++)
                for (int64_t i = std::max<int64_t>(ink.x0, d.x0 - gx); i < ink.x1 && gx + i < d.x1; i++) {
                    int a = cell[j * g.cell_w + i];
                    if (!a) continue;
                    uint8_t *p = d.img->pixels + ((gy + j) * d.img->width + gx + i) * 4;
                    // Coverage is used as opacity, truncated rather than rounded: coverage 128 of
                    // black over white gives 255 * 127 / 255 = 127, and coverage 255 gives the
                    // text colour exactly.
                    p[0] = (uint8_t)((c.r * a + p[0] * (255 - a)) / 255);
                    p[1] = (uint8_t)((c.g * a + p[1] * (255 - a)) / 255);
                    p[2] = (uint8_t)((c.b * a + p[2] * (255 - a)) / 255);
                }
        }
        // The advance is the table width less 2, never negative, which is the same rule text_width
        // uses, so measured and painted widths agree.
        pen += std::max<int64_t>(char_width(face, text[k]) - 2, 0);
    }
}

// Black unless font/color reads as a colour.
Rgb text_color(const Cell &face) {
    Rgb c = BLACK;
    facet_color(facet(face, "font"), "color", &c);
    return c;
}

// ---- text layout of canvases ---------------------------------------------------------

// Splits at LF, expands TABs to the next multiple of tabs, and wraps at
// spaces (or between characters when a word is wider than the line).
std::vector<std::string> layout_lines(const Cell &face, const std::string &text, int64_t avail, int64_t tabs, bool wrap) {
    // Each LF-separated paragraph is expanded and, if wrap is set, cut into lines. A trailing LF
    // gives a final empty line.
    std::vector<std::string> out;
    int64_t space = text_width(face, " ", 1);
    // The space width drives tab expansion. A table width below 1 falls back to 4 pixels, so the
    // tab loop always moves forward.
    if (space < 1) space = 4;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start), expanded;
        int64_t width = 0;
        for (char ch : para) {
            if (ch == '\t') {
                // Tab stops are pixel multiples of tabs. With tabs 40, a width of 50 and spaces 4
                // wide, 8 spaces are added (50 to 82). At least one space is always added, so a
                // width of 40 moves on to 80. The 100000-character cap bounds the expansion.
                int64_t next = (width / tabs + 1) * tabs;
                do expanded += ' ', width += space;
                while (width < next && expanded.size() < 100000);
            } else {
                // Here each character counts its full char_width, without the 2-pixel reduction
                // that text_width applies.
                expanded += ch, width += char_width(face, (uint8_t)ch);
            }
        }
        if (!wrap) out.push_back(expanded);
        else {
            size_t ls = 0;
            do {
                size_t i = ls;
                while (i < expanded.size() && text_width(face, expanded.data() + ls, (int64_t)(i - ls + 1)) <= avail) i++;
                if (i >= expanded.size()) {
                    out.push_back(expanded.substr(ls));
                    break;
                }
                // This finds the last space at or before the character that overflowed.
                size_t sp = expanded.rfind(' ', i);
                // The line is cut at that space when it lies past ls. Otherwise it breaks before
                // character i, or after one character when even the first one does not fit, so
                // each pass makes progress. For "aaa bbb" with room for five characters, i = 5,
                // the space at 3 cuts "aaa", and the next line starts at 4.
                size_t cut = sp != std::string::npos && sp > ls ? sp : (i == ls ? i + 1 : i);
                out.push_back(expanded.substr(ls, cut - ls));
                // Spaces at the start of the next line are dropped. If only spaces remain, the
                // paragraph ends.
                ls = expanded.find_first_not_of(' ', cut);
                if (ls == std::string::npos) break;
            } while (out.size() < 100000);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (out.empty()) out.emplace_back();
    return out;
}

// Without a para object, origin and margins are 0 and there is no wrapping. With one, they default
// to 2 and wrapping defaults to on.
void paint_text(const Device &d, const Cell &face, int64_t w, int64_t h) {
    Cell t = facet(face, "text");
    std::string text;
    // Only a string! text is painted, read from its index for its length. Other types paint
    // nothing.
    if (t.type == T_STRING) text.assign((const char *)t.u.ser.s->bytes + cell_index(t), (size_t)cell_len(t));
    if (text.empty()) return;
    Cell font = facet(face, "font"), para = facet(face, "para");
    Rgb color = text_color(face);
    Cell align = facet(font, "align"), valign = facet(font, "valign");
    int64_t sx = 0, sy = 0;
    // A shadow is drawn only when font/shadow is a pair with a non-zero part.
    bool shadow = facet_pair(font, "shadow", &sx, &sy) && (sx || sy);
    int64_t ox = 0, oy = 0, mx = 0, my = 0, tabs = 40;
    bool wrap = false;
    if (para.type == T_OBJECT) {
        ox = oy = mx = my = 2;
        facet_pair(para, "origin", &ox, &oy);
        facet_pair(para, "margin", &mx, &my);
        if (facet_int(para, "tabs", &tabs) && tabs <= 0) tabs = 40;
        Cell wr = facet(para, "wrap?");
        // Any wrap? value that is not a logic! leaves wrapping on.
        wrap = wr.type == T_LOGIC ? wr.u.i != 0 : true;
    }
    tabs = std::clamp<int64_t>(tabs, 1, 1 << 20);
    // With w = 100, origin 2 and margin 2, lines wrap and align within 96 pixels. The width is
    // never below 8.
    int64_t avail = std::max<int64_t>(w - ox - mx, 8);
    int64_t lh = std::max<int64_t>(line_height(font_size(face)), 6);
    std::vector<std::string> lines = layout_lines(face, text, avail, tabs, wrap);
    int64_t n = (int64_t)lines.size(), y = oy;
    // The block of n lines is centred between oy and h - my, never above oy. With h = 100, oy = my
    // = 2, n = 2 and lh = 15, the first line starts at 2 + (100 - 4 - 30) / 2 = 35.
    if (is_word_named(valign, "middle")) y = std::max(oy, oy + (h - oy - my - n * lh) / 2);
    else if (is_word_named(valign, "bottom")) y = std::max(oy, h - my - n * lh);
    for (const std::string &line : lines) {
        // Stops once a line would start below the clip. Lines above the clip are passed to
        // dev_text, which clips them.
        if (d.oy + y > d.y1) break;
        int64_t lw = text_width(face, line.data(), (int64_t)line.size()), x = ox;
        // Alignment is relative to avail. A line wider than avail gets x below ox, and the device
        // clips what falls outside.
        if (is_word_named(align, "center")) x = ox + (avail - lw) / 2;
        else if (is_word_named(align, "right")) x = ox + avail - lw;
        // The shadow is drawn first, at a quarter of the text colour, so the text lands on top of
        // it.
        if (shadow) dev_text(d, face, x + sx, y + sy, line.data(), (int64_t)line.size(), {uint8_t(color.r / 4), uint8_t(color.g / 4), uint8_t(color.b / 4)});
        dev_text(d, face, x, y, line.data(), (int64_t)line.size(), color);
        y += lh;
    }
}

// ---- effects ---------------------------------------------------------------------------
bool effect_colors(const Cell &effect, int64_t *dx, int64_t *dy, Rgb *c1, Rgb *c2) {
    // Only the first gradient word in the block counts. If no two tuples follow it, the result is
    // false, even when a later gradient has them. The direction defaults to 0x1 (top to bottom).
    if (effect.type != T_BLOCK) return false;
    Series *s = effect.u.ser.s;
    int32_t canon = canon_of_text("gradient");
    for (int64_t i = cell_index(effect); i < s->length; i++) {
        if (s->cells[i].type != T_WORD || s->cells[i].u.word.canon != canon) continue;
        *dx = 0, *dy = 1;
        int64_t k = i + 1;
        if (k < s->length && s->cells[k].type == T_PAIR) *dx = s->cells[k].u.pair.x, *dy = s->cells[k].u.pair.y, k++;
        // resolved lets a word that refers to a tuple count as a colour.
        Cell a = k < s->length ? resolved(s->cells[k]) : cell_clear();
        Cell b = k + 1 < s->length ? resolved(s->cells[k + 1]) : cell_clear();
        if (a.type != T_TUPLE || b.type != T_TUPLE) return false;
        *c1 = rgb_of(a), *c2 = rgb_of(b);
        return true;
    }
    return false;
}

// Linear step from a to b: a = 0, b = 255, t = 50, n = 100 gives 127. n is at least 1, and the
// result is clamped to a byte.
uint8_t mix(int a, int b, int64_t t, int64_t n) { return (uint8_t)std::clamp<int64_t>(a + t * (b - a) / std::max<int64_t>(n, 1), 0, 255); }

// Three cases are painted: vertical (dx 0), horizontal (dy 0), and a diagonal with both parts
// positive. Any other direction, such as -1x1 or 0x0, paints nothing.
void paint_gradient(const Device &d, const Cell &effect, int64_t w, int64_t h) {
    int64_t dx, dy;
    Rgb a, b;
    if (!effect_colors(effect, &dx, &dy, &a, &b)) return;
    if (dx == 0 && dy != 0) {
        for (int64_t r = 0; r < h; r++) {
            // A negative dy runs from the bottom. With n = h, the last band stops one step short
            // of b: h = 2 gives a and a + (b - a) / 2.
            int64_t t = dy < 1 ? h - 1 - r : r;
            dev_fill(d, 0, r, w, 1, {mix(a.r, b.r, t, h), mix(a.g, b.g, t, h), mix(a.b, b.b, t, h)});
        }
    } else if (dy == 0 && dx != 0) {
        for (int64_t col = 0; col < w; col++) {
            int64_t t = dx < 1 ? w - 1 - col : col;
            dev_fill(d, col, 0, 1, h, {mix(a.r, b.r, t, w), mix(a.g, b.g, t, w), mix(a.b, b.b, t, w)});
        }
    } else if (dx > 0 && dy > 0) {
        // n is the weighted distance to the bottom-right pixel, so that corner gets exactly b.
        // Each pixel is filled on its own.
        int64_t n = std::max<int64_t>((w - 1) * dx + (h - 1) * dy, 1);
        for (int64_t r = 0; r < h; r++)
            for (int64_t col = 0; col < w; col++) {
                int64_t t = dx * col + dy * r;
                dev_fill(d, col, r, 1, 1, {mix(a.r, b.r, t, n), mix(a.g, b.g, t, n), mix(a.b, b.b, t, n)});
            }
    }
}

// arrow [color] [size] [rotate angle]: a filled arrow centred on the face.
void paint_arrow(const Device &d, const Cell &effect, int64_t w, int64_t h) {
    // Only the first arrow word is painted, then the function returns. A colour tuple, a size and
    // a rotate angle may follow it, in that order.
    if (effect.type != T_BLOCK) return;
    Series *s = effect.u.ser.s;
    int32_t canon = canon_of_text("arrow");
    for (int64_t i = cell_index(effect); i < s->length; i++) {
        if (s->cells[i].type != T_WORD || s->cells[i].u.word.canon != canon) continue;
        Rgb c = BLACK;
        double size = 0.7, angle = 0;
        int64_t k = i + 1;
        if (k < s->length && resolved(s->cells[k]).type == T_TUPLE) c = rgb_of(resolved(s->cells[k++]));
        if (k < s->length && is_number(s->cells[k])) {
            size = s->cells[k].type == T_INTEGER ? (double)s->cells[k].u.i : s->cells[k].u.d;
            // A size above 1 is read as a percent: 80 becomes 0.8, while 0.5 stays 0.5.
            if (size > 1) size /= 100;
            k++;
        }
        if (k + 1 < s->length && is_word_named(s->cells[k], "rotate") && is_number(s->cells[k + 1]))
            angle = s->cells[k + 1].type == T_INTEGER ? (double)s->cells[k + 1].u.i : s->cells[k + 1].u.d;
        // Returns before any allocation when the face has no area or has more pixels than
        // MAX_IMAGE_PIXELS.
        if (w < 1 || h < 1 || w * h > MAX_IMAGE_PIXELS) return;
        // The outline spans -1..1, with the shaft from y 0.9 up to -0.15 and the tip at y -0.9.
        // Image rows grow downward, so at angle 0 the arrow points toward row 0.
        static const double shape[7][2] = {{-0.2, 0.9}, {0.2, 0.9}, {0.2, -0.15}, {0.5, -0.15}, {0, -0.9}, {-0.5, -0.15}, {-0.2, -0.15}};
        // r is half the smaller side times size: 100x60 at 0.7 gives 21. The angle is in degrees,
        // turned into radians here.
        double r = std::min(w, h) * size * 0.5, a = angle * M_PI / 180;
        PointD pts[7];
        for (int p = 0; p < 7; p++) {
            double x = shape[p][0] * r, y = shape[p][1] * r;
            // Each point is rotated, then moved to the face centre and rounded to whole pixels.
            pts[p] = {std::round(x * cos(a) - y * sin(a) + w / 2.0), std::round(x * sin(a) + y * cos(a) + h / 2.0)};
        }
        if (!image_fits(w, h)) return;
        Cell img = make_image(w, h, 255);
        draw_state_reset();
        fill_path(img.u.image, pts, 7, c);
        dev_blend(d, img.u.image, 0, 0, w, h);
        return;
    }
}

// For an object effect, its draw facet is used. For a block, the first draw word followed by a
// value that resolves to a block is used. In every other case the result is none!.
Cell draw_block_of(const Cell &effect) {
    if (effect.type == T_OBJECT) {
        Cell blk = facet(effect, "draw");
        return blk.type == T_BLOCK ? blk : cell_clear();
    }
    if (effect.type != T_BLOCK) return cell_clear();
    Series *s = effect.u.ser.s;
    for (int64_t i = cell_index(effect); i + 1 < s->length; i++) {
        if (!is_word_named(s->cells[i], "draw")) continue;
        Cell next = resolved(s->cells[i + 1]);
        if (next.type == T_BLOCK) return next;
    }
    return cell_clear();
}

void paint_image(const Device &d, const Cell &image, const Cell &effect, int64_t w, int64_t h) {
    Cell img = image;
    // Emboss works on a copy, so the face's own image keeps its pixels.
    if (block_has_word(effect, "emboss")) {
        img = make_image(image.u.image->width, image.u.image->height);
        if (!image_of(img)) return;
        memcpy(img.u.image->pixels, image.u.image->pixels, (size_t)image.u.image->width * image.u.image->height * 4);
        emboss(img.u.image);
    }
    // If apply_effects does not return an image, the image from before it is painted.
    Cell done = apply_effects(img, effect);
    if (image_of(done)) img = done;
    ImageRecord *src = image_of(img);
    if (!src) return;
    PointI crop;
    // Crop shifts the whole source left and up by the crop point, so that point lands at the face
    // origin, and the device clip cuts the rest.
    if (find_crop(effect, &crop)) dev_blend(d, src, -crop.x, -crop.y, src->width, src->height);
    else if (block_has_word(effect, "tile") || block_has_word(effect, "tile-view")) {
        // Copies at the source's own size are repeated across the face, stopping at the face's
        // size or at the clip's right and bottom edges.
        for (int64_t y = 0; y < h && d.oy + y < d.y1; y += src->height)
            for (int64_t x = 0; x < w && d.ox + x < d.x1; x += src->width) dev_blend(d, src, x, y, src->width, src->height);
    } else if (block_has_word(effect, "fit")) dev_blend(d, src, 0, 0, w, h);
    else dev_blend(d, src, 0, 0, src->width, src->height);
}

// Declared here because paint_face and paint_child call each other.
void paint_face(const Device &d, const Cell &face, int64_t w, int64_t h, int depth, int kind, int64_t &budget);

void paint_child(const Device &d, const Cell &child, int64_t pw, int64_t ph, int depth, int64_t &budget) {
    // The budget is taken before the visibility and size tests. Only a visible? set to a false
    // logic! hides a child.
    if (child.type != T_OBJECT || --budget < 0) return;
    Cell visible = facet(child, "visible?");
    if (visible.type == T_LOGIC && !visible.u.i) return;
    int64_t x = 0, y = 0, w, h;
    // The child is skipped without a positive size pair. Negative offsets are allowed and get
    // clipped, but an offset at or past the parent's right or bottom edge skips it.
    if (!facet_pair(child, "size", &w, &h) || w <= 0 || h <= 0) return;
    facet_pair(child, "offset", &x, &y);
    if (x >= pw || y >= ph) return;
    Cell args[3] = {child, make_word(T_WORD, "draw"), make_integer(0)}, result;
    // The feel's redraw is called with the child, draw and 0 before its content is painted. Size
    // and offset have already been read, so changes the feel makes to them show only on the next
    // paint.
    call_feel(child, "redraw", args, 3, &result);
    // Offsets are clamped to plus or minus 2^20 and sizes to 2^20, which keeps the coordinate
    // arithmetic small. Nested faces always paint as canvases, so their text is drawn.
    Device sub = sub_device(d, std::clamp<int64_t>(x, -(1 << 20), 1 << 20), std::clamp<int64_t>(y, -(1 << 20), 1 << 20),
                            std::min<int64_t>(w, 1 << 20), std::min<int64_t>(h, 1 << 20));
    if (!empty(sub)) paint_face(sub, child, std::min<int64_t>(w, 1 << 20), std::min<int64_t>(h, 1 << 20), depth + 1, KIND_CANVAS, budget);
}

// Calls an iterated pane for row i; none! when it fails or yields no face.
Cell pane_row(const Cell &pane, const Cell &face, int64_t i) {
    // The call goes through call_caught. When it fails, or returns anything but an object, the
    // result is none!, and that ends the row loop in paint_face.
    Cell args[2] = {face, make_integer(i)}, row;
    return call_caught(pane, args, 2, &row) && row.type == T_OBJECT ? row : cell_clear();
}

// The layers are painted in order: colour fill, gradient, arrow, draw block, edge, image, text
// (canvas only), then the pane's children. Each layer covers the ones before it.
void paint_face(const Device &d, const Cell &face, int64_t w, int64_t h, int depth, int kind, int64_t &budget) {
    Cell effect = facet(face, "effect");
    Rgb c;
    if (facet_color(face, "color", &c)) dev_fill(d, 0, 0, w, h, c);
    paint_gradient(d, effect, w, h);
    paint_arrow(d, effect, w, h);
    Cell draw = draw_block_of(effect);
    // A draw block is run only for faces within MAX_IMAGE_PIXELS. It runs under run_caught into a
    // w x h image, which is then blended at the face origin.
    if (draw.type == T_BLOCK && w * h <= MAX_IMAGE_PIXELS) {
        Cell img = make_image(w, h, 255);
        if (image_of(img)) {
            draw_state_reset();
            run_caught([&] { run_draw(img, draw); });
            draw_state_reset();
            dev_blend(d, img.u.image, 0, 0, w, h);
        }
    }
    Cell edge = facet(face, "edge");
    int64_t ex = 0, ey = 0;
    // Any non-zero edge/size turns on a frame one pixel in from the face edge, always one pixel
    // wide, grey unless edge/color is set.
    if (facet_pair(edge, "size", &ex, &ey) && (ex || ey)) {
        Rgb ec = {110, 120, 130};
        facet_color(edge, "color", &ec);
        dev_frame(d, 1, 1, w - 2, h - 2, ec);
    }
    Cell image = facet(face, "image");
    if (image_of(image)) paint_image(d, image, effect, w, h);
    if (kind == KIND_CANVAS) paint_text(d, face, w, h);
    // At the depth limit the face's own content has been painted, and its pane is ignored.
    if (depth >= MAX_DEPTH) return;
    Cell pane = facet(face, "pane");
    if (pane.type == T_BLOCK) {
        Series *s = pane.u.ser.s;
        // A block pane is painted element by element and stops when the budget runs out. Elements
        // that are not objects are skipped by paint_child.
        for (int64_t i = cell_index(pane); i < s->length && budget > 0; i++) paint_child(d, s->cells[i], w, h, depth, budget);
    } else if (pane.type == T_OBJECT) {
        paint_child(d, pane, w, h, depth, budget);
    } else if (pane.type == T_FUNCTION || pane.type == T_NATIVE) {
        // A function pane is called with the face and a row number from 1 to 600. Painting stops
        // at the first row that is not a face or when the budget is spent.
        for (int64_t i = 1; i <= 600 && budget > 0; i++) {
            Cell row = pane_row(pane, face, i);
            if (row.type != T_OBJECT) break;
            paint_child(d, row, w, h, depth, budget);
        }
    }
}

// ---- our own controls ----------------------------------------------------------------
Rgb scale(Rgb c, int num, int den) { return {uint8_t(c.r * num / den), uint8_t(c.g * num / den), uint8_t(c.b * num / den)}; }

// A one-pixel outer frame, with a light line on the top and left and a dark line on the bottom and
// right. sunken swaps the two.
void paint_bevel(const Device &d, int64_t w, int64_t h, const Cell &face, bool sunken) {
    Rgb outer = {110, 120, 130}, light = {218, 222, 223}, dark = {55, 59, 65}, e;
    if (facet_color(facet(face, "edge"), "color", &e)) {
        outer = e;
        // Three quarters of the way to white: an edge channel of 100 gives (100 + 765) / 4 = 216.
        // dark is half the edge colour.
        light = {uint8_t((e.r + 765) / 4), uint8_t((e.g + 765) / 4), uint8_t((e.b + 765) / 4)};
        dark = scale(e, 1, 2);
    }
    if (sunken) std::swap(light, dark);
    dev_frame(d, 0, 0, w, h, outer);
    dev_fill(d, 1, 1, w - 2, 1, light);
    dev_fill(d, 1, 1, 1, h - 2, light);
    dev_fill(d, 1, h - 2, w - 2, 1, dark);
    dev_fill(d, w - 2, 1, 1, h - 2, dark);
}

void paint_button(const Device &d, const Control *c) {
    Rgb face_color = {212, 208, 200};
    facet_color(c->face, "color", &face_color);
    // Pressed darkens the face to 3/4: 212 becomes 159.
    if (c->pressed) face_color = scale(face_color, 3, 4);
    dev_fill(d, 0, 0, c->w, c->h, face_color);
    paint_bevel(d, c->w, c->h, c->face, false);
    const char *text = face_text(c->face);
    int64_t n = (int64_t)strlen(text);
    if (!n) return;
    // The label is centred inside a rectangle inset 3 pixels left and right and 1 pixel top and
    // bottom, and clipped to it.
    Device inner = sub_device(d, 3, 1, c->w - 6, c->h - 2);
    int64_t tw = text_width(c->face, text, n), lh = line_height(font_size(c->face));
    dev_text(inner, c->face, (c->w - 6 - tw) / 2, (c->h - 2 - lh) / 2, text, n, text_color(c->face));
}

void paint_edit(const Device &d, const Control *c, bool focused) {
    // Like the system's edit controls, ours keep their own colours.
    dev_fill(d, 0, 0, c->w, c->h, {255, 255, 255});
    paint_bevel(d, c->w, c->h, c->face, true);
    // edit_caret_xy positions are in this inner space and are moved by the scroll offsets before
    // drawing.
    Device inner = sub_device(d, EDIT_INSET, EDIT_INSET, c->w - 2 * EDIT_INSET, c->h - 2 * EDIT_INSET);
    Cell t = facet(c->face, "text");
    std::string text = t.type == T_STRING ? std::string((const char *)t.u.ser.s->bytes + cell_index(t), (size_t)cell_len(t)) : "";
    int64_t lh = line_height(font_size(c->face)), len = (int64_t)text.size();
    // Caret and anchor are clamped into the text, so stale positions after the text shrinks still
    // paint.
    int64_t caret = std::clamp<int64_t>(c->caret, 0, len), anchor = std::clamp<int64_t>(c->anchor, 0, len);
    int64_t s0 = std::min(caret, anchor), s1 = std::max(caret, anchor);
    if (focused && s0 < s1) {
        // The selection is filled one character at a time, from the caret positions of p and p +
        // 1. A character whose next position lies on another line, such as a newline, gets no
        // fill.
        for (int64_t p = s0; p < s1; p++) {
            int64_t x0, y0, x1, y1;
            edit_caret_xy(c, p, &x0, &y0);
            edit_caret_xy(c, p + 1, &x1, &y1);
            if (y1 == y0) dev_fill(inner, x0 - c->scroll_x, y0 - c->scroll_y, x1 - x0, lh, {173, 214, 255});
        }
    }
    Rgb color = text_color(c->face);
    int64_t y = -c->scroll_y;
    for (size_t start = 0;; y += lh) {
        // A field draws its whole text as one line. Only an area splits at LF.
        size_t end = c->kind == KIND_AREA ? text.find('\n', start) : std::string::npos;
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Lines fully above the top or below the clip are not drawn, but the loop still walks to
        // the end of the text.
        if (y + lh > 0 && inner.oy + y < inner.y1) dev_text(inner, c->face, -c->scroll_x, y, line.data(), (int64_t)line.size(), color);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (focused) {
        int64_t x, cy;
        edit_caret_xy(c, caret, &x, &cy);
        // The caret is a 1-pixel bar one line high in the text colour, shown only when focused.
        dev_fill(inner, x - c->scroll_x, cy - c->scroll_y, 1, lh, color);
    }
}

void paint_check(const Device &d, const Control *c) {
    dev_fill(d, 0, 0, c->w, c->h, WINDOW_GREY);
    // A fixed 13-pixel box, centred vertically.
    int64_t box = 13, y = (c->h - box) / 2;
    Device b = sub_device(d, 0, y, box, box);
    dev_fill(b, 0, 0, box, box, c->pressed ? Rgb{212, 208, 200} : Rgb{255, 255, 255});
    paint_bevel(b, box, box, c->face, true);
    Cell data = facet(c->face, "data");
    // data decides the state unless it is none!, in which case state is used.
    bool on = data.type != T_NONE ? is_true(data) : is_true(facet(c->face, "state"));
    if (on && c->kind == KIND_CHECK)
        for (int i = 0; i < 7; i++) dev_fill(b, 3 + i, (i < 3 ? 5 + i : 9 - (i - 2)) - 1, 1, 3, BLACK);
    if (on && c->kind == KIND_RADIO) dev_fill(b, 4, 4, 5, 5, BLACK);
    const char *text = face_text(c->face);
    int64_t lh = line_height(font_size(c->face));
    // The label starts 4 pixels right of the box and is centred vertically on the control.
    dev_text(d, c->face, box + 4, (c->h - lh) / 2, text, (int64_t)strlen(text), text_color(c->face));
}

void paint_window_background(const Device &d, const Cell &face, int64_t w, int64_t h) {
    int64_t dx, dy;
    Rgb a, b;
    // A window gradient always runs top to bottom, and the direction is ignored. u = 255 * r / (h
    // - 1), so the last row is exactly b: with h = 256, row 255 gets u = 255.
    if (effect_colors(facet(face, "effect"), &dx, &dy, &a, &b)) {
        int64_t n = std::max<int64_t>(h - 1, 1);
        for (int64_t r = 0; r < h; r++) {
            int64_t u = 255 * r / n;
            dev_fill(d, 0, r, w, 1, {uint8_t((a.r * (255 - u) + b.r * u) / 255), uint8_t((a.g * (255 - u) + b.g * u) / 255),
                                     uint8_t((a.b * (255 - u) + b.b * u) / 255)});
        }
        return;
    }
    Rgb c = WINDOW_GREY;
    facet_color(face, "color", &c);
    dev_fill(d, 0, 0, w, h, c);
}

}  // namespace

Cell paint_window(WindowRecord *rec) {
    // Sizes are at least 1, so a minimised or zero-size window still gets a valid buffer.
    int64_t w = std::max<int64_t>(rec->width, 1), h = std::max<int64_t>(rec->height, 1);
    // The window's buffer is kept from frame to frame while its size stays.
    ImageRecord *img = image_of(rec->buffer);
    // A new buffer is made only when the size changes. Otherwise the previous frame's pixels are
    // painted over.
    if (!img || img->width != w || img->height != h) rec->buffer = make_image(w, h, 0);
    Cell out = rec->buffer;
    img = image_of(out);
    if (!img) return cell_clear();
    Device d = {img, 0, 0, 0, 0, img->width, img->height};
    paint_window_background(d, rec->face, img->width, img->height);
    int64_t budget = FACE_BUDGET;
    // Controls are painted in list order, so later ones cover earlier ones. The face budget is
    // shared by all of them.
    for (Control *c = rec->controls; c; c = c->next) {
        Device sub = sub_device(d, c->x, c->y, c->w, c->h);
        if (empty(sub)) continue;
        switch (c->kind) {
        case KIND_BUTTON: paint_button(sub, c); break;
        // A field or area counts as focused when its face's context is the window's focus.
        case KIND_FIELD: case KIND_AREA: paint_edit(sub, c, rec->focus == c->face.u.ctx); break;
        case KIND_CHECK: case KIND_RADIO: paint_check(sub, c); break;
        default: paint_face(sub, c->face, c->w, c->h, 0, c->kind, budget);
        }
    }
    return out;
}
