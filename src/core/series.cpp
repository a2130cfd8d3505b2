// Series storage operations (see series.h for the invariants).
#include "core/series.h"
#include "core/gc.h"
#include <string>
#include <unordered_map>
#include <vector>

// Bytes of storage for cap elements: cells, or bytes and the terminator of
// a char series.  Sizes go through block_bytes, so no series passes the
// block ceiling.
static size_t storage_bytes(int kind, int64_t cap) {
    return kind == SK_VALUE ? block_bytes(cap, sizeof(Cell)) : block_bytes(cap, 1, kind == SK_CHAR ? 1 : 0);
}

// A new series whose storage (up to this many bytes) fits in the header's
// own block, right after the header, takes one allocation instead of two:
// most series are small and never grow (the strings and blocks a script
// makes and drops).  Growth moves the storage to a block of its own.  Eight
// cells, make_block's default, still fit.
constexpr size_t SHARED_STORAGE_BYTES = 8 * sizeof(Cell);

static uint8_t *shared_storage(Series *s) { return reinterpret_cast<uint8_t *>(s + 1); }

// Storage of n bytes in a block of its own, zeroed (zero cells are none!)
// unless `clear` is false: bytes past the length are never read, so growth
// leaves them as they come and touches no more pages than it copies.
static uint8_t *new_storage(int kind, size_t n, bool clear = true) {
    if (kind == SK_VALUE) return (uint8_t *)gc_alloc(n);  // the collector clears scanned blocks
    uint8_t *bytes = (uint8_t *)gc_alloc_atomic(n);
    if (clear) std::memset(bytes, 0, n);
    return bytes;
}

Series *series_new(int kind, int64_t capacity) {
    if (capacity < 1) capacity = 1;
    size_t n = storage_bytes(kind, capacity);
    Series *s;
    if (n <= SHARED_STORAGE_BYTES) {
        s = (Series *)gc_alloc(sizeof(Series) + n);  // cleared, storage included
        s->bytes = shared_storage(s);
    } else {
        s = gc_new<Series>();
        s->bytes = new_storage(kind, n);
    }
    s->kind = kind;
    s->capacity = capacity;
    return s;
}

// Zeroed newline flags, one per slot, had when the first flag is set: most
// value series never get one.
static uint8_t *newline_flags(Series *s) {
    if (!s->newlines) {
        s->newlines = (uint8_t *)gc_alloc_atomic(s->capacity);
        std::memset(s->newlines, 0, s->capacity);
    }
    return s->newlines;
}

// Doubles the capacity until it holds n elements; near the ceiling the
// request itself is tried, and block_bytes refuses it if it is too large.
// The new blocks are had before the series changes, so a refused request
// leaves it whole.
void series_reserve(Series *s, int64_t n) {
    if (s->capacity >= n) return;
    int64_t cap = s->capacity;
    while (cap < n && cap <= INT64_MAX / 2) cap *= 2;
    if (cap < n || (uint64_t)cap > MAX_BLOCK_BYTES / (s->kind == SK_VALUE ? sizeof(Cell) : 1)) cap = n;
    uint8_t *data = new_storage(s->kind, storage_bytes(s->kind, cap), false);
    uint8_t *flags = nullptr;
    if (s->newlines) {
        flags = (uint8_t *)gc_alloc_atomic(cap);
        std::memset(flags + s->length, 0, cap - s->length);
        std::memcpy(flags, s->newlines, s->length);
    }
    uint8_t *old = s->bytes;
    size_t old_bytes = storage_bytes(s->kind, s->capacity);
    std::memcpy(data, old, s->kind == SK_VALUE ? sizeof(Cell) * s->length : s->length);
    if (s->kind == SK_CHAR) data[s->length] = 0;
    s->bytes = data;
    s->newlines = flags;
    s->capacity = cap;
    // Nothing points into the bytes of a char or byte series across growth
    // (see series.h): their old block is done with.  The cells of a value
    // series are left as they are, since an evaluation may still be reading
    // a block that its own code extended; storage in the header's block
    // stays with the header.
    if (s->kind != SK_VALUE && old != shared_storage(s)) retire_block(old, old_bytes);
}

void series_append_value_slow(Series *s, const Cell &v, bool newline) {
    series_reserve(s, s->length + 1);
    s->cells[s->length] = v;
    if (newline || s->newlines) newline_flags(s)[s->length] = newline ? 1 : 0;
    s->length++;
}

void series_append_byte_slow(Series *s, uint8_t b) {
    series_reserve(s, s->length + 1);
    s->bytes[s->length++] = b;
    if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
}

