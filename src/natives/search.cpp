// Search, sort and set operations: find select sort unique union intersect
// difference exclude complement maximum-of minimum-of.
//
// Two rules decide every element comparison here, each written once:
// find_equal (find, select and the block set natives) and sort_compare
// (sort).  Both rest on equal_values / compare_values.
//
// sort is a stable merge sort over a permutation of record numbers; the
// records are read from a snapshot and written back once at the end, so a
// /compare function that is no ordering at all, raises an error or changes
// the series still ends with a permutation (or the series untouched).
// unique and the block set natives look elements up in a hash index whose key
// agrees with both equalities (case-folded text, numbers by value, words by
// canonical id), so they run in near-linear time and keep first-occurrence
// order.  None of this evaluates code except a /compare function.
#include "eval/natives.h"
#include "natives/arith.h"
#include "core/context.h"
#include "core/gc.h"
#include <algorithm>
#include <functional>
#include <cmath>
#include <vector>

// ---- shared helpers ------------------------------------------------------------

static inline uint8_t fold_byte(uint8_t c) { return (c >= 'A' && c <= 'Z') ? (uint8_t)(c + 32) : c; }

static bool bytes_equal(const uint8_t *a, const uint8_t *b, int64_t n, bool case_sensitive) {
    if (case_sensitive) return std::memcmp(a, b, (size_t)n) == 0;
    for (int64_t i = 0; i < n; i++)
        if (fold_byte(a[i]) != fold_byte(b[i])) return false;
    return true;
}

static const uint8_t *cell_bytes(const Cell &c) { return c.u.ser.s->bytes + cell_index(c); }

// A decimal used as a count: truncated, NaN as 0, clamped to a safe range.
static int64_t decimal_count(double d) {
    if (!(d == d)) return 0;
    if (d > 4e18) return INT64_C(4000000000000000000);
    if (d < -4e18) return -INT64_C(4000000000000000000);
    return (int64_t)d;
}

static int64_t integer_arg(const Cell *c, int64_t fallback) {
    if (!c) return fallback;
    if (c->type == T_INTEGER) return c->u.i;
    if (c->type == T_DECIMAL) return decimal_count(c->u.d);
    return fallback;
}

// Elements a /part range allows from the series' position, within 0..remaining:
// an integer count, a position in the same series (its index minus ours), or
// the remaining length of another series.  Anything else limits nothing.
static int64_t part_count(const Cell &series, const Cell &range, int64_t remaining) {
    int64_t n;
    if (range.type == T_INTEGER || range.type == T_DECIMAL) n = integer_arg(&range, 0);
    else if (is_series(range) && range.u.ser.s == series.u.ser.s) n = cell_index(range) - cell_index(series);
    else if (is_series(range)) n = cell_len(range);
    else return remaining;
    return std::clamp<int64_t>(n, 0, remaining);
}

static bool bitset_has(const Cell &bits, uint8_t c) {
    const Series *s = bits.u.ser.s;
    return c / 8 < s->length && ((s->bytes[c / 8] >> (c % 8)) & 1);
}

// A new, all-clear bitset of 256 bits.
static Cell new_bitset() {
    Series *s = series_new(SK_BYTE, 32);
    series_set_length(s, 32);
    std::memset(s->bytes, 0, 32);
    return make_series(T_BITSET, s, 0);
}

static uint8_t bitset_byte(const Cell &bits, int i) {
    const Series *s = bits.u.ser.s;
    return i < s->length ? s->bytes[i] : 0;
}

// ---- the find equality --------------------------------------------------------

// Whether series element e matches the sought value v.  A datatype matches
// elements of that type; without case_sensitive, chars and strings compare
// with ASCII letters folded; everything else by non-strict equality.
bool find_equal(const Cell &e, const Cell &v, bool case_sensitive) {
    if (v.type == T_DATATYPE) return e.type == v.u.dt;
    if (!case_sensitive && e.type == v.type) {
        if (e.type == T_CHAR) return fold_byte((uint8_t)e.u.i) == fold_byte((uint8_t)v.u.i);
        if (e.type == T_STRING)
            return cell_len(e) == cell_len(v) && bytes_equal(cell_bytes(e), cell_bytes(v), cell_len(e), false);
    }
    return equal_values(e, v, false);
}

