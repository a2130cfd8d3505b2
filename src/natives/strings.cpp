// Text natives: trim, uppercase, lowercase, split, to-string, as-string,
// as-binary, dehex, to-hex, and the table's own join, rejoin and reform.
//
// Text is 8-bit: one byte is one character and case conversion is ASCII only.
// A string! may sit on a byte series (as-string shares a binary's storage), so
// nothing here relies on a terminating zero: every text is read as a pointer
// and a length from the value's position to its tail.  A value whose datatype
// says string but whose storage is missing or holds cells is treated as an
// empty text, and a position left beyond the tail reads as the tail.
#include "natives/series_common.h"
#include "front/mold.h"
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using series_natives_impl::integer_of;

struct Text {
    const uint8_t *p;
    int64_t n;
};

bool has_bytes(const Cell &v) { return v.u.ser.s && v.u.ser.s->kind != SK_VALUE; }

// Bytes of a string-like or binary value from its position to its tail.
Text text_of(const Cell &v) {
    if (!has_bytes(v)) return {nullptr, 0};
    int64_t i = cell_index(v);
    return {v.u.ser.s->bytes + i, v.u.ser.s->length - i};
}

bool is_text_string(const Cell &v) { return v.type == T_STRING; }

int ascii_upper(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
int ascii_lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Replaces the content of string `v` from its position on with `bytes`.
void replace_tail(const Cell &v, const std::string &bytes) {
    Series *s = v.u.ser.s;
    series_set_length(s, cell_index(v));
    series_append_bytes(s, bytes.data(), (int64_t)bytes.size());
}

// ---- trim -----------------------------------------------------------------------
// Set of bytes that trim removes: space, tab, CR, LF, plus any /with bytes.
struct ByteSet {
    bool has[256] = {};
    ByteSet() { has[' '] = has['\t'] = has['\r'] = has['\n'] = true; }
    bool operator()(uint8_t b) const { return has[b]; }
};

void add_with_bytes(ByteSet &set, const Cell &with) {
    if (with.type == T_CHAR) {
        set.has[(uint8_t)with.u.i] = true;
    } else if (is_any_string(with) || with.type == T_BINARY) {
        Text t = text_of(with);
        for (int64_t i = 0; i < t.n; i++) set.has[t.p[i]] = true;
    }
}

std::string trim_all(Text t, const ByteSet &ws) {
    std::string out;
    for (int64_t i = 0; i < t.n; i++)
        if (!ws(t.p[i])) out += (char)t.p[i];
    return out;
}

bool is_indent(uint8_t b) { return b == ' ' || b == '\t'; }

// Drops leading blank lines, then removes the first remaining line's
// indentation (up to that many spaces or tabs) from every line.
std::string trim_auto(Text t) {
    int64_t pos = 0;
    while (pos < t.n) {
        int64_t e = pos;
        while (e < t.n && (is_indent(t.p[e]) || t.p[e] == '\r')) e++;
        if (e < t.n && t.p[e] != '\n') break;  // the line holds something else
        pos = e < t.n ? e + 1 : t.n;
    }
    int64_t indent = 0;
    while (pos + indent < t.n && is_indent(t.p[pos + indent])) indent++;
    std::string out;
    bool line_start = true;
    int64_t skipped = 0;
    for (int64_t i = pos; i < t.n; i++) {
        uint8_t b = t.p[i];
        if (line_start && skipped < indent && is_indent(b)) {
            skipped++;
            continue;
        }
        line_start = b == '\n';
        skipped = 0;
        out += (char)b;
    }
    return out;
}

std::string trim_ends(Text t, bool head, bool tail, const ByteSet &ws) {
    int64_t from = 0, to = t.n;
    if (head)
        while (from < to && ws(t.p[from])) from++;
    if (tail)
        while (to > from && ws(t.p[to - 1])) to--;
    return std::string((const char *)t.p + from, (size_t)(to - from));
}

// Every run of white space becomes one space; runs at either end go.
std::string trim_lines(Text t, const ByteSet &ws) {
    std::string out;
    bool gap = false;
    for (int64_t i = 0; i < t.n; i++) {
        if (ws(t.p[i])) {
            gap = !out.empty();
        } else {
            if (gap) out += ' ';
            gap = false;
            out += (char)t.p[i];
        }
    }
    return out;
}

void n_trim(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v;
    if (!is_text_string(v) || !has_bytes(v)) return;
    Text t = text_of(v);
    ByteSet ws;
    const Cell *with = refinement_arg(args, count, "with");
    if (with) add_with_bytes(ws, *with);
    bool head = refinement_set(args, count, "head"), tail = refinement_set(args, count, "tail");
    std::string result;
    if (with || refinement_set(args, count, "all"))
        result = trim_all(t, ws);
    else if (refinement_set(args, count, "auto"))
        result = trim_auto(t);
    else if (refinement_set(args, count, "lines"))
        result = trim_lines(t, ws);
    else
        result = trim_ends(t, head || !tail, tail || !head, ws);
    replace_tail(v, result);
}

// ---- case -----------------------------------------------------------------------
// How many bytes /part converts: a series position counts what remains of
// that series from there (whichever series it is); a number is read as an
// integer; anything else leaves the whole text to convert.
int64_t part_limit(const Cell &range, int64_t whole) {
    if (is_any_string(range) || range.type == T_BINARY || is_any_block(range))
        return range.u.ser.s ? range.u.ser.s->length - range.u.ser.index : 0;
    return integer_of(range, whole);
}

void change_case(Cell *out, Cell *args, int count, int (*convert)(int)) {
    Cell v = arg(args, count, 0);
    if (v.type == T_CHAR) {
        *out = make_char(convert((uint8_t)v.u.i));
        return;
    }
    *out = v;
    if (!is_text_string(v)) return;
    Text t = text_of(v);
    int64_t n = t.n;
    if (const Cell *range = refinement_arg(args, count, "part")) n = part_limit(*range, t.n);
    if (n > t.n) n = t.n;
    *out = make_string_n((const char *)t.p, t.n);
    uint8_t *bytes = out->u.ser.s->bytes;
    for (int64_t i = 0; i < n; i++) bytes[i] = (uint8_t)convert(bytes[i]);
}

void n_uppercase(Cell *out, Cell *args, int count) { change_case(out, args, count, ascii_upper); }
void n_lowercase(Cell *out, Cell *args, int count) { change_case(out, args, count, ascii_lower); }

// ---- split ----------------------------------------------------------------------
uint8_t split_delimiter(const Cell &d) {
    if (d.type == T_CHAR) return (uint8_t)d.u.i;
    if (d.type == T_STRING) {
        Text t = text_of(d);
        if (t.n > 0) return t.p[0];
    }
    return ' ';
}

void n_split(Cell *out, Cell *args, int count) {
    *out = make_block();
    Cell v = arg(args, count, 0);
    if (!is_text_string(v)) return;
    uint8_t delim = split_delimiter(arg(args, count, 1));
    Text t = text_of(v);
    int64_t start = 0;
    for (int64_t i = 0; i <= t.n; i++) {
        if (i < t.n && t.p[i] != delim) continue;
        series_append_value(out->u.ser.s, make_string_n((const char *)t.p + start, i - start));
        start = i + 1;
    }
}

// ---- conversions ----------------------------------------------------------------
void n_to_string(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v.type == T_STRING ? v : mold_to_string(v, FORM);
}

// as-binary and as-string give the same storage a second datatype, from its head.
void n_as_binary(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v.type == T_STRING && has_bytes(v) ? make_series(T_BINARY, v.u.ser.s, 0) : v;
}

void n_as_string(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v.type == T_BINARY && has_bytes(v) ? make_series(T_STRING, v.u.ser.s, 0) : v;
}

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes become the byte they encode; anything else is copied.
void n_dehex(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v;
    if (!is_text_string(v)) return;
    Text t = text_of(v);
    std::string s;
    for (int64_t i = 0; i < t.n; i++) {
        int hi, lo;
        if (t.p[i] == '%' && i + 2 < t.n && (hi = hex_digit(t.p[i + 1])) >= 0 && (lo = hex_digit(t.p[i + 2])) >= 0) {
            s += (char)(hi * 16 + lo);
            i += 2;
        } else {
            s += (char)t.p[i];
        }
    }
    *out = make_string_n(s.data(), (int64_t)s.size());
}

// Low 32 bits of a decimal rounded half away from zero (two's complement).
uint32_t low32_of_decimal(double d) {
    if (!std::isfinite(d)) return 0;
    double r = std::fmod(std::round(d), 4294967296.0);
    if (r < 0) r += 4294967296.0;
    return (uint32_t)r;
}

void n_to_hex(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    uint32_t n = 0;
    if (v.type == T_INTEGER) n = (uint32_t)v.u.i;
    else if (v.type == T_CHAR) n = (uint8_t)v.u.i;
    else if (v.type == T_DECIMAL) n = low32_of_decimal(v.u.d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08llX", (unsigned long long)n);
    *out = make_string_n(buf, 8, T_ISSUE);
}

// ---- join, rejoin, reform (the table's natives; the boot text redefines them) ----
// Formed elements of a block from its head, with `sep` between neighbours.
Cell form_elements(const Cell &blk, const char *sep) {
    Cell out = make_string("");
    if (blk.type != T_BLOCK || !blk.u.ser.s || blk.u.ser.s->kind != SK_VALUE) return out;
    Series *s = blk.u.ser.s;
    for (int64_t i = 0; i < s->length; i++) {
        if (i > 0 && sep) series_append_text(out.u.ser.s, sep);
        mold_value(s->cells[i], FORM, out.u.ser.s);
    }
    return out;
}

void n_join(Cell *out, Cell *args, int count) { *out = form_elements(arg(args, count, 0), nullptr); }
void n_reform(Cell *out, Cell *args, int count) { *out = form_elements(arg(args, count, 0), " "); }

}  // namespace

extern const NativeRow string_natives[] = {
    {"trim", n_trim},
    {"uppercase", n_uppercase},
    {"lowercase", n_lowercase},
    {"split", n_split},
    {"to-string", n_to_string},
    {"as-string", n_as_string},
    {"as-binary", n_as_binary},
    {"dehex", n_dehex},
    {"to-hex", n_to_hex},
    {"join", n_join},
    {"rejoin", n_join},
    {"reform", n_reform},
    {nullptr, nullptr},
};
