// Series modification: insert change remove clear copy reverse remove-each
// collect keep, and the native append.
//
// What gets inserted is always taken out of the value first (a run of cells
// with their newline flags, or a run of bytes), and only then is the target
// opened up.  So a value that shares its series with the target, or a target
// that grows and moves while being filled, never feeds on itself.
#include "natives/series_common.h"
#include "front/mold.h"
#include "core/gc.h"
#include <algorithm>

namespace series_natives_impl {

// ---- runs of elements to insert ------------------------------------------------

struct CellRun {
    Cell *cells;     // null: the run is the one value in `single`
    uint8_t *flags;  // newline flag of each cell; null: none set
    int64_t n;
    Cell single;     // a lone value travels inside the run, without allocations
    const Cell &at(int64_t i) const { return cells ? cells[i] : single; }
    uint8_t flag(int64_t i) const { return flags ? flags[i] : 0; }
};

struct ByteRun {
    const uint8_t *bytes;  // null: the run is in `local`
    int64_t n;
    uint8_t local[24];     // a short formed value (a char, an integer) travels inside the run
    const uint8_t *data() const { return bytes ? bytes : local; }
};

// Appends what cells_to_insert would give straight onto the tail of s, when
// the value's cells are not s's own; false, with s untouched, otherwise.
static bool cells_onto_tail(Series *s, const Cell &v, bool only) {
    if (v.type != T_BLOCK || shape_of(v) != Shape::Block || only) {
        series_append_value(s, v, false);
        return true;
    }
    const Series *b = v.u.ser.s;
    if (b == s) return false;
    int64_t from = pos_of(v);
    if (from < b->length) series_reserve(s, s->length + (b->length - from));
    for (int64_t i = from; i < b->length; i++) series_append_value(s, b->cells[i], series_newline(b, i));
    return true;
}

// The cells of a block from its position on, with their newline flags.
static CellRun cells_of_block(const Cell &b) {
    int64_t from = pos_of(b), n = std::max<int64_t>(full_length(b) - from, 0);
    const Series *s = b.u.ser.s;
    CellRun run{(Cell *)gc_alloc(sizeof(Cell) * n), s->newlines ? (uint8_t *)gc_alloc_atomic(n) : nullptr, n,
                cell_clear()};
    if (n == 0) return run;
    std::memcpy((void *)run.cells, s->cells + from, sizeof(Cell) * n);
    if (run.flags) std::memcpy(run.flags, s->newlines + from, n);
    return run;
}

static CellRun one_cell(const Cell &v) { return CellRun{nullptr, nullptr, 1, v}; }

// A block! value is spliced unless `only`; everything else is one element.
static CellRun cells_to_insert(const Cell &v, bool only) {
    return v.type == T_BLOCK && shape_of(v) == Shape::Block && !only ? cells_of_block(v) : one_cell(v);
}

static ByteRun bytes_of_series(const Series *s, int64_t from) {
    int64_t n = std::max<int64_t>(s->length - from, 0);
    uint8_t *p = (uint8_t *)gc_alloc_atomic(n);
    if (n) std::memcpy(p, s->bytes + from, n);
    return {p, n};
}

// Length of an integer's formed text: its digits, and its sign.  The
// bit length gives the digit count or one more, which the power of ten
// below it settles.
[[gnu::always_inline]] static inline int64_t integer_formed_length(int64_t i) {
    static constexpr uint64_t tens[] = {0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                        1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000,
                                        100000000000000, 1000000000000000, 10000000000000000,
                                        100000000000000000, 1000000000000000000, 10000000000000000000u};
    uint64_t m = i < 0 ? 0 - (uint64_t)i : (uint64_t)i;
    int t = ((64 - __builtin_clzll(m | 1)) * 1233) >> 12;
    return t + 1 - (m < tens[t]) + (i < 0);
}

// Whether v is a string! whose text the series natives read (shape_of's
// Text, for a string!).
static inline bool is_text_string(const Cell &v) {
    return v.type == T_STRING && v.u.ser.s && v.u.ser.s->kind != SK_VALUE;
}

// Writes the formed text of i, integer_formed_length(i) bytes long, at p:
// two digits at a time from the right.
[[gnu::always_inline]] static inline void write_integer(char *p, int64_t i, int64_t length) {
    static constexpr char pairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    uint64_t m = i < 0 ? 0 - (uint64_t)i : (uint64_t)i;
    if (i < 0) *p = '-';
    char *q = p + length;
    for (; m >= 100; m /= 100) {
        q -= 2;
        std::memcpy(q, pairs + (m % 100) * 2, 2);
    }
    if (m >= 10) std::memcpy(q - 2, pairs + m * 2, 2);
    else q[-1] = (char)('0' + m);
}

// The formed text of a string of another series than target (used in
// place: its bytes cannot move while the target opens up), a char or an
// integer (formed inside the run), without the molder; false for the rest.
[[gnu::always_inline]] static inline bool formed_quickly(const Cell &v, const Series *target, ByteRun &run) {
    if (is_text_string(v) && v.u.ser.s != target) {
        run.bytes = v.u.ser.s->bytes + cell_index(v);
        run.n = cell_len(v);
    } else if (v.type == T_CHAR) {
        run.bytes = nullptr;
        run.local[0] = (uint8_t)v.u.i;
        run.n = 1;
    } else if (v.type == T_INTEGER) {
        run.bytes = nullptr;
        run.n = form_integer(v.u.i, (char *)run.local);
    } else {
        return false;
    }
    return true;
}

// The formed text of v, for a target series.
static ByteRun formed(const Cell &v, const Series *target) {
    ByteRun run{nullptr, 0, {}};
    if (formed_quickly(v, target, run)) return run;
    Series *t = series_new(SK_CHAR, 32);
    mold_value(v, FORM, t);
    return {t->bytes, t->length, {}};
}

// Appends the formed text of v to t.
[[gnu::always_inline]] static inline void put_formed(Series *t, const Cell &v) {
    if (v.type == T_CHAR) {
        series_append_byte(t, (uint8_t)v.u.i);
        return;
    }
    if (v.type == T_INTEGER) {  // the digits go straight onto the tail when they fit there
        int64_t n = integer_formed_length(v.u.i);
        if (n <= t->capacity - t->length) {
            write_integer((char *)t->bytes + t->length, v.u.i, n);
            t->length += n;
            if (t->kind == SK_CHAR) t->bytes[t->length] = 0;
            return;
        }
    }
    ByteRun run;
    if (formed_quickly(v, t, run)) series_append_bytes(t, run.data(), run.n);
    else mold_value(v, FORM, t);
}

// The length of the formed texts of the strings, chars and integers among
// the values (the others count nothing).
static int64_t known_formed_length(const Series *values) {
    int64_t n = 0;
    for (int64_t i = 0; i < values->length; i++) {
        const Cell &v = values->cells[i];
        if (is_text_string(v)) n += cell_len(v);
        else if (v.type == T_CHAR) n++;
        else if (v.type == T_INTEGER) n += integer_formed_length(v.u.i);
    }
    return n;
}

Cell text_with_room_for(const Series *values) {
    return make_series(T_STRING, series_new(SK_CHAR, std::max<int64_t>(32, known_formed_length(values))));
}

void form_values_onto(Series *t, const Series *values, int64_t from, int64_t to) {
    for (int64_t i = from; i < to; i++) put_formed(t, values->cells[i]);
}

// Copies n bytes, at most 16, reading and writing none past them: two
// overlapping moves of a fixed size instead of a call of the library's.
[[gnu::always_inline]] static inline void copy_short(char *to, const uint8_t *from, int64_t n) {
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = (char)from[0];
        to[n / 2] = (char)from[n / 2];
        to[n - 1] = (char)from[n - 1];
    }
}

