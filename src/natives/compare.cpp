// Equality and ordering, and the comparison actions built on them.
//
// equal_values is the one equality (switch, find, unique, parse and the
// set operations use it) and compare_values the one ordering (for, sort,
// maximum-of).  Series compare from their index; words compare by name
// without case; dates by the instant they denote; values without a value
// comparison of their own (objects, functions, paths, images, bitsets...)
// are equal only when they refer to the same record.
#include "natives/arith.h"
#include "eval/natives.h"
#include "core/context.h"
#include <strings.h>

// The instant a date denotes, in seconds (wrapping in 64 bits).
static int64_t date_instant(const Cell &c) {
    return (int64_t)((uint64_t)c.u.date.day * 86400u + (uint64_t)c.u.date.secs - (uint64_t)((int64_t)c.u.date.zone * 60));
}

static bool series_bytes_equal(const Cell &a, const Cell &b) {
    int64_t na = cell_len(a), nb = cell_len(b);
    if (na != nb) return false;
    return std::memcmp(a.u.ser.s->bytes + cell_index(a), b.u.ser.s->bytes + cell_index(b), na) == 0;
}

// Two blocks both already being compared further out hold themselves: no
// difference can be found below that point, so they count as equal there.
static bool blocks_equal(const Cell &a, const Cell &b, bool strict) {
    int64_t na = cell_len(a), nb = cell_len(b);
    if (na != nb) return false;
    check_stack();
    WalkGuard walk_a(a.u.ser.s, WALK_EQUAL), walk_b(b.u.ser.s, WALK_EQUAL);
    if (!walk_a.entered && !walk_b.entered) return true;
    for (int64_t i = 0; i < na; i++) {
        const Cell &x = a.u.ser.s->cells[cell_index(a) + i];
        const Cell &y = b.u.ser.s->cells[cell_index(b) + i];
        if (!equal_values(x, y, strict)) return false;
    }
    return true;
}

static bool words_equal(const Cell &a, const Cell &b) { return a.u.word.canon == b.u.word.canon; }

bool equal_values(const Cell &a, const Cell &b, bool strict) {
    if (a.type != b.type) return !strict && is_number(a) && is_number(b) && equal_numbers(a, b);
    switch (a.type) {
    case T_NONE: case T_UNSET: return true;
    case T_INTEGER: case T_DECIMAL: return equal_numbers(a, b);
    case T_MONEY: case T_CHAR: case T_LOGIC: return a.u.i == b.u.i;
    case T_TUPLE: return a.tuple_len == b.tuple_len && std::memcmp(a.u.tuple, b.u.tuple, a.tuple_len) == 0;
    case T_PAIR: return a.u.pair.x == b.u.pair.x && a.u.pair.y == b.u.pair.y;
    case T_STRING: case T_BINARY: case T_FILE: case T_URL: case T_EMAIL: case T_ISSUE: case T_TAG:
        return series_bytes_equal(a, b);
    case T_BLOCK: case T_PAREN: return blocks_equal(a, b, strict);
    case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT: return words_equal(a, b);
    case T_TIME: return a.u.time.secs == b.u.time.secs && a.nanos == b.nanos;
    case T_DATE: return date_instant(a) == date_instant(b);
    case T_DATATYPE: return a.u.dt == b.u.dt;
    default: return a.u.rec == b.u.rec;  // identity of the context, record or series
    }
}

// The first 64-bit payload field of a non-numeric scalar read as an integer:
// a decimal orders against it (for takes the direction of a money, time,
// pair, date or char bump this way).  Values whose payload is a reference
// (series, words, objects...) have no such number and do not order.
static bool first_field(const Cell &c, int64_t *v) {
    switch (c.type) {
    case T_NONE: case T_UNSET: *v = 0; return true;
    case T_LOGIC: case T_MONEY: case T_CHAR: case T_TUPLE: *v = c.u.i; return true;
    case T_TIME: *v = c.u.time.secs; return true;
    case T_PAIR: *v = c.u.pair.x; return true;
    case T_DATE: *v = c.u.date.day; return true;
    case T_DATATYPE: *v = c.u.dt; return true;
    default: return false;
    }
}