void series_append_bytes_slow(Series *s, const void *p, int64_t n) {
    if (n <= 0) return;
    if (s->capacity < s->length + n) {
        // Bytes of s itself are found again on the storage growth copies them to.
        uintptr_t own = (uintptr_t)p - (uintptr_t)s->bytes;  // wraps around for bytes elsewhere
        bool inside = own < (uintptr_t)s->capacity;
        series_reserve(s, s->length + n);
        if (inside) p = s->bytes + own;
    }
    std::memmove(s->bytes + s->length, p, n);
    s->length += n;
    if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
}

void series_append_text(Series *s, const char *text) { series_append_bytes(s, text, (int64_t)std::strlen(text)); }

int64_t series_open_gap(Series *s, int64_t pos, int64_t n) {
    if (pos < 0) pos = 0;
    if (pos > s->length) pos = s->length;
    if (n <= 0) return pos;
    series_reserve(s, s->length + n);
    int64_t tail = s->length - pos;
    if (s->kind == SK_VALUE) {
        std::memmove(s->cells + pos + n, s->cells + pos, sizeof(Cell) * tail);
        std::memset((void *)(s->cells + pos), 0, sizeof(Cell) * n);
        if (s->newlines) {
            std::memmove(s->newlines + pos + n, s->newlines + pos, tail);
            std::memset(s->newlines + pos, 0, n);
        }
    } else {
        std::memmove(s->bytes + pos + n, s->bytes + pos, tail);
        std::memset(s->bytes + pos, 0, n);
    }
    s->length += n;
    if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
    return pos;
}

void series_insert_value(Series *s, int64_t pos, const Cell &v) {
    pos = series_open_gap(s, pos, 1);
    s->cells[pos] = v;
}

void series_insert_byte(Series *s, int64_t pos, uint8_t b) {
    pos = series_open_gap(s, pos, 1);
    s->bytes[pos] = b;
}

int64_t series_remove_range(Series *s, int64_t pos, int64_t count) {
    if (pos < 0) pos = 0;
    if (pos >= s->length || count <= 0) return s->length;
    if (count > s->length - pos) count = s->length - pos;
    int64_t tail = s->length - pos - count;
    if (s->kind == SK_VALUE) {
        std::memmove(s->cells + pos, s->cells + pos + count, sizeof(Cell) * tail);
        if (s->newlines) std::memmove(s->newlines + pos, s->newlines + pos + count, tail);
        std::memset((void *)(s->cells + pos + tail), 0, sizeof(Cell) * count);
    } else {
        std::memmove(s->bytes + pos, s->bytes + pos + count, tail);
    }
    s->length -= count;
    if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
    return s->length;
}

void series_set_newline(Series *s, int64_t pos, bool flag) {
    if (s->kind == SK_VALUE && pos >= 0 && pos < s->length && (flag || s->newlines))
        newline_flags(s)[pos] = flag ? 1 : 0;
}

// The names live outside the collected heap: they are few, and kept for good.
static std::vector<std::string> source_names{""};
static std::unordered_map<std::string, uint16_t> source_numbers;

uint16_t source_number(const char *name) {
    if (!name) return 0;
    auto found = source_numbers.find(name);
    if (found != source_numbers.end()) return found->second;
    if (source_names.size() > UINT16_MAX) return 0;
    uint16_t n = (uint16_t)source_names.size();
    source_names.emplace_back(name);
    source_numbers.emplace(name, n);
    return n;
}

const char *source_name(uint16_t number) {
    return number && number < source_names.size() ? source_names[number].c_str() : nullptr;
}

int32_t series_line_at(const Series *s, int64_t pos) {
    if (s->kind != SK_VALUE) return 0;
    if (pos >= s->length) pos = s->length - 1;
    for (int64_t i = pos; i >= 0; i--) {
        const Cell &c = s->cells[i];
        if (c.type != T_TIME && c.type != T_DATE && c.line > 0) return c.line;
    }
    return 0;
}

void series_set_length(Series *s, int64_t n) {
    if (n < 0) n = 0;
    if (n > s->length) {
        series_reserve(s, n);
        if (s->kind == SK_VALUE) {
            std::memset((void *)(s->cells + s->length), 0, sizeof(Cell) * (n - s->length));
            if (s->newlines) std::memset(s->newlines + s->length, 0, n - s->length);
        } else {
            std::memset(s->bytes + s->length, 0, n - s->length);
        }
    } else if (s->kind == SK_VALUE) {
        std::memset((void *)(s->cells + n), 0, sizeof(Cell) * (s->length - n));
    }
    s->length = n;
    if (s->kind == SK_CHAR) s->bytes[n] = 0;
}

const char *series_text(Series *s, int64_t index) {
    if (index < 0) index = 0;
    if (index > s->length) index = s->length;
    if (s->kind == SK_CHAR) return (const char *)s->bytes + index;
    if (s->kind == SK_VALUE) return "";
    int64_t n = s->length - index;
    char *p = (char *)gc_alloc_atomic(block_bytes(n, 1, 1));
    std::memcpy(p, s->bytes + index, n);
    p[n] = 0;
    return p;
}