int64_t form_plain_values(char *buf, int64_t room, const Series *values, int64_t *length) {
    int64_t used = 0, i = 0;
    for (; i < values->length; i++) {
        const Cell &v = values->cells[i];
        if (is_text_string(v)) {
            int64_t n = cell_len(v);
            if (n > room - used) break;
            const uint8_t *text = v.u.ser.s->bytes + cell_index(v);
            if (n <= 16) copy_short(buf + used, text, n);
            else std::memcpy(buf + used, text, (size_t)n);
            used += n;
        } else if (v.type == T_CHAR) {
            if (used == room) break;
            buf[used++] = (char)v.u.i;
        } else if (v.type == T_INTEGER) {
            int64_t n = integer_formed_length(v.u.i);
            if (n > room - used) break;
            write_integer(buf + used, v.u.i, n);
            used += n;
        } else {
            break;
        }
    }
    *length = used;
    return i;
}

// Text that insert and change put into a string: a block gives its
// elements' formed texts run together, anything else its formed text.
static ByteRun text_to_insert(const Cell &v, const Series *target) {
    if (v.type != T_BLOCK || shape_of(v) != Shape::Block) return formed(v, target);
    Series *t = series_new(SK_CHAR, 32);
    for (int64_t i = pos_of(v); i < v.u.ser.s->length; i++) put_formed(t, v.u.ser.s->cells[i]);
    return {t->bytes, t->length, {}};
}

