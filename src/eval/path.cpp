// Path evaluation: a/b/c selects object fields, series items, components of
// dates, times, pairs, tuples and images, or names refinements of a function
// met on the way; a/b: sets the selected place; :a/b reads without calling
// and without raising.
#include "eval/eval.h"
#include "eval/error.h"
#include "eval/natives.h"
#include "natives/arith.h"
#include "natives/date_fields.h"
#include "natives/libraries.h"
#include "front/mold.h"
#include <cmath>
#include <cstdio>

// Path elements are read from the start of the path's series, whatever the path value's index is.
static const Cell &path_item(const Cell &path, int64_t i) { return path.u.ser.s->cells[i]; }
static int64_t path_length(const Cell &path) { return path.u.ser.s->length; }

// First element: a word from its own binding, the path's, or the current context.
static Cell *first_slot(const Cell &path) {
    const Cell &w = path_item(path, 0);
    Context *ctx = w.u.word.binding ? w.u.word.binding : (path.u.ser.binding ? path.u.ser.binding : vm.current);
    return lookup_word(ctx, w.u.word.canon);
}

// A get-word element stands for its value (or for itself when lookup finds nothing), and a
// lit-word element becomes a plain word, so a/'b selects like a/b.
static Cell resolve_element(const Cell &e) {
    if (e.type == T_GET_WORD) {
        Cell *slot = lookup(e);
        return slot ? *slot : e;
    }
    if (e.type == T_LIT_WORD) {
        Cell w = e;
        w.type = T_WORD;
        return w;
    }
    return e;
}

static const char *spelling_of(const Cell &e) { return is_any_word(e) ? sym_text(e.u.word.sym) : "?"; }

// Gathers the word! elements after position i as refinements and calls fn.
static void call_with_refinements(Cell *out, const Cell &fn, const Cell &path, int64_t i, Series *blk, int64_t &pos) {
    int n = 0;
    for (int64_t k = i; k < path_length(path) && n < 32; k++) {
        const Cell &e = path_item(path, k);
        if (e.type == T_WORD) vm.path_refs[n++] = e.u.word.sym;
    }
    vm.path_ref_count = n;
    gather_and_call(out, fn, blk, pos);
}

// A file, url or email extended by one more path segment.
static Cell extend_file(const Cell &cur, const Cell &e) {
    char num[32];
    const char *text;
    int64_t len;
    if (e.type == T_INTEGER) {
        len = std::snprintf(num, sizeof num, "%lld", (long long)e.u.i);
        text = num;
    } else if (e.type == T_STRING || e.type == T_FILE) {
        text = (const char *)e.u.ser.s->bytes + cell_index(e);
        len = cell_len(e);
    } else if (e.type == T_WORD || e.type == T_LIT_WORD) {
        text = sym_text(e.u.word.sym);
        len = (int64_t)std::strlen(text);
    } else {
        raise_error("invalid-path", "path");
    }
    Cell r = make_string_n((const char *)cur.u.ser.s->bytes + cell_index(cur), cell_len(cur), cur.type);
    Series *s = r.u.ser.s;
    if (s->length > 0 && s->bytes[s->length - 1] != '/') series_append_byte(s, '/');
    series_append_bytes(s, text, len);
    return r;
}

// Block item after the first element equal to the word; null when missing or last.
static Cell *select_in_block(const Cell &blk, const Cell &w) {
    Series *s = blk.u.ser.s;
    for (int64_t i = cell_index(blk); i < s->length; i++)
        if (equal_values(s->cells[i], w, false)) return i + 1 < s->length ? &s->cells[i + 1] : nullptr;
    return nullptr;
}

