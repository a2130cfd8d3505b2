// The parse dialect: parse input rules /all /case.
//
// A recursive backtracking matcher over the rule block, with no compilation
// step: the rules are read as they stand at each step, so a paren that
// changes a rule block or a word the rules name takes effect at once.
// match_alternatives runs the `|`-separated alternatives of a block,
// match_sequence the rules of one alternative, match_rule the one rule at a
// rule position (moving the rule position past the cells it used), and the
// literal and datatype matchers test the element at the parse position.
// Rules of one cell (literals, words, blocks, parens...) are matched in the
// loops themselves; counts and keywords go through match_rule.  Every
// construct that fails puts back the parse and rule positions it moved, so a
// caller may always retry from where it was.
//
// Parse positions are absolute indexes into the input series and are checked
// against its current length at every step, so a paren that shrinks or grows
// the input never makes the matcher read outside it.  For the same reason a
// rule cell is read in place only until something can run; what a nested
// rule or a paren needs afterwards is copied out first.
//
// Split mode (parse/all with a char or string rule) is at the end: it cuts
// the input at every occurrence of the delimiter, with memchr doing the scan.
#include "eval/natives.h"
#include "natives/loop_cap.h"
#include "natives/arith.h"
#include "natives/search_common.h"
#include "core/context.h"
#include "core/series.h"
#include <cstring>
#include <vector>