// Whether forming v reads no series but its own, and that is not s: its
// text may then go straight onto s, with nothing of s read on the way.
static bool forms_apart(const Cell &v, const Series *s) {
    switch (v.type) {
    case T_STRING: case T_BINARY: case T_FILE: case T_URL: case T_EMAIL: case T_ISSUE: case T_TAG:
        return v.u.ser.s != s;
    case T_NONE: case T_UNSET: case T_LOGIC: case T_INTEGER: case T_DECIMAL: case T_CHAR: case T_TUPLE:
    case T_PAIR: case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT:
    case T_DATATYPE: case T_TIME: case T_DATE: case T_MONEY:
        return true;
    default:
        return false;
    }
}

// Appends what text_to_insert would give straight onto the tail of s, when
// every value formed reads nothing of s; false, with s untouched, otherwise.
static bool form_block_onto_tail(Series *s, const Cell &v);

[[gnu::always_inline]] static inline bool form_onto_tail(Series *s, const Cell &v) {
    if (v.type != T_BLOCK || shape_of(v) != Shape::Block) {
        if (!forms_apart(v, s)) return false;
        put_formed(s, v);
        return true;
    }
    return form_block_onto_tail(s, v);
}

static bool form_block_onto_tail(Series *s, const Cell &v) {
    const Series *b = v.u.ser.s;
    for (int64_t i = pos_of(v); i < b->length; i++)
        if (!forms_apart(b->cells[i], s)) return false;
    for (int64_t i = pos_of(v); i < b->length; i++) put_formed(s, b->cells[i]);
    return true;
}

// Bytes that go into a binary: a binary's or string's own bytes from its
// position, a char's code, and the formed text of anything else.
static ByteRun bytes_to_insert(const Cell &v) {
    switch (v.type) {
    case T_BINARY: case T_STRING: case T_FILE: case T_URL: case T_EMAIL: case T_TAG:
        if (shape_of(v) != Shape::Other) return bytes_of_series(v.u.ser.s, pos_of(v));
        break;
    case T_CHAR: {
        uint8_t *p = (uint8_t *)gc_alloc_atomic(1);
        p[0] = (uint8_t)v.u.i;
        return {p, 1};
    }
    default: break;
    }
    return formed(v, nullptr);
}

// ---- placing runs ------------------------------------------------------------------

// Refuses to grow a series past the block ceiling in one operation (a
// runaway /dup count, mostly), before the size arithmetic can overflow or
// any storage is touched.
static void check_growth(int64_t n, int64_t times, int64_t elem_size) {
    if (n > 0 && times > 0 && n > (int64_t)MAX_BLOCK_BYTES / elem_size / times) raise_error("out-of-range");
}

// Inserts the run `times` times at pos; answers the position after it.
static int64_t place_cells(Series *s, int64_t pos, const CellRun &run, int64_t times, bool keep_flags) {
    check_growth(run.n, times, sizeof(Cell));
    pos = series_open_gap(s, pos, run.n * times);
    for (int64_t t = 0; t < times; t++)
        for (int64_t i = 0; i < run.n; i++, pos++) {
            s->cells[pos] = run.at(i);
            series_set_newline(s, pos, keep_flags && run.flag(i));
        }
    return pos;
}

