// Scanner: source text to values.
//
// The text is a byte range [p, end) that need not be zero-terminated: every
// read goes through a bounds check, so a truncated text can never make the
// scanner look past its end.  Bytes are 8-bit and have no encoding.
//
// scan_one dispatches on the first character of a value; the datatypes with
// lexical forms of their own (strings, binaries, chars, issues, files, blocks)
// have a routine each, and everything else is a token that is classified as a
// url, email, tag, money, number, date, time, tuple, pair or word.  Nothing
// here raises except the stack guard of the block routine: text that fits no
// form becomes a word, an issue or none.
#include "front/scan.h"
#include "core/context.h"
#include "eval/error.h"
#include "core/gc.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// ---- cursor and character classes ---------------------------------------------

struct Cursor {
    const char *p;
    const char *end;
    int32_t line = 1;               // line of the text at p (as far as values were read)
    uint16_t source = 0;            // number of the text's name, given to every block made
    // The last search for a tag's closing '>': it started at gt_from and
    // found gt_at (end when there is none).  Later searches from inside
    // [gt_from, gt_at] reuse it, so a text full of '<' scans in linear time.
    const char *gt_from = nullptr;
    const char *gt_at = nullptr;
    bool at_end() const { return p >= end; }
    // The byte k places ahead, or -1 past the end.
    int peek(int64_t k = 0) const { return end - p > k ? (uint8_t)p[k] : -1; }
};

inline int byte_at(const char *q, const char *end) { return q < end ? (uint8_t)*q : -1; }

inline bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Delimiters end word, number, file and issue tokens; the end of the text (-1) counts as one.
inline bool is_delim(int c) {
    switch (c) {
    case -1: case ' ': case '\t': case '\n': case '\r': case '"':
    case '[': case ']': case '(': case ')': case '{': case '}': case ';':
        return true;
    default:
        return false;
    }
}
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline int lower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline int hex_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char *token_end(const char *p, const char *end) {
    while (!is_delim(byte_at(p, end))) p++;
    return p;
}

// Skips whitespace and comments; answers whether a line feed was crossed.
bool skip_blanks(Cursor &c) {
    bool line = false;
    while (c.p < c.end) {
        char ch = *c.p;
        if (ch == '\n') {
            line = true;
            c.line++;
            c.p++;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            c.p++;
        } else if (ch == ';') {
            while (c.p < c.end && *c.p != '\n') c.p++;
        } else {
            break;
        }
    }
    return line;
}

// Gives v its source line (times and dates keep their nanoseconds in the
// same field).  Line feeds between values are counted by skip_blanks; those
// inside a value are counted here, for the few kinds whose text can hold them.
void note_line(Cursor &c, Cell &v, const char *start, int32_t line) {
    switch (v.type) {
    case T_STRING: case T_BINARY: case T_TAG: case T_CHAR: case T_ISSUE: case T_NONE: case T_LOGIC:
        for (const char *q = start; (q = (const char *)std::memchr(q, '\n', (size_t)(c.p - q))); q++) c.line++;
        break;
    case T_TIME: case T_DATE: return;
    }
    v.line = line;
}

Cell text_cell(int type, const char *p, int64_t n, int64_t capacity) {
    Series *s = series_new(SK_CHAR, n > capacity ? n : capacity);
    series_append_bytes(s, p, n);
    return make_series(type, s);
}

Cell word_cell(int type, std::string_view spelling) { return make_word_sym(type, intern(spelling)); }

// ---- numbers as digits ------------------------------------------------------------

constexpr uint64_t DIGITS_CAP = 1ull << 63;  // digit runs saturate here

// Reads a run of decimal digits at q (possibly none), saturating at DIGITS_CAP.
uint64_t read_digits(const char *&q, const char *end) {
    uint64_t v = 0;
    while (q < end && is_digit(*q)) {
        uint64_t d = (uint64_t)(*q++ - '0');
        v = v > (DIGITS_CAP - d) / 10 ? DIGITS_CAP : v * 10 + d;
    }
    return v;
}