// ---- find and select ------------------------------------------------------------

struct FindOptions {
    const Cell *part;     // /part range, or null
    bool case_sensitive;  // /case
    bool wild;            // /any or /with: wildcards in string patterns
    uint8_t star, one;    // the wildcard characters
    bool has_one;         // a one-character wildcard exists
    bool match, tail, last, reverse;
};

// Reads the refinements shared by find and select (select has no /match,
// /tail, /last or /reverse: those read as unset).
static FindOptions find_options(Cell *args, int count) {
    FindOptions o{};
    o.part = refinement_arg(args, count, "part");
    o.case_sensitive = refinement_set(args, count, "case");
    o.star = '*', o.one = '?', o.has_one = true;
    o.wild = refinement_set(args, count, "any");
    if (const Cell *w = refinement_arg(args, count, "with")) {
        o.wild = true;
        if (w->type == T_STRING && cell_len(*w) > 0) {
            o.star = cell_bytes(*w)[0];
            o.has_one = cell_len(*w) > 1;
            if (o.has_one) o.one = cell_bytes(*w)[1];
        }
    }
    o.match = refinement_set(args, count, "match");
    o.tail = refinement_set(args, count, "tail");
    o.last = refinement_set(args, count, "last");
    o.reverse = refinement_set(args, count, "reverse");
    return o;
}

struct Hit {
    int64_t pos;  // absolute position of the match in the series, or -1
    int64_t len;  // length of the match
};
static constexpr Hit NO_HIT = {-1, 0};

// Tries the candidate offsets 0..max_off from base (only 0 with `only_first`),
// lowest first or, with `highest`, highest first; test(offset) answers the
// match length there or -1.
template <class Test>
static Hit scan_offsets(int64_t base, int64_t max_off, bool only_first, bool highest, Test test) {
    if (max_off < 0) return NO_HIT;
    if (only_first) max_off = 0;
    for (int64_t i = 0; i <= max_off; i++) {
        int64_t off = highest ? max_off - i : i;
        int64_t len = test(off);
        if (len >= 0) return {base + off, len};
    }
    return NO_HIT;
}

// A sought value as bytes, for searching text and binary series: text and
// binary values give their bytes from their index, scalars the low byte of
// their first payload field (a char's code, an integer's low byte).  Values
// that refer to something else (blocks, words, objects...) give no pattern.
struct BytePattern {
    const uint8_t *bytes;
    int64_t len;
    uint8_t single;
};

static bool byte_pattern(const Cell &v, BytePattern &p) {
    if (is_any_string(v) || v.type == T_BINARY) {
        p.bytes = cell_bytes(v), p.len = cell_len(v);
        return true;
    }
    switch (v.type) {
    case T_NONE: case T_UNSET: case T_LOGIC: case T_INTEGER: case T_DECIMAL: case T_CHAR: case T_TUPLE:
    case T_PAIR: case T_DATATYPE: case T_TIME: case T_DATE: case T_MONEY:
        p.single = (uint8_t)v.u.i;
        p.bytes = &p.single, p.len = 1;
        return true;
    default:
        return false;
    }
}

// Length of the wildcard match of pat against text (which runs to the tail
// of the series), or -1.  A star may backtrack; the match ends as soon as the
// pattern is consumed, so a trailing star matches nothing.
static int64_t wild_match(const uint8_t *text, int64_t tn, const uint8_t *pat, int64_t pn, const FindOptions &o) {
    int64_t p = 0, t = 0, star = -1, resume = 0;
    while (t < tn) {
        if (p == pn) return t;
        uint8_t c = pat[p];
        if (c == o.star) {
            star = p++, resume = t;
        } else if ((o.has_one && c == o.one) || bytes_equal(&c, text + t, 1, o.case_sensitive)) {
            p++, t++;
        } else if (star >= 0) {
            p = star + 1, t = ++resume;
        } else {
            return -1;
        }
    }
    for (; p < pn; p++)
        if (pat[p] != o.star) return -1;
    return t;
}

// Pattern of a block search: the elements of a block value from its index,
// or the value itself as one element.
struct BlockPattern {
    const Cell *single;
    Series *s;
    int64_t start, len;
    const Cell &at(int64_t j) const { return single ? *single : s->cells[start + j]; }
};

