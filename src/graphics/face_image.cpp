// The face renderer behind `to image!` of a face.
//
// Facets are read from the face's own context; a missing facet, or one of an
// unexpected datatype, is simply not painted.  Nested panes are rendered
// into images of their own and blended in at their offsets, at most nine
// levels deep; a budget on the number of faces keeps a pane that lists
// itself many times from running for ever.
#include "graphics/face_image.h"
#include "graphics/draw.h"
#include "graphics/effects.h"
#include "graphics/raster.h"
#include "core/context.h"
#include "core/series.h"
#include <algorithm>
#include <cmath>

namespace {

constexpr int MAX_DEPTH = 9;
constexpr int64_t FACE_BUDGET = int64_t(1) << 16;
constexpr Rgb BLACK = {0, 0, 0};

// A copy of the facet's value, none! when the object lacks it.
Cell facet(const Cell &obj, const char *name) {
    if (obj.type != T_OBJECT) return cell_clear();
    int32_t canon = canon_of_text(name);
    Cell *slot = canon < 0 ? nullptr : context_find(obj.u.ctx, canon);
    return slot ? *slot : cell_clear();
}

Rgb rgb_of(const Cell &tuple) { return {tuple.u.tuple[0], tuple.u.tuple[1], tuple.u.tuple[2]}; }

// Offsets beyond any image are pulled in so that negating them is safe.
int64_t coord(int64_t v) { return std::clamp<int64_t>(v, -(int64_t(1) << 40), int64_t(1) << 40); }

// Position of the first word `name` in the block, or -1.
int64_t word_position(const Cell &block, const char *name) {
    if (block.type != T_BLOCK) return -1;
    int32_t canon = canon_of_text(name);
    Series *s = block.u.ser.s;
    for (int64_t i = cell_index(block); i < s->length; i++)
        if (s->cells[i].type == T_WORD && s->cells[i].u.word.canon == canon) return i;
    return -1;
}

// gradient [direction] colour colour, with words resolved.
void paint_gradient(ImageRecord *img, const Cell &effect) {
    int64_t i = word_position(effect, "gradient");
    if (i < 0) return;
    Series *s = effect.u.ser.s;
    int64_t dx = 0, dy = 1;
    i++;
    if (i < s->length && resolved(s->cells[i]).type == T_PAIR) {
        const Cell &dir = resolved(s->cells[i++]);
        dx = dir.u.pair.x, dy = dir.u.pair.y;
    }
    Rgb c1 = BLACK, c2 = BLACK;
    if (i + 1 < s->length && resolved(s->cells[i]).type == T_TUPLE && resolved(s->cells[i + 1]).type == T_TUPLE)
        c1 = rgb_of(resolved(s->cells[i])), c2 = rgb_of(resolved(s->cells[i + 1]));
    gradient_fill(img, dx, dy, c1, c2);
}

// The face image blended through a transparent buffer of the face's size:
// cropped, fitted to the face, or at its own size.
void paint_image(ImageRecord *img, const Cell &image, const Cell &effect) {
    Cell work = apply_effects(image, effect);
    if (!image_of(work)) work = image;
    Cell buffer = make_image(img->width, img->height, 255);
    PointI crop;
    if (find_crop(effect, &crop))
        blend_copy(buffer.u.image, work.u.image, -coord(crop.x), -coord(crop.y), 0, 0);
    else if (block_has_word(effect, "fit") || block_has_word(effect, "aspect"))
        blend_copy(buffer.u.image, work.u.image, 0, 0, img->width, img->height);
    else
        blend_copy(buffer.u.image, work.u.image, 0, 0, 0, 0);
    blend_copy(img, buffer.u.image, 0, 0, 0, 0);
}

// The draw block of an effect: `draw` followed by a block or by a word whose
// value is one, or the draw field of an effect object.
Cell draw_block_of(const Cell &effect) {
    if (effect.type == T_OBJECT) {
        Cell blk = facet(effect, "draw");
        return blk.type == T_BLOCK ? blk : cell_clear();
    }
    if (effect.type != T_BLOCK) return cell_clear();
    int32_t canon = canon_of_text("draw");
    Series *s = effect.u.ser.s;
    for (int64_t i = cell_index(effect); i + 1 < s->length; i++) {
        if (s->cells[i].type != T_WORD || s->cells[i].u.word.canon != canon) continue;
        const Cell &next = s->cells[i + 1];
        if (next.type == T_BLOCK) return next;
        if (next.type == T_WORD)
            if (const Cell *value = resolve_word(next); value && value->type == T_BLOCK) return *value;
    }
    return cell_clear();
}

// A one-pixel frame in the edge colour, whatever the edge size.
void paint_edge(ImageRecord *img, const Cell &edge) {
    Cell colour = facet(edge, "color"), size = facet(edge, "size");
    if (colour.type != T_TUPLE || size.type != T_PAIR || (size.u.pair.x <= 0 && size.u.pair.y <= 0)) return;
    if (facet(edge, "effect").type != T_WORD && facet(edge, "image").type != T_IMAGE) return;
    int64_t W = img->width, H = img->height;
    Rgb c = rgb_of(colour);
    fill_rect(img, 0, 0, W - 1, 0, c);
    fill_rect(img, 0, H - 1, W - 1, H - 1, c);
    fill_rect(img, 0, 0, 0, H - 1, c);
    fill_rect(img, W - 1, 0, W - 1, H - 1, c);
}

// Text centred horizontally, the first line centred vertically; a block
// puts each string on its own line.
void paint_text(ImageRecord *img, const Cell &text, const Cell &font) {
    int64_t s = 1, v = 8;
    Rgb c = BLACK;
    if (font.type == T_OBJECT) {
        Cell size = facet(font, "size"), colour = facet(font, "color");
        int64_t n = size.type == T_INTEGER ? size.u.i
                    : size.type == T_DECIMAL && std::isfinite(size.u.d) ? (int64_t)std::clamp(std::trunc(size.u.d), -1e9, 1e9)
                                                                          : 0;
        if (n >= 5) s = std::min<int64_t>((std::min<int64_t>(n, 1 << 20) + 4) / 9, 8), v = 8 * s;
        if (colour.type == T_TUPLE) c = rgb_of(colour);
    }
    int64_t W = img->width;
    int64_t y = std::max<int64_t>((img->height - v) / 2, 0);
    auto line = [&](const Cell &str, int64_t top) {
        int64_t n = cell_len(str);
        int64_t x = std::max<int64_t>((W - 6 * s * std::min<int64_t>(n, int64_t(1) << 40)) / 2, 0);
        bitmap_text(img, x, top, str.u.ser.s->bytes + cell_index(str), n, s, c);
    };
    if (text.type == T_STRING) return line(text, y);
    Series *blk = text.u.ser.s;
    for (int64_t i = cell_index(text); i < blk->length; i++, y += 9 * s)
        if (blk->cells[i].type == T_STRING) line(blk->cells[i], y);
}

Cell render_face(const Cell &face, int depth, int64_t &budget);

void paint_child(ImageRecord *img, const Cell &child, int depth, int64_t &budget) {
    if (child.type != T_OBJECT) return;
    Cell sub = render_face(child, depth + 1, budget);
    if (!image_of(sub)) return;
    Cell offset = facet(child, "offset");
    int64_t x = offset.type == T_PAIR ? coord(offset.u.pair.x) : 0, y = offset.type == T_PAIR ? coord(offset.u.pair.y) : 0;
    blend_copy(img, sub.u.image, x, y, 0, 0);
}

Cell render_face(const Cell &face, int depth, int64_t &budget) {
    if (depth >= MAX_DEPTH || face.type != T_OBJECT || --budget < 0) return cell_clear();
    Cell size = facet(face, "size"), image = facet(face, "image");
    int64_t w = 1, h = 1;
    if (size.type == T_PAIR) {
        w = size.u.pair.x, h = size.u.pair.y;
        if ((w < 1 || h < 1) && image_of(image)) w = image.u.image->width, h = image.u.image->height;
    }
    if (!image_fits(w, h)) return cell_clear();
    Cell out = make_image(w, h, 255);
    ImageRecord *img = out.u.image;
    Cell colour = facet(face, "color"), effect = facet(face, "effect");
    if (colour.type == T_TUPLE) fill_rect(img, 0, 0, img->width - 1, img->height - 1, rgb_of(colour));
    paint_gradient(img, effect);
    if (image_of(image)) paint_image(img, image, effect);
    Cell draw = draw_block_of(effect);
    if (draw.type == T_BLOCK) {
        run_draw(out, draw);
        draw_state_reset();
    }
    Cell edge = facet(face, "edge");
    if (edge.type == T_OBJECT) paint_edge(img, edge);
    Cell text = facet(face, "text");
    if (text.type == T_STRING || text.type == T_BLOCK) paint_text(img, text, facet(face, "font"));
    Cell pane = facet(face, "pane");
    if (pane.type == T_BLOCK) {
        Series *s = pane.u.ser.s;
        for (int64_t i = cell_index(pane); i < s->length; i++) {
            Cell child = s->cells[i];
            paint_child(img, child, depth, budget);
        }
    } else {
        paint_child(img, pane, depth, budget);
    }
    return out;
}

}  // namespace

// The draw state is reset first, so that a clip rectangle left by an earlier
// draw call cannot cut the face's color or text.
Cell face_to_image(const Cell &face) {
    draw_state_reset();
    int64_t budget = FACE_BUDGET;
    return render_face(face, 0, budget);
}
