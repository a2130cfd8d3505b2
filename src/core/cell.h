// Value cells: the 32-byte tagged record that holds every Rovaz value.
//
// A cell is copied by value; whatever its payload points to (a series, a
// context, a function record, an image) is shared by every copy.  A cell
// whose bytes are all zero is none!.  Constructors start from a zeroed cell,
// so fields a datatype does not use are zero (tuple bytes past the length in
// particular, which arithmetic reads).
#pragma once
#include <cstdint>
#include <cstring>
#include <cassert>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct Series;
struct Context;
struct FuncRecord;
struct ImageRecord;
struct ErrorRecord;

// Interned spelling (exact, case-sensitive) of a word.
using Sym = int32_t;

// The closed list of datatypes: code, enum name, type name.
#define ROVAZ_TYPES(X)                                                        \
    X(0, NONE, "none!") X(1, UNSET, "unset!") X(2, LOGIC, "logic!")           \
    X(3, INTEGER, "integer!") X(4, DECIMAL, "decimal!") X(5, CHAR, "char!")   \
    X(6, TUPLE, "tuple!") X(7, PAIR, "pair!") X(8, STRING, "string!")         \
    X(9, BINARY, "binary!") X(10, BLOCK, "block!") X(11, WORD, "word!")       \
    X(12, SET_WORD, "set-word!") X(13, GET_WORD, "get-word!")                 \
    X(14, LIT_WORD, "lit-word!") X(15, REFINEMENT, "refinement!")             \
    X(16, PAREN, "paren!") X(17, PATH, "path!") X(18, FILE, "file!")          \
    X(19, URL, "url!") X(20, EMAIL, "email!") X(21, ISSUE, "issue!")          \
    X(22, TAG, "tag!") X(23, OBJECT, "object!") X(24, FUNCTION, "function!")  \
    X(25, NATIVE, "native!") X(26, OP, "op!") X(27, DATATYPE, "datatype!")    \
    X(28, ERROR, "error!") X(29, TIME, "time!") X(30, DATE, "date!")          \
    X(31, MONEY, "money!") X(32, IMAGE, "image!") X(33, VECTOR, "vector!")    \
    X(34, BITSET, "bitset!") X(35, SET_PATH, "set-path!")                     \
    X(36, GET_PATH, "get-path!") X(37, LIT_PATH, "lit-path!")                 \
    X(38, LIBRARY, "library!") X(39, ROUTINE, "routine!")                     \
    X(40, STRUCT, "struct!") X(41, PORT, "port!")

enum TypeCode : uint8_t {
#define X(code, name, text) T_##name = code,
    ROVAZ_TYPES(X)
#undef X
};
constexpr int TYPE_COUNT = 42;  // codes 0..41; no cell ever has code 41

// Name of a type code ("integer!"), "?" outside 0..41.
const char *type_name(int code);

// Cell flag bits.
enum : uint8_t {
    CF_HAS_TIME = 1,  // date!: the date carries a time of day (and a zone)
};

struct Cell {
    uint8_t type;       // TypeCode
    uint8_t tuple_len;  // tuple!: number of components
    uint8_t flags;      // CF_* bits
    uint8_t spare;
    union {
        int32_t nanos;  // date!: nanoseconds 0..999999999; time!: the same, with the sign of the seconds
        int32_t line;   // other values loaded from text: their source line (0 unknown)
    };
    union {
        int64_t i;  // integer!, money! (1/10000 units), logic! (0/1), char! (low byte)
        double d;   // decimal!
        uint8_t tuple[16];            // tuple!: components 1..10, rest zero
        struct { int64_t x, y; } pair;
        struct {
            Series *s;
            int64_t index;     // zero-based position in the series
            Context *binding;  // paths only: the binding lit-paths keep
        } ser;                 // every series type, bitset! (byte series)
        struct {
            Sym sym;           // exact spelling
            int32_t canon;     // case-folded spelling id: what lookup compares
            Context *binding;  // context the word is bound to, or null
        } word;                // word!, set-word!, get-word!, lit-word!, refinement!
        Context *ctx;          // object!
        FuncRecord *fn;        // function!, native!
        int64_t dt;            // datatype!: the code it denotes (0..41)
        ErrorRecord *err;      // error!
        struct { int64_t secs; } time;  // time!: whole seconds (signed)
        struct {
            int64_t day;   // day number, 0 = 1-Jan-1970
            int64_t secs;  // seconds of the day (as written; not normalised)
            int32_t zone;  // zone offset in minutes
        } date;
        ImageRecord *image;  // image!
        void *rec;           // library!, routine!, struct!
    } u;
};
static_assert(sizeof(Cell) == 32, "cells stay small");

