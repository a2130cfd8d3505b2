// Conditionals, loops and the unwind natives (break, return, exit).
//
// Block arguments arrive as values and are evaluated here through the
// evaluator.  Every loop shares three pieces: the unwind rule applied after
// each body evaluation (loop_ends), the V2_LOOP_LIMIT cap (LoopCap), and, for
// the loops with loop words, a local context that is current while the body
// runs and is left again on every exit, errors included (LoopScope).
#include "eval/natives.h"
#include "natives/arith.h"
#include "natives/loop_cap.h"
#include "core/context.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// ---- shared loop machinery -------------------------------------------------

// Evaluates a block argument from its index in the current context; any other
// value stands for itself.
static void eval_block_arg(Cell *out, const Cell &b) {
    if (is_any_block(b)) do_block_here(out, b.u.ser.s, cell_index(b));
    else *out = b;
}

// The value of a case or switch branch: blocks and parens are evaluated,
// anything else goes through eval_simple (so a word is looked up, not called).
static void eval_branch(Cell *out, const Cell &v) {
    if (is_any_block(v)) do_block_here(out, v.u.ser.s, cell_index(v));
    else eval_simple(out, v);
}

// The unwind rule, applied after every body evaluation: a break is consumed
// and ends the loop; a return or exit ends it and keeps travelling outwards.
static bool loop_ends() {
    if (vm.unwind == UNWIND_NONE) return false;
    if (vm.unwind == UNWIND_BREAK) vm.unwind = UNWIND_NONE;
    return true;
}

// A local context for loop words, child of the current context.  Once entered
// it is the current context; the previous one comes back when the scope ends.
// Loop words are addressed by slot number: appending to the context (a body
// may bind and set new words in it) can move the value array.
struct LoopScope {
    Context *saved = vm.current;
    Context *ctx = context_new(vm.current);
    LoopScope() = default;
    LoopScope(const LoopScope &) = delete;
    LoopScope &operator=(const LoopScope &) = delete;
    ~LoopScope() { vm.current = saved; }

    // Adds a loop word (unset!) unless present; its slot, or -1 for a value
    // that is not a word!, set-word! or get-word!.
    int add(const Cell &w) {
        if (w.type != T_WORD && w.type != T_SET_WORD && w.type != T_GET_WORD) return -1;
        int slot = context_find_index(ctx, w.u.word.canon);
        if (slot >= 0) return slot;
        context_append(ctx, w.u.word.sym, cell_unset());
        return ctx->count - 1;
    }
    // Replaces body by a copy bound to the loop words and makes the context
    // current.  The copy keeps a function's body intact when the function
    // recurses into the same loop: binding the shared block in place would
    // leave the outer activation's loop reading the inner one's words.
    void enter(Cell &body) {
        if (is_any_block(body)) {
            body = copy_spec_body(body);
            bind_block_exact(body.u.ser.s, ctx);
        }
        vm.current = ctx;
    }
    void set(int slot, const Cell &v) {
        if (slot >= 0) ctx->values[slot] = v;
    }
    Cell get(int slot) const { return slot >= 0 ? ctx->values[slot] : cell_clear(); }
};

// Reads argument i, or none when the caller passed fewer (refinements).
static Cell arg_at(Cell *args, int count, int i) { return i < count ? args[i] : cell_clear(); }

// ---- conditionals ------------------------------------------------------------

static void n_if(Cell *out, Cell *args, int) {
    if (is_true(args[0])) eval_block_arg(out, args[1]);
    else *out = cell_clear();
}

static void n_either(Cell *out, Cell *args, int) { eval_block_arg(out, is_true(args[0]) ? args[1] : args[2]); }

static void n_unless(Cell *out, Cell *args, int) {
    if (is_true(args[0])) *out = cell_clear();
    else eval_block_arg(out, args[1]);
}

