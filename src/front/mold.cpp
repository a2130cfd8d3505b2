// Molder and former: every datatype's source text (mold) and readable text
// (form).  The natives that print, mold and form values live in
// natives/output.cpp.
//
// All text is appended to a char series.  mold_cell is the one recursive
// routine: it checks the C stack first, so a block that contains itself ends
// in "stack-overflow" rather than a crash.  The indentation level lives in
// vm.mold_depth and the objects being molded in vm.mold_stack; MoldStateGuard
// puts both back on every exit, errors included.
#include "front/mold.h"
#include "natives/libraries.h"
#include "core/context.h"
#include "core/gc.h"
#include "eval/natives.h"
#include "ports/port.h"
#include <cstdarg>
#include <cstdio>
#include <charconv>

// Converts with std::to_chars into a 20-byte window and returns the length written, without a
// terminating NUL. The longest int64_t, "-9223372036854775808", is exactly 20 characters, so every
// value fits.
int form_integer(int64_t v, char *buf) { return (int)(std::to_chars(buf, buf + 20, v).ptr - buf); }

void put(Series *out, const char *text) { series_append_text(out, text); }
void put_char(Series *out, char c) { series_append_byte(out, (uint8_t)c); }

// vsnprintf returns the full length the text would need. When that reaches 96, only the 95 bytes
// stored before the terminator are appended, so longer formatted text is cut short. Each caller
// formats a few numbers and short literals.
void putf(Series *out, const char *fmt, ...) {
    char buf[96];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    series_append_bytes(out, buf, n < (int)sizeof buf ? n : (int)sizeof buf - 1);
}