int64_t signed_saturated(bool negative, uint64_t magnitude) {
    if (negative) return magnitude >= DIGITS_CAP ? INT64_MIN : -(int64_t)magnitude;
    return magnitude > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)magnitude;
}

// Bounds calendar and clock fields so that the arithmetic on them cannot
// overflow; no meaningful value comes near these limits.
int64_t capped(uint64_t v, uint64_t limit) { return (int64_t)(v > limit ? limit : v); }
constexpr uint64_t CLOCK_CAP = 1000000000000000ull;  // hours, minutes, seconds
constexpr uint64_t CALENDAR_CAP = CALENDAR_LIMIT;  // years, months, days

// A fraction after its dot: the first nine digits as nanoseconds (truncated);
// further digits are skipped.
int32_t read_nanos(const char *&q, const char *end) {
    int32_t v = 0;
    int n = 0;
    for (; q < end && is_digit(*q); q++)
        if (n < 9) v = v * 10 + (*q - '0'), n++;
    for (; n < 9; n++) v *= 10;
    return v;
}

// End of the longest prefix of [p, end) that reads as a floating-point number
// (sign, digits, fraction, exponent), or p when there is none.
const char *decimal_extent(const char *p, const char *end) {
    const char *q = p;
    if (q < end && (*q == '+' || *q == '-')) q++;
    const char *digits = q;
    while (q < end && is_digit(*q)) q++;
    bool any = q > digits;
    if (q < end && *q == '.') {
        const char *f = q + 1;
        while (f < end && is_digit(*f)) f++;
        if (any || f > q + 1) {
            any = true;
            q = f;
        }
    }
    if (!any) return p;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char *e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) e++;
        if (e < end && is_digit(*e)) {
            while (e < end && is_digit(*e)) e++;
            q = e;
        }
    }
    return q;
}

// The text is copied because strtod needs a terminator the input may lack.
double parse_double(const char *p, const char *q) {
    std::string text(p, q);
    return std::strtod(text.c_str(), nullptr);
}

// ---- escapes in strings and chars -------------------------------------------------

// ^(...) after the parenthesis: hexadecimal digits or a character name.  When
// neither fits, the parenthesis stands for itself and the cursor stays after it.
uint8_t read_paren_escape(Cursor &c) {
    static const struct { const char *name; uint8_t code; } names[] = {
        {"null", 0}, {"back", 8}, {"tab", 9}, {"line", 10}, {"page", 12},
        {"esc", 27}, {"del", 127}, {"space", 32}, {"cr", 13},
    };
    const char *q = c.p;
    while (q < c.end && *q != ')' && q - c.p <= 14) q++;
    int64_t n = q - c.p;
    if (q >= c.end || *q != ')' || n == 0) return '(';
    bool all_hex = n <= 14;
    uint64_t v = 0;
    for (const char *h = c.p; h < q && all_hex; h++) {
        all_hex = hex_value((uint8_t)*h) >= 0;
        v = v * 16 + (uint64_t)hex_value((uint8_t)*h);
    }
    if (all_hex) {
        c.p = q + 1;
        return (uint8_t)v;
    }
    for (const auto &e : names) {
        if ((int64_t)std::strlen(e.name) == n && strncasecmp(e.name, c.p, n) == 0) {
            c.p = q + 1;
            return e.code;
        }
    }
    return '(';
}

// Decodes one character at the cursor (which is not at the end), moving past it.
uint8_t read_escaped(Cursor &c) {
    uint8_t ch = (uint8_t)*c.p++;
    if (ch != '^' || c.at_end()) return ch;  // a caret at the very end stands for itself
    uint8_t e = (uint8_t)*c.p++;
    switch (e) {
    case '"': return 34;
    case '-': return 9;
    case '/': return 10;
    case '^': return 94;
    case '{': return 123;
    case '}': return 125;
    case '~': return 127;
    case '(': return read_paren_escape(c);
    default: break;
    }
    if (e >= '@' && e <= '_') return (uint8_t)(e - 64);  // @, A-Z, [, \, ], _
    if (e >= 'a' && e <= 'z') return (uint8_t)(e - 96);
    return e;
}