static BlockPattern block_pattern(const Cell &v) {
    if (v.type == T_BLOCK) return {nullptr, v.u.ser.s, cell_index(v), cell_len(v)};
    return {&v, nullptr, 0, 1};
}

static bool block_matches_at(Series *s, int64_t at, const BlockPattern &pat, bool case_sensitive) {
    for (int64_t j = 0; j < pat.len; j++)
        if (!find_equal(s->cells[at + j], pat.at(j), case_sensitive)) return false;
    return true;
}

// /reverse: candidate positions from index - k down to the head; /part,
// wildcards and bitsets play no part, and /last takes the lowest match.
static Hit find_reverse(const Cell &ser, const Cell &v, const FindOptions &o) {
    Series *s = ser.u.ser.s;
    int64_t idx = cell_index(ser);
    if (is_any_block(ser)) {
        BlockPattern pat = block_pattern(v);
        return scan_offsets(0, idx - pat.len, false, !o.last, [&](int64_t at) {
            return block_matches_at(s, at, pat, o.case_sensitive) ? pat.len : -1;
        });
    }
    BytePattern pat;
    if (!byte_pattern(v, pat)) return NO_HIT;
    bool exact = o.case_sensitive || ser.type == T_BINARY;
    return scan_offsets(0, idx - pat.len, false, !o.last, [&](int64_t at) {
        return bytes_equal(s->bytes + at, pat.bytes, pat.len, exact) ? pat.len : -1;
    });
}

// The match of v in the series ser under the options, or NO_HIT.
static Hit find_hit(const Cell &ser, const Cell &v, const FindOptions &o) {
    bool block = is_any_block(ser), text = is_any_string(ser);
    if (!block && !text && ser.type != T_BINARY) return NO_HIT;
    if (o.reverse) return find_reverse(ser, v, o);
    Series *s = ser.u.ser.s;
    int64_t idx = cell_index(ser);
    int64_t r = o.part ? part_count(ser, *o.part, cell_len(ser)) : cell_len(ser);
    if (block) {
        BlockPattern pat = block_pattern(v);
        return scan_offsets(idx, r - pat.len, o.match, o.last, [&](int64_t off) {
            return block_matches_at(s, idx + off, pat, o.case_sensitive) ? pat.len : -1;
        });
    }
    if (v.type == T_BITSET)
        return scan_offsets(idx, r - 1, o.match, o.last,
                            [&](int64_t off) { return bitset_has(v, s->bytes[idx + off]) ? 1 : -1; });
    // A binary is searched for the bytes of the value like a text, but
    // compared exactly and without wildcards.
    bool exact = o.case_sensitive || !text;
    if (text && v.type == T_STRING && o.wild) {
        const uint8_t *pat = cell_bytes(v);
        int64_t pn = cell_len(v);
        return scan_offsets(idx, r, o.match, o.last, [&](int64_t off) {
            return wild_match(s->bytes + idx + off, s->length - idx - off, pat, pn, o);
        });
    }
    BytePattern pat;
    if (!byte_pattern(v, pat)) return NO_HIT;
    return scan_offsets(idx, r - pat.len, o.match, o.last, [&](int64_t off) {
        return bytes_equal(s->bytes + idx + off, pat.bytes, pat.len, exact) ? pat.len : -1;
    });
}

// find series value /part range /only /case /any /with wild /skip size /match /tail /last /reverse
static void n_find(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    if (count < 2) return;
    FindOptions o = find_options(args, count);
    Hit h = find_hit(args[0], args[1], o);
    if (h.pos < 0) return;
    *out = args[0];
    out->u.ser.index = (o.tail || o.match) ? h.pos + h.len : h.pos;
}

// select series value /part range /only /case /any /with wild /skip size:
// the element after the match, or a field of an object.
static void n_select(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    if (count < 2) return;
    const Cell &ser = args[0], &v = args[1];
    if (ser.type == T_OBJECT) {
        if (v.type == T_WORD)
            if (Cell *slot = context_find(ser.u.ctx, v.u.word.canon)) *out = *slot;
        return;
    }
    if (ser.type != T_STRING && ser.type != T_BINARY && !is_any_block(ser)) return;
    FindOptions o = find_options(args, count);
    o.tail = true;
    Hit h = find_hit(ser, v, o);
    if (h.pos < 0) return;
    Series *s = ser.u.ser.s;
    int64_t q = h.pos + h.len;
    if (q >= s->length) return;
    if (ser.type == T_STRING) *out = make_char(s->bytes[q]);
    else if (is_any_block(ser)) *out = s->cells[q];
}

