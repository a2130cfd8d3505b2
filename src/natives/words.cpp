// Natives that read and change words and contexts: get set unset value? in
// use bind unbind words-of values-of body-of spec-of construct with.
//
// Lookup follows the evaluator: from a word's binding, or from the current
// context when it is unbound, then up the parents.  Objects are made by the
// evaluator's make_object_from_spec / make_object_from_proto; the reflective
// natives skip the object's own `self` word.
#include "eval/natives.h"
#include "core/context.h"
#include "core/series.h"
#include <algorithm>
#include <vector>

static bool is_self(Sym s) { return s == intern("self"); }

// ---- reading and assigning words ----------------------------------------------

// get word /any.  An object with a word in the second cell (reachable only
// through apply) answers that field of the object's own context.
static void n_get(Cell *out, Cell *args, int count) {
    const Cell w = args[0];
    Cell *slot = nullptr;
    if (is_any_word(w)) slot = lookup(w);
    else if (w.type == T_OBJECT && count > 1 && is_any_word(args[1])) slot = context_find(w.u.ctx, args[1].u.word.canon);
    *out = slot ? *slot : cell_clear();
}

// Overwrites the slot lookup finds; a word found nowhere is appended to its
// binding context, or to the global context when unbound.
static void set_one(const Cell &w, const Cell &v) {
    if (Cell *slot = lookup(w)) *slot = v;
    else context_append(w.u.word.binding ? w.u.word.binding : vm.global, w.u.word.sym, v);
}

// set word value /any /pad; a block of words takes a block of values pairwise.
static void n_set(Cell *out, Cell *args, int) {
    const Cell w = args[0], v = args[1];
    if (is_any_word(w)) {
        set_one(w, v);
    } else if (w.type == T_BLOCK && v.type == T_BLOCK) {
        int64_t n = std::min(cell_len(w), cell_len(v));
        for (int64_t i = 0; i < n; i++) {
            const Cell wi = w.u.ser.s->cells[cell_index(w) + i];
            if (is_any_word(wi)) set_one(wi, v.u.ser.s->cells[cell_index(v) + i]);
        }
    }
    *out = v;
}

static void n_unset(Cell *out, Cell *args, int) {
    if (is_any_word(args[0]))
        if (Cell *slot = lookup(args[0])) *slot = cell_unset();
    *out = cell_unset();
}

static void n_value_q(Cell *out, Cell *args, int) {
    Cell *slot = is_any_word(args[0]) ? lookup(args[0]) : nullptr;
    *out = make_logic(slot && !is_unset(*slot));
}

// in object word: the word bound to the object, whether or not it has the field.
static void n_in(Cell *out, Cell *args, int) {
    if (args[0].type != T_OBJECT || args[1].type != T_WORD) {
        *out = cell_clear();
        return;
    }
    *out = make_word_sym(T_WORD, args[1].u.word.sym);
    out->u.word.binding = args[0].u.ctx;
}

// use words body: a context of the words (a single word counts as a one-word
// block), the body bound to it in place and evaluated with it current.
static void n_use(Cell *out, Cell *args, int) {
    Context *ctx = context_new(vm.current);
    const Cell words = args[0], body = args[1];
    if (words.type == T_WORD) {
        context_append(ctx, words.u.word.sym, cell_unset());
    } else if (is_any_block(words)) {
        for (int64_t i = cell_index(words); i < words.u.ser.s->length; i++)
            if (words.u.ser.s->cells[i].type == T_WORD) context_append(ctx, words.u.ser.s->cells[i].u.word.sym, cell_unset());
    }
    if (!is_any_block(body)) {
        *out = body;
        return;
    }
    bind_block_exact(body.u.ser.s, ctx);
    do_block(out, body.u.ser.s, cell_index(body), ctx);
}

// ---- binding ---------------------------------------------------------------------

// Gives every word!, set-word! and get-word! in s, through nested blocks,
// parens and paths, the target as its binding, whatever the target holds.
static void bind_all_words(Series *s, Context *target) {
    check_stack();
    WalkGuard walk(s, WALK_BIND);
    if (!walk.entered) return;
    for (int64_t i = 0; i < s->length; i++) {
        Cell &c = s->cells[i];
        if (c.type == T_WORD || c.type == T_SET_WORD || c.type == T_GET_WORD) c.u.word.binding = target;
        else if (is_block_type(c.type)) bind_all_words(c.u.ser.s, target);
    }
}