int compare_values(const Cell &a, const Cell &b) {
    if (is_number(a) && is_number(b)) return compare_numbers(a, b);
    int64_t v;
    if (a.type == T_DECIMAL && first_field(b, &v)) return cmp3((long double)a.u.d, (long double)v);
    if (b.type == T_DECIMAL && first_field(a, &v)) return cmp3((long double)v, (long double)b.u.d);
    if (is_any_word(a) && is_any_word(b)) {
        int r = strcasecmp(sym_text(a.u.word.sym), sym_text(b.u.word.sym));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    if (a.type != b.type) return 0;
    switch (a.type) {
    case T_CHAR: case T_MONEY: return cmp3(a.u.i, b.u.i);
    case T_PAIR: return a.u.pair.x != b.u.pair.x ? cmp3(a.u.pair.x, b.u.pair.x) : cmp3(a.u.pair.y, b.u.pair.y);
    case T_TUPLE: {
        int n = a.tuple_len > b.tuple_len ? a.tuple_len : b.tuple_len;
        for (int i = 0; i < n && i < 10; i++)
            if (a.u.tuple[i] != b.u.tuple[i]) return a.u.tuple[i] < b.u.tuple[i] ? -1 : 1;
        return 0;
    }
    case T_DATE: return cmp3(date_instant(a), date_instant(b));
    case T_TIME:
        return cmp3((long double)a.u.time.secs + a.nanos / 1e9L, (long double)b.u.time.secs + b.nanos / 1e9L);
    case T_STRING: {
        int64_t na = cell_len(a), nb = cell_len(b);
        int r = std::memcmp(a.u.ser.s->bytes + cell_index(a), b.u.ser.s->bytes + cell_index(b), na < nb ? na : nb);
        if (r) return r < 0 ? -1 : 1;
        return cmp3(na, nb);
    }
    default: return 0;
    }
}

// ---- natives ------------------------------------------------------------------
static void n_equal(Cell *out, Cell *a, int) { *out = make_logic(equal_values(a[0], a[1], false)); }
static void n_not_equal(Cell *out, Cell *a, int) { *out = make_logic(!equal_values(a[0], a[1], false)); }
static void n_strict_equal(Cell *out, Cell *a, int) {
    *out = make_logic(a[0].type == a[1].type && equal_values(a[0], a[1], true));
}
static void n_strict_not_equal(Cell *out, Cell *a, int) {
    *out = make_logic(!(a[0].type == a[1].type && equal_values(a[0], a[1], true)));
}
static bool same_series_type(int t) { return t == T_STRING || t == T_BINARY || t == T_BLOCK || t == T_PAREN || (t >= T_FILE && t <= T_TAG); }
static void n_same(Cell *out, Cell *a, int) {
    if (same_series_type(a[0].type) && same_series_type(a[1].type))
        *out = make_logic(a[0].u.ser.s == a[1].u.ser.s && a[0].u.ser.index == a[1].u.ser.index);
    else
        *out = make_logic(a[0].type == a[1].type && equal_values(a[0], a[1], true));
}
static void n_lesser(Cell *out, Cell *a, int) { *out = make_logic(compare_values(a[0], a[1]) < 0); }
static void n_greater(Cell *out, Cell *a, int) { *out = make_logic(compare_values(a[0], a[1]) > 0); }
static void n_lesser_or_equal(Cell *out, Cell *a, int) { *out = make_logic(compare_values(a[0], a[1]) <= 0); }
static void n_greater_or_equal(Cell *out, Cell *a, int) { *out = make_logic(compare_values(a[0], a[1]) >= 0); }

// maximum / minimum: pairs and tuples per component, otherwise by ordering.
static void extreme(Cell *out, const Cell &a, const Cell &b, bool max) {
    if (a.type == T_PAIR && b.type == T_PAIR) {
        auto pick = [max](int64_t x, int64_t y) { return max ? (x > y ? x : y) : (x < y ? x : y); };
        *out = make_pair(pick(a.u.pair.x, b.u.pair.x), pick(a.u.pair.y, b.u.pair.y));
    } else if (a.type == T_TUPLE && b.type == T_TUPLE) {
        *out = a;
        int n = a.tuple_len > b.tuple_len ? a.tuple_len : b.tuple_len;
        if (n > 10) n = 10;
        for (int i = 0; i < n; i++) {
            uint8_t x = a.u.tuple[i], y = b.u.tuple[i];
            out->u.tuple[i] = max ? (x > y ? x : y) : (x < y ? x : y);
        }
        out->tuple_len = (uint8_t)n;
        if (n <= 3) out->u.tuple[3] = 255;
    } else if (max) {
        *out = compare_values(a, b) < 0 ? b : a;
    } else {
        *out = compare_values(a, b) <= 0 ? a : b;
    }
}
static void n_maximum(Cell *out, Cell *a, int) { extreme(out, a[0], a[1], true); }
static void n_minimum(Cell *out, Cell *a, int) { extreme(out, a[0], a[1], false); }

extern const NativeRow compare_natives[] = {
    {"equal?", n_equal},
    {"not-equal?", n_not_equal},
    {"strict-equal?", n_strict_equal},
    {"strict-not-equal?", n_strict_not_equal},
    {"same?", n_same},
    {"lesser?", n_lesser},
    {"greater?", n_greater},
    {"lesser-or-equal?", n_lesser_or_equal},
    {"greater-or-equal?", n_greater_or_equal},
    {"maximum", n_maximum},
    {"minimum", n_minimum},
    {nullptr, nullptr},
};