// ---- strings, binaries, hash forms, files ------------------------------------------

// Appends the characters from the cursor up to the first caret or the
// first of `a` and `b` (or the end) as they stand, moving past them.  The
// character at the cursor is taken whatever it is, so every call moves on.
void copy_plain_run(Cursor &c, Series *s, char a, char b) {
    const char *run = c.p++;
    while (c.p < c.end && *c.p != '^' && *c.p != a && *c.p != b) c.p++;
    series_append_bytes(s, run, c.p - run);
}

Cell scan_quoted(Cursor &c) {
    Series *s = series_new(SK_CHAR, 32);
    while (c.p < c.end && *c.p != '"') {
        if (*c.p != '^') copy_plain_run(c, s, '"', '"');
        else series_append_byte(s, read_escaped(c));
    }
    if (c.p < c.end) c.p++;
    return make_series(T_STRING, s);
}

Cell scan_braced(Cursor &c) {
    Series *s = series_new(SK_CHAR, 32);
    int64_t depth = 1;
    while (c.p < c.end) {
        char ch = *c.p;
        if (ch == '{') {
            depth++;
        } else if (ch == '}' && --depth == 0) {
            c.p++;
            break;
        } else if (ch != '^') {
            copy_plain_run(c, s, '{', '}');
            continue;
        }
        series_append_byte(s, read_escaped(c));
    }
    return make_series(T_STRING, s);
}

// #{...}: hexadecimal digits in pairs; a lone digit is a byte of its own value.
Cell scan_hex_binary(Cursor &c) {
    Series *s = series_new(SK_BYTE, 16);
    while (c.p < c.end && *c.p != '}') {
        int high = hex_value((uint8_t)*c.p++);
        if (high < 0) continue;
        int low = hex_value(c.peek());
        if (low >= 0) {
            c.p++;
            series_append_byte(s, (uint8_t)(high * 16 + low));
        } else {
            series_append_byte(s, (uint8_t)high);
        }
    }
    if (c.p < c.end) c.p++;
    return make_series(T_BINARY, s);
}

// 64#{...} or 64#"...": every character outside the alphabet is skipped.
Cell scan_base64(Cursor &c) {
    if (c.peek() == '{' || c.peek() == '"') c.p++;
    Series *s = series_new(SK_BYTE, 64);
    uint32_t bits = 0;
    int count = 0;
    while (c.p < c.end && *c.p != '}' && *c.p != '"') {
        int ch = (uint8_t)*c.p++, v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else continue;
        bits = (bits << 6) | (uint32_t)v;
        count += 6;
        if (count >= 8) {
            count -= 8;
            series_append_byte(s, (uint8_t)(bits >> count));
        }
    }
    if (c.p < c.end) c.p++;
    return make_series(T_BINARY, s);
}

// #"c": one (escaped) character; #"" is the character 0.
Cell scan_char(Cursor &c) {
    if (c.peek() == '"') {
        c.p++;
        return make_char(0);
    }
    if (c.at_end()) return make_char(0);
    uint8_t ch = read_escaped(c);
    if (c.peek() == '"') c.p++;
    return make_char(ch);
}

// #[name]: the constructed forms of none, logic and unset.
Cell scan_construct(Cursor &c) {
    const char *start = c.p;
    while (c.p < c.end && *c.p != ']' && c.p - start < 30) c.p++;
    std::string_view t(start, (size_t)(c.p - start));
    if (c.peek() == ']') c.p++;
    if (t == "none") return cell_clear();
    if (t == "true") return make_logic(true);
    if (t == "false") return make_logic(false);
    if (t == "unset") return cell_unset();
    return text_cell(T_ISSUE, t.data(), (int64_t)t.size(), 8);
}