// Binds the blocks, parens and function bodies among an object's fields, and
// those of the objects it holds.  `seen` stops at objects already visited
// (every object holds itself as self).
static void bind_object_fields(Context *obj, Context *target, std::vector<Context *> &seen) {
    check_stack();
    seen.push_back(obj);
    for (int32_t i = 0; i < obj->count; i++) {
        const Cell v = obj->values[i];
        if (is_any_block(v)) {
            bind_all_words(v.u.ser.s, target);
        } else if (v.type == T_FUNCTION && v.u.fn && is_any_block(v.u.fn->body)) {
            release_body(v.u.fn);
            bind_all_words(v.u.fn->body.u.ser.s, target);
        } else if (v.type == T_OBJECT && std::find(seen.begin(), seen.end(), v.u.ctx) == seen.end()) {
            bind_object_fields(v.u.ctx, target, seen);
        }
    }
}

// bind words known-word /copy: changes the argument in place and answers it.
static void n_bind(Cell *out, Cell *args, int) {
    const Cell words = args[0], known = args[1];
    Context *target = nullptr;
    if (known.type == T_WORD) target = known.u.word.binding;
    else if (known.type == T_OBJECT) target = known.u.ctx;
    if (target) {
        if (is_any_block(words)) {
            bind_all_words(words.u.ser.s, target);
        } else if (words.type == T_OBJECT) {
            std::vector<Context *> seen;
            bind_object_fields(words.u.ctx, target, seen);
        }
    }
    *out = words;
}

// unbind words /deep: bindings are never removed; the argument comes back as is.
static void n_unbind(Cell *out, Cell *args, int) { *out = args[0]; }

// ---- reflection ------------------------------------------------------------------

static void n_words_of(Cell *out, Cell *args, int) {
    const Cell v = args[0];
    if (v.type == T_FUNCTION && v.u.fn) {
        *out = v.u.fn->spec;
        return;
    }
    *out = make_block();
    if (v.type != T_OBJECT) return;
    Context *ctx = v.u.ctx;
    for (int32_t i = 0; i < ctx->count; i++)
        if (!is_self(ctx->names[i])) series_append_value(out->u.ser.s, make_word_sym(T_WORD, ctx->names[i]));
}

static void n_values_of(Cell *out, Cell *args, int) {
    const Cell v = args[0];
    *out = make_block();
    if (v.type != T_OBJECT) return;
    Context *ctx = v.u.ctx;
    for (int32_t i = 0; i < ctx->count; i++)
        if (!is_self(ctx->names[i])) series_append_value(out->u.ser.s, ctx->values[i]);
}

static void n_body_of(Cell *out, Cell *args, int) {
    const Cell v = args[0];
    if (v.type == T_FUNCTION && v.u.fn) {
        release_body(v.u.fn);
        *out = v.u.fn->body;
        return;
    }
    *out = make_block();
    if (v.type != T_OBJECT) return;
    Context *ctx = v.u.ctx;
    for (int32_t i = 0; i < ctx->count; i++) {
        if (is_self(ctx->names[i])) continue;
        series_append_value(out->u.ser.s, make_word_sym(T_SET_WORD, ctx->names[i]));
        series_append_value(out->u.ser.s, ctx->values[i]);
    }
}

static void n_spec_of(Cell *out, Cell *args, int) {
    const Cell v = args[0];
    if (v.type == T_FUNCTION && v.u.fn) *out = v.u.fn->spec;
    else *out = make_block();
}

// ---- object construction -------------------------------------------------------

// construct block /with object: make object! of the block; the refinement
// changes nothing.  A spec that is not a block makes an object with only self.
static void n_construct(Cell *out, Cell *args, int) {
    const Cell spec = args[0];
    if (spec.type == T_BLOCK) *out = make_object_from_spec(spec.u.ser.s, cell_index(spec));
    else *out = make_object_from_spec(series_new(SK_VALUE, 1), 0);
}

// with prototype spec: a copy of the prototype with a spec block read as a field list.
static void n_with(Cell *out, Cell *args, int) {
    const Cell proto = args[0], spec = args[1];
    if (proto.type == T_OBJECT && spec.type == T_BLOCK)
        *out = make_object_from_proto(proto.u.ctx, spec.u.ser.s, cell_index(spec), true);
    else
        *out = proto;
}

extern const NativeRow word_natives[] = {
    {"get", n_get},
    {"set", n_set},
    {"unset", n_unset},
    {"value?", n_value_q},
    {"in", n_in},
    {"use", n_use},
    {"bind", n_bind},
    {"unbind", n_unbind},
    {"words-of", n_words_of},
    {"values-of", n_values_of},
    {"body-of", n_body_of},
    {"spec-of", n_spec_of},
    {"construct", n_construct},
    {"with", n_with},
    {nullptr, nullptr},
};