namespace {

// Saves the mold depth and the object stack count; restores them on scope exit.
struct MoldStateGuard {
    // Both fields are captured when the guard is constructed, so a guard must be declared before
    // anything changes vm.mold_depth or pushes onto vm.mold_stack in that scope.
    int depth = vm.mold_depth;
    int stack_count = vm.mold_stack_count;
    ~MoldStateGuard() {
        vm.mold_depth = depth;
        vm.mold_stack_count = stack_count;
    }
};

// Declared ahead because blocks, objects, ports, structs and functions all recurse back into the
// dispatcher.
void mold_cell(const Cell &v, MoldMode mode, Series *out);

// ---- output helpers ---------------------------------------------------------

void put_integer(Series *out, int64_t v) {
    char buf[20];
    series_append_bytes(out, buf, form_integer(v, buf));
}

// Writes a line feed, then four spaces per level. Depth 2 gives "\n" followed by 8 spaces.
void put_line_indent(Series *out, int depth) {
    put_char(out, '\n');
    for (int i = 0; i < depth * 4; i++) put_char(out, ' ');
}

// The char escape shared by chars, quoted strings and the file-like types.
void put_escaped(Series *out, uint8_t c) {
    // The caret itself, line feed and tab are tested before the generic control range, so they get
    // their short forms. Other bytes below 32 become caret plus the byte offset by 64: byte 1
    // becomes "^A" and byte 27 becomes "^[".
    if (c == '^') put(out, "^^");
    else if (c == '\n') put(out, "^/");
    else if (c == '\t') put(out, "^-");
    else if (c < 32) { put_char(out, '^'); put_char(out, (char)(c + 64)); }
    else if (c == 127) put(out, "^~");
    else put_char(out, (char)c);
}

// Visible bytes of a string-like or binary cell (empty for a value series).
struct Bytes {
    const uint8_t *p;
    int64_t n;
};
// A missing series or a value series yields zero bytes, so every text helper below writes nothing
// for them. Otherwise the view starts at the cell's index and spans cell_len bytes.
Bytes bytes_of(const Cell &v) {
    Series *s = v.u.ser.s;
    if (!s || s->kind == SK_VALUE) return {nullptr, 0};
    return {s->bytes + cell_index(v), cell_len(v)};
}

void put_escaped_text(Series *out, const Cell &v) {
    Bytes b = bytes_of(v);
    for (int64_t i = 0; i < b.n; i++) put_escaped(out, b.p[i]);
}

void put_raw_text(Series *out, const Cell &v) {
    Bytes b = bytes_of(v);
    series_append_bytes(out, b.p, b.n);
}

// ---- scalars ------------------------------------------------------------------

void mold_decimal(double d, Series *out) {
    // %.15g can drop the point from whole numbers, so ".0" is appended when the text has no '.',
    // no exponent 'e' and no 'n' or 'i' (nan, inf). 3.0 becomes "3.0", while 1e20 stays "1e+20".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    put(out, buf);
    bool plain = true;
    for (const char *p = buf; *p; p++)
        if (*p == '.' || *p == 'e' || *p == 'n' || *p == 'i') plain = false;
    if (plain) put(out, ".0");
}

void mold_tuple(const Cell &v, Series *out) {
    // The part count is clamped to 3..10, and a length below 1 is treated as 3, so a tuple with
    // length 0 prints three parts.
    int n = v.tuple_len < 1 ? 3 : (v.tuple_len > 10 ? 10 : v.tuple_len);
    for (int i = 0; i < n; i++) putf(out, i ? ".%d" : "%d", v.u.tuple[i]);
}

// Whole seconds as h:mm or h:mm:ss and the nanoseconds as a trimmed fraction.
void put_clock(Series *out, int64_t secs, int32_t nanos, bool always_seconds) {
    // Hours are not wrapped at 24. For 3725 seconds this gives "1:02:05", or "1:02" when neither
    // seconds are forced nor nanoseconds present. Nanoseconds 500000000 become "%09d" "500000000",
    // are trimmed to "5", and are written as ".5".
    if (nanos > 0 || always_seconds)
        putf(out, "%lld:%02lld:%02lld", (long long)(secs / 3600), (long long)(secs / 60 % 60),
             (long long)(secs % 60));
    else
        putf(out, "%lld:%02lld", (long long)(secs / 3600), (long long)(secs / 60 % 60));
    if (nanos > 0) {
        char frac[16];
        std::snprintf(frac, sizeof frac, "%09d", nanos);
        int len = 9;
        while (len > 1 && frac[len - 1] == '0') len--;
        frac[len] = 0;
        put_char(out, '.');
        put(out, frac);
    }
}

// The sign and the magnitude come from seconds and nanoseconds together, so
// that -0.5 seconds (0 seconds, -500000000 nanoseconds) keeps its sign and
// its fraction.
void mold_time(const Cell &v, Series *out) {
    int64_t secs = v.u.time.secs, nanos = v.nanos;
    // Folds whole seconds out of nanos, then gives both parts the same sign. For example 5 s and
    // -200000000 ns become 4 s and 800000000 ns. Afterwards the sign can be read from either part.
    secs += nanos / 1000000000;
    nanos %= 1000000000;
    if (secs > 0 && nanos < 0) secs -= 1, nanos += 1000000000;
    if (secs < 0 && nanos > 0) secs += 1, nanos -= 1000000000;
    if (secs == 0 && nanos == 0) {
        put(out, "0:00");
        return;
    }
    // A value with 0 seconds and -500000000 nanoseconds gets the '-' from nanos. It then prints
    // "-0:00:00.5", since a fraction forces the seconds field.
    if (secs < 0 || nanos < 0) put_char(out, '-');
    int64_t abs_secs = secs < 0 ? -secs : secs;
    int32_t abs_nanos = (int32_t)(nanos < 0 ? -nanos : nanos);
    // Seconds are shown when they are not a whole minute or when there is a fraction. 90 seconds
    // gives "0:01:30" and 120 seconds gives "0:02".
    put_clock(out, abs_secs, abs_nanos, abs_secs % 60 != 0);
}

const char *const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void mold_date(const Cell &v, Series *out) {
    int64_t year;
    int month, day;
    civil_from_days(v.u.date.day, &year, &month, &day);
    // The day count is turned into year, month and day first. An out-of-range month falls back to
    // the first name, and the year is padded to four digits, e.g. "5-Mar-0999".
    putf(out, "%d-%s-%04lld", day, MONTHS[(month >= 1 && month <= 12) ? month - 1 : 0], (long long)year);
    if (!(v.flags & CF_HAS_TIME)) return;
    put_char(out, '/');
    put_clock(out, v.u.date.secs, v.nanos, v.u.date.secs % 60 != 0);
    int32_t zone = v.u.date.zone;
    // The zone is held in minutes and written only when nonzero. -330 becomes "-5:30".
    if (zone != 0) {
        int32_t a = zone < 0 ? -zone : zone;
        putf(out, "%s%d:%02d", zone < 0 ? "-" : "+", a / 60, a % 60);
    }
}

void mold_money(int64_t amount, Series *out) {
    // Negating through uint64_t keeps the most negative amount representable. The amount is in
    // ten-thousandths and the last two digits are dropped: 123456 becomes "$12.34".
    uint64_t a = amount < 0 ? 0 - (uint64_t)amount : (uint64_t)amount;
    putf(out, "%s$%llu.%02llu", amount < 0 ? "-" : "", (unsigned long long)(a / 10000),
         (unsigned long long)(a % 10000 / 100));
}

// ---- strings and binaries -----------------------------------------------------

void mold_string(const Cell &v, Series *out) {
    // Counts quotes, line feeds and braces in one pass to choose the form. Text of at most 50
    // bytes, with no '"' and fewer than 3 line feeds, is quoted with full escapes. Everything else
    // goes in braces, where only '^' is escaped and control bytes are written raw.
    Bytes b = bytes_of(v);
    int64_t quotes = 0, lines = 0, opens = 0, closes = 0;
    for (int64_t i = 0; i < b.n; i++) {
        uint8_t c = b.p[i];
        quotes += c == '"';
        lines += c == '\n';
        opens += c == '{';
        closes += c == '}';
    }
    if (b.n <= 50 && quotes == 0 && lines < 3) {
        put_char(out, '"');
        put_escaped_text(out, v);
        put_char(out, '"');
        return;
    }
    // Braces are escaped with '^' only when the open and close counts differ. With equal counts
    // they are written as they are, so "{a}" inside a long text stays unescaped.
    bool escape_braces = opens != closes;
    put_char(out, '{');
    for (int64_t i = 0; i < b.n; i++) {
        uint8_t c = b.p[i];
        if (c == '^') put(out, "^^");
        else if ((c == '{' || c == '}') && escape_braces) { put_char(out, '^'); put_char(out, (char)c); }
        else put_char(out, (char)c);
    }
    put_char(out, '}');
}

// system/options/binary-base when it is the integer 2 or 64, else 16.
int binary_base() {
    // Looks the option up through system and then options. Any step that is missing or not an
    // object falls back to 16, as does any integer other than 2 or 64.
    Cell *sys = context_get_text(vm.global, "system");
    if (!sys || sys->type != T_OBJECT) return 16;
    Cell *opts = context_get_text(sys->u.ctx, "options");
    if (!opts || opts->type != T_OBJECT) return 16;
    Cell *base = context_get_text(opts->u.ctx, "binary-base");
    if (base && base->type == T_INTEGER && (base->u.i == 2 || base->u.i == 64)) return (int)base->u.i;
    return 16;
}

// Eight digits per byte, most significant bit first: 0x05 becomes "00000101".
void put_base2(const Bytes &b, Series *out) {
    put(out, "2#{");
    for (int64_t i = 0; i < b.n; i++)
        for (int bit = 7; bit >= 0; bit--) put_char(out, (b.p[i] >> bit) & 1 ? '1' : '0');
    put_char(out, '}');
}

// Encodes into a separate char series first, so that its length decides the layout. Each group of
// 3 bytes becomes 4 characters. A final group of 2 bytes fills the top 16 bits of w and ends with
// one '=', and a group of 1 byte ends with two.
void put_base64(const Bytes &b, Series *out) {
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Series *text = series_new(SK_CHAR, (b.n + 2) / 3 * 4);
    for (int64_t i = 0; i < b.n; i += 3) {
        uint32_t w = (uint32_t)b.p[i] << 16;
        if (i + 1 < b.n) w |= (uint32_t)b.p[i + 1] << 8;
        if (i + 2 < b.n) w |= b.p[i + 2];
        series_append_byte(text, ALPHABET[(w >> 18) & 63]);
        series_append_byte(text, ALPHABET[(w >> 12) & 63]);
        series_append_byte(text, i + 1 < b.n ? ALPHABET[(w >> 6) & 63] : '=');
        series_append_byte(text, i + 2 < b.n ? ALPHABET[w & 63] : '=');
    }
    int64_t n = text->length;
    // Encoded text of 64 characters or fewer stays on the brace line. Longer text goes on lines of
    // 64 characters between line feeds.
    if (n <= 64) {
        put(out, "64#{");
        series_append_bytes(out, text->bytes, n);
        put_char(out, '}');
        return;
    }
    put(out, "64#{\n");
    for (int64_t i = 0; i < n; i += 64) {
        int64_t chunk = n - i < 64 ? n - i : 64;
        series_append_bytes(out, text->bytes + i, chunk);
        if (chunk == 64) put_char(out, '\n');
    }
    // A full last chunk already wrote its line feed in the loop. A partial one gets it here, so
    // the closing brace always starts its own line.
    if (n % 64) put_char(out, '\n');
    put_char(out, '}');
}

// From 32 bytes on, the hex digits go on their own lines, 32 bytes (64 digits) each. The break
// inside the loop is skipped after the final byte, so 64 bytes give one inner break and then the
// single closing line feed.
void put_base16(const Bytes &b, Series *out) {
    put(out, "#{");
    bool long_form = b.n >= 32;
    if (long_form) put_char(out, '\n');
    for (int64_t i = 0; i < b.n; i++) {
        putf(out, "%02X", b.p[i]);
        if (long_form && i % 32 == 31 && i + 1 < b.n) put_char(out, '\n');
    }
    if (long_form) put_char(out, '\n');
    put_char(out, '}');
}

void mold_binary(const Cell &v, Series *out) {
    Bytes b = bytes_of(v);
    switch (binary_base()) {
    case 2: put_base2(b, out); break;
    case 64: put_base64(b, out); break;
    default: put_base16(b, out); break;
    }
}

void mold_bitset(const Cell &v, Series *out) {
    put(out, "make bitset! #{\n");
    Series *s = v.u.ser.s;
    // At most the first 32 bytes, which is 256 bits, are written. The closing line feed appears
    // only when all 32 were written.
    int64_t n = (s && s->kind != SK_VALUE) ? (s->length < 32 ? s->length : 32) : 0;
    for (int64_t i = 0; i < n; i++) putf(out, "%02X", s->bytes[i]);
    if (n == 32) put_char(out, '\n');
    put_char(out, '}');
}

// A missing image record molds as an empty spec. Otherwise the first three bytes of each 4-byte
// pixel are written ten pixels per line.
void mold_image(const Cell &v, Series *out) {
    ImageRecord *img = v.u.image;
    if (!img) {
        put(out, "make image! []");
        return;
    }
    putf(out, "make image! [%dx%d #{", img->width, img->height);
    // Width is widened to int64_t before multiplying, so a large width times height does not
    // overflow int.
    int64_t count = (int64_t)img->width * img->height;
    bool transparent = false;
    for (int64_t i = 0; i < count; i++) {
        const uint8_t *px = img->pixels + i * 4;
        if (i % 10 == 0) put_char(out, '\n');
        putf(out, "%02X%02X%02X", px[0], px[1], px[2]);
        transparent |= px[3] != 0;
    }
    put(out, "\n}");
    // A second binary, holding each pixel's fourth byte, is added only when at least one of those
    // bytes is nonzero.
    if (count > 0 && transparent) {
        put(out, " #{");
        for (int64_t i = 0; i < count; i++) {
            if (i % 10 == 0) put_char(out, '\n');
            putf(out, "%02X", img->pixels[i * 4 + 3]);
        }
        put(out, "\n}");
    }
    put_char(out, ']');
}

// ---- words and paths ----------------------------------------------------------

void mold_word(const Cell &v, MoldMode mode, Series *out) {
    // Form writes the bare name for every word kind. Mold adds the colon, quote or slash that
    // marks each kind.
    const char *name = sym_text(v.u.word.sym);
    if (mode == FORM) {
        put(out, name);
        return;
    }
    switch (v.type) {
    case T_SET_WORD: put(out, name); put_char(out, ':'); break;
    case T_GET_WORD: put_char(out, ':'); put(out, name); break;
    case T_LIT_WORD: put_char(out, '\''); put(out, name); break;
    case T_REFINEMENT: put_char(out, '/'); put(out, name); break;
    default: put(out, name); break;
    }
}

// Inside a path each element is written by itself. A refinement element puts its slash after the
// name, and any type not listed becomes '?'.
void put_path_element(const Cell &e, Series *out) {
    switch (e.type) {
    case T_INTEGER: put_integer(out, e.u.i); break;
    case T_WORD: put(out, sym_text(e.u.word.sym)); break;
    case T_GET_WORD: put_char(out, ':'); put(out, sym_text(e.u.word.sym)); break;
    case T_LIT_WORD: put_char(out, '\''); put(out, sym_text(e.u.word.sym)); break;
    case T_SET_WORD: put(out, sym_text(e.u.word.sym)); put_char(out, ':'); break;
    case T_REFINEMENT: put(out, sym_text(e.u.word.sym)); put_char(out, '/'); break;
    default: put_char(out, '?'); break;
    }
}

// Paths ignore their index: every element from the head is written.
void mold_path(const Cell &v, Series *out) {
    Series *s = v.u.ser.s;
    if (v.type == T_GET_PATH) put_char(out, ':');
    else if (v.type == T_LIT_PATH) put_char(out, '\'');
    if (s && s->kind == SK_VALUE)
        for (int64_t i = 0; i < s->length; i++) {
            if (i) put_char(out, '/');
            put_path_element(s->cells[i], out);
        }
    if (v.type == T_SET_PATH) put_char(out, ':');
}

// ---- blocks ---------------------------------------------------------------------

bool is_value_series(const Cell &v) { return v.u.ser.s && v.u.ser.s->kind == SK_VALUE; }

// Mold layout: a flagged item starts a new line indented one level deeper
// than the block; any flag (or the tail flag) puts the closing bracket on a
// line of its own at the block's level.  A block met again inside itself
// is written [...].
void mold_block(const Cell &v, Series *out, char open, char close) {
    // depth is read before the guard, so the closing line uses the block's own level. The guard's
    // inner scope puts vm.mold_depth back before that line is written.
    int depth = vm.mold_depth;
    put_char(out, open);
    bool broken = false;
    if (is_value_series(v)) {
        Series *s = v.u.ser.s;
        MoldStateGuard guard;
        // The walk guard marks the series while its items are molded. A block reached again inside
        // itself fails to enter and writes "[...]".
        WalkGuard walk(s, WALK_MOLD);
        if (!walk.entered) {
            put(out, "...");
            put_char(out, close);
            return;
        }
        // A series whose tail_newline is set puts its closing bracket on its own line even with no
        // flagged items. For example [a b] with b flagged, at depth 0, gives "[a \n    b\n]".
        broken = s->tail_newline != 0;
        int64_t start = cell_index(v);
        for (int64_t i = start; i < s->length; i++) {
            if (i > start) put_char(out, ' ');
            if (series_newline(s, i)) {
                put_line_indent(out, depth + 1);
                broken = true;
            }
            // Reset before every item because the recursive call may leave a different level
            // behind.
            vm.mold_depth = depth + 1;
            mold_cell(s->cells[i], MOLD, out);
        }
    }
    if (broken) put_line_indent(out, depth);
    put_char(out, close);
}

// Form: items separated by single spaces; nested blocks lose their brackets,
// parens keep theirs.
void form_items(const Cell &v, Series *out) {
    // Recurses into nested blocks directly rather than through mold_cell, so it checks the stack
    // itself. [1 [2 3]] forms as "1 2 3".
    check_stack();
    if (!is_value_series(v)) return;
    Series *s = v.u.ser.s;
    WalkGuard walk(s, WALK_MOLD);
    if (!walk.entered) {
        put(out, "...");
        return;
    }
    int64_t start = cell_index(v);
    for (int64_t i = start; i < s->length; i++) {
        if (i > start) put_char(out, ' ');
        const Cell &item = s->cells[i];
        if (item.type == T_BLOCK) form_items(item, out);
        else mold_cell(item, FORM, out);
    }
}

// ---- objects, functions, errors ----------------------------------------------

// A port is written from the port layer's field list; form leaves out the
// make port! [ ] lines and ends with a line feed.
void mold_port(const Cell &v, MoldMode mode, Series *out) {
    // The raised depth is not undone here: mold_object's guard restores it. In form mode the first
    // field starts without a line break, and the output ends with a line feed instead of a
    // bracket.
    if (mode == MOLD) put(out, "make port! [");
    int depth = ++vm.mold_depth;
    for (int i = 0; i < port_field_count(); i++) {
        if (mode == MOLD || i > 0) put_line_indent(out, depth);
        put(out, port_field_name(i));
        put(out, ": ");
        Cell value = port_field_value(v, i);
        // In mold, a word value is written as a lit-word. In form, a word value is formed bare.
        if (mode == MOLD && value.type == T_WORD) value.type = T_LIT_WORD;
        mold_cell(value, value.type == T_WORD ? FORM : MOLD, out);
    }
    if (mode == MOLD) {
        put_line_indent(out, depth - 1);
        put_char(out, ']');
    } else {
        put_char(out, '\n');
    }
}

// Cycle guard for objects and structs: a record already being molded further
// out is shown as `cycle` (answers true); otherwise it is pushed on the mold
// stack, which the caller's MoldStateGuard pops.
bool molding_again(const void *rec, const char *cycle, Series *out) {
    // Searches all records currently being molded, from the outermost level inward. Once 64
    // entries are held nothing more is pushed, so records beyond that are not matched later.
    for (int i = 0; i < vm.mold_stack_count; i++)
        if (vm.mold_stack[i] == rec) {
            put(out, cycle);
            return true;
        }
    if (vm.mold_stack_count < 64) vm.mold_stack[vm.mold_stack_count++] = rec;
    return false;
}

// make struct! [name [type] ...] [value ...]; a struct met again inside
// itself (through pointer fields) is shown as make struct! [...].
void mold_struct(const Cell &v, Series *out) {
    // The guard is declared before the push so that the entry is popped on every return.
    const StructRecord *s = struct_of(v);
    MoldStateGuard guard;
    if (molding_again(s, "make struct! [...]", out)) return;
    put(out, "make struct! [");
    for (int i = 0; i < s->count; i++) {
        if (i) put_char(out, ' ');
        put(out, s->fields[i].name);
        put(out, " [");
        put(out, s->fields[i].type_text);
        put_char(out, ']');
    }
    put(out, "] [");
    for (int i = 0; i < s->count; i++) {
        if (i) put_char(out, ' ');
        mold_cell(struct_field_get(s, i), MOLD, out);
    }
    put_char(out, ']');
}

// The cycle check comes before the port test, so port objects are tracked too. A null context
// molds as "make object! [" and "]" on separate lines.
void mold_object(const Cell &v, MoldMode mode, Series *out) {
    Context *ctx = v.u.ctx;
    MoldStateGuard guard;
    if (molding_again(ctx, "make object! [...]", out)) return;
    if (is_port_object(v)) {
        mold_port(v, mode, out);
        return;
    }
    put(out, "make object! [");
    int depth = ++vm.mold_depth;
    for (int32_t i = 0; ctx && i < ctx->count; i++) {
        const char *name = sym_text(ctx->names[i]);
        // The self field is not written.
        if (std::strcmp(name, "self") == 0) continue;
        put_line_indent(out, depth);
        put(out, name);
        put(out, ": ");
        Cell value = ctx->values[i];
        // A word value becomes a lit-word so that loading the text back keeps a word rather than
        // evaluating it. The mode is passed on, so form forms the field values.
        if (value.type == T_WORD) value.type = T_LIT_WORD;
        mold_cell(value, mode, out);
    }
    put_line_indent(out, depth - 1);
    put_char(out, ']');
}

// Writes "func", then spec and body molded back to back, e.g. "func [x][x + 1]". A missing record
// prints "?function".
void mold_function(const Cell &v, Series *out) {
    FuncRecord *rec = v.u.fn;
    if (!rec) {
        put(out, "?function");
        return;
    }
    put(out, "func ");
    mold_cell(rec->spec, MOLD, out);
    mold_cell(rec->body, MOLD, out);
}

// Error values carry a code rather than a message: the text shows the id.
void mold_error(const Cell &v, Series *out) {
    put(out, "make error! \"");
    if (v.u.err && v.u.err->id) put(out, v.u.err->id);
    put_char(out, '"');
}

void mold_datatype(const Cell &v, MoldMode mode, Series *out) {
    const char *name = type_name((int)v.u.dt);
    size_t n = std::strlen(name);
    // Form strips the trailing '!': "integer!" becomes "integer". The n > 1 test keeps a
    // one-character name intact.
    if (mode == FORM && n > 1 && name[n - 1] == '!') n--;
    series_append_bytes(out, name, (int64_t)n);
}

// ---- dispatch -------------------------------------------------------------------

void mold_cell(const Cell &v, MoldMode mode, Series *out) {
    // The one place that checks the stack for mold. A self-containing block therefore raises an
    // error here, or ends early as "[...]", rather than recursing without bound.
    check_stack();
    switch (v.type) {
    case T_NONE: put(out, "none"); break;
    case T_UNSET: put(out, "unset"); break;
    case T_LOGIC: put(out, v.u.i ? "true" : "false"); break;
    case T_INTEGER: put_integer(out, v.u.i); break;
    case T_DECIMAL: mold_decimal(v.u.d, out); break;
    case T_CHAR: {
        uint8_t c = (uint8_t)v.u.i;
        if (mode == FORM) { put_char(out, (char)c); break; }
        put(out, "#\"");
        // A double quote inside a char is escaped as ^" here, because put_escaped leaves quotes
        // alone.
        if (c == '"') put(out, "^\"");
        else put_escaped(out, c);
        put_char(out, '"');
        break;
    }
    case T_TUPLE: mold_tuple(v, out); break;
    case T_PAIR: putf(out, "%lldx%lld", (long long)v.u.pair.x, (long long)v.u.pair.y); break;
    case T_STRING:
        if (mode == FORM) put_raw_text(out, v);
        else mold_string(v, out);
        break;
    case T_BINARY: mold_binary(v, out); break;
    case T_FILE:
        // Form writes file, URL, email and issue text raw. Mold escapes it and adds the '%' or '#'
        // prefix, while URLs and emails get no prefix.
        if (mode == FORM) { put_raw_text(out, v); break; }
        put_char(out, '%');
        put_escaped_text(out, v);
        break;
    case T_URL:
    case T_EMAIL:
        if (mode == FORM) put_raw_text(out, v);
        else put_escaped_text(out, v);
        break;
    case T_ISSUE:
        if (mode == FORM) { put_raw_text(out, v); break; }
        put_char(out, '#');
        put_escaped_text(out, v);
        break;
    // Tags keep their angle brackets in both modes; only the escaping differs.
    case T_TAG:
        put_char(out, '<');
        if (mode == FORM) put_raw_text(out, v);
        else put_escaped_text(out, v);
        put_char(out, '>');
        break;
    case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT:
        mold_word(v, mode, out);
        break;
    case T_BLOCK:
        if (mode == FORM) form_items(v, out);
        else mold_block(v, out, '[', ']');
        break;
    case T_PAREN:
        // Parens keep their parentheses when formed, while nested blocks inside them still lose
        // their brackets.
        if (mode == FORM) {
            put_char(out, '(');
            form_items(v, out);
            put_char(out, ')');
        } else {
            mold_block(v, out, '(', ')');
        }
        break;
    case T_PATH: case T_SET_PATH: case T_GET_PATH: case T_LIT_PATH: mold_path(v, out); break;
    case T_OBJECT: mold_object(v, mode, out); break;
    case T_FUNCTION: mold_function(v, out); break;
    case T_NATIVE: put(out, "?native"); break;
    case T_DATATYPE: mold_datatype(v, mode, out); break;
    case T_ERROR: mold_error(v, out); break;
    case T_TIME: mold_time(v, out); break;
    case T_DATE: mold_date(v, out); break;
    case T_MONEY: mold_money(v.u.i, out); break;
    case T_IMAGE: mold_image(v, out); break;
    case T_BITSET: mold_bitset(v, out); break;
    case T_LIBRARY: put(out, "library"); break;
    case T_ROUTINE: put(out, "routine"); break;
    case T_STRUCT: mold_struct(v, out); break;
    default: put_char(out, '?'); break;
    }
}

}  // namespace

// A call made at depth 0 starts with an empty object stack. The guard restores the caller's depth
// and stack count afterwards.
void mold_value(const Cell &v, MoldMode mode, Series *out) {
    MoldStateGuard guard;
    if (vm.mold_depth == 0) vm.mold_stack_count = 0;
    mold_cell(v, mode, out);
}

Cell mold_to_string(const Cell &v, MoldMode mode) {
    // A fresh char series with room for 32 bytes collects the text, which is then wrapped as a
    // string cell.
    Series *s = series_new(SK_CHAR, 32);
    mold_value(v, mode, s);
    return make_series(T_STRING, s);
}

// Both return the text of a newly built string series, formed or molded from the value.
const char *form_to_text(const Cell &v) { return series_text(mold_to_string(v, FORM).u.ser.s); }
const char *mold_to_text(const Cell &v) { return series_text(mold_to_string(v, MOLD).u.ser.s); }
