// The make action: new values from a datatype or an example value and a spec.
//
// Datatypes without a construction of their own answer the datatype itself;
// several scalar types are only made from a value of their own kind and fall
// back to a zero value.  Objects and functions are built by the evaluator's
// services; routine! and struct! records belong to the native-library layer.
#include "eval/natives.h"
#include "natives/date_fields.h"
#include "natives/libraries.h"
#include "front/mold.h"
#include "core/context.h"
#include "core/gc.h"
#include <climits>

// Capacity hints are not observable; keep absurd ones from exhausting memory.
static int64_t capacity_hint(const Cell &spec) {
    if (spec.type != T_INTEGER || spec.u.i < 1) return 1;
    return spec.u.i > (1 << 20) ? (1 << 20) : spec.u.i;
}

static Cell new_series(int type, const Cell &spec) {
    int kind = type == T_BINARY ? SK_BYTE : (type == T_STRING ? SK_CHAR : SK_VALUE);
    return make_series(type, series_new(kind, capacity_hint(spec)));
}

// make of an example value: an object is a prototype, a series a model of
// the kind to make empty; anything else answers itself.
static Cell make_from_example(const Cell &type, const Cell &spec) {
    switch (type.type) {
    case T_OBJECT:
        return make_object_from_proto(type.u.ctx, spec.type == T_BLOCK ? spec.u.ser.s : nullptr, 0, false);
    case T_STRING: case T_BINARY: case T_BLOCK: case T_PAREN:
        return new_series(type.type, spec);
    default:
        return type;
    }
}

// ---- series and words ---------------------------------------------------------------
static Cell formed_as(int type, const Cell &v) {
    Cell s = mold_to_string(v, FORM);
    s.type = (uint8_t)type;
    return s;
}

static Cell text_as(int type, const Cell &v) {
    return make_string_n(series_text(v.u.ser.s, cell_index(v)), cell_len(v), type);
}

static Cell make_binary_from(const Cell &spec) {
    if (spec.type == T_BINARY) return spec;
    if (spec.type == T_STRING) return make_binary(spec.u.ser.s->bytes + cell_index(spec), cell_len(spec));
    return make_binary(nullptr, 0);
}

static Cell make_block_from(const Cell &spec) {
    if (spec.type == T_BLOCK) return spec;
    Cell b = make_block();
    if (spec.type != T_INTEGER) series_append_value(b.u.ser.s, spec);
    return b;
}

static Cell make_word_from(int type, const Cell &spec) {
    if (is_any_word(spec)) return make_word_sym(type, spec.u.word.sym);
    Cell text = spec.type == T_STRING ? spec : mold_to_string(spec, FORM);
    return make_word_sym(type, intern({series_text(text.u.ser.s, cell_index(text)), (size_t)cell_len(text)}));
}

// ---- functions and objects ----------------------------------------------------------------
// make function! spec body: callers that gather a fourth argument have it
// stored as the value of the function's first argument.
static Cell make_function_from(Cell *args, int count) {
    Cell fn = make_function(args[1], count > 2 ? args[2] : make_block());
    FuncRecord *rec = fn.u.fn;
    if (count > 3 && args[3].type != T_UNSET && rec->argc > 0) rec->context->values[rec->layout_slot[0]] = args[3];
    return fn;
}

static Cell make_object_from(const Cell &spec) {
    if (spec.type == T_BLOCK) return make_object_from_spec(spec.u.ser.s, 0);
    return make_object_from_spec(series_new(SK_VALUE, 1), 0);
}

// ---- times and dates ----------------------------------------------------------------------
// [hours minutes seconds]; fewer than three values give 0:00, values past
// the third are not used.
static Cell make_time_from(const Cell &spec) {
    if (spec.type == T_TIME) return spec;
    if (spec.type != T_BLOCK || cell_len(spec) < 3) return make_time(0, 0);
    const Cell *v = spec.u.ser.s->cells + cell_index(spec);
    uint64_t secs = (uint64_t)integer_of_item(v[0]) * 3600u + (uint64_t)integer_of_item(v[1]) * 60u +
                    (uint64_t)integer_of_item(v[2]);
    return make_time((int64_t)secs, 0);
}