// One selection step of a path! (step 3); answers true when it called a function.
static bool select_step(Cell *cur, const Cell &e, const Cell &path, int64_t i, Series *blk, int64_t &pos) {
    switch (cur->type) {
    case T_OBJECT: {
        if (!is_any_word(e)) raise_error("no-field", "?");
        Cell *slot = context_find(cur->u.ctx, e.u.word.canon);
        if (!slot) raise_error("no-field", spelling_of(e));
        if (is_function_type(slot->type)) {
            const Cell fn = *slot;
            call_with_refinements(cur, fn, path, i + 1, blk, pos);
            return true;
        }
        *cur = *slot;
        return false;
    }
    case T_STRUCT: {
        if (e.type != T_WORD) break;
        int field = struct_field_index(struct_of(*cur), e.u.word.canon);
        if (field < 0) raise_error("no-field", spelling_of(e));
        *cur = struct_field_get(struct_of(*cur), field);
        return false;
    }
    case T_FILE: case T_URL: case T_EMAIL:
        *cur = extend_file(*cur, e);
        return false;
    case T_STRING: case T_BINARY: case T_BLOCK:
        if (e.type == T_INTEGER) {
            int64_t n = e.u.i;
            // For example, a 3-item block accepts 1 through 3; index 2 reads the item at
            // cell_index + 1.
            if (n < 1 || n > cell_len(*cur)) raise_error("out-of-range");
            int64_t at = cell_index(*cur) + n - 1;
            if (cur->type == T_BLOCK) *cur = cur->u.ser.s->cells[at];
            else *cur = make_char(cur->u.ser.s->bytes[at]);
            return false;
        }
        if (cur->type == T_BLOCK && e.type == T_WORD) {
            Cell *v = select_in_block(*cur, e);
            if (!v) raise_error("no-field", spelling_of(e));
            *cur = *v;
            return false;
        }
        raise_error("invalid-path", is_any_word(e) ? spelling_of(e) : "path");
    case T_IMAGE: {
        ImageRecord *img = cur->u.image;
        if (e.type == T_INTEGER) {
            // Pixels are 4 bytes each, counted row after row over width times height. Index 1
            // reads bytes 0 to 3 as a 4-element tuple.
            int64_t n = e.u.i, total = (int64_t)img->width * img->height;
            if (n < 1 || n > total) raise_error("out-of-range");
            const uint8_t *p = img->pixels + (n - 1) * 4;
            Cell t = make_tuple(p[0], p[1], p[2], p[3]);
            t.tuple_len = 4;
            *cur = t;
            return false;
        }
        if (e.type != T_WORD) raise_error("invalid-path", "path");
        const char *w = sym_text(e.u.word.sym);
        if (!strcasecmp(w, "size")) *cur = make_pair(img->width, img->height);
        else if (!strcasecmp(w, "width")) *cur = make_integer(img->width);
        else if (!strcasecmp(w, "height")) *cur = make_integer(img->height);
        else raise_error("no-field", w);
        return false;
    }
    case T_TUPLE:
        if (e.type == T_INTEGER) {
            if (e.u.i < 1 || e.u.i > cur->tuple_len) raise_error("out-of-range");
            *cur = make_integer(cur->u.tuple[e.u.i - 1]);
            return false;
        }
        break;
    case T_DATE: case T_TIME:
        if (e.type != T_WORD) {
            if (cur->type == T_DATE) raise_error("invalid-path", "path");
            // A non-word on a time breaks out of the switch to the closing invalid-path raise; on
            // a date it raises here.
            break;
        }
        if (!get_date_time_field(cur, *cur, e.u.word.sym)) raise_error("no-field", spelling_of(e));
        return false;
    case T_PAIR:
        if (e.type == T_WORD) {
            const char *w = sym_text(e.u.word.sym);
            if (!strcasecmp(w, "x")) *cur = make_integer(cur->u.pair.x);
            else if (!strcasecmp(w, "y")) *cur = make_integer(cur->u.pair.y);
            else raise_error("no-field", w);
            return false;
        }
        if (e.type == T_INTEGER) {
            *cur = make_integer(e.u.i == 1 ? cur->u.pair.x : (e.u.i == 2 ? cur->u.pair.y : 0));
            return false;
        }
        raise_error("invalid-path", "path");
    default:
        break;
    }
    raise_error("invalid-path", is_any_word(e) ? spelling_of(e) : "path");
}

// Where the field of a word/word path was found last: the path's series,
// the object's context and the field's slot number there.  The entry holds
// while the lookup generation stands (every change that could move a
// field to another slot or shadow it moves the generation) and the slot
// still holds the word the path names now.
namespace {
// path is the path's own series, object is the context the field was found in, index is the
// field's slot there, and generation is the lookup generation at caching time.
struct FieldCacheEntry {
    Series *path;
    Context *object;
    int32_t index;
    uint32_t generation;
};
// 256 entries are picked by the path series' address. A later path that maps to the same entry
// replaces it.
FieldCacheEntry field_cache[256];  // static storage: the collector scans it
}  // namespace

