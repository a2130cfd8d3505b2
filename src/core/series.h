// Series storage: the growable arrays behind strings, binaries, blocks and paths.
//
// Three kinds: a value series holds cells plus, once a flag is set, one
// newline-flag byte per slot; a char series holds bytes and always keeps a
// zero byte after the last one; a byte series holds bytes without a
// terminator.  Growth doubles the capacity, which never shrinks.  Storage
// comes from the garbage collector; small storage shares the header's
// block.  Growing moves `data`, and the old bytes of a char or byte series
// may be given back at once: never keep an element pointer across an
// operation that can grow the series.  Bytes past the length (a char
// series' terminator aside) are not cleared by growth and are never read.
// Lengths and indexes are 64-bit.
#pragma once
#include "core/cell.h"

enum SeriesKind : int32_t { SK_BYTE = 3, SK_CHAR = 5, SK_VALUE = 10 };

struct Series {
    int32_t kind;          // SeriesKind
    uint8_t tail_newline;  // value series: a line break came before the closing bracket
    uint8_t walks;         // WalkKind bits: the deep walks now inside this series
    uint16_t source;       // value series loaded from a named text (a file, "console", "--do"), and
                           // their copies: the name's number (source_name), for error reports; 0 none
    int64_t length;        // elements in use
    int64_t capacity;      // elements the storage holds (at least 1)
    union {
        Cell *cells;       // value series
        uint8_t *bytes;    // char and byte series
    };
    uint8_t *newlines;     // value series: one flag byte per slot, or null while no flag was ever set;
                           // null for the other kinds (read flags with series_newline)
};

Series *series_new(int kind, int64_t capacity);
void series_reserve(Series *s, int64_t n);
// The appends that need growth or a newline flag; the inline appends below
// take the common case, room left and no flags, without a call.
void series_append_value_slow(Series *s, const Cell &v, bool newline);
void series_append_byte_slow(Series *s, uint8_t b);
inline void series_append_value(Series *s, const Cell &v, bool newline = false) {
    if (s->length < s->capacity && !newline && !s->newlines) [[likely]] {
        s->cells[s->length++] = v;
        return;
    }
    series_append_value_slow(s, v, newline);
}
inline void series_append_byte(Series *s, uint8_t b) {
    if (s->length < s->capacity) [[likely]] {
        s->bytes[s->length++] = b;
        if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
        return;
    }
    series_append_byte_slow(s, b);
}
// Appends n bytes (they may be s's own); the inline part takes the common
// case, room left, without a call but the copy's.
void series_append_bytes_slow(Series *s, const void *p, int64_t n);
inline void series_append_bytes(Series *s, const void *p, int64_t n) {
    if (n > 0 && n <= s->capacity - s->length) [[likely]] {
        std::memmove(s->bytes + s->length, p, (size_t)n);
        s->length += n;
        if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
        return;
    }
    series_append_bytes_slow(s, p, n);
}
void series_append_text(Series *s, const char *text);
// Inserts one element (a cell for value series, else the low byte of `byte`).
void series_insert_value(Series *s, int64_t pos, const Cell &v);
void series_insert_byte(Series *s, int64_t pos, uint8_t b);
// Opens a gap of n elements at pos (clamped) and answers the clamped pos;
// the new slots are zero / none! with newline flag 0.
int64_t series_open_gap(Series *s, int64_t pos, int64_t n);
int64_t series_remove_range(Series *s, int64_t pos, int64_t count);
void series_set_newline(Series *s, int64_t pos, bool flag);
inline bool series_newline(const Series *s, int64_t pos) {
    return s->newlines && pos >= 0 && pos < s->length && s->newlines[pos];
}
// Numbers for the names of loaded texts, so that a series header stays 40
// bytes: one number per distinct name, 0 for none (and once 65535 names are
// taken).
uint16_t source_number(const char *name);
const char *source_name(uint16_t number);  // null for 0
// Source line of the value at pos: its own, or that of the nearest value
// before it that has one (times and dates carry none); 0 when unknown.
int32_t series_line_at(const Series *s, int64_t pos);
// Sets the length (shrinking or growing with zeroed elements), keeping the terminator.
void series_set_length(Series *s, int64_t n);
// Zero-terminated text of a char series (or of a byte series, copied if needed).
const char *series_text(Series *s, int64_t index = 0);

inline Cell *series_at(Series *s, int64_t i) { return &s->cells[i]; }

// Deep walks over nested blocks mark each series they are inside, one bit
// per kind of walk, so that meeting a marked series (a block that contains
// itself) is noticed in constant time: every deep walk stops there instead
// of looping.  Walks of different kinds may nest, hence the separate bits.
enum WalkKind : uint8_t {
    WALK_MOLD = 1,     // mold and form
    WALK_COPY = 2,     // deep copies
    WALK_BIND = 4,     // bind and the rebinding of copied bodies
    WALK_COMPOSE = 8,  // compose/deep
    WALK_EQUAL = 16,   // equal? and its relatives
    WALK_FIND = 32,    // the search for a body's first bound word
};

// Marks s for the guard's lifetime; `entered` is false when s was already
// marked (the walk has come back into it).  Unmarks on every exit, errors
// included.
struct WalkGuard {
    Series *s;
    uint8_t bit;
    bool entered;
    WalkGuard(Series *series, uint8_t kind) : s(series), bit(kind), entered(!(series->walks & kind)) {
        s->walks |= bit;
    }
    ~WalkGuard() {
        if (entered) s->walks &= (uint8_t)~bit;
    }
    WalkGuard(const WalkGuard &) = delete;
    WalkGuard &operator=(const WalkGuard &) = delete;
};

// Visible part of a series cell: [index, length) with index clamped.
inline int64_t cell_index(const Cell &c) {
    int64_t i = c.u.ser.index, n = c.u.ser.s->length;
    return i < 0 ? 0 : (i > n ? n : i);
}
inline int64_t cell_len(const Cell &c) { return c.u.ser.s->length - cell_index(c); }