// Both walk their block expression by expression and stop early when an
// expression breaks or returns, answering none as the interrupted value.
static void n_all(Cell *out, Cell *args, int) {
    const Cell b = args[0];
    if (!is_any_block(b)) {
        *out = b;
        return;
    }
    Series *s = b.u.ser.s;
    *out = cell_clear();
    for (int64_t pos = cell_index(b); pos < s->length;) {
        eval_next(out, s, pos);
        if (unwinding() || !is_true(*out)) {
            *out = cell_clear();
            return;
        }
    }
}

static void n_any(Cell *out, Cell *args, int) {
    const Cell b = args[0];
    if (!is_any_block(b)) {
        *out = b;
        return;
    }
    Series *s = b.u.ser.s;
    for (int64_t pos = cell_index(b); pos < s->length;) {
        eval_next(out, s, pos);
        if (unwinding()) break;
        if (is_true(*out)) return;
    }
    *out = cell_clear();
}

// Conditions and branches alternate from the head of the block; a trailing
// condition with no branch is its own result.  /all keeps going and answers
// the last result.
static void n_case(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    const Cell b = args[0];
    if (b.type != T_BLOCK) return;
    bool all = is_true(arg_at(args, count, 1));
    Series *s = b.u.ser.s;
    for (int64_t pos = 0; pos < s->length;) {
        Cell result;
        eval_next(&result, s, pos);
        if (unwinding()) return;
        bool taken = is_true(result);
        if (pos < s->length) {
            const Cell branch = s->cells[pos++];
            if (!taken) continue;
            eval_branch(&result, branch);
            if (unwinding()) {
                *out = result;
                return;
            }
        } else if (!taken) {
            continue;
        }
        *out = result;
        if (!all) return;
    }
}

// The type name a value stands for in switch: a datatype's name, or the
// spelling of a word written as a type name (integer! in a cases block is a
// word, not a datatype); null for anything else.
static const char *designated_type(const Cell &v) {
    if (v.type == T_DATATYPE) return type_name((int)v.u.dt);
    if (v.type < T_WORD || v.type > T_LIT_WORD) return nullptr;
    const char *spelling = sym_text(v.u.word.sym);
    for (int code = 0; code < TYPE_COUNT; code++)
        if (!strcasecmp(spelling, type_name(code))) return type_name(code);
    return nullptr;
}

// True when w is a word spelled as the type name, with or without its "!",
// ignoring case.
static bool word_names_type(const Cell &w, const char *name) {
    if (!name || w.type < T_WORD || w.type > T_LIT_WORD) return false;
    const char *spelling = sym_text(w.u.word.sym);
    if (!strcasecmp(name, spelling)) return true;
    size_t n = std::strlen(name);
    return n > 0 && name[n - 1] == '!' && std::strlen(spelling) == n - 1 && !strncasecmp(name, spelling, n - 1);
}

// Non-strict equality, or a type matched by its name: integer! matches the
// word integer, and a datatype value matches the word integer!.
static bool switch_matches(const Cell &candidate, const Cell &value) {
    return equal_values(candidate, value, false) || word_names_type(value, designated_type(candidate)) ||
           word_names_type(candidate, designated_type(value));
}

// Arguments: value cases /default default-case /all (accepted, no effect).
static void n_switch(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    const Cell cases = args[1];
    if (cases.type != T_BLOCK) return;
    Series *s = cases.u.ser.s;
    bool matched = false;
    for (int64_t i = 0; i < s->length; i++) {
        const Cell c = s->cells[i];
        if (is_any_block(c)) {
            if (matched) {
                eval_branch(out, c);
                return;
            }
        } else if (!matched) {
            matched = switch_matches(c, args[0]);
        }
    }
    if (is_true(arg_at(args, count, 2))) eval_branch(out, arg_at(args, count, 3));
}

// ---- loops without loop words -----------------------------------------------

static void n_while(Cell *out, Cell *args, int) {
    *out = cell_clear();
    LoopCap cap;
    Cell cond;
    for (;;) {
        eval_block_arg(&cond, args[0]);
        if (!is_true(cond) || !cap.allow()) return;
        eval_block_arg(out, args[1]);
        if (loop_ends()) return;
    }
}