// The field that word/word names when the word holds an object and the
// field is there: the shape of most paths, read and set without the
// general stepping.  The cache's hit is checked inline and without a call
// (null on a miss); object_field_lookup finds the field and caches it;
// object_field_of tries both.  Null for everything else.
static inline Cell *cached_object_field(const Cell &path) {
    Series *ps = path.u.ser.s;
    if (ps->length != 2) return nullptr;
    const Cell &first = ps->cells[0], &second = ps->cells[1];
    if (first.type != T_WORD || second.type != T_WORD) return nullptr;
    Context *ctx = first.u.word.binding ? first.u.word.binding : (path.u.ser.binding ? path.u.ser.binding : vm.current);
    const LookupCacheEntry &word = lookup_cache[first.u.word.canon].latest;
    // The address is shifted by 5 and masked to 8 bits; a series at address 0x1000 takes entry
    // 0x80, which is 128.
    const FieldCacheEntry &e = field_cache[((uintptr_t)ps >> 5) & 255];
    if (word.start != ctx || word.generation != lookup_generation || e.path != ps ||
        e.generation != lookup_generation || word.slot->type != T_OBJECT)
        return nullptr;
    Context *obj = word.slot->u.ctx;
    if (e.object != obj || obj->canons[e.index] != second.u.word.canon) return nullptr;
    return &obj->values[e.index];
}

// `holder` is the first word's slot.
static Cell *object_field_lookup(const Cell &path, Cell *holder) {
    Series *ps = path.u.ser.s;
    if (ps->length != 2 || ps->cells[0].type != T_WORD || ps->cells[1].type != T_WORD) return nullptr;
    if (holder->type != T_OBJECT) return nullptr;
    Context *obj = holder->u.ctx;
    int32_t index = context_find_index(obj, ps->cells[1].u.word.canon);
    if (index < 0) return nullptr;
    field_cache[((uintptr_t)ps >> 5) & 255] = {ps, obj, index, lookup_generation};
    return &obj->values[index];
}

// Tries the cache, then a full lookup. It answers null for paths that are not word/word, or whose
// first word is undefined or holds no object.
static Cell *object_field_of(const Cell &path) {
    if (Cell *field = cached_object_field(path)) return field;
    if (path_length(path) == 0 || path_item(path, 0).type != T_WORD) return nullptr;
    Cell *holder = first_slot(path);
    return holder ? object_field_lookup(path, holder) : nullptr;
}

// Everything but a cached object field: the elements one by one.
[[gnu::noinline]] static void eval_path_stepped(Cell *out, const Cell &path, Series *blk, int64_t &pos) {
    if (path_length(path) == 0) {
        *out = path;
        return;
    }
    const Cell &first = path_item(path, 0);
    Cell cur;
    if (is_any_word(first) && first.type != T_LIT_WORD && first.type != T_REFINEMENT) {
        Cell *slot = first_slot(path);
        if (!slot) raise_error("not-defined", spelling_of(first));
        Cell *field = object_field_lookup(path, slot);
        // A function field is not answered here; it is called below through the stepping, with any
        // later elements taken as refinements.
        if (field && !is_function_type(field->type)) {
            *out = *field;
            return;
        }
        cur = *slot;
    } else {
        eval_simple(&cur, first);
    }
    // When the first element is itself a function, every later word element is a refinement of
    // that call.
    if (is_function_type(cur.type)) {
        const Cell fn = cur;
        call_with_refinements(out, fn, path, 1, blk, pos);
        return;
    }
    for (int64_t i = 1; i < path_length(path); i++) {
        Cell e = resolve_element(path_item(path, i));
        if (select_step(&cur, e, path, i, blk, pos)) break;
    }
    *out = cur;
}

void eval_path(Cell *out, const Cell &path, Series *blk, int64_t &pos) {
    // The common word/word field read takes the cached inline path with no further calls; a
    // function field or a miss goes through the stepping.
    Cell *field = cached_object_field(path);
    if (field && !is_function_type(field->type)) {
        *out = *field;
        return;
    }
    eval_path_stepped(out, path, blk, pos);
}

