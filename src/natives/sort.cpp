// sort: one comparison rule, sort_compare, resting on compare_values.
//
// sort is a stable merge sort over a permutation of record numbers; the
// records are read from a snapshot and written back once at the end, so a
// /compare function that is no ordering at all, raises an error or changes
// the series still ends with a permutation (or the series untouched).
#include "natives/search_common.h"
#include "core/gc.h"
#include <functional>
#include <vector>

// The options the comparison reads, process-wide: every sort call sets them
// at its start, so a /compare function that sorts something itself changes
// them for the rest of the outer sort.
struct SortState {
    bool case_sensitive;  // /case
    bool all;             // /all
    bool has_comparator;  // /compare given
    Cell comparator;      // its value
};
static SortState sort_state;

// Bytes from each value's index, folded unless case_sensitive; the first
// differing byte decides (unsigned), else the shorter sorts first.
static int compare_bytes(const Cell &a, const Cell &b, bool case_sensitive) {
    int64_t na = cell_len(a), nb = cell_len(b), n = std::min(na, nb);
    const uint8_t *x = cell_bytes(a), *y = cell_bytes(b);
    for (int64_t i = 0; i < n; i++) {
        uint8_t p = case_sensitive ? x[i] : fold_byte(x[i]), q = case_sensitive ? y[i] : fold_byte(y[i]);
        if (p != q) return p < q ? -1 : 1;
    }
    return cmp3(na, nb);
}

// The sign of what a /compare function answers: numbers by their sign, true
// as "a first" (-1), false as "b first" (1), anything else 0.
static int call_comparator(const Cell &fn, const Cell &a, const Cell &b) {
    if (unwinding()) return 0;
    Cell argv[2] = {a, b}, r;
    call_value(&r, fn, argv, 2);
    switch (r.type) {
    case T_INTEGER: return cmp3<int64_t>(r.u.i, 0);
    case T_DECIMAL: return cmp3(r.u.d, 0.0);
    case T_LOGIC: return r.u.i ? -1 : 1;
    default: return 0;
    }
}

// The sort comparison: -1 when a sorts before b, 1 after, 0 for a tie.
static int sort_compare(const Cell &a, const Cell &b) {
    const SortState &st = sort_state;
    if (st.has_comparator && (st.comparator.type == T_FUNCTION || st.comparator.type == T_NATIVE))
        return call_comparator(st.comparator, a, b);
    if (a.type == T_INTEGER && b.type == T_INTEGER) return cmp3(a.u.i, b.u.i);  // the common case, inline
    if (st.all && a.type != b.type) return cmp3(a.type, b.type);
    if (a.type == b.type && (is_string_type(a.type) || a.type == T_BINARY))
        return compare_bytes(a, b, st.case_sensitive);
    return compare_values(a, b);
}

// Stable merge sort of items[0..n) where after(x, y) says x must follow y.
// Runs are built by insertion and merged bottom-up; every step moves items
// and never loses one, so any `after`, consistent or not, ends with a
// permutation after O(n log n) calls.
template <class After> static void merge_sort(std::vector<int64_t> &items, After after) {
    const int64_t n = (int64_t)items.size(), RUN = 12;
    for (int64_t lo = 0; lo < n; lo += RUN) {
        int64_t hi = std::min(lo + RUN, n);
        for (int64_t i = lo + 1; i < hi; i++) {
            int64_t x = items[i], j = i;
            for (; j > lo && after(items[j - 1], x); j--) items[j] = items[j - 1];
            items[j] = x;
        }
    }
    std::vector<int64_t> other(n);
    std::vector<int64_t> *from = &items, *to = &other;
    for (int64_t width = RUN; width < n; width *= 2) {
        for (int64_t lo = 0; lo < n; lo += 2 * width) {
            int64_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int64_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) (*to)[k++] = after((*from)[i], (*from)[j]) ? (*from)[j++] : (*from)[i++];
            while (i < mid) (*to)[k++] = (*from)[i++];
            while (j < hi) (*to)[k++] = (*from)[j++];
        }
        std::swap(from, to);
    }
    if (from != &items) items.swap(other);
}