// #token: six hexadecimal digits make a colour tuple, anything else an issue.
Cell scan_issue(Cursor &c) {
    const char *start = c.p;
    while (!is_delim(c.peek()) && c.p - start < 60) c.p++;
    int64_t n = c.p - start;
    bool colour = n == 6;
    for (int64_t i = 0; i < n && colour; i++) colour = hex_value((uint8_t)start[i]) >= 0;
    if (colour) {
        int b[3];
        for (int i = 0; i < 3; i++) b[i] = hex_value((uint8_t)start[2 * i]) * 16 + hex_value((uint8_t)start[2 * i + 1]);
        return make_tuple(b[0], b[1], b[2], 255);
    }
    return text_cell(T_ISSUE, start, n, 8);
}

Cell scan_hash(Cursor &c) {
    switch (c.peek()) {
    case '{': c.p++; return scan_hex_binary(c);
    case '"': c.p++; return scan_char(c);
    case '[': c.p++; return scan_construct(c);
    default: return scan_issue(c);
    }
}

Cell scan_file(Cursor &c) {
    const char *start = c.p;
    while (!is_delim(c.peek()) && c.p - start < 510) c.p++;
    return text_cell(T_FILE, start, c.p - start, 8);
}

// ---- numbers, times and dates ---------------------------------------------------------

// Clock fields of a time or of a date's time of day.
struct Clock {
    int64_t hours = 0, minutes = 0, seconds = 0;
    int32_t nanos = 0;
    int64_t total() const { return hours * 3600 + minutes * 60 + seconds; }
};

// After the hours: optional colon and minutes, optional colon and seconds,
// optional fraction.  Seconds and the fraction need a digit after their mark.
void read_clock_rest(const char *&q, const char *end, Clock &k) {
    if (byte_at(q, end) == ':') {
        q++;
        k.minutes = capped(read_digits(q, end), CLOCK_CAP);
        if (byte_at(q, end) == ':' && is_digit(byte_at(q + 1, end))) {
            q++;
            k.seconds = capped(read_digits(q, end), CLOCK_CAP);
        }
    }
    if (byte_at(q, end) == '.' && is_digit(byte_at(q + 1, end))) {
        q++;
        k.nanos = read_nanos(q, end);
    }
}

// hours:minutes[:seconds][.fraction][AM|PM]; q is at the colon after the hours.
Cell scan_time(Cursor &c, const char *q, bool negative, uint64_t hours) {
    Clock k;
    k.hours = capped(hours, CLOCK_CAP);
    read_clock_rest(q, c.end, k);
    int m0 = lower(byte_at(q, c.end)), m1 = lower(byte_at(q + 1, c.end));
    if ((m0 == 'a' || m0 == 'p') && m1 == 'm') {
        if (m0 == 'a' && k.hours == 12) k.hours = 0;
        if (m0 == 'p' && k.hours <= 11) k.hours += 12;
        q += 2;
    }
    c.p = q;
    int64_t secs = k.total();
    return negative ? make_time(-secs, -k.nanos) : make_time(secs, k.nanos);
}

// The month named by the three letters at q (1..12), or 0.
int month_of(const char *q, const char *end) {
    static const char *const months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};
    if (end - q < 3) return 0;
    for (int m = 0; m < 12; m++)
        if (lower((uint8_t)q[0]) == months[m][0] && lower((uint8_t)q[1]) == months[m][1] &&
            lower((uint8_t)q[2]) == months[m][2])
            return m + 1;
    return 0;
}

// The optional time of day, zone and Z after the calendar part of a date.
Cell finish_date(Cursor &c, const char *q, int64_t year, int64_t month, int64_t day) {
    const char *end = c.end;
    bool has_time = false;
    Clock k;
    int sep = byte_at(q, end);
    if ((sep == '/' || sep == 'T') && is_digit(byte_at(q + 1, end))) {
        q++;
        has_time = true;
        k.hours = capped(read_digits(q, end), CLOCK_CAP);
        read_clock_rest(q, end, k);
    }
    int64_t zone = 0;
    int zs = byte_at(q, end);
    if ((zs == '+' || zs == '-') && is_digit(byte_at(q + 1, end))) {
        q++;
        int64_t zh = capped(read_digits(q, end), 1u << 24), zm = 0;
        if (byte_at(q, end) == ':') {
            q++;
            zm = capped(read_digits(q, end), 1u << 24);
        }
        zone = (zs == '-' ? -1 : 1) * (zh * 60 + zm);
    }
    if (lower(byte_at(q, end)) == 'z') q++;
    c.p = q;
    return make_date(days_from_civil(year, month, day), has_time, k.total(), k.nanos, (int32_t)zone);
}