// Like path evaluation but without calls or errors. The first non-word element is used as it
// stands, without evaluation. A missing object or struct field gives none. Other combinations,
// including an out-of-range block index or a missing block key, leave the current value unchanged.
void eval_get_path(Cell *out, const Cell &path) {
    if (path_length(path) == 0) {
        *out = path;
        return;
    }
    const Cell &first = path_item(path, 0);
    Cell cur;
    if (is_any_word(first)) {
        Cell *slot = first_slot(path);
        cur = slot ? *slot : cell_clear();
    } else {
        cur = first;
    }
    for (int64_t i = 1; i < path_length(path); i++) {
        Cell e = resolve_element(path_item(path, i));
        if (cur.type == T_OBJECT && is_any_word(e)) {
            Cell *slot = context_find(cur.u.ctx, e.u.word.canon);
            cur = slot ? *slot : cell_clear();
        } else if (cur.type == T_BLOCK && e.type == T_INTEGER) {
            if (e.u.i >= 1 && e.u.i <= cell_len(cur)) cur = cur.u.ser.s->cells[cell_index(cur) + e.u.i - 1];
        } else if (cur.type == T_BLOCK && e.type == T_WORD) {
            if (Cell *v = select_in_block(cur, e)) cur = *v;
        } else if (cur.type == T_STRUCT && e.type == T_WORD) {
            int field = struct_field_index(struct_of(cur), e.u.word.canon);
            cur = field < 0 ? cell_clear() : struct_field_get(struct_of(cur), field);
        }
    }
    *out = cur;
}

// ---- set-paths ---------------------------------------------------------------------
static uint8_t byte_of(const Cell &v) {
    // A char or integer gives its low byte; any other value gives the first byte of its formed
    // text.
    if (v.type == T_CHAR || v.type == T_INTEGER) return (uint8_t)v.u.i;
    const char *t = form_to_text(v);
    return (uint8_t)t[0];
}

// Applies the last element to the container; `slot` is where the container
// lives (a word's value or an object field) or null.
static void set_last(Cell *container, Cell *slot, const Cell &e, const Cell &v) {
    Cell &c = *container;
    switch (c.type) {
    case T_OBJECT:
        if (!is_any_word(e)) raise_error("no-field", "?");
        context_set(c.u.ctx, e.u.word.sym, v);
        return;
    case T_PAIR: {
        if (!slot) return;
        if (e.type != T_WORD) return;
        const char *w = sym_text(e.u.word.sym);
        // A decimal is rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3; any other
        // type stores 0.
        int64_t n = v.type == T_INTEGER ? v.u.i : (v.type == T_DECIMAL ? round_half_away(v.u.d) : 0);
        if (!strcasecmp(w, "x")) slot->u.pair.x = n;
        else if (!strcasecmp(w, "y")) slot->u.pair.y = n;
        else raise_error("no-field", w);
        return;
    }
    case T_TUPLE:
        if (!slot || e.type != T_INTEGER) return;
        // Accepts positions 1 to 10 without checking tuple_len; a non-integer value stores 0.
        if (e.u.i < 1 || e.u.i > 10) raise_error("out-of-range");
        slot->u.tuple[e.u.i - 1] = v.type == T_INTEGER ? (uint8_t)v.u.i : 0;
        return;
    case T_BLOCK: case T_PAREN:
        if (e.type == T_INTEGER) {
            if (e.u.i < 1 || e.u.i > cell_len(c)) raise_error("out-of-range");
            c.u.ser.s->cells[cell_index(c) + e.u.i - 1] = v;
            // The replaced item loses any newline marker, so a later mold does not break the line
            // before it.
            series_set_newline(c.u.ser.s, cell_index(c) + e.u.i - 1, false);
        } else if (c.type == T_BLOCK && e.type == T_WORD) {
            // Sets the item after the first matching word, or appends the word and the value when
            // none matches: b: [x 1] with b/y: 2 gives [x 1 y 2].
            if (Cell *at = select_in_block(c, e)) {
                *at = v;
            } else {
                series_append_value(c.u.ser.s, e);
                series_append_value(c.u.ser.s, v);
            }
        }
        return;
    case T_STRING: case T_BINARY:
        if (e.type != T_INTEGER) return;
        if (e.u.i < 1 || e.u.i > cell_len(c)) raise_error("out-of-range");
        c.u.ser.s->bytes[cell_index(c) + e.u.i - 1] = byte_of(v);
        return;
    case T_IMAGE: {
        if (e.type != T_INTEGER || v.type != T_TUPLE) return;
        ImageRecord *img = c.u.image;
        int64_t n = e.u.i;
        // Out-of-range pixels and non-tuple values are ignored without error; a 3-element tuple
        // writes alpha 0.
        if (n < 1 || n > (int64_t)img->width * img->height) return;
        uint8_t *p = img->pixels + (n - 1) * 4;
        p[0] = v.u.tuple[0], p[1] = v.u.tuple[1], p[2] = v.u.tuple[2];
        p[3] = v.tuple_len >= 4 ? v.u.tuple[3] : 0;
        return;
    }
    case T_DATE:
        if (!slot || e.type != T_WORD) return;
        if (!set_date_field(slot, e.u.word.sym, v)) raise_error("no-field", spelling_of(e));
        return;
    case T_STRUCT: {
        if (e.type != T_WORD) return;
        int field = struct_field_index(struct_of(c), e.u.word.canon);
        if (field < 0) raise_error("no-field", spelling_of(e));
        struct_field_set(struct_of(c), field, v);
        return;
    }
    default:
        return;
    }
}