static Cell make_date_from(const Cell &spec) {
    if (spec.type == T_DATE) return spec;
    if (spec.type == T_BLOCK || spec.type == T_PAREN) {
        Cell d;
        if (!date_from_block(&d, spec)) raise_error("invalid-arg", "date");
        return d;
    }
    return make_date(0, false, 0, 0, 0);
}

// ---- images ------------------------------------------------------------------------------
// A pair gives width x height, an integer n gives n x n, anything else 1 x 1.
static void size_of(const Cell &v, int64_t *w, int64_t *h) {
    *w = *h = 1;
    if (v.type == T_PAIR) *w = v.u.pair.x, *h = v.u.pair.y;
    else if (v.type == T_INTEGER) *w = *h = v.u.i;
}

// [size color alpha]: every pixel gets the color's red, green and blue and
// the alpha (the color's fourth byte, replaced by an integer third value).
static Cell image_of_block(const Cell &spec) {
    int64_t n = cell_len(spec), w, h;
    const Cell *v = spec.u.ser.s->cells + cell_index(spec);
    size_of(v[0], &w, &h);
    Cell img = make_image(w, h);
    uint8_t px[4] = {0, 0, 0, 0};
    if (n > 1 && v[1].type == T_TUPLE) {
        px[0] = v[1].u.tuple[0], px[1] = v[1].u.tuple[1], px[2] = v[1].u.tuple[2];
        px[3] = v[1].tuple_len >= 4 ? v[1].u.tuple[3] : 0;
    }
    if (n > 2 && v[2].type == T_INTEGER) px[3] = (uint8_t)v[2].u.i;
    ImageRecord *r = img.u.image;
    for (int64_t i = 0; i < (int64_t)r->width * r->height; i++) std::memcpy(r->pixels + i * 4, px, 4);
    return img;
}

static Cell make_image_from(const Cell &spec) {
    int64_t w, h;
    switch (spec.type) {
    case T_IMAGE: return spec;
    case T_PAIR: case T_INTEGER:
        size_of(spec, &w, &h);
        return make_image(w, h);
    case T_BLOCK:
        if (cell_len(spec) > 0) return image_of_block(spec);
        [[fallthrough]];
    default: return make_image(1, 1);
    }
}

// ---- bitsets --------------------------------------------------------------------------------
static void set_bit(uint8_t *bits, int c) { bits[c >> 3] |= (uint8_t)(1 << (c & 7)); }

static bool is_dash(const Cell &v) { return v.type == T_WORD && !std::strcmp(sym_text(v.u.word.sym), "-"); }

// Chars, strings (codes below 128 from their index), binaries (every byte
// from the head), bitsets, and ranges written word - word (first characters
// of the two words' names) or char - char (as script authors write them:
// #"a" - #"z").
static void bits_of_block(uint8_t *bits, const Cell &spec) {
    Series *s = spec.u.ser.s;
    for (int64_t i = cell_index(spec); i < s->length; i++) {
        const Cell &v = s->cells[i];
        if (v.type == T_CHAR && i + 2 < s->length && is_dash(s->cells[i + 1]) && s->cells[i + 2].type == T_CHAR) {
            for (int c = (uint8_t)v.u.i; c <= (uint8_t)s->cells[i + 2].u.i; c++) set_bit(bits, c);
            i += 2;
        } else if (v.type == T_CHAR) {
            set_bit(bits, (uint8_t)v.u.i);
        } else if (v.type == T_STRING) {
            for (int64_t k = cell_index(v); k < v.u.ser.s->length; k++)
                if (v.u.ser.s->bytes[k] < 128) set_bit(bits, v.u.ser.s->bytes[k]);
        } else if (v.type == T_BINARY) {
            for (int64_t k = 0; k < v.u.ser.s->length; k++) set_bit(bits, v.u.ser.s->bytes[k]);
        } else if (v.type == T_BITSET) {
            for (int64_t k = 0; k < 32 && k < v.u.ser.s->length; k++) bits[k] |= v.u.ser.s->bytes[k];
        } else if (v.type == T_WORD && i + 2 < s->length && is_dash(s->cells[i + 1]) && s->cells[i + 2].type == T_WORD) {
            int from = (uint8_t)sym_text(v.u.word.sym)[0], to = (uint8_t)sym_text(s->cells[i + 2].u.word.sym)[0];
            for (int c = from; c <= to; c++) set_bit(bits, c);
            i += 2;
        }
    }
}

