// The to action: every value converted to a target datatype.
//
// Conversions are total: apart from a string without digits to integer!,
// an over-long block to tuple! and a block that makes no date, every source
// gives some value of the target (often a zero value), and targets that have
// no conversion answer the source unchanged.  The to-xxx natives call the
// same conversion with a fixed target.
#include "eval/natives.h"
#include "natives/date_fields.h"
#include "graphics/face_image.h"
#include "front/mold.h"
#include "front/scan.h"
#include "core/context.h"
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>
#include <utility>

// ---- helpers ------------------------------------------------------------------
// Text of a string-like value from its index (zero-terminated by its series).
static const char *text_of(const Cell &v) { return series_text(v.u.ser.s, cell_index(v)); }
// Bounded by cell_len rather than the terminating zero, so the view covers exactly the characters
// from the index onwards.
static std::string_view view_of(const Cell &v) { return {text_of(v), (size_t)cell_len(v)}; }

// The formed text of any value, as a new char series.
static Series *formed(const Cell &v) { return mold_to_string(v, FORM).u.ser.s; }
// The length comes from the formed series itself, so the view does not depend on a terminator.
static std::string_view formed_view(const Cell &v) {
    Series *s = formed(v);
    return {(const char *)s->bytes, (size_t)s->length};
}

// The type code chooses the datatype of the new value: to_file passes file!, and to_text_type
// passes url!, email!, issue! or tag!.
static Cell string_of_type(int type, std::string_view text) {
    return make_string_n(text.data(), (int64_t)text.size(), type);
}

// Integer part of a double toward zero, saturated; NaN gives 0.
static int64_t trunc_saturated(double d) {
    // NaN has no integer part, so it gives 0 instead of reaching the cast.
    if (std::isnan(d)) return 0;
    // 9223372036854775807.0 rounds to 2^63 as a double, so anything at or above it would overflow
    // the cast; 1e19, for example, gives INT64_MAX.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    // -2^63 is exact as a double, so values at or below it saturate to INT64_MIN and everything
    // between is truncated toward zero (-2.7 gives -2).
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return (int64_t)d;
}