// Evaluates the value first and answers it. A word/word object field is written directly.
// Otherwise all elements but the last are walked while slot tracks where the current value lives:
// the word's slot, or an object field. The last element is then applied with set_last.
void eval_set_path(Cell *out, const Cell &path, Series *blk, int64_t &pos) {
    Cell value;
    eval_next(&value, blk, pos);
    *out = value;
    if (Cell *field = object_field_of(path)) {
        *field = value;
        return;
    }
    int64_t n = path_length(path);
    if (n == 0) return;
    const Cell &first = path_item(path, 0);
    Cell *slot = nullptr;
    Cell cur;
    if (is_any_word(first)) {
        slot = first_slot(path);
        if (!slot) raise_error("not-defined", spelling_of(first));
        cur = *slot;
    } else {
        eval_simple(&cur, first);
    }
    // A function met on the way is called with the value as its argument source.
    auto call_with_value = [&](const Cell &fn, int64_t from) {
        Series *src = series_new(SK_VALUE, 1);
        series_append_value(src, value);
        int64_t p = 0;
        call_with_refinements(out, fn, path, from, src, p);
    };
    if (is_function_type(cur.type)) return call_with_value(cur, 1);
    if (n == 1) return;
    for (int64_t i = 1; i < n - 1; i++) {
        Cell e = resolve_element(path_item(path, i));
        if (cur.type == T_OBJECT) {
            Cell *field = is_any_word(e) ? context_find(cur.u.ctx, e.u.word.canon) : nullptr;
            if (!field) raise_error("no-field", spelling_of(e));
            if (is_function_type(field->type)) return call_with_value(*field, i + 1);
            slot = field;
            cur = *field;
        } else if ((cur.type == T_BLOCK || cur.type == T_PAREN) && e.type == T_INTEGER) {
            if (e.u.i < 1 || e.u.i > cell_len(cur)) raise_error("out-of-range");
            // Items other than blocks and objects are copies here: setting a
            // component of one changes nothing.
            slot = nullptr;
            // Items taken from a block have no slot, so a later pair, tuple or date step is
            // applied only to this copy.
            cur = cur.u.ser.s->cells[cell_index(cur) + e.u.i - 1];
        } else if ((cur.type == T_STRING || cur.type == T_BINARY) && e.type == T_INTEGER) {
            if (e.u.i < 1 || e.u.i > cell_len(cur)) raise_error("out-of-range");
            cur = make_char(cur.u.ser.s->bytes[cell_index(cur) + e.u.i - 1]);
            slot = nullptr;
        } else {
            // Other combinations stop the walk; the last element is then applied to whatever value
            // the walk reached.
            break;
        }
    }
    Cell last = resolve_element(path_item(path, n - 1));
    // Pairs, tuples and dates are only changed through their slot; everything else is applied to
    // cur, whose series or context is shared with the stored value.
    if (slot && (cur.type == T_PAIR || cur.type == T_TUPLE || cur.type == T_DATE)) {
        set_last(slot, slot, last, value);
    } else {
        set_last(&cur, nullptr, last, value);
    }
}