static int64_t place_bytes(Series *s, int64_t pos, const ByteRun &run, int64_t times) {
    check_growth(run.n, times, 1);
    pos = series_open_gap(s, pos, run.n * times);
    for (int64_t t = 0; t < times; t++, pos += run.n) std::memcpy(s->bytes + pos, run.data(), run.n);
    return pos;
}

static int64_t clamp_pos(const Cell &v) { return std::min(pos_of(v), full_length(v)); }

// /dup count: 1 without it, never below 0.
static int64_t dup_times(Cell *args, int count) {
    const Cell *c = refinement_arg(args, count, "dup");
    return c ? std::max<int64_t>(integer_of(*c, 1), 0) : 1;
}

// /part range of a native, or fallback without it.
static int64_t part_or(Cell *args, int count, const Cell &series, int64_t fallback, bool low32 = false) {
    const Cell *range = refinement_arg(args, count, "part");
    return range ? part_count(series, *range, fallback, low32) : fallback;
}

// ---- insert and change ---------------------------------------------------------------

// Blocks and text answer the position after what went in; a binary answers
// its own position, with the new bytes following it.  Anything else (an
// image, a port) is answered as it is.
Cell insert_into(const Cell &target, const Cell &value, bool only, int64_t times) {
    switch (shape_of(target)) {
    case Shape::Block:
        if (times == 0) return target;
        if (times == 1 && clamp_pos(target) == target.u.ser.s->length && cells_onto_tail(target.u.ser.s, value, only))
            return with_pos(target, target.u.ser.s->length);
        return with_pos(target, place_cells(target.u.ser.s, clamp_pos(target), cells_to_insert(value, only), times, true));
    case Shape::Text:
        if (times == 0) return target;
        if (times == 1 && clamp_pos(target) == target.u.ser.s->length && form_onto_tail(target.u.ser.s, value))
            return with_pos(target, target.u.ser.s->length);
        return with_pos(target, place_bytes(target.u.ser.s, clamp_pos(target), text_to_insert(value, target.u.ser.s), times));
    case Shape::Binary:
        place_bytes(target.u.ser.s, clamp_pos(target), bytes_to_insert(value), times);
        return target;
    default:
        return target;
    }
}

// `head insert tail series value` (with /only when `only`): the tail of a
// block or text takes the value straight on, the rest goes the long way.
// The answer is written in place and then moved to the head: a copy moved
// there first would be stored, partly overwritten and read back, which
// stalls the processor's store forwarding on this hot path.
void append_to_tail(Cell *out, const Cell &series, const Cell &value, bool only) {
    switch (shape_of(series)) {
    case Shape::Text:
        if (!form_onto_tail(series.u.ser.s, value)) break;
        *out = series;
        out->u.ser.index = 0;
        return;
    case Shape::Block:
        if (!cells_onto_tail(series.u.ser.s, value, only)) break;
        *out = series;
        out->u.ser.index = 0;
        return;
    default:
        break;
    }
    *out = at_head(insert_into(at_tail(series), value, only, 1));
}

// /part has no effect.
void n_insert(Cell *out, Cell *args, int count) {
    Cell target = arg(args, count, 0), value = arg(args, count, 1);
    if (shape_of(target) == Shape::Other && is_port_object(target)) *out = port_insert(target, value);
    else if (!any_refinement(args, count, 2)) *out = insert_into(target, value, false, 1);
    else *out = insert_into(target, value, refinement_set(args, count, "only"), dup_times(args, count));
}

// Each of the `times` rounds replaces up to `replaced` elements with the run.
static void change_block(Cell *out, const Cell &target, const CellRun &run, int64_t replaced, int64_t times) {
    Series *s = target.u.ser.s;
    int64_t pos = clamp_pos(target);
    for (int64_t t = 0; t < times; t++) {
        series_remove_range(s, pos, std::min(replaced, s->length - pos));
        pos = place_cells(s, pos, run, 1, true);
    }
    *out = with_pos(target, pos);
}