namespace {

// ---- keywords ------------------------------------------------------------------

// Keywords are words whose spelling is exactly one of these (so SOME is not
// a keyword); Other is every other word.
enum class Kw : uint8_t { Other, Bar, End, None, Skip, Some, Any, Opt, To, Thru, Copy, Set, Not, And, Into };

// Keyword of each spelling between the lowest and the highest keyword
// spelling; most words fall outside that range and need no lookup at all.
struct KeywordTable {
    Sym lo = 0;
    uint32_t span = 0;     // hi - lo
    const Kw *kinds = nullptr;  // indexed by spelling - lo
};

// Built by the first parse; spellings never change once interned.
KeywordTable keywords;

void build_keyword_table() {
    static const char *const names[] = {"|",  "end",  "none", "skip", "some", "any", "opt",
                                        "to", "thru", "copy", "set",  "not",  "and", "into"};
    Sym syms[14];
    for (int i = 0; i < 14; i++) syms[i] = intern(names[i]);
    Sym lo = syms[0], hi = syms[0];
    for (Sym s : syms) {
        if (s < lo) lo = s;
        if (s > hi) hi = s;
    }
    static std::vector<Kw> kinds((size_t)(hi - lo + 1), Kw::Other);
    for (int i = 0; i < 14; i++) kinds[(size_t)(syms[i] - lo)] = (Kw)(i + 1);
    keywords = {lo, (uint32_t)(hi - lo), kinds.data()};
}

[[gnu::always_inline]] inline Kw keyword_of(const Cell &c) {
    if (c.type != T_WORD) return Kw::Other;
    uint32_t i = (uint32_t)(c.u.word.sym - keywords.lo);
    return i > keywords.span ? Kw::Other : keywords.kinds[i];
}

// ---- the parser's view of its input ----------------------------------------------

// Thrown when a paren started a break, return or exit: the parse stops at
// once and the unwind travels on from the native.
struct ParseUnwind {};

struct Parser {
    Cell input;         // the input value; set-words receive it at a position
    Series *in;         // its series
    bool text;          // string or binary input: the elements are bytes
    bool skip_ws;       // text without /all: white space is skipped before each rule
    bool all;           // /all, passed down to into
    bool exact;         // /case
    int64_t *effects;   // parens evaluated and words changed so far (shared with into)
};

// Whether v is an input parse can work on: a string!, binary! or block! (a
// paren! too, when into descends into one) over storage of the right kind.
bool parsable(const Cell &v, bool paren_ok) {
    switch (v.type) {
    case T_STRING: case T_BINARY: return v.u.ser.s && v.u.ser.s->kind != SK_VALUE;
    case T_PAREN: if (!paren_ok) return false; [[fallthrough]];
    case T_BLOCK: return v.u.ser.s && v.u.ser.s->kind == SK_VALUE;
    default: return false;
    }
}

Parser make_parser(const Cell &input, bool all, bool exact, int64_t *effects) {
    Parser ps;
    ps.input = input;
    ps.in = input.u.ser.s;
    ps.text = input.type == T_STRING || input.type == T_BINARY;
    ps.skip_ws = ps.text && !all;
    ps.all = all;
    ps.exact = exact;
    ps.effects = effects;
    return ps;
}

inline bool is_block_rule(const Cell &c) { return c.type == T_BLOCK && c.u.ser.s && c.u.ser.s->kind == SK_VALUE; }
inline bool is_text_literal(const Cell &c) { return c.type == T_STRING && c.u.ser.s && c.u.ser.s->kind != SK_VALUE; }
inline bool is_bitset_rule(const Cell &c) { return c.type == T_BITSET && c.u.ser.s && c.u.ser.s->kind != SK_VALUE; }

void skip_white(const Parser &ps, int64_t &p) {
    const uint8_t *b = ps.in->bytes;
    int64_t n = ps.in->length;
    while (p < n && (b[p] == ' ' || b[p] == '\t' || b[p] == '\n' || b[p] == '\r')) p++;
}

// The slot a non-keyword word names in a rule: its bound context, else the
// global context, then their parents.
[[gnu::always_inline]] inline const Cell *word_slot(const Cell &w) {
    return lookup_word(w.u.word.binding ? w.u.word.binding : vm.global, w.u.word.canon);
}

// Sets the word that copy, set or a set-word names: in its bound context
// (added there when missing), or in the global context when unbound.  Only
// a change of value counts as an effect.
[[gnu::always_inline]] inline void set_target(const Parser &ps, const Cell &w, const Cell &v) {
    Context *ctx = w.u.word.binding ? w.u.word.binding : vm.global;
    // The cached chain lookup tries ctx first: a slot it finds outside
    // ctx's own values means ctx lacks the word.
    Cell *slot = lookup_word(ctx, w.u.word.canon);
    if (slot && (uintptr_t)slot - (uintptr_t)ctx->values >= (uintptr_t)ctx->count * sizeof(Cell)) slot = nullptr;
    if (slot && same_cells(slot, &v, 1)) return;
    ++*ps.effects;
    if (slot) *slot = v;
    else context_append(ctx, w.u.word.sym, v);
}

// ---- literals and datatypes ---------------------------------------------------------

// Whether the byte at text position p is the char (letters folded unless /case).
[[gnu::always_inline]] inline bool char_at(const Parser &ps, const Cell &ch, int64_t p) {
    if (p >= ps.in->length) return false;
    uint8_t b = ps.in->bytes[p], c = (uint8_t)ch.u.i;
    return b == c || (!ps.exact && fold_byte(b) == fold_byte(c));
}

// Length of the match of a char, bitset or string literal at text position
// p, or -1.  An empty string matches everywhere, the end included.
inline int64_t text_match_length(const Parser &ps, const Cell &lit, int64_t p) {
    const uint8_t *b = ps.in->bytes;
    int64_t n = ps.in->length;
    switch (lit.type) {
    case T_CHAR:
        return char_at(ps, lit, p) ? 1 : -1;
    case T_BITSET:
        return p < n && is_bitset_rule(lit) && bitset_has(lit, b[p]) ? 1 : -1;
    case T_STRING: {
        if (!is_text_literal(lit)) return -1;
        int64_t k = cell_len(lit);
        if (k > n - p) return -1;
        return bytes_equal(b + p, cell_bytes(lit), k, ps.exact) ? k : -1;
    }
    default:
        return -1;
    }
}

// Words of any word datatype match by name (ignoring case); everything else
// by the find equality.
bool block_element_matches(const Parser &ps, const Cell &e, const Cell &lit) {
    if (is_any_word(e) && is_any_word(lit)) return e.u.word.canon == lit.u.word.canon;
    return find_equal(e, lit, ps.exact);
}

inline bool match_literal(const Parser &ps, const Cell &lit, int64_t &p) {
    if (ps.text) {
        if (lit.type == T_CHAR) {  // the usual literal, without the general switch
            if (!char_at(ps, lit, p)) return false;
            p++;
            return true;
        }
        int64_t k = text_match_length(ps, lit, p);
        if (k < 0) return false;
        p += k;
        return true;
    }
    if (p >= ps.in->length || !block_element_matches(ps, ps.in->cells[p], lit)) return false;
    p++;
    return true;
}

// A datatype consumes one element of its type code (code 0 matches any
// element); in text input any datatype consumes one byte.
bool match_datatype(const Parser &ps, int64_t code, int64_t &p) {
    if (p >= ps.in->length) return false;
    if (!ps.text && code != 0 && ps.in->cells[p].type != code) return false;
    p++;
    return true;
}

// The value a rule cell stands for: the cell itself, or the value of a
// word that is no keyword; null for a keyword or a word with no value.  It
// points into the rule block or a word's slot, so it serves only while no
// paren runs.
inline const Cell *rule_value(const Cell &c) {
    if (c.type != T_WORD) return &c;
    return keyword_of(c) == Kw::Other ? word_slot(c) : nullptr;
}

// The char, bitset or string a rule cell stands for, for the fast paths of
// to, thru, some, any and opt; null for any other rule.
inline const Cell *plain_text_literal(const Cell &c) {
    const Cell *v = rule_value(c);
    return v && (v->type == T_CHAR || v->type == T_BITSET || is_text_literal(*v)) ? v : nullptr;
}

// ---- rules --------------------------------------------------------------------------

bool match_alternatives(const Parser &ps, Series *rules, int64_t start, int64_t &p);
bool match_rule(const Parser &ps, Series *rules, int64_t &r, int64_t &p);

inline bool rule_at(Series *rules, int64_t r, Cell &c) {
    if (r >= rules->length) return false;
    c = rules->cells[r];
    return true;
}

// Position after the rule at r, found without matching: a prefix (a count,
// copy or set with their word, or a keyword that takes a rule) is skipped
// together with the rule it governs.  A `|` is never skipped.
int64_t skip_rule(Series *rules, int64_t r) {
    Cell c;
    while (rule_at(rules, r, c)) {
        if (c.type == T_INTEGER) {
            r++;
            continue;
        }
        switch (keyword_of(c)) {
        case Kw::Bar: return r;
        case Kw::Copy: case Kw::Set: r += 2; continue;
        case Kw::Some: case Kw::Any: case Kw::Opt: case Kw::To: case Kw::Thru:
        case Kw::Not: case Kw::And: case Kw::Into: r++; continue;
        default: return r + 1;
        }
    }
    return r;
}

void eval_paren(const Parser &ps, const Cell &paren) {
    ++*ps.effects;
    if (!paren.u.ser.s || paren.u.ser.s->kind != SK_VALUE) return;
    Cell ignored;
    do_action_block(&ignored, paren.u.ser.s);
    if (unwinding()) throw ParseUnwind{};
}

// The first position from q on (below n) whose byte is not in the bitset.
// A leaf of its own, so that the usual scan costs its caller no saved
// registers.
[[gnu::noinline]] int64_t scan_bitset(const Cell &set, const uint8_t *b, int64_t q, int64_t n) {
    if (set.u.ser.s->length >= 32) {  // every byte has its bit: no bound check per byte
        const uint8_t *bits = set.u.ser.s->bytes;
        while (q < n && ((bits[b[q] >> 3] >> (b[q] & 7)) & 1)) q++;
    } else {
        while (q < n && bitset_has(set, b[q])) q++;
    }
    return q;
}

// `some`, `any`, `opt` over a char, bitset or string in text input: the
// same attempts as below without going through match_rule for each one.
[[gnu::noinline]] int64_t repeat_text_attempts(const Parser &ps, const Cell &lit, int64_t &p, bool once) {
    int64_t count = 0;
    for (;;) {
        int64_t q = p;
        if (ps.skip_ws) skip_white(ps, q);
        int64_t k = text_match_length(ps, lit, q);
        if (k < 0) break;
        count++;
        bool moved = q + k != p;
        p = q + k;
        if (once || !moved) break;
    }
    return count;
}

// The same for a bitset without white space to skip: one byte per attempt,
// a scan while the bytes are in the set.
[[gnu::always_inline]] inline int64_t repeat_text_literal(const Parser &ps, const Cell &lit, int64_t &p, bool once) {
    if (ps.skip_ws || !is_bitset_rule(lit)) return repeat_text_attempts(ps, lit, p, once);
    int64_t n = ps.in->length;
    if (once && n > p + 1) n = p + 1;
    int64_t q = scan_bitset(lit, ps.in->bytes, p, n), count = q - p;
    p = q;
    return count;
}

// The rule block a rule cell stands for; null for every other rule
// (match_rule then decides).
inline const Cell *block_rule_of(const Cell &c) {
    const Cell *v = rule_value(c);
    return v && is_block_rule(*v) ? v : nullptr;
}

// `some`, `any`, `opt` (once): attempts until one fails or makes no progress.
// Inlined where it is called, so that a loop over a block or a word naming
// one runs in the caller's frame and enters the block at once.
[[gnu::always_inline]] inline bool match_loop(const Parser &ps, Series *rules, int64_t &r, int64_t &p, Kw kind) {
    int64_t r0 = r, r_after = r;
    int64_t count = 0;
    const Cell *lit;
    if (ps.text && r < rules->length && (lit = plain_text_literal(rules->cells[r]))) {
        count = repeat_text_literal(ps, *lit, p, kind == Kw::Opt);
        r++;
        return kind != Kw::Some || count > 0;
    }
    LoopCap cap;
    while (cap.allow()) {
        int64_t q = p, rr = r0;
        if (ps.skip_ws) skip_white(ps, q);
        bool matched;
        const Cell *blk = rr < rules->length ? block_rule_of(rules->cells[rr]) : nullptr;
        if (blk) {  // the usual case, entered at once
            rr++;
            matched = match_alternatives(ps, blk->u.ser.s, cell_index(*blk), q);
        } else {
            matched = match_rule(ps, rules, rr, q);
        }
        if (!matched) break;
        count++;
        r_after = rr;
        bool moved = q != p;
        p = q;
        if (kind == Kw::Opt || !moved) break;
    }
    r = count ? r_after : skip_rule(rules, r0);
    return kind != Kw::Some || count > 0;
}

// A count n: the following rule n times in a row.
bool match_repeat(const Parser &ps, Series *rules, int64_t &r, int64_t &p, int64_t n) {
    if (n < 1) return true;  // the following rule then runs once, as an ordinary rule
    int64_t r0 = r, p0 = p, rr = r0;
    LoopCap cap;
    for (int64_t i = 0; i < n && cap.allow(); i++) {
        int64_t before = p, effects = *ps.effects;
        if (ps.skip_ws) skip_white(ps, p);
        rr = r0;
        if (!match_rule(ps, rules, rr, p)) {
            p = p0;
            return false;
        }
        // An attempt that consumed nothing, ran no paren and changed no word
        // would repeat itself exactly, so the remaining attempts succeed too.
        if (p == before && *ps.effects == effects) break;
    }
    r = rr;
    return true;
}

// `to` and `thru`: the first position from p on where the following rule matches.
bool match_to(const Parser &ps, Series *rules, int64_t &r, int64_t &p, bool thru) {
    if (r >= rules->length) return false;
    const Cell *lit;
    if (keyword_of(rules->cells[r]) == Kw::End) {
        p = ps.in->length > p ? ps.in->length : p;
        r++;
        return true;
    }
    if (ps.text && (lit = plain_text_literal(rules->cells[r]))) {
        for (int64_t q = p; q <= ps.in->length; q++) {
            int64_t k = text_match_length(ps, *lit, q);
            if (k >= 0) {
                p = thru ? q + k : q;
                r++;
                return true;
            }
        }
        return false;
    }
    for (int64_t q = p; q <= ps.in->length; q++) {
        int64_t rr = r, qq = q;
        if (match_rule(ps, rules, rr, qq)) {
            p = thru ? qq : q;
            r = rr;
            return true;
        }
    }
    return false;
}

// The consumed part of the input, from..to, as copy stores it.
[[gnu::always_inline]] inline Cell copied_part(const Parser &ps, int64_t from, int64_t to) {
    if (to > ps.in->length) to = ps.in->length;
    if (to <= from) return cell_clear();
    if (ps.text) {
        const uint8_t *b = ps.in->bytes + from;
        return ps.input.type == T_BINARY ? make_binary(b, to - from)
                                         : make_string_n((const char *)b, to - from);
    }
    Cell blk = make_block(to - from);
    for (int64_t i = from; i < to; i++)
        series_append_value(blk.u.ser.s, ps.in->cells[i], series_newline(ps.in, i));
    return blk;
}

// `copy word rule`, `set word rule`, and `some`, `any`, `opt` with their
// rule, from the keyword at r.  A loop governed by a capture runs here too,
// so `copy word any rule` takes no frame of its own.  On failure the
// positions are left where they got to (the callers restore theirs).
[[gnu::always_inline]] inline bool match_prefixed(const Parser &ps, Series *rules, int64_t &r, int64_t &p, Kw kw) {
    r++;
    Kw capture = Kw::Other;
    Cell w{};
    int64_t from = p;
    if (kw == Kw::Copy || kw == Kw::Set) {
        if (!rule_at(rules, r, w) || !is_any_word(w)) return false;
        if (kw == Kw::Set && ps.text) raise_error("invalid-arg", "set");
        capture = kw;
        r++;
        kw = r < rules->length ? keyword_of(rules->cells[r]) : Kw::Other;
    }
    bool matched;
    if (kw == Kw::Some || kw == Kw::Any || kw == Kw::Opt) {
        if (capture != Kw::Other) r++;
        matched = match_loop(ps, rules, r, p, kw);
    } else {
        matched = match_rule(ps, rules, r, p);
    }
    if (!matched) return false;
    if (capture == Kw::Copy) set_target(ps, w, copied_part(ps, from, p));
    else if (capture == Kw::Set) set_target(ps, w, from < ps.in->length ? ps.in->cells[from] : cell_clear());
    return true;
}

// `not rule` and `and rule`: a look-ahead that never moves the parse position.
bool match_lookahead(const Parser &ps, Series *rules, int64_t &r, int64_t &p, bool negate) {
    int64_t r0 = r, rr = r, q = p;
    bool ok = match_rule(ps, rules, rr, q);
    r = ok ? rr : skip_rule(rules, r0);
    return ok != negate;
}

// `into block`: the series element at p parsed as a whole with the block.
bool match_into(const Parser &ps, Series *rules, int64_t &r, int64_t &p) {
    Cell sub;
    if (!rule_at(rules, r, sub) || !is_block_rule(sub)) return false;
    r++;
    if (ps.text || p >= ps.in->length) return false;
    Cell e = ps.in->cells[p];
    if (!parsable(e, true)) return false;
    Parser inner = make_parser(e, ps.all, ps.exact, ps.effects);
    int64_t q = cell_index(e);
    if (!match_alternatives(inner, sub.u.ser.s, cell_index(sub), q) || q < e.u.ser.s->length) return false;
    p++;
    return true;
}

bool match_block_rule(const Parser &ps, const Cell &blk, int64_t &p) {
    return match_alternatives(ps, blk.u.ser.s, cell_index(blk), p);
}

// A word that is no keyword stands for its value (v, its slot or null): a block is a nested rule,
// a datatype a datatype match, a char, string, bitset or word a literal;
// any other value (or none at all) leaves the word itself as the literal.
bool match_word_value(const Parser &ps, const Cell &w, const Cell *v, int64_t &p) {
    if (!v) return match_literal(ps, w, p);
    switch (v->type) {
    case T_BLOCK: return is_block_rule(*v) ? match_alternatives(ps, v->u.ser.s, cell_index(*v), p) : false;
    case T_DATATYPE: return match_datatype(ps, v->u.dt, p);
    case T_CHAR: case T_STRING: case T_BITSET: case T_WORD: case T_LIT_WORD: return match_literal(ps, *v, p);
    default: return match_literal(ps, w, p);
    }
}

// A keyword at r and the rules it governs.
bool match_keyword(const Parser &ps, Series *rules, int64_t &r, int64_t &p, Kw kw) {
    switch (kw) {
    case Kw::Some: case Kw::Any: case Kw::Opt: case Kw::Copy: case Kw::Set: return match_prefixed(ps, rules, r, p, kw);
    case Kw::Bar: return false;  // a `|` where a rule should be
    default: break;
    }
    r++;
    switch (kw) {
    case Kw::End: return p >= ps.in->length;
    case Kw::None: return true;
    case Kw::Skip:
        if (p >= ps.in->length) return false;
        p++;
        return true;
    case Kw::To: return match_to(ps, rules, r, p, false);
    case Kw::Thru: return match_to(ps, rules, r, p, true);
    case Kw::Not: return match_lookahead(ps, rules, r, p, true);
    case Kw::And: return match_lookahead(ps, rules, r, p, false);
    case Kw::Into: return match_into(ps, rules, r, p);
    default: break;
    }
    return false;
}

// Every rule but a count or a keyword is one cell that never moves p when
// it fails; it is matched straight from the rule block (what a nested rule
// needs is read before that rule can change the block).  `kw` is the
// rule's keyword; counts and keywords are Prefixed: they govern the rules
// after them.
enum class Outcome : uint8_t { Matched, Failed, Prefixed };

inline Outcome outcome(bool matched) { return matched ? Outcome::Matched : Outcome::Failed; }

// Blocks, parens, set-words, datatypes and the literals of other types.
[[gnu::noinline]] Outcome match_other_single_rule(const Parser &ps, const Cell &rule, int64_t &p) {
    switch (rule.type) {
    case T_BLOCK: return outcome(is_block_rule(rule) && match_block_rule(ps, rule, p));
    case T_PAREN: eval_paren(ps, rule); return Outcome::Matched;
    case T_SET_WORD: set_target(ps, rule, make_series(ps.input.type, ps.in, p)); return Outcome::Matched;
    case T_DATATYPE: return outcome(match_datatype(ps, rule.u.dt, p));
    default: return outcome(match_literal(ps, rule, p));  // get-words and lit-words match as words
    }
}

inline Outcome match_single_rule(const Parser &ps, const Cell &rule, Kw kw, int64_t &p) {
    switch (rule.type) {
    case T_CHAR: case T_STRING: case T_BITSET: return outcome(match_literal(ps, rule, p));
    case T_WORD: return kw == Kw::Other ? outcome(match_word_value(ps, rule, word_slot(rule), p)) : Outcome::Prefixed;
    case T_INTEGER: return Outcome::Prefixed;
    default: return match_other_single_rule(ps, rule, p);
    }
}

// One rule at r.  On failure both positions are as they were.
bool match_rule(const Parser &ps, Series *rules, int64_t &r, int64_t &p) {
    check_stack();
    if (r >= rules->length) return false;
    const Cell &rule = rules->cells[r];
    Kw kw = keyword_of(rule);
    switch (match_single_rule(ps, rule, kw, p)) {
    case Outcome::Matched: r++; return true;
    case Outcome::Failed: return false;
    case Outcome::Prefixed: break;
    }
    int64_t r0 = r, p0 = p;
    bool matched;
    if (rule.type == T_INTEGER) {
        int64_t n = rule.u.i;
        r++;
        matched = match_repeat(ps, rules, r, p, n);
    } else {
        matched = match_keyword(ps, rules, r, p, kw);
    }
    if (matched) return true;
    r = r0;
    p = p0;
    return false;
}

inline bool is_bar(const Cell &c) { return keyword_of(c) == Kw::Bar; }

// The rules of one alternative from r on, up to its `|` or the block's end.
// The usual rules run here without a frame of their own: literals, parens,
// blocks and words naming them, `some`/`any`/`opt` and captures.  A failure
// returns at once; match_alternatives puts the parse position back.
bool match_sequence(const Parser &ps, Series *rules, int64_t r, int64_t &p) {
    while (r < rules->length) {
        const Cell &rule = rules->cells[r];
        Kw kw = keyword_of(rule);
        if (kw == Kw::Bar) return true;
        if (ps.skip_ws) skip_white(ps, p);
        switch (rule.type) {
        case T_CHAR: case T_STRING: case T_BITSET:
            if (!match_literal(ps, rule, p)) return false;
            r++;
            continue;
        case T_WORD: {
            if (kw != Kw::Other) break;
            const Cell *v = word_slot(rule);
            if (v && is_block_rule(*v) ? !match_alternatives(ps, v->u.ser.s, cell_index(*v), p)
                                       : !match_word_value(ps, rule, v, p))
                return false;
            r++;
            continue;
        }
        case T_PAREN:
            eval_paren(ps, rule);
            r++;
            continue;
        case T_BLOCK:
            if (!is_block_rule(rule) || !match_block_rule(ps, rule, p)) return false;
            r++;
            continue;
        case T_INTEGER:
            break;
        default:
            if (match_other_single_rule(ps, rule, p) == Outcome::Failed) return false;
            r++;
            continue;
        }
        switch (kw) {
        case Kw::Some: case Kw::Any: case Kw::Opt: case Kw::Copy: case Kw::Set:
            if (!match_prefixed(ps, rules, r, p, kw)) return false;
            break;
        default:
            if (!match_rule(ps, rules, r, p)) return false;
        }
    }
    return true;
}

// A rule block: each alternative's rules in turn (white space skipped before
// each in string mode); the first alternative that runs to its `|` or to the
// end of the block wins.  A failing alternative restores the entry position.
bool match_alternatives(const Parser &ps, Series *rules, int64_t start, int64_t &p) {
    check_stack();
    int64_t entry = p, alt = start;
    for (;;) {
        if (match_sequence(ps, rules, alt, p)) return true;
        p = entry;
        int64_t r = alt;
        while (r < rules->length && !is_bar(rules->cells[r])) r++;
        if (r >= rules->length) return false;
        alt = r + 1;
    }
}

// ---- split mode ---------------------------------------------------------------------

// The input cut at every exact occurrence of the delimiter bytes: the pieces
// between them as new strings, the last one after the final delimiter.
Cell split_input(const Cell &input, const uint8_t *d, int64_t dn) {
    Cell out = make_block();
    if (dn == 0) {
        series_append_value(out.u.ser.s, input);
        return out;
    }
    const uint8_t *b = input.u.ser.s->bytes;
    int64_t n = input.u.ser.s->length, i = cell_index(input), piece = i;
    while (i + dn <= n) {
        const void *hit = std::memchr(b + i, d[0], (size_t)(n - dn + 1 - i));
        if (!hit) break;
        int64_t at = (const uint8_t *)hit - b;
        if (std::memcmp(b + at, d, (size_t)dn) == 0) {
            series_append_value(out.u.ser.s, make_string_n((const char *)b + piece, at - piece));
            i = piece = at + dn;
        } else {
            i = at + 1;
        }
    }
    series_append_value(out.u.ser.s, make_string_n((const char *)b + piece, n - piece));
    return out;
}

bool is_delimiter(const Cell &rules) {
    if (rules.type == T_CHAR) return true;
    return (rules.type == T_STRING || rules.type == T_BINARY) && rules.u.ser.s && rules.u.ser.s->kind != SK_VALUE;
}

}  // namespace

