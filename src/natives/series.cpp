// The series natives' table and the argument helpers both halves share.
// Navigation and element access live in series_access.cpp, the natives that
// change series or make new ones in series_modify.cpp.
#include "natives/series_common.h"
#include <cmath>

namespace series_natives_impl {

int64_t integer_of(const Cell &v, int64_t fallback) {
    switch (v.type) {
    case T_INTEGER: return v.u.i;
    case T_LOGIC: return v.u.i ? 1 : 0;
    case T_CHAR: return v.u.i;
    case T_PAIR: return v.u.pair.x;
    case T_DECIMAL:
        if (std::isnan(v.u.d)) return 0;
        if (v.u.d >= 9.2e18) return INT64_MAX;
        if (v.u.d <= -9.2e18) return INT64_MIN;
        return (int64_t)v.u.d;
    default: return fallback;
    }
}

// A value that marks a position: a series of any kind, or an image.
static bool is_position(const Cell &v) {
    if (v.type == T_IMAGE) return v.u.image != nullptr;
    return is_series(v) && v.u.ser.s != nullptr;
}

static const void *storage_of(const Cell &v) {
    return v.type == T_IMAGE ? (const void *)v.u.image : (const void *)v.u.ser.s;
}

int64_t part_count(const Cell &series, const Cell &range, int64_t fallback, bool low32) {
    if (range.type == T_INTEGER) return low32 ? (int64_t)(int32_t)range.u.i : range.u.i;
    if (!is_position(range)) return integer_of(range, fallback);
    if (navigable(series) && storage_of(series) == storage_of(range)) return pos_of(range) - pos_of(series);
    return full_length(range) - pos_of(range);
}

}  // namespace series_natives_impl

using namespace series_natives_impl;

extern const NativeRow series_natives[] = {
    {"head", n_head},
    {"tail", n_tail},
    {"head?", n_head_q},
    {"tail?", n_tail_q},
    {"next", n_next},
    {"back", n_back},
    {"skip", n_skip},
    {"at", n_at},
    {"index?", n_index_q},
    {"length?", n_length_q},
    {"empty?", n_empty_q},
    {"pick", n_pick},
    {"poke", n_poke},
    {"first", n_ordinal<1>},
    {"second", n_ordinal<2>},
    {"third", n_ordinal<3>},
    {"fourth", n_ordinal<4>},
    {"fifth", n_ordinal<5>},
    {"sixth", n_ordinal<6>},
    {"seventh", n_ordinal<7>},
    {"eighth", n_ordinal<8>},
    {"ninth", n_ordinal<9>},
    {"tenth", n_ordinal<10>},
    {"last", n_last},
    {"insert", n_insert},
    {"change", n_change},
    {"remove", n_remove},
    {"clear", n_clear},
    {"copy", n_copy},
    {"reverse", n_reverse},
    {"remove-each", n_remove_each},
    {"collect", n_collect},
    {"keep", n_keep},
    {"append", n_append},
    {nullptr, nullptr},
};