// A date whose separator (at q) is followed by a letter: day-Mon-year.  Answers
// false, leaving the cursor alone, when no month name matches.
bool scan_named_date(Cursor &c, const char *q, int64_t day, Cell *out) {
    int month = month_of(q + 1, c.end);
    if (!month) return false;
    q += 4;
    int64_t year = 0;
    if (byte_at(q, c.end) == '-' || byte_at(q, c.end) == '/') {
        q++;
        // Years before 1 carry a minus, as the molder writes them: 30-Nov--001.
        bool before = byte_at(q, c.end) == '-' && is_digit(byte_at(q + 1, c.end));
        if (before) q++;
        year = capped(read_digits(q, c.end), CALENDAR_CAP) * (before ? -1 : 1);
    }
    *out = finish_date(c, q, year, month, day);
    return true;
}

// A date whose separator (at q) is followed by a digit: year-month-day (the
// second separator must be a minus).
bool scan_numeric_date(Cursor &c, const char *q, int64_t year, Cell *out) {
    q++;
    int64_t month = capped(read_digits(q, c.end), CALENDAR_CAP);
    if (byte_at(q, c.end) != '-') return false;
    q++;
    int64_t day = capped(read_digits(q, c.end), CALENDAR_CAP);
    *out = finish_date(c, q, year, month, day);
    return true;
}