// -5 gives 0, 300 gives 255 and 128 stays 128; tuple parts from text, blocks and numbers all pass
// through here.
static uint8_t clamp_byte(int64_t v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// A tuple of n bytes; a tuple shorter than four keeps 255 in its fourth byte.
static Cell tuple_of(const uint8_t *bytes, int n) {
    // Callers pass at most ten bytes (text and block parsing stop there) and pad one or two bytes
    // to three before calling.
    Cell t = cell_of(T_TUPLE);
    for (int i = 0; i < n; i++) t.u.tuple[i] = bytes[i];
    // Byte 3 is set after the copy, so a three-byte tuple keeps 255 there while tuple_len stays 3.
    if (n < 4) t.u.tuple[3] = 255;
    t.tuple_len = (uint8_t)n;
    return t;
}

// Loads the text into a block of values; first_loaded and to_block read that block's series.
static Cell load_view(std::string_view text) { return load_text(text.data(), (int64_t)text.size(), nullptr); }

// First value of the loaded text, or none when the text loads to nothing.
static Cell first_loaded(const Cell &v) {
    // Only the first loaded value is kept: "12:30 x", for example, yields the time and drops the
    // word.
    Cell blk = load_view(view_of(v));
    return blk.u.ser.s->length ? blk.u.ser.s->cells[0] : cell_clear();
}

// Calls the make action's handler, as to object! and to bitset! do.
static Cell call_make(int type, const Cell &spec) {
    // Looked up once, on the first to object! or to bitset!, and cached in the static for every
    // later call.
    static NativeFn make = native_row_handler(find_native("make"));
    // Lays out the two arguments make expects, the datatype and then the spec, with out starting
    // as none.
    Cell args[2] = {make_datatype(type), spec}, out = cell_clear();
    make(&out, args, 2);
    return out;
}

// ---- numbers and scalars ----------------------------------------------------------
bool short_decimal_integer(const Cell &text, int64_t *out) {
    // Fast path for to integer!: an optional sign and up to 18 digits, read from the index, with
    // anything after the digits ignored ("-42abc" gives -42).
    const Series *s = text.u.ser.s;
    // SK_VALUE series hold cells, not bytes, so there are no digits to read.
    if (s->kind == SK_VALUE) return false;
    const uint8_t *p = s->bytes;
    int64_t i = cell_index(text), end = s->length;
    bool negative = false;
    if (i < end && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    int64_t first = i;
    uint64_t n = 0;
    // The loop reads at most 19 digits, just enough for the next line to see that there were more
    // than 18.
    for (; i < end && i - first < 19 && (unsigned)(p[i] - '0') < 10; i++) n = n * 10 + (p[i] - '0');
    // No digits, or 19 or more, fall back to the caller; 18 digits stay below 10^18, so neither n
    // nor its negation can overflow.
    if (i == first || i - first > 18) return false;
    *out = negative ? -(int64_t)n : (int64_t)n;
    return true;
}

static Cell to_integer(const Cell &v) {
    switch (v.type) {
    // Logic and char keep their payload in u.i; a char gives its code.
    case T_LOGIC: case T_CHAR: return make_integer(v.u.i);
    case T_INTEGER: return v;
    case T_DECIMAL: return make_integer(trunc_saturated(v.u.d));
    // Only the x of the pair is kept, so 3x4 gives 3.
    case T_PAIR: return make_integer(v.u.pair.x);
    // Whole seconds only; the nanoseconds are dropped.
    case T_TIME: return make_integer(v.u.time.secs);
    // Money is held in ten-thousandths, and integer division truncates toward zero: 123400
    // ($12.34) gives 12.
    case T_MONEY: return make_integer(v.u.i / 10000);
    case T_STRING: {
        int64_t n;
        // Strings that the fast path refuses (leading spaces, 19 or more digits) go through
        // strtoll, which skips the spaces and saturates out-of-range numbers.
        if (short_decimal_integer(v, &n)) return make_integer(n);
        const char *text = text_of(v);
        char *end;
        n = std::strtoll(text, &end, 10);
        // The error is raised only when no digits parse at all; "12abc" still gives 12.
        if (end == text) raise_error("invalid-arg", "to-integer", text);
        return make_integer(n);
    }
    // Every other source type gives 0 instead of an error.
    default: return make_integer(0);
    }
}

static Cell to_decimal(const Cell &v) {
    switch (v.type) {
    case T_INTEGER: return make_decimal((double)v.u.i);
    case T_DECIMAL: return v;
    // strtod stops at the first character it cannot use, and text with no number gives 0.0.
    case T_STRING: return make_decimal(std::strtod(text_of(v), nullptr));
    // The nanoseconds sit in the cell itself, outside the union, and are added as a fraction of a
    // second.
    case T_TIME: return make_decimal((double)v.u.time.secs + v.nanos / 1e9);
    case T_MONEY: return make_decimal((double)v.u.i / 10000.0);
    default: return make_decimal(0.0);
    }
}

static Cell to_char(const Cell &v) {
    switch (v.type) {
    case T_CHAR: return v;
    // Only the low byte counts: 321 gives code 65, and -1 gives 255.
    case T_INTEGER: return make_char((int)(v.u.i & 255));
    // The character at the string's index; an empty string gives char 0.
    case T_STRING: return make_char(cell_len(v) > 0 ? v.u.ser.s->bytes[cell_index(v)] : 0);
    default: return make_char(0);
    }
}

static Cell to_money(const Cell &v) {
    switch (v.type) {
    case T_MONEY: return v;
    // The multiplication runs in uint64_t, so an overflowing product wraps instead of being
    // undefined; 5 gives 50000 ten-thousandths, which is $5.
    case T_INTEGER: return make_money((int64_t)((uint64_t)v.u.i * 10000u));
    // Rounded to whole cents first: 0.125 gives 12.5, which rounds away to 13 cents and is stored
    // as 1300.
    case T_DECIMAL: return make_money((int64_t)((uint64_t)round_half_away(v.u.d * 100) * 100u));
    default: return make_money(0);
    }
}

static Cell time_of_decimal(double d) {
    // floor keeps the fraction non-negative: -1.25 gives -2 seconds plus 750000000 nanoseconds.
    double fl = std::floor(d);
    return make_time(round_half_away(fl), (int32_t)round_half_away((d - fl) * 1e9));
}

static Cell to_time(const Cell &v) {
    switch (v.type) {
    case T_TIME: return v;
    // The integer counts seconds.
    case T_INTEGER: return make_time(v.u.i, 0);
    case T_DECIMAL: return time_of_decimal(v.u.d);
    case T_STRING: {
        Cell t = first_loaded(v);
        // Only a time! as the first loaded value is accepted; any other text gives 0:00.
        return t.type == T_TIME ? t : make_time(0, 0);
    }
    default: return make_time(0, 0);
    }
}

static Cell to_date(const Cell &v) {
    switch (v.type) {
    case T_DATE: return v;
    case T_INTEGER: return make_date(v.u.i, false, 0, 0, 0);
    case T_STRING: {
        Cell d = first_loaded(v);
        return d.type == T_DATE ? d : make_date(0, false, 0, 0, 0);
    }
    case T_BLOCK: case T_PAREN: {
        Cell d;
        // Unlike the other sources, a block that makes no date raises an error instead of giving a
        // zero date.
        if (!date_from_block(&d, v)) raise_error("invalid-arg", "date");
        return d;
    }
    default: return make_date(0, false, 0, 0, 0);
    }
}

// ---- tuples and pairs ---------------------------------------------------------------
// Decimal numbers separated by dots, at most ten, each clamped to a byte.
static Cell tuple_of_text(const char *p) {
    // "1.2.3" gives 1.2.3; parts are read by strtol, so "1.-5" clamps the second part to 0.
    uint8_t bytes[10];
    int n = 0;
    while (n < 10) {
        char *end;
        long v = std::strtol(p, &end, 10);
        // Text that starts with no number gives a tuple of length 0.
        if (end == p) break;
        bytes[n++] = clamp_byte(v);
        p = end;
        // Anything but a dot after a number ends the parse: "1.2x" stops after the 2.
        if (*p != '.') break;
        p++;
    }
    // One or two parts are padded with zeros to three: "7" gives 7.0.0.
    if (n == 1 || n == 2) {
        for (int i = n; i < 3; i++) bytes[i] = 0;
        n = 3;
    }
    return tuple_of(bytes, n);
}

static Cell tuple_of_block(const Cell &v) {
    int64_t n = cell_len(v);
    // More than ten items raise out-of-range; at most ten fit in the byte buffer.
    if (n > 10) raise_error("out-of-range", "11");
    uint8_t bytes[10] = {0};
    const Cell *items = v.u.ser.s->cells + cell_index(v);
    for (int64_t i = 0; i < n; i++) bytes[i] = clamp_byte(integer_of_item(items[i]));
    // The same padding as for text: [5] gives 5.0.0.
    return tuple_of(bytes, n == 1 || n == 2 ? 3 : (int)n);
}

// Bytes are read from the head of the series, whatever the binary's index.
static Cell tuple_of_binary(const Cell &v) {
    Series *s = v.u.ser.s;
    uint8_t bytes[4] = {0, 0, 0, 0};
    int64_t n = s->length < 4 ? s->length : 4;
    for (int64_t i = 0; i < n; i++) bytes[i] = s->bytes[i];
    // Four or more bytes give a four-part tuple from the first four; fewer give three parts with
    // zeros, so #{0102} gives 1.2.0.
    if (n == 4) return make_tuple(bytes[0], bytes[1], bytes[2], bytes[3]);
    return tuple_of(bytes, 3);
}

static Cell to_tuple(const Cell &v) {
    switch (v.type) {
    case T_TUPLE: return v;
    case T_INTEGER: case T_DECIMAL: case T_CHAR: {
        // Negative numbers wrap through uint64_t, so -1 gives 255.255.255.255.
        uint64_t n = (uint64_t)integer_of_item(v);
        // The low 32 bits, high byte first: 65797 (65536 + 256 + 5) gives 0.1.1.5.
        return make_tuple((int)(n >> 24 & 255), (int)(n >> 16 & 255), (int)(n >> 8 & 255), (int)(n & 255));
    }
    // The low byte of each coordinate, then 0 and 255: 300x2 gives 44.2.0.255.
    case T_PAIR: return make_tuple((int)(v.u.pair.x & 255), (int)(v.u.pair.y & 255), 0, 255);
    case T_STRING: return tuple_of_text(text_of(v));
    case T_BINARY: return tuple_of_binary(v);
    case T_BLOCK: case T_PAREN: return tuple_of_block(v);
    default: return make_tuple(0, 0, 0, 0);
    }
}

// "10x20" gives 10x20; "5" gives 5x5.
static Cell pair_of_text(const char *text) {
    char *end;
    long long x = std::strtoll(text, &end, 10);
    // Without an x after the number, the number fills both coordinates; text with no number gives
    // 0x0.
    if (*end != 'x' && *end != 'X') return make_pair(x, x);
    // "10x" has nothing after the x, so strtoll gives 0 and the result is 10x0.
    return make_pair(x, std::strtoll(end + 1, nullptr, 10));
}

static Cell to_pair(const Cell &v) {
    switch (v.type) {
    case T_PAIR: return v;
    case T_INTEGER: case T_DECIMAL: case T_CHAR: {
        int64_t n = integer_of_item(v);
        return make_pair(n, n);
    }
    // The first two parts of the tuple.
    case T_TUPLE: return make_pair(v.u.tuple[0], v.u.tuple[1]);
    case T_STRING: return pair_of_text(text_of(v));
    case T_BLOCK: case T_PAREN: {
        int64_t n = cell_len(v);
        if (n == 0) return make_pair(0, 0);
        const Cell *items = v.u.ser.s->cells + cell_index(v);
        // A one-item block reuses its item for y, so [7] gives 7x7.
        return make_pair(integer_of_item(items[0]), integer_of_item(items[n > 1 ? 1 : 0]));
    }
    default: return make_pair(0, 0);
    }
}

// ---- strings and binaries -----------------------------------------------------------
static Cell to_string(const Cell &v) {
    if (v.type == T_STRING) return v;
    return make_series(T_STRING, formed(v));
}

// Image pixels are stored red, green, blue, alpha; the binary holds them as
// blue, green, red, alpha.
static Cell binary_of_image(const ImageRecord *img) {
    int64_t n = (int64_t)img->width * img->height;
    Cell b = make_binary(img->pixels, n * 4);
    uint8_t *p = b.u.ser.s->bytes;
    // Swapping bytes 0 and 2 of each pixel turns red-green-blue-alpha into blue-green-red-alpha;
    // green and alpha stay in place.
    for (int64_t i = 0; i < n; i++) std::swap(p[i * 4], p[i * 4 + 2]);
    return b;
}

static Cell to_binary(const Cell &v) {
    switch (v.type) {
    case T_BINARY: return v;
    case T_CHAR: {
        // Only the low byte of the character code is kept.
        uint8_t c = (uint8_t)v.u.i;
        return make_binary(&c, 1);
    }
    // At most ten bytes are taken, whatever tuple_len says.
    case T_TUPLE: return make_binary(v.u.tuple, v.tuple_len > 10 ? 10 : v.tuple_len);
    // The bytes from the string's index, cell_len of them.
    case T_STRING: return make_binary((const uint8_t *)text_of(v), cell_len(v));
    case T_IMAGE: return binary_of_image(v.u.image);
    default: {
        // Anything else becomes the bytes of its formed text: the integer 42 gives #{3432}.
        std::string_view t = formed_view(v);
        return make_binary((const uint8_t *)t.data(), (int64_t)t.size());
    }
    }
}

// file! from a string's text or the formed text of anything else.
static Cell to_file(const Cell &v) {
    if (v.type == T_FILE) return v;
    return string_of_type(T_FILE, v.type == T_STRING ? view_of(v) : formed_view(v));
}

// url! and email! keep a value of their own type; issue! and tag! always
// make a new value.
static Cell to_text_type(int type, const Cell &v) {
    // Only url! and email! pass through unchanged; an issue! made into an issue! is formed again
    // into a new value.
    if (v.type == type && (type == T_URL || type == T_EMAIL)) return v;
    return string_of_type(type, formed_view(v));
}

// ---- blocks, words and paths ----------------------------------------------------------
static Cell to_block(const Cell &v) {
    switch (v.type) {
    case T_BLOCK: return v;
    // A string is loaded as source text, so "a 1" gives [a 1].
    case T_STRING: return load_view(view_of(v));
    // A binary is loaded from the head of its series, whatever its index.
    case T_BINARY: return load_view({(const char *)v.u.ser.s->bytes, (size_t)v.u.ser.s->length});
    default: {
        // Any other value is wrapped in a new one-item block.
        Cell b = make_block(1);
        series_append_value(b.u.ser.s, v);
        return b;
    }
    }
}

static Cell to_paren(const Cell &v) {
    // Only the type of the copied cell changes, so the paren shares the source's series and index.
    if (v.type == T_BLOCK || v.type == T_PAREN) {
        Cell p = v;
        p.type = T_PAREN;
        return p;
    }
    Cell p = make_block(1);
    p.type = T_PAREN;
    series_append_value(p.u.ser.s, v);
    return p;
}

// word! also takes a string's own text; the other word types form it.
static Cell to_word(int type, const Cell &v) {
    // Any word keeps its symbol and takes the target word type.
    if (is_any_word(v)) return make_word_sym(type, v.u.word.sym);
    // Only word! reads a string's text directly; the other word types form the string first.
    if (type == T_WORD && v.type == T_STRING) return make_word_sym(type, intern(view_of(v)));
    return make_word_sym(type, intern(formed_view(v)));
}

// "a/b/10" gives the path a/b/10: digit-only segments become integers, empty
// segments are skipped.
static void append_path_segments(Series *path, std::string_view text) {
    size_t start = 0;
    // The <= lets the last segment after the final slash be visited; an empty one is skipped, so
    // "a//b/" gives a/b.
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) slash = text.size();
        std::string_view seg = text.substr(start, slash - start);
        if (!seg.empty()) {
            // Segments made only of digits become integers, so "x/007" gives x/7.
            bool digits = seg.find_first_not_of("0123456789") == std::string_view::npos;
            Cell item = digits ? make_integer(std::strtoll(std::string(seg).c_str(), nullptr, 10))
                               : make_word_sym(T_WORD, intern(seg));
            series_append_value(path, item);
        }
        start = slash + 1;
    }
}

