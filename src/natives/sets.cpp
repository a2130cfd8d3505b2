// Set natives: unique union intersect difference exclude, and complement,
// maximum-of, minimum-of.
//
// unique and the block set natives look elements up in a hash index whose key
// agrees with both equalities they use (find_equal and equal_values:
// case-folded text, numbers by value, words by canonical id), so they run in
// near-linear time and keep first-occurrence order.  None of this evaluates
// code.
#include "natives/search_common.h"
#include "core/gc.h"
#include <vector>

// ---- element index for unique and the block set natives -----------------------

static uint64_t mix_hash(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

static uint64_t number_hash(double d) {
    if (d == 0) d = 0;  // -0.0 equals 0.0
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// A hash on which every pair of values that find_equal (without /case) or
// equal_values call equal agree: numbers by value (an integer as the double
// it equals), chars and texts with letters folded, words by canonical id,
// blocks by their length and first elements, references by identity.
static uint64_t element_hash(const Cell &c, int depth = 0) {
    int type = c.type == T_DECIMAL ? (int)T_INTEGER : (int)c.type;
    uint64_t h = mix_hash(0x51ed27, (uint64_t)type);
    switch (c.type) {
    case T_NONE: case T_UNSET: return h;
    case T_INTEGER: return mix_hash(h, number_hash((double)c.u.i));
    case T_DECIMAL: return mix_hash(h, number_hash(c.u.d));
    case T_CHAR: return mix_hash(h, fold_byte((uint8_t)c.u.i));
    case T_LOGIC: case T_MONEY: return mix_hash(h, (uint64_t)c.u.i);
    case T_DATATYPE: return mix_hash(h, (uint64_t)c.u.dt);
    case T_PAIR: return mix_hash(mix_hash(h, (uint64_t)c.u.pair.x), (uint64_t)c.u.pair.y);
    case T_TIME: return mix_hash(mix_hash(h, (uint64_t)c.u.time.secs), (uint64_t)c.nanos);
    case T_DATE:  // the instant, as equality sees it
        return mix_hash(h, (uint64_t)c.u.date.day * 86400 + (uint64_t)c.u.date.secs - (uint64_t)c.u.date.zone * 60);
    case T_TUPLE:
        for (int i = 0; i < c.tuple_len && i < 16; i++) h = mix_hash(h, c.u.tuple[i]);
        return mix_hash(h, c.tuple_len);
    case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT:
        return mix_hash(h, (uint64_t)c.u.word.canon);
    case T_STRING: case T_BINARY: case T_FILE: case T_URL: case T_EMAIL: case T_ISSUE: case T_TAG: {
        const uint8_t *p = cell_bytes(c);
        uint64_t f = 0xcbf29ce484222325ULL;
        for (int64_t i = 0, n = cell_len(c); i < n; i++) f = (f ^ fold_byte(p[i])) * 0x100000001b3ULL;
        return mix_hash(h, f);
    }
    case T_BLOCK: case T_PAREN: {
        int64_t n = cell_len(c);
        h = mix_hash(h, (uint64_t)n);
        if (depth < 2)
            for (int64_t i = 0; i < n && i < 4; i++) h = mix_hash(h, element_hash(c.u.ser.s->cells[cell_index(c) + i], depth + 1));
        return h;
    }
    default: return mix_hash(h, (uint64_t)(uintptr_t)c.u.rec);
    }
}

// Positions of elements of one value series, hashed for membership tests.
// Lookups test every element of equal hash with the caller's equality, so
// the answers are exactly those of a linear search.
struct ElementIndex {
    Series *s;                     // the elements live here; it may grow
    std::vector<uint64_t> hashes;  // per slot
    std::vector<int64_t> slots;    // element position + 1, or 0 for free
    int64_t used = 0;
    bool type_seen[TYPE_COUNT] = {};  // some element has this type code

    explicit ElementIndex(Series *series) : s(series), hashes(16), slots(16) {}

    void insert_slot(uint64_t h, int64_t pos) {
        size_t mask = slots.size() - 1, i = h & mask;
        while (slots[i]) i = (i + 1) & mask;
        hashes[i] = h, slots[i] = pos + 1;
    }
    void add(int64_t pos, uint64_t h) {
        if (2 * (used + 1) > (int64_t)slots.size()) {
            std::vector<uint64_t> old_h(slots.size() * 2);
            std::vector<int64_t> old_s(slots.size() * 2);
            old_h.swap(hashes), old_s.swap(slots);
            for (size_t i = 0; i < old_s.size(); i++)
                if (old_s[i]) insert_slot(old_h[i], old_s[i] - 1);
        }
        insert_slot(h, pos);
        used++;
        type_seen[s->cells[pos].type] = true;
    }
    template <class Eq> bool holds(const Cell &x, uint64_t h, Eq eq) const {
        size_t mask = slots.size() - 1;
        for (size_t i = h & mask; slots[i]; i = (i + 1) & mask)
            if (hashes[i] == h && eq(s->cells[slots[i] - 1], x)) return true;
        return false;
    }
    // Membership under the find equality (without /case): a datatype is
    // found when some element has that type.
    bool finds(const Cell &x, uint64_t h) const {
        if (x.type == T_DATATYPE) return x.u.dt >= 0 && x.u.dt < TYPE_COUNT && type_seen[x.u.dt];
        return holds(x, h, [](const Cell &e, const Cell &v) { return find_equal(e, v, false); });
    }
};

static ElementIndex index_all(Series *s) {
    ElementIndex ix(s);
    for (int64_t i = 0; i < s->length; i++) ix.add(i, element_hash(s->cells[i]));
    return ix;
}

// Appends x to the result block and to its index.
static void add_result(ElementIndex &result, const Cell &x, uint64_t h) {
    series_append_value(result.s, x);
    result.add(result.s->length - 1, h);
}

// unique set /case /skip size: first occurrences, by non-strict equality.
static void n_unique(Cell *out, Cell *args, int) {
    const Cell set = args[0];
    *out = set;
    if (set.type != T_BLOCK) return;
    Cell res = make_block(std::min<int64_t>(cell_len(set), 64));  // grows with the distinct values
    ElementIndex seen(res.u.ser.s);
    auto equal = [](const Cell &e, const Cell &v) { return equal_values(e, v, false); };
    for (int64_t i = cell_index(set); i < set.u.ser.s->length; i++) {
        const Cell x = set.u.ser.s->cells[i];
        uint64_t h = element_hash(x);
        if (!seen.holds(x, h, equal)) add_result(seen, x, h);
    }
    *out = res;
}

enum SetOp { SET_UNION, SET_INTERSECT, SET_DIFFERENCE, SET_EXCLUDE };

// Two bitsets combine byte by byte into a new 256-bit bitset.
static Cell bitset_op(const Cell &a, const Cell &b, SetOp op) {
    Cell res = new_bitset();
    for (int i = 0; i < 32; i++) {
        uint8_t x = bitset_byte(a, i), y = bitset_byte(b, i);
        res.u.ser.s->bytes[i] = op == SET_UNION ? (x | y) : op == SET_INTERSECT ? (x & y) : (x & ~y);
    }
    return res;
}

// Two blocks, both from their heads, under the find equality.
static Cell block_set_op(Series *s1, Series *s2, SetOp op) {
    Cell res = make_block(8);
    ElementIndex in_result(res.u.ser.s);
    ElementIndex in2 = index_all(s2);
    auto each = [](Series *s, auto fn) {
        for (int64_t i = 0; i < s->length; i++) {
            const Cell x = s->cells[i];
            fn(x, element_hash(x));
        }
    };
    switch (op) {
    case SET_EXCLUDE:
    case SET_INTERSECT:
        each(s1, [&](const Cell &x, uint64_t h) {
            if (in2.finds(x, h) == (op == SET_INTERSECT)) series_append_value(res.u.ser.s, x);
        });
        break;
    case SET_UNION:
        for (Series *s : {s1, s2})
            each(s, [&](const Cell &x, uint64_t h) { if (!in_result.finds(x, h)) add_result(in_result, x, h); });
        break;
    case SET_DIFFERENCE: {
        ElementIndex in1 = index_all(s1);
        each(s1, [&](const Cell &x, uint64_t h) {
            if (!in2.finds(x, h) && !in_result.finds(x, h)) add_result(in_result, x, h);
        });
        each(s2, [&](const Cell &x, uint64_t h) {
            if (!in1.finds(x, h) && !in_result.finds(x, h)) add_result(in_result, x, h);
        });
        break;
    }
    }
    return res;
}

// Set natives: set1 set2 /case /skip size.  Any other pair answers set1.
static void set_native(Cell *out, Cell *args, SetOp op) {
    const Cell &a = args[0], &b = args[1];
    if (a.type == T_BITSET && b.type == T_BITSET) *out = bitset_op(a, b, op);
    else if (a.type == T_BLOCK && b.type == T_BLOCK) *out = block_set_op(a.u.ser.s, b.u.ser.s, op);
    else *out = a;
}
static void n_union(Cell *out, Cell *args, int) { set_native(out, args, SET_UNION); }
static void n_intersect(Cell *out, Cell *args, int) { set_native(out, args, SET_INTERSECT); }
static void n_difference(Cell *out, Cell *args, int) { set_native(out, args, SET_DIFFERENCE); }
static void n_exclude(Cell *out, Cell *args, int) { set_native(out, args, SET_EXCLUDE); }

// ---- complement, maximum-of, minimum-of ------------------------------------------

static void n_complement(Cell *out, Cell *args, int) {
    const Cell &v = args[0];
    if (v.type == T_INTEGER) {
        *out = make_integer(~v.u.i);
    } else if (v.type == T_LOGIC) {
        *out = make_logic(!v.u.i);
    } else if (v.type == T_BITSET) {
        *out = new_bitset();
        for (int i = 0; i < 32; i++) out->u.ser.s->bytes[i] = (uint8_t)~bitset_byte(v, i);
    } else {
        *out = v;
    }
}

// The first extreme element of a block from its head and its 1-based
// position, as a new block; `sign` is 1 for the greatest, -1 for the least.
static void extreme_of(Cell *out, const Cell &ser, int sign) {
    *out = cell_clear();
    if (!is_any_block(ser)) return;
    Series *s = ser.u.ser.s;
    *out = make_block(2);
    if (s->length == 0) return;
    int64_t best = 0;
    for (int64_t i = 1; i < s->length; i++)
        if (compare_values(s->cells[i], s->cells[best]) == sign) best = i;
    series_append_value(out->u.ser.s, s->cells[best]);
    series_append_value(out->u.ser.s, make_integer(best + 1));
}
static void n_maximum_of(Cell *out, Cell *args, int) { extreme_of(out, args[0], 1); }
static void n_minimum_of(Cell *out, Cell *args, int) { extreme_of(out, args[0], -1); }

extern const NativeRow set_natives[] = {
    {"unique", n_unique},
    {"union", n_union},
    {"intersect", n_intersect},
    {"difference", n_difference},
    {"exclude", n_exclude},
    {"complement", n_complement},
    {"maximum-of", n_maximum_of},
    {"minimum-of", n_minimum_of},
    {nullptr, nullptr},
};
