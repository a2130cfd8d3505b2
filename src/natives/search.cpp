// Search natives: find and select, and the find equality they share with the
// set natives and parse: a datatype matches elements of that type; without
// /case, chars and strings compare with ASCII letters folded; everything else
// by non-strict equality (equal_values).  None of this evaluates code.
#include "natives/search_common.h"
#include "core/context.h"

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

extern const NativeRow search_natives[] = {
    {"find", n_find},
    {"select", n_select},
    {nullptr, nullptr},
};