static Cell to_path(int type, const Cell &v) {
    Cell p = make_block(4);
    p.type = (uint8_t)type;
    Series *s = p.u.ser.s;
    // The items of a block or paren are copied from its index into the new path's own series.
    if (v.type == T_BLOCK || v.type == T_PAREN) {
        for (int64_t i = cell_index(v); i < v.u.ser.s->length; i++) series_append_value(s, v.u.ser.s->cells[i]);
    } else if (v.type == T_STRING) {
        append_path_segments(s, view_of(v));
    } else if (is_any_word(v)) {
        // Any word becomes a plain word! segment, so a set-word a: gives the path a.
        series_append_value(s, make_word_sym(T_WORD, v.u.word.sym));
    }
    // Other sources give an empty path of the target type.
    return p;
}

// A word of the current context holding a datatype, else a type name.
static Cell to_datatype(const Cell &v) {
    // The formed text of the source is the name looked up in the two steps below.
    std::string_view name = formed_view(v);
    int32_t canon = canon_of_text(name);
    // A word in the current context wins, but only when it holds a datatype.
    if (canon >= 0)
        if (Cell *slot = lookup_word(vm.current, canon); slot && slot->type == T_DATATYPE) return *slot;
    // Falls back to comparing type names, ignoring case, for codes 0 through T_BITSET; an unknown
    // name gives the none! datatype.
    for (int code = 0; code <= T_BITSET; code++) {
        std::string_view type = type_name(code);
        if (type.size() == name.size() && !strncasecmp(type.data(), name.data(), name.size()))
            return make_datatype(code);
    }
    return make_datatype(T_NONE);
}

