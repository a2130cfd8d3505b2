// Facet access for the Vezo layer (see facets.h).
#include "view/facets.h"
#include "core/context.h"
#include "core/series.h"

// Facet names are string literals: their canonical ids are remembered by
// address, so painting a frame does not hash the same names thousands of
// times.  An id is remembered only once the spelling exists.
static int32_t facet_canon(const char *name) {
    struct Entry {
        const char *name;
        int32_t canon;
    };
    static Entry cache[128];
    Entry &e = cache[((uintptr_t)name >> 3) & 127];
    if (e.name == name) return e.canon;
    int32_t canon = canon_of_text(name);
    if (canon >= 0) e = {name, canon};
    return canon;
}

Cell facet(const Cell &obj, const char *name) {
    if (obj.type != T_OBJECT) return cell_clear();
    int32_t canon = facet_canon(name);
    Cell *slot = canon < 0 ? nullptr : context_find(obj.u.ctx, canon);
    return slot ? *slot : cell_clear();
}

void set_facet(const Cell &obj, const char *name, const Cell &value) {
    if (obj.type != T_OBJECT) return;
    context_set(obj.u.ctx, intern(name), value);
}

bool facet_pair(const Cell &obj, const char *name, int64_t *x, int64_t *y) {
    Cell v = facet(obj, name);
    if (v.type != T_PAIR) return false;
    *x = v.u.pair.x, *y = v.u.pair.y;
    return true;
}

bool facet_color(const Cell &obj, const char *name, Rgb *c) {
    Cell v = facet(obj, name);
    if (v.type != T_TUPLE) return false;
    *c = rgb_of(v);
    return true;
}

bool facet_int(const Cell &obj, const char *name, int64_t *n) {
    Cell v = facet(obj, name);
    if (v.type != T_INTEGER) return false;
    *n = v.u.i;
    return true;
}

bool is_word_named(const Cell &v, const char *name) {
    if (!is_any_word(v)) return false;
    return v.u.word.canon == facet_canon(name);
}

bool word_or_block_has(const Cell &v, const char *name) {
    if (is_word_named(v, name)) return true;
    if (v.type != T_BLOCK) return false;
    Series *s = v.u.ser.s;
    for (int64_t i = cell_index(v); i < s->length; i++)
        if (is_word_named(s->cells[i], name)) return true;
    return false;
}

const char *face_text(const Cell &face) {
    Cell t = facet(face, "text");
    return t.type == T_STRING ? series_text(t.u.ser.s, cell_index(t)) : "";
}

Rgb rgb_of(const Cell &tuple) { return {tuple.u.tuple[0], tuple.u.tuple[1], tuple.u.tuple[2]}; }
