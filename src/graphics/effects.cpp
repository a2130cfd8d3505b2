// The effect engine.  An effect block mixes pixel effects (applied here) with
// words the painters handle themselves (crop, fit, aspect, tile, gradient,
// emboss, draw); the latter and every non-word are passed over.  Arguments
// are literal values after the effect word; what each effect consumes when
// its argument has the wrong datatype is part of its definition below.
#include "graphics/effects.h"
#include "core/context.h"
#include "core/series.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// The canonical symbol id of the interned text; word cells are matched against it through their
// `canon` field.
int32_t canon_of(const char *text) { return sym_canon(intern(text)); }

// Saturates to the byte range, e.g. 300 gives 255 and -5 gives 0. Callers pass sums and
// differences that can leave 0..255.
uint8_t clamp_byte(int64_t v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// An integer, or a decimal rounded half away from zero; `other` for anything else.
int64_t number_or(const Cell *v, int64_t other) {
    if (v->type == T_INTEGER) return v->u.i;
    // `v->u.d == v->u.d` is false only for NaN, so a NaN decimal falls back to `other`, just like
    // a non-number.
    if (v->type != T_DECIMAL || !(v->u.d == v->u.d)) return other;
    // Clamped before the cast so that huge or infinite decimals fit in int64_t. For example, 2.5
    // rounds to 3 and -2.5 to -3.
    return (int64_t)std::clamp(std::round(v->u.d), -4e18, 4e18);
}

// The state one apply_effects pass shares with every effect. Effects read their arguments through
// `take` (consumes) or `peek` (inspects) at `pos` in `blk`, and paint into `image`.
struct EffectRun {
    Cell image;  // the working copy; rotation replaces it
    Series *blk;
    int64_t pos;

    ImageRecord *img() const { return image.u.image; }
    int64_t pixels() const { return (int64_t)img()->width * img()->height; }
    uint8_t *px(int64_t i) const { return img()->pixels + i * 4; }
    // Both return null past the end of the block, so a trailing effect word finds no argument.
    const Cell *peek() const { return pos < blk->length ? &blk->cells[pos] : nullptr; }
    const Cell *take() { return pos < blk->length ? &blk->cells[pos++] : nullptr; }
};

// Pixels are handled as whole 32-bit words. Vertical mirroring swaps only the top half of the rows
// with the bottom half, so the middle row of an odd height stays put.
void mirror(ImageRecord *img, bool horizontal, bool vertical) {
    int64_t W = img->width, H = img->height;
    uint32_t *p = (uint32_t *)img->pixels;
    if (horizontal)
        for (int64_t y = 0; y < H; y++) std::reverse(p + y * W, p + (y + 1) * W);
    if (vertical)
        for (int64_t y = 0; y < H / 2; y++) std::swap_ranges(p + y * W, p + (y + 1) * W, p + (H - 1 - y) * W);
}

void fx_flip(EffectRun &e) {
    const Cell *v = e.peek();
    // A pair is consumed, and its nonzero components choose the axes, e.g. 0x1 flips vertically
    // only. Anything else stays in the block for the main loop to pass over.
    if (v && v->type == T_PAIR) {
        e.pos++;
        mirror(e.img(), v->u.pair.x != 0, v->u.pair.y != 0);
    } else {
        mirror(e.img(), true, false);
    }
}

// One clockwise quarter turn: pixel (x, y) goes to (old height - 1 - y, x).
Cell quarter_turn(const ImageRecord *old) {
    int64_t W = old->width, H = old->height;
    // Width and height swap for the turned image.
    Cell turned = make_image((int)H, (int)W);
    const uint32_t *src = (const uint32_t *)old->pixels;
    uint32_t *dst = (uint32_t *)turned.u.image->pixels;
    for (int64_t y = 0; y < H; y++)
        for (int64_t x = 0; x < W; x++) dst[x * H + (H - 1 - y)] = src[y * W + x];
    return turned;
}

void fx_rotate(EffectRun &e) {
    const Cell *v = e.take();
    // The argument is consumed even when it is not a number; in that case nothing turns.
    if (!v || (v->type != T_INTEGER && v->type != T_DECIMAL)) return;
    int64_t angle = number_or(v, 0);
    // The angle is normalised to 0..359, then rounded to the nearest quarter turn. For example,
    // -30 becomes 330, then 375 / 90 = 4, then 0 turns; 225 gives 270 / 90 = 3 turns.
    int64_t turns = ((((angle % 360) + 360) % 360) + 45) / 90 % 4;
    // Each turn replaces `e.image`, so later effects see the swapped dimensions.
    for (int64_t i = 0; i < turns; i++) e.image = quarter_turn(e.img());
}

void fx_invert(EffectRun &e) {
    for (int64_t i = 0, n = e.pixels(); i < n; i++)
        for (int c = 0; c < 3; c++) e.px(i)[c] = (uint8_t)(255 - e.px(i)[c]);
}

void fx_blur(EffectRun &e) {
    // The five weights sum to 5, the value passed with them.
    static const int weights[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    convolve_3x3(e.img(), weights, 5);
}

void fx_sharpen(EffectRun &e) {
    // The weights sum to 4, the value passed with them.
    static const int weights[9] = {0, -1, 0, -1, 8, -1, 0, -1, 0};
    convolve_3x3(e.img(), weights, 4);
}

void fx_luma(EffectRun &e) {
    const Cell *v = e.take();
    if (!v) return;
    // Any argument is consumed, and a non-number counts as 0. Beyond ±256, every channel already
    // saturates.
    int64_t n = std::clamp<int64_t>(number_or(v, 0), -256, 256);
    for (int64_t i = 0, count = e.pixels(); i < count; i++)
        for (int c = 0; c < 3; c++) e.px(i)[c] = clamp_byte(e.px(i)[c] + n);
}

void fx_multiply(EffectRun &e) {
    const Cell *v = e.take();
    // A non-tuple argument is still consumed, and the effect is skipped.
    if (!v || v->type != T_TUPLE) return;
    for (int64_t i = 0, n = e.pixels(); i < n; i++)
        for (int c = 0; c < 3; c++) {
            int product = e.px(i)[c] * v->u.tuple[c];
            // A component of 128 keeps a channel unchanged. For example, 100 with 64 gives 6400 >>
            // 7 = 50, and 200 with 192 gives 38400, which saturates to 255.
            e.px(i)[c] = (uint8_t)(product > 32767 ? 255 : product >> 7);
        }
}

void fx_contrast(EffectRun &e) {
    const Cell *v = e.take();
    if (!v) return;
    int64_t n = std::clamp<int64_t>(number_or(v, 0), -128, 128);
    // For n >= 0 the scale is (n + 18) / 18, so 18 doubles deviations; for n < 0 it is 18 / (25 -
    // n), so -128 gives 18 / 153.
    int64_t num = n >= 0 ? n + 18 : 18, den = n >= 0 ? 18 : 25 - n;
    int64_t count = e.pixels(), sum[3] = {0, 0, 0};
    for (int64_t i = 0; i < count; i++)
        for (int c = 0; c < 3; c++) sum[c] += e.px(i)[c];
    int64_t mean[3] = {sum[0] / count, sum[1] / count, sum[2] / count};
    for (int64_t i = 0; i < count; i++)
        for (int c = 0; c < 3; c++) e.px(i)[c] = clamp_byte(mean[c] + (e.px(i)[c] - mean[c]) * num / den);
}

void fx_grayscale(EffectRun &e) {
    for (int64_t i = 0, n = e.pixels(); i < n; i++) {
        uint8_t *p = e.px(i);
        // Weighted percent sum, e.g. pure red (255, 0, 0) gives 7650 / 100 = 76.
        uint8_t g = (uint8_t)((30 * p[0] + 59 * p[1] + 11 * p[2]) / 100);
        p[0] = p[1] = p[2] = g;
    }
}

void fx_key(EffectRun &e) {
    const Cell *v = e.peek();
    // A non-tuple is left in the block. Matching pixels get channel 3 set to 255, and others are
    // unchanged.
    if (!v || v->type != T_TUPLE) return;
    e.pos++;
    for (int64_t i = 0, n = e.pixels(); i < n; i++) {
        uint8_t *p = e.px(i);
        if (p[0] == v->u.tuple[0] && p[1] == v->u.tuple[1] && p[2] == v->u.tuple[2]) p[3] = 255;
    }
}

void fx_colorize(EffectRun &e) {
    // Needs a tuple plus at least one more cell; both are consumed, and a non-number amount means
    // 128.
    if (e.pos + 1 >= e.blk->length || e.blk->cells[e.pos].type != T_TUPLE) return;
    const Cell *colour = e.take(), *amount_cell = e.take();
    int64_t amount = std::clamp<int64_t>(number_or(amount_cell, 128), 0, 255);
    for (int64_t i = 0, n = e.pixels(); i < n; i++)
        for (int c = 0; c < 3; c++)
            e.px(i)[c] = (uint8_t)((e.px(i)[c] * (255 - amount) + colour->u.tuple[c] * amount) / 255);
}

using Effect = void (*)(EffectRun &);

const struct {
    const char *name;
    Effect run;
} effect_table[] = {
    {"flip", fx_flip},         {"rotate", fx_rotate},   {"invert", fx_invert}, {"grayscale", fx_grayscale},
    {"key", fx_key},           {"colorize", fx_colorize}, {"blur", fx_blur},   {"sharpen", fx_sharpen},
    {"luma", fx_luma},         {"contrast", fx_contrast}, {"multiply", fx_multiply},
};

Effect find_effect(const Cell &v) {
    // Built once, on first use. If two names share a canon, emplace keeps the first.
    static const std::unordered_map<int32_t, Effect> by_canon = [] {
        std::unordered_map<int32_t, Effect> m;
        for (const auto &fx : effect_table) m.emplace(canon_of(fx.name), fx.run);
        return m;
    }();
    // Any type other than T_WORD dispatches nothing.
    if (v.type != T_WORD) return nullptr;
    auto it = by_canon.find(v.u.word.canon);
    return it == by_canon.end() ? nullptr : it->second;
}

Cell copy_image(const ImageRecord *img) {
    Cell copy = make_image(img->width, img->height);
    std::memcpy(copy.u.image->pixels, img->pixels, (size_t)img->width * img->height * 4);
    return copy;
}

}  // namespace

Cell apply_effects(const Cell &image, const Cell &effect) {
    const ImageRecord *img = image_of(image);
    if (!img || effect.type != T_BLOCK) return cell_clear();
    Series *s = effect.u.ser.s;
    int64_t start = cell_index(effect);
    // Scanning first avoids copying when the block names no pixel effect.
    if (std::none_of(s->cells + start, s->cells + s->length, [](const Cell &v) { return find_effect(v) != nullptr; }))
        return cell_clear();
    EffectRun e{copy_image(img), s, start};
    // `take` moves past the effect word before it runs, so the effect's own `take`/`peek` see its
    // arguments. Arguments it leaves unconsumed are passed over here one cell at a time.
    while (const Cell *v = e.take())
        if (Effect run = find_effect(*v)) run(e);
    return e.image;
}

bool find_crop(const Cell &effect, PointI *offset) {
    if (effect.type != T_BLOCK) return false;
    Series *s = effect.u.ser.s;
    int32_t crop = canon_of("crop");
    // `i + 1 < length` keeps the pair read in range. A `crop` not followed by a pair is skipped,
    // and `offset` is written only on success.
    for (int64_t i = cell_index(effect); i + 1 < s->length; i++)
        if (s->cells[i].type == T_WORD && s->cells[i].u.word.canon == crop && s->cells[i + 1].type == T_PAIR) {
            *offset = {s->cells[i + 1].u.pair.x, s->cells[i + 1].u.pair.y};
            return true;
        }
    return false;
}

bool block_has_word(const Cell &block, const char *word) {
    if (block.type != T_BLOCK) return false;
    Series *s = block.u.ser.s;
    int32_t canon = canon_of(word);
    return std::any_of(s->cells + cell_index(block), s->cells + s->length,
                       [canon](const Cell &v) { return v.type == T_WORD && v.u.word.canon == canon; });
}