// The end of the sorted range: /part with a count n (0 sorts to the tail) or
// a position limits it.
static int64_t sort_end(const Cell &ser, const Cell *part) {
    int64_t start = cell_index(ser), end = ser.u.ser.s->length;
    if (!part) return end;
    if (part->type == T_INTEGER || part->type == T_DECIMAL) {
        int64_t n = integer_arg(part, 0);
        if (n == 0) return end;
        return n < 0 ? start : start + std::min(n, end - start);
    }
    return start + part_count(ser, *part, end - start);
}

// Integers alone, without a comparator, sort as plain numbers: equal ones
// cannot be told apart, and no comparator can change the series meanwhile,
// so neither the snapshot of the cells nor the order table is needed.
static bool sort_integers(Series *s, int64_t start, int64_t n, bool reverse) {
    for (int64_t i = 0; i < n; i++)
        if (s->cells[start + i].type != T_INTEGER) return false;
    std::vector<int64_t> v(n);
    for (int64_t i = 0; i < n; i++) v[i] = s->cells[start + i].u.i;
    if (reverse) std::sort(v.begin(), v.end(), std::greater<int64_t>());
    else std::sort(v.begin(), v.end());
    for (int64_t i = 0; i < n; i++) s->cells[start + i] = make_integer(v[i]);
    return true;
}

// sort series /case /skip size /compare comparator /part length /all /reverse:
// whole records of size elements are ordered by their key element.
static void n_sort(Cell *out, Cell *args, int count) {
    *out = args[0];
    const Cell ser = args[0];
    if (!is_any_block(ser)) return;
    const Cell *cmp = refinement_arg(args, count, "compare");
    sort_state = {refinement_set(args, count, "case"), refinement_set(args, count, "all"), cmp != nullptr,
                  cmp ? *cmp : cell_clear()};
    bool reverse = refinement_set(args, count, "reverse");
    int64_t size = std::max<int64_t>(integer_arg(refinement_arg(args, count, "skip"), 1), 1);
    int64_t key = cmp && cmp->type == T_INTEGER ? std::clamp<int64_t>(cmp->u.i, 1, size) - 1 : 0;
    int64_t start = cell_index(ser), end = sort_end(ser, refinement_arg(args, count, "part"));
    int64_t records = (end - start) / size;
    if (records < 2) return;
    Series *s = ser.u.ser.s;
    if (!cmp && size == 1 && sort_integers(s, start, records, reverse)) return;
    Cell *snap = (Cell *)gc_alloc(sizeof(Cell) * records * size);
    std::memcpy((void *)snap, s->cells + start, sizeof(Cell) * records * size);
    std::vector<int64_t> order(records);
    for (int64_t i = 0; i < records; i++) order[i] = i;
    // Text keys without a comparator: the first eight (folded) bytes of each
    // key, packed big-endian, decide most comparisons without touching the
    // texts; equal prefixes fall back to the full comparison.  Zero padding
    // agrees with it, since a shorter text sorts first.
    std::vector<uint64_t> prefix;
    if (!cmp && !sort_state.all) {
        prefix.resize(records);
        const int key_type = snap[key].type;
        for (int64_t i = 0; i < records; i++) {
            const Cell &k = snap[i * size + key];
            if (k.type != key_type || (!is_string_type(k.type) && k.type != T_BINARY)) {
                prefix.clear();
                break;
            }
            const uint8_t *p = cell_bytes(k);
            int64_t n = std::min<int64_t>(cell_len(k), 8);
            uint64_t v = 0;
            for (int64_t j = 0; j < 8; j++)
                v = (v << 8) | (j < n ? (sort_state.case_sensitive ? p[j] : fold_byte(p[j])) : 0);
            prefix[i] = v;
        }
    }
    merge_sort(order, [&](int64_t x, int64_t y) {
        int c;
        if (!prefix.empty() && prefix[x] != prefix[y]) c = prefix[x] < prefix[y] ? -1 : 1;
        else c = sort_compare(snap[x * size + key], snap[y * size + key]);
        return reverse ? c < 0 : c > 0;
    });
    // The comparator may have shrunk the series: write back what still fits.
    for (int64_t i = 0; i < records * size && start + i < s->length; i++)
        s->cells[start + i] = snap[order[i / size] * size + i % size];
}

extern const NativeRow sort_natives[] = {
    {"sort", n_sort},
    {nullptr, nullptr},
};