static Cell make_bitset_from(const Cell &spec, bool has_spec) {
    uint8_t bits[32] = {0};
    if (has_spec && spec.type == T_STRING) {
        for (int64_t k = cell_index(spec); k < spec.u.ser.s->length; k++)
            if (spec.u.ser.s->bytes[k] < 128) set_bit(bits, spec.u.ser.s->bytes[k]);
    } else if (has_spec && spec.type == T_BLOCK) {
        bits_of_block(bits, spec);
    }
    Cell b = make_binary(bits, 32);
    b.type = T_BITSET;
    return b;
}

// ---- native-library types -------------------------------------------------------------------
// Routines and structs are built by the native-library layer.
static Cell make_routine_from(Cell *args, int count) {
    if (count < 3 || args[2].type != T_LIBRARY) raise_error("invalid-arg", "routine!");
    return make_routine(args[1], args[2], arg(args, count, 3));
}

static Cell make_struct_from(Cell *args, int count) {
    if (count < 2) raise_error("invalid-arg", "struct!");
    return make_struct(args[1], arg(args, count, 2), count > 2);
}

// ---- the action ---------------------------------------------------------------------------------
static Cell make_of_type(int type, Cell *args, int count) {
    bool has_spec = count > 1;
    const Cell spec = has_spec ? args[1] : cell_clear();
    switch (type) {
    case T_INTEGER: return spec.type == T_INTEGER ? spec : make_integer(0);
    case T_DECIMAL: return spec.type == T_DECIMAL ? spec : make_decimal(0.0);
    case T_TUPLE: case T_PAIR: {
        static NativeFn to = native_row_handler(find_native("to"));
        Cell to_args[2] = {make_datatype(type), spec}, out = cell_clear();
        to(&out, to_args, 2);
        return out;
    }
    case T_STRING: return spec.type == T_INTEGER ? new_series(T_STRING, spec) : formed_as(T_STRING, spec);
    case T_BINARY: return make_binary_from(spec);
    case T_BLOCK: return make_block_from(spec);
    case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT:
        return make_word_from(type, spec);
    case T_FILE: return spec.type == T_STRING ? text_as(T_FILE, spec) : formed_as(T_FILE, spec);
    case T_OBJECT: return make_object_from(spec);
    case T_FUNCTION: return make_function_from(args, count);
    case T_TIME: return make_time_from(spec);
    case T_DATE: return make_date_from(spec);
    case T_IMAGE: return make_image_from(spec);
    case T_BITSET: return make_bitset_from(spec, has_spec);
    case T_ROUTINE: return make_routine_from(args, count);
    case T_STRUCT: return make_struct_from(args, count);
    default: return args[0];
    }
}

static void n_make(Cell *out, Cell *args, int count) {
    const Cell &type = args[0];
    if (type.type == T_DATATYPE) *out = make_of_type((int)type.u.dt, args, count);
    else *out = make_from_example(type, count > 1 ? args[1] : cell_clear());
}

extern const NativeRow make_natives[] = {
    {"make", n_make},
    {nullptr, nullptr},
};
