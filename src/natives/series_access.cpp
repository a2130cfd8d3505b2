// Series navigation and element access: head tail next back skip at index?
// length? head? tail? empty? first..tenth last pick poke.
//
// Navigation moves the position of a series or image value and answers any
// other value unchanged.  Access reads an element counted from the position;
// scalars with parts (tuples, pairs, times, dates) and objects and functions
// answer their parts.  Only `first` on a series at its tail raises (past-end);
// every other out-of-range read answers none.
#include "natives/series_common.h"
#include "natives/libraries.h"

namespace series_natives_impl {

// ---- navigation ---------------------------------------------------------------

// Offsets of skip and at: the low 32 bits of an integer, logic as 1 / 0.
// Offsets are 64-bit (series can pass 2 GiB); saturated so that adding one
// to a position cannot overflow.
static int64_t offset_of(const Cell &v) {
    const int64_t limit = (int64_t)1 << 62;
    int64_t n = integer_of(v, 0);
    return n > limit ? limit : (n < -limit ? -limit : n);
}

// The value moved to pos, clamped to its head and tail.
static Cell clamped(const Cell &v, int64_t pos) {
    int64_t len = full_length(v);
    return with_pos(v, pos < 0 ? 0 : (pos > len ? len : pos));
}

void n_head(Cell *out, Cell *args, int count) { *out = at_head(arg(args, count, 0)); }

void n_tail(Cell *out, Cell *args, int count) { *out = at_tail(arg(args, count, 0)); }

// A position at or past the tail stays where it is.
void n_next(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = navigable(v) && pos_of(v) < full_length(v) ? with_pos(v, pos_of(v) + 1) : v;
}

// A position past the tail steps back by one too, so it may stay past it.
void n_back(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = navigable(v) && pos_of(v) > 0 ? with_pos(v, pos_of(v) - 1) : v;
}

void n_skip(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = navigable(v) ? clamped(v, pos_of(v) + offset_of(arg(args, count, 1))) : v;
}

// Counts from the head of the series, whatever the value's position.
void n_at(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = navigable(v) ? clamped(v, offset_of(arg(args, count, 1)) - 1) : v;
}

void n_index_q(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = make_integer(navigable(v) ? pos_of(v) + 1 : 1);
}

void n_head_q(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = make_logic(navigable(v) && pos_of(v) == 0);
}

void n_tail_q(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = make_logic(!navigable(v) || pos_of(v) >= full_length(v));
}

// Whether the whole series is empty: the position does not matter.
void n_empty_q(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = make_logic(navigable(v) ? full_length(v) == 0 : is_none(v));
}

// Series count from their position and go negative past the tail; an image
// counts all its pixels.
void n_length_q(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    if (is_port_object(v)) {
        *out = make_integer(port_length(v));
        return;
    }
    int64_t n = 1;
    switch (shape_of(v)) {
    case Shape::Text: case Shape::Binary: case Shape::Block: n = full_length(v) - pos_of(v); break;
    case Shape::Image: n = full_length(v); break;
    case Shape::Other:
        if (v.type == T_TUPLE) n = v.tuple_len;
        else if (v.type == T_OBJECT && v.u.ctx) n = v.u.ctx->count;
        else if (v.type == T_FUNCTION || v.type == T_NATIVE) n = 2;
        break;
    }
    *out = make_integer(n);
}

// ---- elements -----------------------------------------------------------------

// Element at absolute position p (inside the series) of text, binary or block.
static Cell element_at(const Cell &v, int64_t p) {
    Series *s = v.u.ser.s;
    switch (shape_of(v)) {
    case Shape::Text: return make_char(s->bytes[p]);
    case Shape::Binary: return make_integer(s->bytes[p]);
    default: return s->cells[p];
    }
}

// Element n (1-based) counted from the position, or none outside the series.
static Cell element_from_pos(const Cell &v, int64_t n) {
    int64_t avail = full_length(v) - pos_of(v);
    return n >= 1 && n <= avail ? element_at(v, pos_of(v) + n - 1) : cell_clear();
}

// Pixel p (0-based) as a four-component tuple, or none past the last pixel.
static Cell pixel_at(const ImageRecord *img, int64_t p) {
    if (p < 0 || p >= (int64_t)img->width * img->height) return cell_clear();
    const uint8_t *px = img->pixels + p * 4;
    Cell t = make_tuple(px[0], px[1], px[2], px[3]);
    t.tuple_len = 4;
    return t;
}

static Cell tuple_part(const Cell &t, int64_t n) {
    return n >= 1 && n <= t.tuple_len ? make_integer(t.u.tuple[n - 1]) : cell_clear();
}

// Hours, minutes, seconds (decimal, with the fraction).
static Cell time_part(const Cell &t, int k) {
    int64_t secs = t.u.time.secs;
    switch (k) {
    case 1: return make_integer(secs / 3600);
    case 2: return make_integer(secs % 3600 / 60);
    case 3: return make_decimal((double)(secs % 60) + t.nanos / 1e9);
    default: return cell_clear();
    }
}

static Cell date_part(const Cell &d, int k) {
    int64_t year;
    int month, day;
    civil_from_days(d.u.date.day, &year, &month, &day);
    switch (k) {
    case 1: return make_integer(year);
    case 2: return make_integer(month);
    case 3: return make_integer(day);
    default: return cell_clear();
    }
}

static bool spelled_self(Sym s) {
    static const Sym self = intern("self");
    return s == self;
}

// The reflective blocks of an object: 1 its words (self first), 2 its
// values (the object first), 3 set-word / value pairs without self.
static Cell object_part(const Cell &obj, int k) {
    Context *ctx = obj.u.ctx;
    if (k < 1 || k > 3 || !ctx) return cell_clear();
    Cell blk = make_block(ctx->count * (k == 3 ? 2 : 1) + 1);
    Series *s = blk.u.ser.s;
    if (k == 1) {
        Cell self = make_word(T_WORD, "self");
        self.u.word.binding = ctx;
        series_append_value(s, self);
    }
    if (k == 2) series_append_value(s, obj);
    for (int32_t i = 0; i < ctx->count; i++) {
        if (spelled_self(ctx->names[i])) continue;
        if (k != 2) {
            Cell w = make_word_sym(k == 1 ? T_WORD : T_SET_WORD, ctx->names[i]);
            w.u.word.binding = ctx;
            series_append_value(s, w);
        }
        if (k != 1) series_append_value(s, ctx->values[i]);
    }
    return blk;
}

// Part k of a value that is not a series: tuples, pairs, times and dates by
// component; objects, functions and natives by reflection; anything else is
// its own first part.
static Cell part_of(const Cell &v, int k) {
    switch (v.type) {
    case T_TUPLE: return tuple_part(v, k);
    case T_PAIR: return k == 1 ? make_integer(v.u.pair.x) : k == 2 ? make_integer(v.u.pair.y) : cell_clear();
    case T_TIME: return time_part(v, k);
    case T_DATE: return date_part(v, k);
    case T_OBJECT: return object_part(v, k);
    case T_STRUCT: return k == 1 ? v : k == 2 ? struct_values(v) : k == 3 ? struct_bytes(v) : cell_clear();
    case T_FUNCTION:
        if (!v.u.fn) return cell_clear();
        if (k == 2) release_body(v.u.fn);
        return k == 1 || k == 3 ? v.u.fn->spec : k == 2 ? v.u.fn->body : cell_clear();
    case T_NATIVE: case T_ROUTINE:  // a routine is a function record marked as one
        if (k == 1 || !v.u.fn) return k == 1 ? v : cell_clear();
        return k == 2 ? v.u.fn->body : k == 3 ? v.u.fn->spec : cell_clear();
    default:
        return k == 1 ? v : cell_clear();
    }
}

// first .. tenth.  A series at its tail has no first element (past-end); a
// value past its tail answers none.
template <int K> void n_ordinal(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    switch (shape_of(v)) {
    case Shape::Text: case Shape::Binary: case Shape::Block:
        if (K == 1 && v.u.ser.index == full_length(v)) raise_error("past-end");
        *out = element_from_pos(v, K);
        return;
    case Shape::Image:
        *out = pixel_at(v.u.image, pos_of(v) + K - 1);
        return;
    case Shape::Other:
        *out = K == 1 && is_port_object(v) ? port_first(v) : part_of(v, K);
        return;
    }
}
template void n_ordinal<1>(Cell *, Cell *, int);
template void n_ordinal<2>(Cell *, Cell *, int);
template void n_ordinal<3>(Cell *, Cell *, int);
template void n_ordinal<4>(Cell *, Cell *, int);
template void n_ordinal<5>(Cell *, Cell *, int);
template void n_ordinal<6>(Cell *, Cell *, int);
template void n_ordinal<7>(Cell *, Cell *, int);
template void n_ordinal<8>(Cell *, Cell *, int);
template void n_ordinal<9>(Cell *, Cell *, int);
template void n_ordinal<10>(Cell *, Cell *, int);

// The last element of the whole series; the position only matters when it is
// exactly the tail.  Of the other values only tuples have a last part.
void n_last(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    Shape sh = shape_of(v);
    if (sh == Shape::Text || sh == Shape::Binary || sh == Shape::Block) {
        int64_t len = full_length(v);
        *out = len == 0 || v.u.ser.index == len ? cell_clear() : element_at(v, len - 1);
    } else {
        *out = v.type == T_TUPLE ? tuple_part(v, v.tuple_len) : cell_clear();
    }
}

// ---- pick and poke ----------------------------------------------------------------

// Positions of pick (and of poke outside text): true is 1, false is 2.
static int64_t pick_number(const Cell &n) {
    if (n.type == T_LOGIC) return n.u.i ? 1 : 2;
    return integer_of(n, 0);
}

static Cell pick_value(const Cell &v, const Cell &index) {
    if (v.type == T_OBJECT) {
        if (index.type != T_WORD || !v.u.ctx) return cell_clear();
        const Cell *slot = context_find(v.u.ctx, index.u.word.canon);
        return slot ? *slot : cell_clear();
    }
    int64_t n = pick_number(index);
    if (n < 1) return cell_clear();
    switch (shape_of(v)) {
    case Shape::Text: case Shape::Binary: case Shape::Block: return element_from_pos(v, n);
    case Shape::Image: return pixel_at(v.u.image, n - 1);
    case Shape::Other: break;
    }
    switch (v.type) {
    case T_TUPLE: return tuple_part(v, n);
    case T_PAIR: return n <= 2 ? part_of(v, (int)n) : cell_clear();
    case T_TIME: case T_DATE: return n <= 3 ? part_of(v, (int)n) : cell_clear();
    default: return cell_clear();
    }
}

void n_pick(Cell *out, Cell *args, int count) {
    // The common case first: an integer position in a block.
    if (count >= 2 && args[0].type == T_BLOCK && args[1].type == T_INTEGER && shape_of(args[0]) == Shape::Block) {
        int64_t n = args[1].u.i, pos = pos_of(args[0]);
        Series *s = args[0].u.ser.s;
        *out = n >= 1 && n <= s->length - pos ? s->cells[pos + n - 1] : cell_clear();
        return;
    }
    *out = pick_value(arg(args, count, 0), arg(args, count, 1));
}

// A pixel from a tuple (its fourth byte when it has one, else 0) or from an
// integer (its low byte as grey, opaque).  False when neither.
static bool store_pixel(ImageRecord *img, int64_t p, const Cell &nv) {
    uint8_t *px = img->pixels + p * 4;
    if (nv.type == T_TUPLE) {
        px[0] = nv.u.tuple[0];
        px[1] = nv.u.tuple[1];
        px[2] = nv.u.tuple[2];
        px[3] = nv.tuple_len >= 4 ? nv.u.tuple[3] : 0;
        return true;
    }
    if (nv.type == T_INTEGER) {
        px[0] = px[1] = px[2] = (uint8_t)nv.u.i;
        px[3] = 0;
        return true;
    }
    return false;
}

// Stores into blocks, text and images; binaries, tuples, pairs, times and
// dates store nothing and answer what pick answers.
void n_poke(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0), index = arg(args, count, 1), nv = arg(args, count, 2);
    *out = cell_clear();
    switch (shape_of(v)) {
    case Shape::Block: {
        int64_t n = pick_number(index);
        if (n < 1 || n > full_length(v) - pos_of(v)) return;
        int64_t p = pos_of(v) + n - 1;
        v.u.ser.s->cells[p] = nv;
        series_set_newline(v.u.ser.s, p, false);
        *out = nv;
        return;
    }
    case Shape::Text: {
        // Here false counts as 0, which is out of range.
        int64_t n = integer_of(index, 0);
        if (n < 1 || n > full_length(v) - pos_of(v)) return;
        v.u.ser.s->bytes[pos_of(v) + n - 1] = (uint8_t)nv.u.i;
        *out = nv;
        return;
    }
    case Shape::Image: {
        int64_t n = pick_number(index);
        if (n >= 1 && n <= full_length(v) && store_pixel(v.u.image, n - 1, nv)) *out = nv;
        return;
    }
    case Shape::Binary:
        *out = pick_value(v, index);
        return;
    case Shape::Other:
        if (v.type == T_TUPLE || v.type == T_PAIR || v.type == T_TIME || v.type == T_DATE) *out = pick_value(v, index);
        return;
    }
}

}  // namespace series_natives_impl