// Error value record (error!).
struct ErrorRecord {
    int32_t code;
    const char *category;
    const char *id;
    const char *arg[3];
    uint8_t kind[3];  // 0 none, 1 lit-word, 3 block of datatype names, 4 word, else string
    Series *near;     // block that try evaluated, or null
};

// Image record: width x height pixels, 4 bytes each (r, g, b, transparency).
struct ImageRecord {
    int32_t width, height;
    uint8_t *pixels;  // width * height pixels of four bytes
};

// Largest image: its pixels fill one block of the allocation ceiling (gc.h).
constexpr int64_t MAX_IMAGE_PIXELS = int64_t(1) << 28;
// Whether an image of w x h fits under the ceiling (sides below 1 count as 1).
bool image_fits(int64_t w, int64_t h);

// ---- type tests -----------------------------------------------------------
inline bool is_type(const Cell &c, int t) { return c.type == t; }
inline bool is_none(const Cell &c) { return c.type == T_NONE; }
inline bool is_unset(const Cell &c) { return c.type == T_UNSET; }
inline bool is_integer(const Cell &c) { return c.type == T_INTEGER; }
inline bool is_decimal(const Cell &c) { return c.type == T_DECIMAL; }
inline bool is_number(const Cell &c) { return c.type == T_INTEGER || c.type == T_DECIMAL; }
inline bool is_word_type(int t) { return t >= T_WORD && t <= T_REFINEMENT; }
inline bool is_any_word(const Cell &c) { return is_word_type(c.type); }
inline bool is_string_type(int t) { return t == T_STRING || (t >= T_FILE && t <= T_TAG); }
inline bool is_any_string(const Cell &c) { return is_string_type(c.type); }
inline bool is_path_type(int t) { return t == T_PATH || (t >= T_SET_PATH && t <= T_LIT_PATH); }
inline bool is_any_path(const Cell &c) { return is_path_type(c.type); }
inline bool is_block_type(int t) { return t == T_BLOCK || t == T_PAREN || is_path_type(t); }
inline bool is_any_block(const Cell &c) { return c.type == T_BLOCK || c.type == T_PAREN; }
// Every type whose payload is a series (strings, binaries, blocks, paths, bitsets).
inline bool is_series_type(int t) {
    return (t >= T_STRING && t <= T_BLOCK) || t == T_PAREN || t == T_PATH ||
           (t >= T_FILE && t <= T_TAG) || t == T_BITSET || (t >= T_SET_PATH && t <= T_LIT_PATH);
}
inline bool is_series(const Cell &c) { return is_series_type(c.type); }
inline bool is_function_type(int t) { return t == T_FUNCTION || t == T_NATIVE || t == T_ROUTINE; }
// Truthiness: none!, unset! and false are false; everything else is true.
inline bool is_true(const Cell &c) {
    return !(c.type == T_NONE || c.type == T_UNSET || (c.type == T_LOGIC && c.u.i == 0));
}