// ---- dispatch ---------------------------------------------------------------------------
static Cell convert_value(int target, const Cell &v) {
    switch (target) {
    // Every source other than a logic becomes true or false through is_true.
    case T_LOGIC: return v.type == T_LOGIC ? v : make_logic(is_true(v));
    case T_INTEGER: return to_integer(v);
    case T_DECIMAL: return to_decimal(v);
    case T_CHAR: return to_char(v);
    case T_TUPLE: return to_tuple(v);
    case T_PAIR: return to_pair(v);
    case T_MONEY: return to_money(v);
    case T_TIME: return to_time(v);
    case T_DATE: return to_date(v);
    case T_STRING: return to_string(v);
    case T_BINARY: return to_binary(v);
    case T_FILE: return to_file(v);
    case T_URL: case T_EMAIL: case T_ISSUE: case T_TAG: return to_text_type(target, v);
    case T_BLOCK: return to_block(v);
    case T_PAREN: return to_paren(v);
    case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT: return to_word(target, v);
    case T_PATH: case T_SET_PATH: case T_GET_PATH: case T_LIT_PATH: return to_path(target, v);
    case T_DATATYPE: return to_datatype(v);
    // Only a block is passed to make as the spec; any other source makes an object from an empty
    // block.
    case T_OBJECT: return call_make(T_OBJECT, v.type == T_BLOCK ? v : make_block(1));
    case T_BITSET: return v.type == T_BITSET ? v : call_make(T_BITSET, v);
    case T_IMAGE:
        // Only an object becomes an image, through face_to_image; any other source, an image
        // included, is returned unchanged.
        if (v.type == T_OBJECT) return face_to_image(v);
        return v;
    // Targets without a conversion answer the source unchanged.
    default: return v;
    }
}

