// Helpers shared by the search, sort, set and parse natives
// (natives/search.cpp, natives/sort.cpp, natives/sets.cpp,
// natives/parse.cpp): folded byte comparison, a text cell's bytes, /part and
// count arguments, and 256-bit bitsets.  Internal to each file that includes
// them, so they never clash with like-named helpers of other natives.
#pragma once
#include "eval/natives.h"
#include "natives/arith.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

static inline uint8_t fold_byte(uint8_t c) { return (c >= 'A' && c <= 'Z') ? (uint8_t)(c + 32) : c; }

static inline bool bytes_equal(const uint8_t *a, const uint8_t *b, int64_t n, bool case_sensitive) {
    if (case_sensitive) return std::memcmp(a, b, (size_t)n) == 0;
    for (int64_t i = 0; i < n; i++)
        if (fold_byte(a[i]) != fold_byte(b[i])) return false;
    return true;
}

static inline const uint8_t *cell_bytes(const Cell &c) { return c.u.ser.s->bytes + cell_index(c); }

// A decimal used as a count: truncated, NaN as 0, clamped to a safe range.
static inline int64_t decimal_count(double d) {
    if (!(d == d)) return 0;
    if (d > 4e18) return INT64_C(4000000000000000000);
    if (d < -4e18) return -INT64_C(4000000000000000000);
    return (int64_t)d;
}

static inline int64_t integer_arg(const Cell *c, int64_t fallback) {
    if (!c) return fallback;
    if (c->type == T_INTEGER) return c->u.i;
    if (c->type == T_DECIMAL) return decimal_count(c->u.d);
    return fallback;
}

// Elements a /part range allows from the series' position, within 0..remaining:
// an integer count, a position in the same series (its index minus ours), or
// the remaining length of another series.  Anything else limits nothing.
static inline int64_t part_count(const Cell &series, const Cell &range, int64_t remaining) {
    int64_t n;
    if (range.type == T_INTEGER || range.type == T_DECIMAL) n = integer_arg(&range, 0);
    else if (is_series(range) && range.u.ser.s == series.u.ser.s) n = cell_index(range) - cell_index(series);
    else if (is_series(range)) n = cell_len(range);
    else return remaining;
    return std::clamp<int64_t>(n, 0, remaining);
}

static inline bool bitset_has(const Cell &bits, uint8_t c) {
    const Series *s = bits.u.ser.s;
    return c / 8 < s->length && ((s->bytes[c / 8] >> (c % 8)) & 1);
}

// A new, all-clear bitset of 256 bits.
static inline Cell new_bitset() {
    Series *s = series_new(SK_BYTE, 32);
    series_set_length(s, 32);
    std::memset(s->bytes, 0, 32);
    return make_series(T_BITSET, s, 0);
}

static inline uint8_t bitset_byte(const Cell &bits, int i) {
    const Series *s = bits.u.ser.s;
    return i < s->length ? s->bytes[i] : 0;
}