static void n_until(Cell *out, Cell *args, int) {
    *out = cell_clear();
    LoopCap cap;
    do {
        if (!cap.allow()) return;
        eval_block_arg(out, args[0]);
        if (loop_ends()) return;
    } while (!is_true(*out));
}

static void n_forever(Cell *out, Cell *args, int) {
    *out = cell_clear();
    LoopCap cap;
    while (cap.allow()) {
        eval_block_arg(out, args[0]);
        if (loop_ends()) return;
    }
}

// An iteration count: integers as they are, decimals truncated, else 0.
static int64_t count_of(const Cell &v) {
    if (v.type == T_INTEGER) return v.u.i;
    if (v.type != T_DECIMAL || !(v.u.d > 0)) return 0;  // NaN and negatives run nothing
    return v.u.d >= 9.2e18 ? INT64_MAX : (int64_t)v.u.d;
}

static void n_loop(Cell *out, Cell *args, int) {
    *out = cell_clear();
    int64_t n = count_of(args[0]);
    LoopCap cap;
    for (int64_t i = 0; i < n && cap.allow(); i++) {
        eval_block_arg(out, args[1]);
        if (loop_ends()) return;
    }
}

// ---- loops with loop words ---------------------------------------------------

// Walks the values of a block or paren k at a time from its index, or the
// characters of a string one at a time (into the first loop word only).  The
// length is re-read before every step, so values the body appends are seen.
static void foreach_values(Cell *out, LoopScope &scope, const int *slots, int k, const Cell &data,
                           const Cell &body) {
    *out = cell_clear();
    Series *s = data.u.ser.s;
    LoopCap cap;
    if (is_any_block(data)) {
        for (int64_t pos = cell_index(data); pos < s->length && cap.allow(); pos += k) {
            for (int j = 0; j < k; j++) scope.set(slots[j], pos + j < s->length ? s->cells[pos + j] : cell_clear());
            eval_block_arg(out, body);
            if (loop_ends()) return;
        }
    } else if (data.type == T_STRING) {
        for (int64_t pos = cell_index(data); pos < s->length && cap.allow(); pos++) {
            scope.set(slots[0], make_char(s->bytes[pos]));
            eval_block_arg(out, body);
            if (loop_ends()) return;
        }
    }
}

// repeat 'word value body.  An integer counts (a decimal is truncated); a
// block, paren or string is walked like foreach with one word; anything else
// runs the body no times.
static void n_repeat(Cell *out, Cell *args, int) {
    *out = cell_clear();
    LoopScope scope;
    int slot = scope.add(args[0]);
    scope.enter(args[2]);
    const Cell value = args[1];
    if (is_any_block(value) || value.type == T_STRING) {
        foreach_values(out, scope, &slot, 1, value, args[2]);
        return;
    }
    int64_t n = count_of(value);
    LoopCap cap;
    for (int64_t i = 1; i <= n && cap.allow(); i++) {
        scope.set(slot, make_integer(i));
        eval_block_arg(out, args[2]);
        if (loop_ends()) return;
    }
}

// for 'word start end bump body.  The counter is private: changing the loop
// word in the body does not move it.  Without a cap it stops after a million
// iterations.
static void n_for(Cell *out, Cell *args, int) {
    *out = cell_clear();
    Cell current = args[1], end = args[2], bump = args[3];
    const Cell zero = make_decimal(0.0);
    if (compare_values(bump, zero) == 0) bump = make_integer(1);
    bool ascending = compare_values(zero, bump) < 0;
    LoopScope scope;
    int slot = scope.add(args[0]);
    scope.enter(args[4]);
    LoopCap cap(1000000);
    while (cap.allow()) {
        int order = compare_values(current, end);
        if (ascending ? order > 0 : order < 0) return;
        scope.set(slot, current);
        eval_block_arg(out, args[4]);
        if (loop_ends()) return;
        Cell next;
        arithmetic(&next, current, bump, ARITH_ADD);
        current = next;
    }
}