// Whether the first n cells at a and b hold the same bits (n small: a few
// 16-byte compares inline, without a call of the library's memcmp).
inline bool same_cells(const Cell *a, const Cell *b, int n) {
#if defined(__SSE2__)
    const __m128i *x = (const __m128i *)a, *y = (const __m128i *)b;
    __m128i diff = _mm_setzero_si128();
    for (int i = 0; i < 2 * n; i += 2) {
        diff = _mm_or_si128(diff, _mm_xor_si128(_mm_loadu_si128(x + i), _mm_loadu_si128(y + i)));
        diff = _mm_or_si128(diff, _mm_xor_si128(_mm_loadu_si128(x + i + 1), _mm_loadu_si128(y + i + 1)));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xffff;
#else
    return std::memcmp(a, b, sizeof(Cell) * n) == 0;
#endif
}

// ---- constructors (each starts from a zeroed cell) -------------------------
// A cell from its four 8-byte words: the first holds the type byte (and the
// other header bytes), the rest the payload.  The cell is built as two
// 16-byte halves, the width cell copies read it back with: assembled from a
// byte store and an 8-byte store instead, a copy right after the constructor
// cannot take the data from the pending stores and stalls.
inline Cell cell_from_words(uint64_t header, uint64_t w1, uint64_t w2 = 0, uint64_t w3 = 0) {
    Cell c;
#if defined(__SSE2__)
    __m128i lo = _mm_set_epi64x((long long)w1, (long long)header);
    __m128i hi = _mm_set_epi64x((long long)w3, (long long)w2);
    std::memcpy((char *)&c, &lo, 16);
    std::memcpy((char *)&c + 16, &hi, 16);
#else
    uint64_t w[4] = {header, w1, w2, w3};
    std::memcpy(&c, w, sizeof c);
#endif
    return c;
}
inline Cell cell_clear() { return cell_from_words(0, 0); }
inline Cell cell_of(int type) { return cell_from_words((uint8_t)type, 0); }
inline Cell cell_unset() { return cell_of(T_UNSET); }
inline Cell make_logic(bool flag) { return cell_from_words(T_LOGIC, flag ? 1 : 0); }
inline Cell make_integer(int64_t v) { return cell_from_words(T_INTEGER, (uint64_t)v); }
inline Cell make_decimal(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return cell_from_words(T_DECIMAL, bits);
}
inline Cell make_char(int v) { return cell_from_words(T_CHAR, (uint8_t)v); }
inline Cell make_money(int64_t v) { return cell_from_words(T_MONEY, (uint64_t)v); }
inline Cell make_datatype(int code) { return cell_from_words(T_DATATYPE, (uint64_t)(int64_t)code); }
inline Cell make_pair(int64_t x, int64_t y) { return cell_from_words(T_PAIR, (uint64_t)x, (uint64_t)y); }
// A tuple of the four bytes; length 3 when c4 is 255, otherwise 4.
Cell make_tuple(int c1, int c2, int c3, int c4);
// Seconds and nanoseconds are brought to one sign, nanoseconds below a second.
Cell make_time(int64_t secs, int32_t nanos);
Cell make_date(int64_t day, bool has_time, int64_t secs, int32_t nanos, int32_t zone);
Cell make_object(Context *ctx);
Cell make_native(FuncRecord *rec);
Cell make_function_value(FuncRecord *rec);
// Word-type cell whose spelling is intern(text), unbound.
Cell make_word(int type, const char *text);
Cell make_word_sym(int type, Sym sym);
// String over a new char series holding a copy of the text.
Cell make_string(const char *text);
Cell make_string_n(const char *text, int64_t n, int type = T_STRING);
Cell make_binary(const uint8_t *bytes, int64_t n);
// The one image constructor: w x h (sides below 1 become 1), every pixel's
// transparency byte set to `transparency`, the rest zero.  Raises
// "out-of-range" when the image does not fit.
Cell make_image(int64_t w, int64_t h, uint8_t transparency = 0);
Cell make_block(int64_t capacity = 8);
// A series-typed cell (any series type) over s at index.
Cell make_series(int type, Series *s, int64_t index = 0);

// Deep copy: strings, binaries, blocks and parens get new series (blocks
// recursively, newline flags kept); everything else is a cell copy.
Cell deep_copy(const Cell &c);
// Copy used when a function is made: blocks, parens and paths rebuilt
// recursively; everything else (strings included) shared.
Cell copy_spec_body(const Cell &c);

// The nearest 64-bit integer, halves away from zero; saturates at the
// limits, and NaN gives 0.
int64_t round_half_away(double v);

// ---- calendar ---------------------------------------------------------------
// Years, months and days a date is built from stay within this bound (the
// scanner caps what it reads at it; the date fields raise "out-of-range"
// beyond it), so the day arithmetic below cannot overflow.
constexpr int64_t CALENDAR_LIMIT = 1000000000000;
int64_t days_from_civil(int64_t year, int64_t month, int64_t day);
// Defined for every day number, wrapped ones included.
void civil_from_days(int64_t n, int64_t *year, int *month, int *day);
int weekday_of(int64_t n);  // Monday 1 .. Sunday 7