// ---- sort -------------------------------------------------------------------------

// The options the comparison reads, process-wide: every sort call sets them
// at its start, so a /compare function that sorts something itself changes
// them for the rest of the outer sort.
struct SortState {
    bool case_sensitive;  // /case
    bool all;             // /all
    bool has_comparator;  // /compare given
    Cell comparator;      // its value
};
static SortState sort_state;

// Bytes from each value's index, folded unless case_sensitive; the first
// differing byte decides (unsigned), else the shorter sorts first.
static int compare_bytes(const Cell &a, const Cell &b, bool case_sensitive) {
    int64_t na = cell_len(a), nb = cell_len(b), n = std::min(na, nb);
    const uint8_t *x = cell_bytes(a), *y = cell_bytes(b);
    for (int64_t i = 0; i < n; i++) {
        uint8_t p = case_sensitive ? x[i] : fold_byte(x[i]), q = case_sensitive ? y[i] : fold_byte(y[i]);
        if (p != q) return p < q ? -1 : 1;
    }
    return cmp3(na, nb);
}

// The sign of what a /compare function answers: numbers by their sign, true
// as "a first" (-1), false as "b first" (1), anything else 0.
static int call_comparator(const Cell &fn, const Cell &a, const Cell &b) {
    if (unwinding()) return 0;
    Cell argv[2] = {a, b}, r;
    call_value(&r, fn, argv, 2);
    switch (r.type) {
    case T_INTEGER: return cmp3<int64_t>(r.u.i, 0);
    case T_DECIMAL: return cmp3(r.u.d, 0.0);
    case T_LOGIC: return r.u.i ? -1 : 1;
    default: return 0;
    }
}

// The sort comparison: -1 when a sorts before b, 1 after, 0 for a tie.
static int sort_compare(const Cell &a, const Cell &b) {
    const SortState &st = sort_state;
    if (st.has_comparator && (st.comparator.type == T_FUNCTION || st.comparator.type == T_NATIVE))
        return call_comparator(st.comparator, a, b);
    if (a.type == T_INTEGER && b.type == T_INTEGER) return cmp3(a.u.i, b.u.i);  // the common case, inline
    if (st.all && a.type != b.type) return cmp3(a.type, b.type);
    if (a.type == b.type && (is_string_type(a.type) || a.type == T_BINARY))
        return compare_bytes(a, b, st.case_sensitive);
    return compare_values(a, b);
}

// Stable merge sort of items[0..n) where after(x, y) says x must follow y.
// Runs are built by insertion and merged bottom-up; every step moves items
// and never loses one, so any `after`, consistent or not, ends with a
// permutation after O(n log n) calls.
template <class After> static void merge_sort(std::vector<int64_t> &items, After after) {
    const int64_t n = (int64_t)items.size(), RUN = 12;
    for (int64_t lo = 0; lo < n; lo += RUN) {
        int64_t hi = std::min(lo + RUN, n);
        for (int64_t i = lo + 1; i < hi; i++) {
            int64_t x = items[i], j = i;
            for (; j > lo && after(items[j - 1], x); j--) items[j] = items[j - 1];
            items[j] = x;
        }
    }
    std::vector<int64_t> other(n);
    std::vector<int64_t> *from = &items, *to = &other;
    for (int64_t width = RUN; width < n; width *= 2) {
        for (int64_t lo = 0; lo < n; lo += 2 * width) {
            int64_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int64_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) (*to)[k++] = after((*from)[i], (*from)[j]) ? (*from)[j++] : (*from)[i++];
            while (i < mid) (*to)[k++] = (*from)[i++];
            while (j < hi) (*to)[k++] = (*from)[j++];
        }
        std::swap(from, to);
    }
    if (from != &items) items.swap(other);
}