// A tuple from the first component on; q is at the dot after it.  Components
// past the tenth are read and dropped.
Cell scan_tuple(Cursor &c, const char *q, bool negative, uint64_t first) {
    auto clamp = [](int64_t v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
    Cell t = cell_of(T_TUPLE);
    int n = 0;
    t.u.tuple[n++] = clamp(signed_saturated(negative, first));
    while (byte_at(q, c.end) == '.') {
        q++;
        uint64_t v = read_digits(q, c.end);
        if (n < 10) t.u.tuple[n++] = clamp(capped(v, 255));
    }
    if (n <= 3) t.u.tuple[3] = 255;
    t.tuple_len = (uint8_t)n;
    c.p = q;
    return t;
}

// Decimal from the start of the token; also the fallback of failed dates.
Cell scan_decimal(Cursor &c, const char *start) {
    const char *q = decimal_extent(start, c.end);
    c.p = q;
    return make_decimal(parse_double(start, q));
}

// Pair: q is at the x; the x coordinate is the integer before it, the y
// coordinate the (possibly fractional) number after it, rounded.
Cell scan_pair(Cursor &c, const char *q, bool negative, uint64_t x) {
    q++;
    bool y_negative = false;
    if (byte_at(q, c.end) == '+' || byte_at(q, c.end) == '-') y_negative = *q++ == '-';
    const char *y_end = decimal_extent(q, c.end);
    double y = y_end > q ? parse_double(q, y_end) : 0.0;
    c.p = y_end > q ? y_end : q + 1;  // a lone dot after the x belongs to the pair
    return make_pair(signed_saturated(negative, x), round_half_away(y_negative ? -y : y));
}

// After the leading digits (at q): a dot followed by fraction digits and a
// second dot makes a tuple; anything else is a decimal read from the start.
Cell scan_decimal_or_tuple(Cursor &c, const char *start, const char *q, bool negative, uint64_t lead) {
    if (byte_at(q, c.end) == '.') {
        const char *f = q + 1;
        while (f < c.end && is_digit(*f)) f++;
        if (byte_at(f, c.end) == '.') return scan_tuple(c, q, negative, lead);
    }
    return scan_decimal(c, start);
}

// Numbers: the leading digits are read first and the character after them
// decides the datatype.
Cell scan_number(Cursor &c) {
    const char *start = c.p, *end = c.end, *q = c.p;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    const char *digits = q;
    uint64_t lead = read_digits(q, end);
    if (q == digits) return scan_decimal_or_tuple(c, start, q, negative, lead);
    int next = byte_at(q, end), after = byte_at(q + 1, end);
    Cell v;
    switch (next) {
    case ':':
        return scan_time(c, q, negative, lead);
    case '-': case '/': {
        int64_t first = capped(lead, CALENDAR_CAP) * (negative ? -1 : 1);  // the day or the year
        if (is_letter(after) && scan_named_date(c, q, first, &v)) return v;
        if (is_digit(after) && scan_numeric_date(c, q, first, &v)) return v;
        if (is_letter(after) || is_digit(after)) return scan_decimal(c, start);
        break;
    }
    case '.':
        return scan_decimal_or_tuple(c, start, q, negative, lead);
    case 'e': case 'E': {
        int e = (after == '+' || after == '-') ? byte_at(q + 2, end) : after;
        if (is_digit(e)) return scan_decimal(c, start);
        break;
    }
    case 'x': case 'X': {
        int y = (after == '+' || after == '-') ? byte_at(q + 2, end) : after;
        if (is_digit(y) || y == '.') return scan_pair(c, q, negative, lead);
        break;
    }
    default:
        break;
    }
    c.p = q;
    return make_integer(signed_saturated(negative, lead));
}

// ---- money, tags, words and paths --------------------------------------------------

// Amount of $text in ten-thousandths, halves away from zero.  Without an
// exponent the digits are converted exactly, so no binary rounding creeps in.
int64_t money_units(const char *p, const char *q) {
    std::string_view t(p, (size_t)(q - p));
    if (t.find_first_of("eE") != std::string_view::npos) return round_half_away(parse_double(p, q) * 10000.0);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const unsigned __int128 cap = (unsigned __int128)1 << 64;
    unsigned __int128 v = 0;
    for (; p < q && is_digit(*p); p++)
        if (v < cap) v = v * 10 + (unsigned)(*p - '0');
    int places = 0;
    bool round_up = false;
    if (p < q && *p == '.') p++;
    for (; p < q; p++, places++) {
        if (places < 4) v = v * 10 + (unsigned)(*p - '0');
        else if (places == 4) round_up = *p >= '5';
    }
    for (; places < 4; places++) v *= 10;
    if (round_up) v++;
    if (negative) return v >= DIGITS_CAP ? INT64_MIN : -(int64_t)v;
    return v > (unsigned __int128)INT64_MAX ? INT64_MAX : (int64_t)v;
}

// $ followed by a number (a sign may follow the $); false leaves the token to the word rule.
bool scan_money(Cursor &c, Cell *out) {
    const char *q = decimal_extent(c.p + 1, c.end);
    if (q == c.p + 1) return false;
    *out = make_money(money_units(c.p + 1, q));
    c.p = q;
    return true;
}

// <...>: the tag runs to the first > anywhere later in the text.
bool scan_tag(Cursor &c, Cell *out) {
    int next = c.peek(1);
    if (next < 0 || is_space(next) || next == '=' || next == '>') return false;
    const char *from = c.p + 1;
    if (!(c.gt_from && c.gt_from <= from && from <= c.gt_at)) {
        const char *found = (const char *)std::memchr(from, '>', (size_t)(c.end - from));
        c.gt_from = from;
        c.gt_at = found ? found : c.end;
    }
    const char *gt = c.gt_at;
    if (gt == c.end) return false;
    *out = text_cell(T_TAG, c.p + 1, gt - c.p - 1, 8);
    c.p = gt + 1;
    return true;
}

// A path element: integer, get-word, lit-word or word; never another datatype.
Cell path_segment(std::string_view s) {
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    bool integer = i < s.size();
    for (size_t k = i; k < s.size() && integer; k++) integer = is_digit((uint8_t)s[k]);
    if (integer) {
        const char *q = s.data() + i;
        return make_integer(signed_saturated(s[0] == '-', read_digits(q, s.data() + s.size())));
    }
    if (s[0] == ':' && s.size() > 1) return word_cell(T_GET_WORD, s.substr(1));
    if (s[0] == '\'' && s.size() > 1) return word_cell(T_LIT_WORD, s.substr(1));
    return word_cell(T_WORD, s);
}

Cell make_path(int type, std::string_view text) {
    Series *s = series_new(SK_VALUE, 4);
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('/', i);
        if (j == std::string_view::npos) j = text.size();
        if (j > i) series_append_value(s, path_segment(text.substr(i, j - i)));
        i = j + 1;
    }
    return make_series(type, s);
}