// Text takes the new text once, whatever /dup and /only say.
static void change_text(Cell *out, const Cell &target, const Cell &value, int64_t replaced) {
    Series *s = target.u.ser.s;
    int64_t pos = clamp_pos(target);
    series_remove_range(s, pos, std::min(replaced, s->length - pos));
    bool empty_block = value.type == T_BLOCK && shape_of(value) == Shape::Block && pos_of(value) >= full_length(value);
    if (!empty_block) *out = with_pos(target, place_bytes(s, pos, text_to_insert(value, s), 1));
}

void n_change(Cell *out, Cell *args, int count) {
    Cell target = arg(args, count, 0), value = arg(args, count, 1);
    *out = target;
    Shape sh = shape_of(target);
    if (sh != Shape::Block && sh != Shape::Text) return;
    int64_t replaced = std::max<int64_t>(part_or(args, count, target, 1), 0);
    if (sh == Shape::Text) return change_text(out, target, value, replaced);
    int64_t times = dup_times(args, count);
    if (times == 0) return;
    change_block(out, target, cells_to_insert(value, refinement_set(args, count, "only")), replaced, times);
}

// ---- remove, clear, reverse ----------------------------------------------------------

// Blocks, binaries and text; a paren is left alone.
static bool shrinkable(const Cell &v) {
    Shape sh = shape_of(v);
    return sh == Shape::Text || sh == Shape::Binary || (sh == Shape::Block && v.type == T_BLOCK);
}

void n_remove(Cell *out, Cell *args, int count) {
    Cell target = arg(args, count, 0);
    *out = target;
    if (!shrinkable(target)) return;
    series_remove_range(target.u.ser.s, pos_of(target), part_or(args, count, target, 1, true));
}

// The series ends at the value's position; a position past the tail leaves it.
void n_clear(Cell *out, Cell *args, int count) {
    Cell target = arg(args, count, 0);
    *out = target;
    if (shrinkable(target) && pos_of(target) < target.u.ser.s->length) series_set_length(target.u.ser.s, pos_of(target));
}

// Reverses [position, end) in place; newline flags stay where they are.
void n_reverse(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v;
    if (v.type == T_PAIR) {
        *out = make_pair(v.u.pair.y, v.u.pair.x);
        return;
    }
    if (!shrinkable(v)) return;
    Series *s = v.u.ser.s;
    int64_t from = pos_of(v), end = s->length;
    if (const Cell *range = refinement_arg(args, count, "part")) {
        if (range->type == T_IMAGE || (is_series(*range) && range->u.ser.s)) end = pos_of(*range);
        else end = from + std::clamp<int64_t>(integer_of(*range, s->length), -1, s->length);
    }
    end = std::min(end, s->length);
    if (end <= from) return;
    if (s->kind == SK_VALUE) std::reverse(s->cells + from, s->cells + end);
    else std::reverse(s->bytes + from, s->bytes + end);
}

// ---- copy -------------------------------------------------------------------------------

static Cell copy_value(const Cell &v, Cell *args, int count, bool refined);

// A new object with the same words and values; its `self` is the new object.
static Cell copy_object(const Cell &v) {
    Context *src = v.u.ctx;
    Context *ctx = context_new(src->parent, src->count + 1);
    ctx->no_self = src->no_self;
    Cell obj = make_object(ctx);
    static const Sym self = intern("self");
    for (int32_t i = 0; i < src->count; i++)
        context_append(ctx, src->names[i], src->names[i] == self ? obj : src->values[i]);
    return obj;
}

// The counted part of a series from its position, on new storage at index 0.
static Cell copy_series_part(const Cell &v, int64_t n, bool deep) {
    Series *s = v.u.ser.s;
    int64_t from = pos_of(v);
    switch (shape_of(v)) {
    case Shape::Text: return make_string_n((const char *)s->bytes + from, n, v.type);
    case Shape::Binary: return make_binary(s->bytes + from, n);
    default: break;
    }
    Series *copy = series_new(SK_VALUE, n + 1);
    for (int64_t i = 0; i < n; i++) {
        const Cell &item = s->cells[from + i];
        series_append_value(copy, deep ? copy_value(item, nullptr, 0, false) : item, series_newline(s, from + i));
    }
    return make_series(v.type, copy);
}

