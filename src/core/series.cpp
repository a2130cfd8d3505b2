// Series storage operations (see series.h for the invariants).
#include "core/series.h"
#include "core/gc.h"
#include <string>
#include <unordered_map>
#include <vector>

static void alloc_storage(Series *s, int64_t cap) {
    if (s->kind == SK_VALUE) {
        s->cells = (Cell *)gc_alloc(sizeof(Cell) * cap);  // zeroed: none! cells
        s->newlines = (uint8_t *)gc_alloc_atomic(cap);
        std::memset(s->newlines, 0, cap);
    } else {
        int64_t n = s->kind == SK_CHAR ? cap + 1 : cap;
        s->bytes = (uint8_t *)gc_alloc_atomic(n);
        std::memset(s->bytes, 0, n);
    }
}

Series *series_new(int kind, int64_t capacity) {
    Series *s = gc_new<Series>();
    s->kind = kind;
    s->capacity = capacity < 1 ? 1 : capacity;
    alloc_storage(s, s->capacity);
    return s;
}

void series_reserve(Series *s, int64_t n) {
    if (s->capacity >= n) return;
    int64_t cap = s->capacity;
    while (cap < n) cap *= 2;
    if (s->kind == SK_VALUE) {
        Cell *cells = (Cell *)gc_alloc(sizeof(Cell) * cap);
        std::memcpy(cells, s->cells, sizeof(Cell) * s->length);
        uint8_t *nl = (uint8_t *)gc_alloc_atomic(cap);
        std::memset(nl, 0, cap);
        std::memcpy(nl, s->newlines, s->length);
        s->cells = cells;
        s->newlines = nl;
    } else {
        int64_t bytes = s->kind == SK_CHAR ? cap + 1 : cap;
        uint8_t *p = (uint8_t *)gc_alloc_atomic(bytes);
        std::memcpy(p, s->bytes, s->length);
        std::memset(p + s->length, 0, bytes - s->length);
        s->bytes = p;
    }
    s->capacity = cap;
}

void series_append_value(Series *s, const Cell &v, bool newline) {
    series_reserve(s, s->length + 1);
    s->cells[s->length] = v;
    s->newlines[s->length] = newline ? 1 : 0;
    s->length++;
}

void series_append_byte(Series *s, uint8_t b) {
    series_reserve(s, s->length + 1);
    s->bytes[s->length++] = b;
    if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
}

void series_append_bytes(Series *s, const void *p, int64_t n) {
    if (n <= 0) return;
    series_reserve(s, s->length + n);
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
        std::memmove(s->newlines + pos + n, s->newlines + pos, tail);
        std::memset((void *)(s->cells + pos), 0, sizeof(Cell) * n);
        std::memset(s->newlines + pos, 0, n);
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
        std::memmove(s->newlines + pos, s->newlines + pos + count, tail);
        std::memset((void *)(s->cells + pos + tail), 0, sizeof(Cell) * count);
    } else {
        std::memmove(s->bytes + pos, s->bytes + pos + count, tail);
    }
    s->length -= count;
    if (s->kind == SK_CHAR) s->bytes[s->length] = 0;
    return s->length;
}

void series_set_newline(Series *s, int64_t pos, bool flag) {
    if (s->kind == SK_VALUE && pos >= 0 && pos < s->length) s->newlines[pos] = flag ? 1 : 0;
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
            std::memset(s->newlines + s->length, 0, n - s->length);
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
    char *p = (char *)gc_alloc_atomic(n + 1);
    std::memcpy(p, s->bytes + index, n);
    p[n] = 0;
    return p;
}