// Classifies a word token by its shape: the prefix (' or :), a final colon
// and a leading slash choose the word type; inner slashes make a path.
Cell word_from_token(std::string_view t) {
    size_t n = t.size();
    if (n == 1) return word_cell(T_WORD, t);
    char first = t[0];
    bool final_colon = t[n - 1] == ':';
    int type = T_WORD;
    std::string_view rest = t;   // the text a path would be split from
    std::string_view spelling = t;
    if (first == '\'' || (first == ':' && t[1] != ':')) {
        type = first == '\'' ? T_LIT_WORD : T_GET_WORD;
        if (n > 2 && final_colon) type = T_SET_WORD;
        rest = spelling = t.substr(1, type == T_SET_WORD ? n - 2 : n - 1);
    } else if (final_colon) {
        type = T_SET_WORD;
        rest = spelling = t.substr(0, n - 1);
    } else if (first == '/' && (is_letter((uint8_t)t[1]) || t[1] == '_')) {
        type = T_REFINEMENT;
        spelling = t.substr(1);
    }
    if (rest[0] != '/' && rest.find('/') != std::string_view::npos) {
        int path_type = first == '\'' ? T_LIT_PATH : first == ':' ? T_GET_PATH : final_colon ? T_SET_PATH : T_PATH;
        return make_path(path_type, rest);
    }
    return word_cell(type, spelling);
}

// Word tokens are cut to 510 characters; the cursor still passes the whole token.
Cell scan_word(Cursor &c) {
    const char *start = c.p, *e = token_end(c.p, c.end);
    if (e == start) {  // only a stray }
        c.p++;
        return cell_clear();
    }
    c.p = e;
    int64_t n = e - start;
    return word_from_token(std::string_view(start, (size_t)(n > 510 ? 510 : n)));
}

bool starts_number(const Cursor &c) {
    int k = (c.peek() == '+' || c.peek() == '-') ? 1 : 0;
    return is_digit(c.peek(k)) || (c.peek(k) == '.' && is_digit(c.peek(k + 1)));
}

// Everything that has no opening character of its own.
Cell scan_token(Cursor &c) {
    int ch = c.peek();
    Cell v;
    if (is_letter(ch)) {
        const char *e = token_end(c.p, c.end);
        std::string_view t(c.p, (size_t)(e - c.p));
        int type = (t.size() < 500 && t.find("://") != std::string_view::npos) ? T_URL
                   : t.find('@') != std::string_view::npos                      ? T_EMAIL
                                                                                 : T_NONE;
        if (type != T_NONE) {
            c.p = e;
            return text_cell(type, t.data(), (int64_t)t.size(), 8);
        }
    } else if (ch == '<') {
        if (scan_tag(c, &v)) return v;
    } else if (ch == '$') {
        if (scan_money(c, &v)) return v;
    } else if ((ch == '-' || ch == '+') && c.peek(1) == '$') {
        // A sign before the $: the molder writes negative amounts as -$1.25,
        // and they must load back.
        Cursor m = c;
        m.p++;
        if (scan_money(m, &v)) {
            if (ch == '-') v.u.i = (int64_t)(0 - (uint64_t)v.u.i);
            c = m;
            return v;
        }
    } else if (starts_number(c)) {
        return scan_number(c);
    }
    return scan_word(c);
}

// ---- blocks and the dispatcher ------------------------------------------------------

Cell scan_one(Cursor &c);