// `refined` says whether args hold this call's /part and /deep.
static Cell copy_value(const Cell &v, Cell *args, int count, bool refined) {
    if (is_port_object(v)) {
        const Cell *part = refined ? refinement_arg(args, count, "part") : nullptr;
        return port_copy(v, part != nullptr, part ? integer_of(*part, -1) : -1);
    }
    if (v.type == T_OBJECT && v.u.ctx) return copy_object(v);
    Shape sh = shape_of(v);
    if (sh == Shape::Other || sh == Shape::Image) return v;
    int64_t rest = std::max<int64_t>(full_length(v) - pos_of(v), 0);
    int64_t n = refined ? std::max<int64_t>(part_or(args, count, v, rest), 0) : rest;
    return copy_series_part(v, std::min(n, rest), refined && refinement_set(args, count, "deep"));
}

void n_copy(Cell *out, Cell *args, int count) {
    *out = copy_value(arg(args, count, 0), args, count, any_refinement(args, count, 1));
}

// ---- remove-each -----------------------------------------------------------------------

// Removes each element of a block for which the body answers a true value.
// The body is bound to a fresh context holding the word; break ends the
// walk, return and exit end it and travel on.
void n_remove_each(Cell *out, Cell *args, int count) {
    Cell word = arg(args, count, 0), data = arg(args, count, 1), body = arg(args, count, 2);
    *out = data;
    if (data.type != T_BLOCK || shape_of(data) != Shape::Block) return;
    struct Scope {
        Context *saved = vm.current;
        Context *ctx = context_new(vm.current);
        ~Scope() { vm.current = saved; }
    } scope;
    int slot = -1;
    if (word.type == T_WORD || word.type == T_SET_WORD || word.type == T_GET_WORD) {
        context_append(scope.ctx, word.u.word.sym, cell_unset());
        slot = 0;
    }
    if (is_any_block(body)) bind_block_exact(body.u.ser.s, scope.ctx);
    vm.current = scope.ctx;
    Series *s = data.u.ser.s;
    for (int64_t pos = pos_of(data); pos < s->length;) {
        if (slot >= 0) scope.ctx->values[slot] = s->cells[pos];
        Cell result = body;
        if (is_any_block(body)) do_block(&result, body.u.ser.s, pos_of(body), scope.ctx);
        if (unwinding()) {
            if (vm.unwind == UNWIND_BREAK) vm.unwind = UNWIND_NONE;
            return;
        }
        if (is_true(result)) series_remove_range(s, pos, 1);
        else pos++;
    }
}

// ---- collect, keep, append ----------------------------------------------------------

// keep feeds vm.collect_buffer while a collect body runs; a catcher that an
// error or throw reaches puts back the buffer of its own time.
void n_collect(Cell *out, Cell *args, int count) {
    Cell body = arg(args, count, 0);
    Cell saved_buffer = vm.collect_buffer;
    bool saved_active = vm.collect_active;
    vm.collect_buffer = make_block();
    vm.collect_active = true;
    Cell ignored;
    if (is_any_block(body)) do_block(&ignored, body.u.ser.s, pos_of(body), vm.current);
    *out = vm.collect_buffer;
    vm.collect_buffer = saved_buffer;
    vm.collect_active = saved_active;
}

void n_keep(Cell *out, Cell *args, int count) {
    *out = arg(args, count, 0);
    if (vm.collect_active) series_append_value(vm.collect_buffer.u.ser.s, *out);
}

// Adds at the tail and answers the series as passed.  Text takes the value's
// formed text (a block's with spaces); a block takes a block's elements
// unless /only.
void n_append(Cell *out, Cell *args, int count) {
    Cell target = arg(args, count, 0), value = arg(args, count, 1);
    *out = target;
    Series *s = target.u.ser.s;
    switch (shape_of(target)) {
    case Shape::Text: place_bytes(s, s->length, formed(value, s), 1); return;
    case Shape::Binary: place_bytes(s, s->length, bytes_to_insert(value), 1); return;
    case Shape::Block:
        if (target.type == T_BLOCK)
            place_cells(s, s->length, cells_to_insert(value, refinement_set(args, count, "only")), 1, true);
        return;
    default: return;
    }
}

}  // namespace series_natives_impl