// The end of the sorted range: /part with a count n (0 sorts to the tail) or
// a position limits it.
static int64_t sort_end(const Cell &ser, const Cell *part) {
    int64_t start = cell_index(ser), end = ser.u.ser.s->length;
    if (!part) return end;
    if (part->type == T_INTEGER || part->type == T_DECIMAL) {
        int64_t n = integer_arg(part, 0);
        if (n == 0) return end;
        return n < 0 ? start : start + std::min(n, end - start);
    }
    return start + part_count(ser, *part, end - start);
}

// Integers alone, without a comparator, sort as plain numbers: equal ones
// cannot be told apart, and no comparator can change the series meanwhile,
// so neither the snapshot of the cells nor the order table is needed.
static bool sort_integers(Series *s, int64_t start, int64_t n, bool reverse) {
    for (int64_t i = 0; i < n; i++)
        if (s->cells[start + i].type != T_INTEGER) return false;
    std::vector<int64_t> v(n);
    for (int64_t i = 0; i < n; i++) v[i] = s->cells[start + i].u.i;
    if (reverse) std::sort(v.begin(), v.end(), std::greater<int64_t>());
    else std::sort(v.begin(), v.end());
    for (int64_t i = 0; i < n; i++) s->cells[start + i] = make_integer(v[i]);
    return true;
}

// sort series /case /skip size /compare comparator /part length /all /reverse:
// whole records of size elements are ordered by their key element.
static void n_sort(Cell *out, Cell *args, int count) {
    *out = args[0];
    const Cell ser = args[0];
    if (!is_any_block(ser)) return;
    const Cell *cmp = refinement_arg(args, count, "compare");
    sort_state = {refinement_set(args, count, "case"), refinement_set(args, count, "all"), cmp != nullptr,
                  cmp ? *cmp : cell_clear()};
    bool reverse = refinement_set(args, count, "reverse");
    int64_t size = std::max<int64_t>(integer_arg(refinement_arg(args, count, "skip"), 1), 1);
    int64_t key = cmp && cmp->type == T_INTEGER ? std::clamp<int64_t>(cmp->u.i, 1, size) - 1 : 0;
    int64_t start = cell_index(ser), end = sort_end(ser, refinement_arg(args, count, "part"));
    int64_t records = (end - start) / size;
    if (records < 2) return;
    Series *s = ser.u.ser.s;
    if (!cmp && size == 1 && sort_integers(s, start, records, reverse)) return;
    Cell *snap = (Cell *)gc_alloc(sizeof(Cell) * records * size);
    std::memcpy((void *)snap, s->cells + start, sizeof(Cell) * records * size);
    std::vector<int64_t> order(records);
    for (int64_t i = 0; i < records; i++) order[i] = i;
    // Text keys without a comparator: the first eight (folded) bytes of each
    // key, packed big-endian, decide most comparisons without touching the
    // texts; equal prefixes fall back to the full comparison.  Zero padding
    // agrees with it, since a shorter text sorts first.
    std::vector<uint64_t> prefix;
    if (!cmp && !sort_state.all) {
        prefix.resize(records);
        const int key_type = snap[key].type;
        for (int64_t i = 0; i < records; i++) {
            const Cell &k = snap[i * size + key];
            if (k.type != key_type || (!is_string_type(k.type) && k.type != T_BINARY)) {
                prefix.clear();
                break;
            }
            const uint8_t *p = cell_bytes(k);
            int64_t n = std::min<int64_t>(cell_len(k), 8);
            uint64_t v = 0;
            for (int64_t j = 0; j < 8; j++)
                v = (v << 8) | (j < n ? (sort_state.case_sensitive ? p[j] : fold_byte(p[j])) : 0);
            prefix[i] = v;
        }
    }
    merge_sort(order, [&](int64_t x, int64_t y) {
        int c;
        if (!prefix.empty() && prefix[x] != prefix[y]) c = prefix[x] < prefix[y] ? -1 : 1;
        else c = sort_compare(snap[x * size + key], snap[y * size + key]);
        return reverse ? c < 0 : c > 0;
    });
    // The comparator may have shrunk the series: write back what still fits.
    for (int64_t i = 0; i < records * size && start + i < s->length; i++)
        s->cells[start + i] = snap[order[i / size] * size + i % size];
}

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

extern const NativeRow search_natives[] = {
    {"find", n_find},
    {"select", n_select},
    {"sort", n_sort},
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