// When the first argument is not a datatype, the second comes back unchanged.
static void n_to(Cell *out, Cell *args, int) {
    *out = args[0].type == T_DATATYPE ? convert_value((int)args[0].u.dt, args[1]) : args[1];
}

// One instantiation per target type in the table below; each calls the same dispatch as to.
template <int Target> static void n_to_type(Cell *out, Cell *args, int) { *out = convert_value(Target, args[0]); }

// The null pair ends the table; to-hash, to-list, to-map and to-typeset all make plain blocks.
extern const NativeRow convert_natives[] = {
    {"to", n_to},
    {"to-logic", n_to_type<T_LOGIC>},
    {"to-integer", n_to_type<T_INTEGER>},
    {"to-decimal", n_to_type<T_DECIMAL>},
    {"to-char", n_to_type<T_CHAR>},
    {"to-tuple", n_to_type<T_TUPLE>},
    {"to-pair", n_to_type<T_PAIR>},
    {"to-money", n_to_type<T_MONEY>},
    {"to-time", n_to_type<T_TIME>},
    {"to-date", n_to_type<T_DATE>},
    {"to-binary", n_to_type<T_BINARY>},
    {"to-file", n_to_type<T_FILE>},
    {"to-url", n_to_type<T_URL>},
    {"to-email", n_to_type<T_EMAIL>},
    {"to-issue", n_to_type<T_ISSUE>},
    {"to-tag", n_to_type<T_TAG>},
    {"to-block", n_to_type<T_BLOCK>},
    {"to-hash", n_to_type<T_BLOCK>},
    {"to-list", n_to_type<T_BLOCK>},
    {"to-map", n_to_type<T_BLOCK>},
    {"to-typeset", n_to_type<T_BLOCK>},
    {"to-paren", n_to_type<T_PAREN>},
    {"to-word", n_to_type<T_WORD>},
    {"to-set-word", n_to_type<T_SET_WORD>},
    {"to-get-word", n_to_type<T_GET_WORD>},
    {"to-lit-word", n_to_type<T_LIT_WORD>},
    {"to-refinement", n_to_type<T_REFINEMENT>},
    {"to-path", n_to_type<T_PATH>},
    {"to-set-path", n_to_type<T_SET_PATH>},
    {"to-get-path", n_to_type<T_GET_PATH>},
    {"to-lit-path", n_to_type<T_LIT_PATH>},
    {"to-datatype", n_to_type<T_DATATYPE>},
    {"to-object", n_to_type<T_OBJECT>},
    {"to-bitset", n_to_type<T_BITSET>},
    {nullptr, nullptr},
};
