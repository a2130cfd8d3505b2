// Cell constructors, copies and the calendar routines.
#include "core/cell.h"
#include "core/series.h"
#include "core/context.h"
#include "core/gc.h"
#include "eval/error.h"
#include <bit>
#include <cmath>
#include <cstddef>

static const char *const TYPE_NAMES[TYPE_COUNT] = {
#define X(code, name, text) text,
    ROVAZ_TYPES(X)
#undef X
};

const char *type_name(int code) { return (code >= 0 && code < TYPE_COUNT) ? TYPE_NAMES[code] : "?"; }

Cell make_tuple(int c1, int c2, int c3, int c4) {
    Cell c = cell_of(T_TUPLE);
    c.u.tuple[0] = (uint8_t)c1;
    c.u.tuple[1] = (uint8_t)c2;
    c.u.tuple[2] = (uint8_t)c3;
    c.u.tuple[3] = (uint8_t)c4;
    c.tuple_len = (uint8_t)c4 == 255 ? 3 : 4;
    return c;
}

// Every time is kept in one form, so that times that mold alike are equal
// and convert alike: whole seconds and nanoseconds share one sign, and the
// nanoseconds stay below a second (-1.5 seconds is -1 and -500000000).
Cell make_time(int64_t secs, int32_t nanos) {
    const int32_t second = 1000000000;
    uint64_t s = (uint64_t)secs + (uint64_t)(int64_t)(nanos / second);  // wraps like the arithmetic
    int32_t n = nanos % second;
    if ((int64_t)s > 0 && n < 0) s -= 1, n += second;
    if ((int64_t)s < 0 && n > 0) s += 1, n -= second;
    Cell c = cell_of(T_TIME);
    c.u.time.secs = (int64_t)s;
    c.nanos = n;
    return c;
}

Cell make_date(int64_t day, bool has_time, int64_t secs, int32_t nanos, int32_t zone) {
    Cell c = cell_of(T_DATE);
    c.u.date.day = day;
    if (has_time) {
        c.flags |= CF_HAS_TIME;
        c.u.date.secs = secs;
        c.nanos = nanos;
        c.u.date.zone = zone;
    }
    return c;
}

Cell make_object(Context *ctx) { return cell_from_words(T_OBJECT, (uint64_t)(uintptr_t)ctx); }
Cell make_native(FuncRecord *rec) { return cell_from_words(T_NATIVE, (uint64_t)(uintptr_t)rec); }
Cell make_function_value(FuncRecord *rec) { return cell_from_words(T_FUNCTION, (uint64_t)(uintptr_t)rec); }

// The word-packing constructors below assume this layout.
static_assert(std::endian::native == std::endian::little, "payload words are packed little-endian");
static_assert(offsetof(Cell, u) == 8 && offsetof(Cell, u.word.sym) == 8 && offsetof(Cell, u.word.canon) == 12 &&
                  offsetof(Cell, u.ser.index) == 16,
              "cell payload layout");

Cell make_word_sym(int type, Sym sym) {
    uint64_t names = (uint64_t)(uint32_t)sym | ((uint64_t)(uint32_t)sym_canon(sym) << 32);  // sym, then canon
    return cell_from_words((uint8_t)type, names);
}
Cell make_word(int type, const char *text) { return make_word_sym(type, intern(text)); }

Cell make_series(int type, Series *s, int64_t index) {
    return cell_from_words((uint8_t)type, (uint64_t)(uintptr_t)s, (uint64_t)index);
}

Cell make_string_n(const char *text, int64_t n, int type) {
    Series *s = series_new(SK_CHAR, n + 1);
    if (n > 0) {  // the new storage has room: the bytes go straight in
        std::memcpy(s->bytes, text, (size_t)n);
        s->length = n;
        s->bytes[n] = 0;
    }
    return make_series(type, s);
}
Cell make_string(const char *text) { return make_string_n(text, (int64_t)std::strlen(text)); }

