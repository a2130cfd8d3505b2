// Shared pieces of the series natives (series_access.cpp, series_modify.cpp;
// the table that names them is series.cpp).
//
// The series natives see five shapes of value: text (the string types on a
// byte or char series), binary!, block! and paren! (on a value series),
// image! (pixels), and everything else.  A cell whose datatype says series
// but whose storage is missing or of the wrong kind counts as "everything
// else", so no handler ever reads storage it does not understand.
//
// Indexes are kept as given: a value may sit beyond its tail after the series
// shrank through another reference, and every handler tests for that itself.
// An image value keeps its position in the same slot a series value does
// (right after the record pointer), so navigation treats both alike.
#pragma once
#include "eval/natives.h"
#include "ports/port.h"
#include "core/series.h"
#include "core/context.h"
#include <cstddef>

namespace series_natives_impl {

enum class Shape { Other, Text, Binary, Block, Image };

inline Shape shape_of(const Cell &v) {
    switch (v.type) {
    case T_STRING: case T_FILE: case T_URL: case T_EMAIL: case T_ISSUE: case T_TAG:
        return v.u.ser.s && v.u.ser.s->kind != SK_VALUE ? Shape::Text : Shape::Other;
    case T_BINARY:
        return v.u.ser.s && v.u.ser.s->kind != SK_VALUE ? Shape::Binary : Shape::Other;
    case T_BLOCK: case T_PAREN:
        return v.u.ser.s && v.u.ser.s->kind == SK_VALUE ? Shape::Block : Shape::Other;
    case T_IMAGE:
        return v.u.image && v.u.image->pixels ? Shape::Image : Shape::Other;
    default:
        return Shape::Other;
    }
}

inline bool navigable(const Cell &v) { return shape_of(v) != Shape::Other; }

static_assert(offsetof(Cell, u.image) == offsetof(Cell, u.ser.s), "image position sits where a series index does");

// Position of a navigable value (never negative).
inline int64_t pos_of(const Cell &v) { return v.u.ser.index < 0 ? 0 : v.u.ser.index; }
inline Cell with_pos(Cell v, int64_t pos) {
    v.u.ser.index = pos;
    return v;
}
// Elements of the whole series (pixels of an image), whatever the position.
inline int64_t full_length(const Cell &v) {
    if (v.type == T_IMAGE) return (int64_t)v.u.image->width * v.u.image->height;
    return v.u.ser.s->length;
}
// What head and tail answer: the value at its first or past its last
// element, anything not navigable as it is.
inline Cell at_head(const Cell &v) { return navigable(v) ? with_pos(v, 0) : v; }
inline Cell at_tail(const Cell &v) { return navigable(v) ? with_pos(v, full_length(v)) : v; }


// Whether a native's call may have used a refinement: some cell after its
// `argc` ordinary arguments is set.  Most calls use none, and then no
// refinement needs looking up by name.
inline bool any_refinement(const Cell *args, int count, int argc) {
    for (int i = argc; i < count; i++)
        if (is_true(args[i])) return true;
    return false;
}

// Integer reading of a numeric argument: decimals truncate, logic is 1 / 0,
// chars their code, pairs their x; anything else gives fallback.
int64_t integer_of(const Cell &v, int64_t fallback);

// Element count of a /part range for `series`: an integer as given (its low
// 32 bits with low32), a position in the same series as the distance from
// the series' position, a position in another series as what remains of it
// there.  Any other range gives fallback.
int64_t part_count(const Cell &series, const Cell &range, int64_t fallback, bool low32 = false);


// ---- handlers -----------------------------------------------------------------
// Navigation and access (series_access.cpp).
void n_head(Cell *out, Cell *args, int count);
void n_tail(Cell *out, Cell *args, int count);
void n_head_q(Cell *out, Cell *args, int count);
void n_tail_q(Cell *out, Cell *args, int count);
void n_next(Cell *out, Cell *args, int count);
void n_back(Cell *out, Cell *args, int count);
void n_skip(Cell *out, Cell *args, int count);
void n_at(Cell *out, Cell *args, int count);
void n_index_q(Cell *out, Cell *args, int count);
void n_length_q(Cell *out, Cell *args, int count);
void n_empty_q(Cell *out, Cell *args, int count);
void n_pick(Cell *out, Cell *args, int count);
void n_poke(Cell *out, Cell *args, int count);
void n_last(Cell *out, Cell *args, int count);
template <int K> void n_ordinal(Cell *out, Cell *args, int count);

// Modification (series_modify.cpp).
// What insert does at a target that is no port: the value (a block's values
// unless only) put times times at the target's position.
Cell insert_into(const Cell &target, const Cell &value, bool only, int64_t times);
// `head insert tail series value` (/only with `only`), its answer in out.
void append_to_tail(Cell *out, const Cell &series, const Cell &value, bool only);
// An empty new string with room for the formed texts of the values.
Cell text_with_room_for(const Series *values);
// Appends the formed texts of values from..to-1, run together, to t, which
// none of them may hold or read.
void form_values_onto(Series *t, const Series *values, int64_t from, int64_t to);
// Forms the values from the first on into buf, which has room for `room`
// bytes, as form_values_onto would, while they are strings, chars and
// integers that fit; answers how many it took, and in *length the bytes
// it wrote.
int64_t form_plain_values(char *buf, int64_t room, const Series *values, int64_t *length);
void n_insert(Cell *out, Cell *args, int count);
void n_change(Cell *out, Cell *args, int count);
void n_remove(Cell *out, Cell *args, int count);
void n_clear(Cell *out, Cell *args, int count);
void n_copy(Cell *out, Cell *args, int count);
void n_reverse(Cell *out, Cell *args, int count);
void n_remove_each(Cell *out, Cell *args, int count);
void n_collect(Cell *out, Cell *args, int count);
void n_keep(Cell *out, Cell *args, int count);
void n_append(Cell *out, Cell *args, int count);

}  // namespace series_natives_impl