// foreach 'word data body; 'word is one word or a block of up to 32 values.
// Values of the block that are not words take a position but no value.
static void n_foreach(Cell *out, Cell *args, int) {
    LoopScope scope;
    int slots[32];
    int k = 0;
    const Cell words = args[0];
    if (words.type == T_BLOCK) {
        for (int64_t i = cell_index(words); i < words.u.ser.s->length && k < 32; i++)
            slots[k++] = scope.add(words.u.ser.s->cells[i]);
    } else {
        slots[k++] = scope.add(words);
    }
    // Zero words would never advance through the data.
    if (k == 0) raise_error("invalid-arg", "foreach");
    scope.enter(args[2]);
    foreach_values(out, scope, slots, k, args[1], args[2]);
}

// The context (the word's binding or `from`, then parents) holding the word,
// and its slot there; null when the word has no value anywhere.
static Context *holder_of(const Cell &w, Context *from, int *slot) {
    for (Context *c = w.u.word.binding ? w.u.word.binding : from; c; c = c->parent) {
        *slot = context_find_index(c, w.u.word.canon);
        if (*slot >= 0) return c;
    }
    return nullptr;
}

static bool walkable_series(const Cell &v) {
    return v.type == T_STRING || v.type == T_BINARY || v.type == T_BLOCK;
}

// forall and forskip: the loop word walks its own series `skip` positions at
// a time; the outer word follows it and gets its original value back at the
// end.  The body may move the loop word itself.
static void forskip_loop(Cell *out, const Cell &word, int64_t skip, Cell body) {
    *out = cell_clear();
    int outer_slot = -1;
    Context *outer = is_any_word(word) ? holder_of(word, vm.current, &outer_slot) : nullptr;
    if (!outer) return;
    const Cell saved = outer->values[outer_slot];
    LoopScope scope;
    int slot = scope.add(word);
    scope.enter(body);
    scope.set(slot, saved);
    LoopCap cap;
    while (cap.allow()) {
        Cell v = scope.get(slot);
        if (!walkable_series(v) || v.u.ser.index >= v.u.ser.s->length) break;
        outer->values[outer_slot] = v;
        eval_block_arg(out, body);
        if (loop_ends()) break;
        v = scope.get(slot);
        if (!walkable_series(v)) break;
        v.u.ser.index = std::min(v.u.ser.index + skip, v.u.ser.s->length);
        scope.set(slot, v);
    }
    outer->values[outer_slot] = saved;
}

static void n_forall(Cell *out, Cell *args, int) { forskip_loop(out, args[0], 1, args[1]); }

static void n_forskip(Cell *out, Cell *args, int) {
    int64_t skip = args[1].type == T_INTEGER ? args[1].u.i : 1;
    forskip_loop(out, args[0], skip > 0 ? skip : 1, args[2]);
}

// ---- unwinding -------------------------------------------------------------------

// break /return value: the refinement is accepted and has no effect.
static void n_break(Cell *out, Cell *, int) {
    vm.unwind = UNWIND_BREAK;
    *out = cell_clear();
}

static void n_return(Cell *out, Cell *args, int) {
    vm.return_slot = args[0];
    vm.unwind = UNWIND_RETURN;
    *out = cell_clear();
}

static void n_exit(Cell *out, Cell *, int) {
    vm.return_slot = cell_clear();
    vm.unwind = UNWIND_RETURN;
    *out = cell_clear();
}

extern const NativeRow control_natives[] = {
    {"if", n_if},
    {"either", n_either},
    {"unless", n_unless},
    {"all", n_all},
    {"any", n_any},
    {"case", n_case},
    {"switch", n_switch},
    {"while", n_while},
    {"until", n_until},
    {"loop", n_loop},
    {"forever", n_forever},
    {"repeat", n_repeat},
    {"for", n_for},
    {"foreach", n_foreach},
    {"forall", n_forall},
    {"forskip", n_forskip},
    {"break", n_break},
    {"return", n_return},
    {"exit", n_exit},
    {nullptr, nullptr},
};