// After the opening bracket.  A closing bracket of the other kind also ends
// the block (and takes the block's own closing bracket with it when that
// follows at once).
Cell scan_block(Cursor &c, int type) {
    check_stack();
    const char close = type == T_BLOCK ? ']' : ')';
    const char other = type == T_BLOCK ? ')' : ']';
    Series *s = series_new(SK_VALUE, 8);
    s->source = c.source;
    for (;;) {
        bool line = skip_blanks(c);
        int ch = c.peek();
        if (ch < 0 || ch == close || ch == other) {
            if (line) s->tail_newline = 1;
            if (ch >= 0) c.p++;
            if (ch == other && c.peek() == close) c.p++;
            break;
        }
        const char *start = c.p;
        int32_t at = c.line;
        Cell v = scan_one(c);
        if (v.type == T_UNSET) break;
        note_line(c, v, start, at);
        // Deliberately, the integers 0 and 1 never carry a newline flag:
        // molded data keeps them on the line before.
        bool bit = v.type == T_INTEGER && (v.u.i == 0 || v.u.i == 1);
        series_append_value(s, v, line && !bit);
    }
    return make_series(type, s);
}

Cell scan_one(Cursor &c) {
    skip_blanks(c);
    switch (c.peek()) {
    case -1: return cell_unset();
    case '"': c.p++; return scan_quoted(c);
    case '{': c.p++; return scan_braced(c);
    case '#': c.p++; return scan_hash(c);
    case '%': c.p++; return scan_file(c);
    case '[': c.p++; return scan_block(c, T_BLOCK);
    case '(': c.p++; return scan_block(c, T_PAREN);
    case ')': case ']': c.p++; return cell_unset();
    case '6':
        if (c.peek(1) == '4' && c.peek(2) == '#') {
            c.p += 3;
            return scan_base64(c);
        }
        return scan_token(c);
    default: return scan_token(c);
    }
}

}  // namespace

// ---- entry points -----------------------------------------------------------------------

Cell scan_value(const char *&cursor, const char *end) {
    Cursor c{cursor, end};
    Cell v = scan_one(c);
    cursor = c.p;
    return v;
}

Cell load_source(const char *text, int64_t length, Cell *header, const char *source, int32_t first_line) {
    Cursor c{text, text + (length < 0 ? 0 : length), first_line, source_number(source)};
    Series *s = series_new(SK_VALUE, 8);
    s->source = c.source;
    for (;;) {
        skip_blanks(c);
        const char *start = c.p;
        int32_t at = c.line;
        Cell v = scan_one(c);
        if (v.type == T_UNSET) break;
        note_line(c, v, start, at);
        series_append_value(s, v);
    }
    s->tail_newline = 1;
    if (header) *header = cell_clear();
    if (s->length >= 2 && s->cells[0].type == T_WORD && s->cells[1].type == T_BLOCK &&
        strcasecmp(sym_text(s->cells[0].u.word.sym), "rovaz") == 0) {
        if (header) *header = s->cells[1];
        series_remove_range(s, 0, 2);
    }
    return make_series(T_BLOCK, s);
}

Cell load_file(const char *path, Cell *header) {
    FILE *f = std::fopen(path, "rb");
    if (!f) raise_error("cannot-open", path);
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) raise_error("cannot-open", path);
    // The text ends at its first zero byte, as every zero-terminated text does.
    return load_source(text.c_str(), (int64_t)std::strlen(text.c_str()), header, path, 1);
}

void set_script_header(const Cell &header) {
    Cell *system = vm.global ? context_get_text(vm.global, "system") : nullptr;
    if (!system || system->type != T_OBJECT) return;
    Cell *script = context_get_text(system->u.ctx, "script");
    if (!script || script->type != T_OBJECT) return;
    Context *ctx = script->u.ctx;
    context_set_text(ctx, "header", header);
    Cell title = make_string("Untitled");
    if (header.type == T_BLOCK) {
        Series *s = header.u.ser.s;
        for (int64_t i = cell_index(header); i + 1 < s->length; i++) {
            const Cell &w = s->cells[i], &v = s->cells[i + 1];
            if (w.type == T_SET_WORD && strcasecmp(sym_text(w.u.word.sym), "title") == 0 &&
                (v.type == T_STRING || v.type == T_FILE || v.type == T_URL))
                title = v;
        }
    }
    context_set_text(ctx, "title", title);
}