Cell make_binary(const uint8_t *bytes, int64_t n) {
    Series *s = series_new(SK_BYTE, n < 1 ? 1 : n);
    series_append_bytes(s, bytes, n);
    return make_series(T_BINARY, s);
}

Cell make_block(int64_t capacity) { return make_series(T_BLOCK, series_new(SK_VALUE, capacity)); }

static_assert(MAX_IMAGE_PIXELS * 4 == (int64_t)MAX_BLOCK_BYTES, "one ceiling for series and images");

bool image_fits(int64_t w, int64_t h) {
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    return w <= MAX_IMAGE_PIXELS && h <= MAX_IMAGE_PIXELS / w;
}

Cell make_image(int64_t w, int64_t h, uint8_t transparency) {
    if (!image_fits(w, h)) raise_error("out-of-range");
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    size_t n = block_bytes(w * h, 4);
    ImageRecord *r = gc_new<ImageRecord>();
    r->width = (int32_t)w;
    r->height = (int32_t)h;
    r->pixels = (uint8_t *)gc_alloc_atomic(n);
    std::memset(r->pixels, 0, n);
    if (transparency)
        for (size_t i = 3; i < n; i += 4) r->pixels[i] = transparency;
    Cell c = cell_of(T_IMAGE);
    c.u.image = r;
    return c;
}

// The series on the path of a deep copy, each with its copy.
struct CopyPath {
    const Series *src;
    Series *copy;
    const CopyPath *outer;
};

// Copies c's series when copies(c.type) says so, and the series inside it
// likewise, keeping newline flags (paths have none).  A series met again on
// the path becomes its copy: a block that holds itself gets a copy that
// holds the copy, instead of an endless one.
template <class P> static Cell copy_nested(const Cell &c, P copies, const CopyPath *up) {
    if (!copies(c.type)) return c;
    Cell r = c;
    Series *src = c.u.ser.s;
    WalkGuard walk(src, WALK_COPY);
    if (!walk.entered) {
        for (const CopyPath *p = up; p; p = p->outer)
            if (p->src == src) r.u.ser.s = p->copy;
        return r;
    }
    CopyPath here{src, series_new(src->kind, src->length), up};
    Series *s = here.copy;
    bool keep_newlines = !is_path_type(c.type);
    if (src->kind == SK_VALUE) {
        for (int64_t i = 0; i < src->length; i++)
            series_append_value(s, copy_nested(src->cells[i], copies, &here), keep_newlines && series_newline(src, i));
        s->tail_newline = keep_newlines ? src->tail_newline : 0;
        s->source = src->source;
    } else {
        series_append_bytes(s, src->bytes, src->length);
    }
    r.u.ser.s = s;
    return r;
}

Cell deep_copy(const Cell &c) {
    auto copies = [](int t) { return t == T_STRING || t == T_BINARY || t == T_BLOCK || t == T_PAREN; };
    return copy_nested(c, copies, nullptr);
}

Cell copy_spec_body(const Cell &c) {
    auto copies = [](int t) { return t == T_BLOCK || t == T_PAREN || is_path_type(t); };
    return copy_nested(c, copies, nullptr);
}

int64_t round_half_away(double v) {
    if (std::isnan(v)) return 0;
    double r = std::round(v);
    if (r >= 9223372036854775807.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return (int64_t)r;
}

// ---- calendar ---------------------------------------------------------------
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    if (m <= 2) y -= 1;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t n, int64_t *year, int *month, int *day) {
    // 128-bit at the start: a day number near either end of the 64-bit
    // range (date arithmetic wraps) must not overflow here.
    __int128 z = (__int128)n + 719468;
    int64_t era = (int64_t)((z >= 0 ? z : z - 146096) / 146097);
    int64_t doe = (int64_t)(z - (__int128)era * 146097);
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int d = (int)(doy - (153 * mp + 2) / 5 + 1);
    int m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *year = yoe + era * 400 + (m <= 2 ? 1 : 0);
    *month = m;
    *day = d;
}

int weekday_of(int64_t n) {
    int64_t w = (n + 3) % 7;
    if (w < 0) w += 7;
    return (int)w + 1;
}