// ---- the native -------------------------------------------------------------------------

static void n_parse(Cell *out, Cell *args, int count) {
    if (!keywords.kinds) build_keyword_table();
    Cell input = arg(args, count, 0), rules = arg(args, count, 1);
    bool all = refinement_set(args, count, "all"), exact = refinement_set(args, count, "case");
    *out = make_logic(false);
    if (!parsable(input, false)) return;
    if (all && is_delimiter(rules)) {
        if (input.type == T_BLOCK) return;
        uint8_t ch = (uint8_t)rules.u.i;
        if (rules.type == T_CHAR) *out = split_input(input, &ch, 1);
        else *out = split_input(input, rules.u.ser.s->bytes + cell_index(rules), cell_len(rules));
        return;
    }
    if (!is_block_rule(rules)) return;
    recheck_action_plans();  // code since the last parse may have changed the parens
    int64_t effects = 0;
    Parser ps = make_parser(input, all, exact, &effects);
    int64_t p = cell_index(input);
    try {
        bool ok = match_alternatives(ps, rules.u.ser.s, cell_index(rules), p);
        *out = make_logic(ok && p >= ps.in->length);
    } catch (ParseUnwind &) {
    }
}

extern const NativeRow parse_natives[] = {{"parse", n_parse}, {nullptr, nullptr}};
