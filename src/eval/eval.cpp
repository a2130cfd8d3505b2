// The evaluation loop: values, expressions, infix operators, argument
// gathering, word lookup and assignment, reduce and compose.
#include "eval/eval.h"
#include "eval/error.h"
#include "eval/natives.h"
#include "eval/profile.h"
#include "front/mold.h"
#include "natives/arith.h"
#include "natives/libraries.h"
#include "core/gc.h"
#include <cstdio>

// The stack limit starts above every address, so the first stack check
// measures the running thread's stack.
Interp vm = [] {
    Interp v{};
    v.stack_limit = (char *)UINTPTR_MAX;
    v.loop_cap = -2;
    return v;
}();

// ---- words ------------------------------------------------------------------
// Prints the "** not-defined" diagnostic with the neighbouring values.
static void not_defined_diagnostic(const Cell &w, Series *blk, int64_t pos) {
    std::fprintf(stderr, "** not-defined '%s' idx=%lld len=%lld root?=%d near:", sym_text(w.u.word.sym),
                 (long long)pos, (long long)blk->length, context_find(vm.global, w.u.word.canon) ? 1 : 0);
    int64_t from = pos - 6 < 0 ? 0 : pos - 6;
    for (int64_t i = from; i <= pos + 5 && i < blk->length; i++)
        std::fprintf(stderr, " %s", mold_to_text(blk->cells[i]));
    std::fputc('\n', stderr);
}

Cell get_word_value(const Cell &w) {
    Cell *slot = lookup(w);
    if (!slot) raise_error("not-defined", sym_text(w.u.word.sym));
    return *slot;
}

void set_word_value_slow(const Cell &w, const Cell &v) {
    if (Context *b = w.u.word.binding) {
        if (Cell *slot = context_find(b, w.u.word.canon)) *slot = v;
        else context_append(b, w.u.word.sym, v);
        return;
    }
    context_append(vm.global, w.u.word.sym, v);
}

// A set-word gives a native made by `native`/`action` its row, and a function its name.
static void name_assigned_value(const Cell &w, Cell &v) {
    if (v.type == T_NATIVE && v.u.fn && v.u.fn->native_index < 0) {
        FuncRecord *rec = v.u.fn;
        int row = find_native(sym_text(w.u.word.sym));
        if (row >= 0) {
            rec->native_index = row;
            rec->handler = native_row_handler(row);
            rec->fast_op = fast_op_of_row(row);
            rec->special = special_of_row(row, rec);
        }
        rec->name = w.u.word.sym;
    } else if (v.type == T_FUNCTION && v.u.fn && v.u.fn->name < 0) {
        v.u.fn->name = w.u.word.sym;
    }
}

static void trace_set(const Cell &w) {
    const char *s = sym_text(w.u.word.sym);
    if (!std::strcmp(s, "facet-words") || !std::strcmp(s, "lyt-words") || !std::strcmp(s, "track"))
        std::fprintf(stderr, "SET %s wc=%p Current=%p Root=%p\n", s, (void *)w.u.word.binding, (void *)vm.current,
                     (void *)vm.global);
}

// ---- evaluation -------------------------------------------------------------
static int64_t expr(Cell *out, Series *blk, int64_t pos);
[[gnu::always_inline]] static inline int64_t statement_expr(Cell *out, Series *blk, int64_t pos);

// The set-word just before pos takes the value of the expression at pos;
// answers the position after the expression.  at_statement: the set-word
// starts a statement that set_word_statement takes (see statement_expr).
template <bool at_statement = false>
[[gnu::always_inline]] static inline int64_t assign_expr(Cell *out, Series *blk, int64_t pos) {
    const Cell w = blk->cells[pos - 1];  // a copy: the expression may move the cells
    pos = at_statement && pos < blk->length ? statement_expr(out, blk, pos) : expr(out, blk, pos);
    if (out->type == T_NATIVE || out->type == T_FUNCTION) name_assigned_value(w, *out);
    set_word_value(w, *out);
    if (vm.trace_sets) [[unlikely]] trace_set(w);
    return pos;
}

static int64_t set_word_expr(Cell *out, Series *blk, int64_t pos) {
    check_stack();  // a chain of set-words recurses once per word
    return assign_expr(out, blk, pos);
}

// One expression of a block's sequence (a body, a do): a set-word that
// starts it is assigned here rather than through set_word_expr, since a
// block's own expressions nest no deeper than the block itself.
[[gnu::always_inline]] static inline int64_t statement(Cell *out, Series *blk, int64_t pos) {
    if (blk->cells[pos].type != T_SET_WORD) return expr(out, blk, pos);
    vm.cur_block = blk;
    vm.cur_pos = pos;
    return assign_expr(out, blk, pos + 1);
}

void eval_value(Cell *out, Series *blk, int64_t &pos) {
    if (pos >= blk->length) {
        *out = cell_unset();
        return;
    }
    // A reference into the block: every case that evaluates further (which
    // may grow the block and move its cells) copies what it needs first.
    const Cell &v = blk->cells[pos];
    vm.cur_block = blk;
    vm.cur_pos = pos;
    pos++;
    switch (v.type) {
    case T_WORD: {
        Cell *slot = lookup(v);
        if (!slot) {
            not_defined_diagnostic(v, blk, pos);
            raise_error("not-defined", sym_text(v.u.word.sym));
        }
        if (is_function_type(slot->type)) {
            const Cell fn = *slot;
            gather_and_call(out, fn, blk, pos);
        } else {
            *out = *slot;
        }
        return;
    }
    case T_SET_WORD:
        pos = set_word_expr(out, blk, pos);
        return;
    case T_GET_WORD:
        *out = get_word_value(v);
        return;
    case T_LIT_WORD:
        *out = v;
        out->type = T_WORD;
        return;
    case T_PAREN:
        do_block(out, v.u.ser.s, 0, vm.current);
        return;
    case T_PATH: {
        const Cell path = v;
        eval_path(out, path, blk, pos);
        return;
    }
    case T_SET_PATH: {
        const Cell path = v;
        eval_set_path(out, path, blk, pos);
        return;
    }
    case T_GET_PATH: {
        const Cell path = v;
        eval_get_path(out, path);
        return;
    }
    case T_LIT_PATH:
        *out = v;
        out->type = T_PATH;
        return;
    default:
        *out = v;
        return;
    }
}

// Types that evaluate to themselves: everything but words, parens and paths.
static constexpr uint64_t SELF_EVALUATING =
    ~((1ull << T_WORD) | (1ull << T_SET_WORD) | (1ull << T_GET_WORD) | (1ull << T_LIT_WORD) | (1ull << T_PAREN) |
      (1ull << T_PATH) | (1ull << T_SET_PATH) | (1ull << T_GET_PATH) | (1ull << T_LIT_PATH));

static int64_t call_gathered(Cell *out, FuncRecord *rec, Series *blk, int64_t pos);
template <bool branches_in_place, bool statement_routines = false>
[[gnu::always_inline]] static inline void run_sequence(Cell *out, Series *blk, int64_t pos, int64_t *at);
static void paren_rest(Cell *out, Series *paren, int64_t pos);

// eval_value, with the common cases taken inline: values that evaluate to
// themselves, words that name a value or a function, parens and set-words.
// Answers the position after the value.
[[gnu::always_inline]] static inline int64_t operand(Cell *out, Series *blk, int64_t pos) {
    if (pos < blk->length) {
        const Cell &v = blk->cells[pos];
        if ((SELF_EVALUATING >> v.type) & 1) {
            vm.cur_block = blk;
            vm.cur_pos = pos;
            *out = v;
            return pos + 1;
        }
        if (v.type == T_WORD) {
            if (Cell *slot = lookup(v)) {
                vm.cur_block = blk;
                vm.cur_pos = pos;
                if (is_function_type(slot->type)) return call_gathered(out, slot->u.fn, blk, pos + 1);
                *out = *slot;
                return pos + 1;
            }
        } else if (v.type == T_PAREN) {
            vm.cur_block = blk;
            vm.cur_pos = pos;
            check_stack();
            // A paren that starts with a word, `(f x)` or `(i * 2)`, has the
            // word's call made or its value taken here rather than in an
            // expression frame of its own.
            Series *paren = v.u.ser.s;
            Cell *slot = paren->length && paren->cells[0].type == T_WORD ? lookup(paren->cells[0]) : nullptr;
            if (slot) {
                vm.cur_block = paren;
                vm.cur_pos = 0;
                int64_t at = 1;
                if (is_function_type(slot->type)) at = call_gathered(out, slot->u.fn, paren, 1);
                else *out = *slot;
                if (at < paren->length) paren_rest(out, paren, at);
            } else {
                run_sequence<false>(out, paren, 0, nullptr);
            }
            return pos + 1;
        } else if (v.type == T_SET_WORD) {
            vm.cur_block = blk;
            vm.cur_pos = pos;
            return set_word_expr(out, blk, pos + 1);
        } else if (v.type == T_PATH) [[unlikely]] {
            vm.cur_block = blk;
            vm.cur_pos = pos;
            const Cell path = v;  // evaluating it may move the block's cells
            int64_t next = pos + 1;
            eval_path(out, path, blk, next);
            return next;
        }
    }
    eval_value(out, blk, pos);
    return pos;
}

// An operator with number operands (integer or decimal) computed inline, by
// the definitions its native uses; false when the operator has no inline
// form, an operand is not a number, or the answer needs the native (a zero
// divisor, a decimal remainder).
[[gnu::always_inline]] static inline bool fast_infix(Cell *out, const FuncRecord *op, const Cell &a, const Cell &b) {
    if (!op->fast_op || !is_number(a) || !is_number(b)) return false;
    switch (op->fast_op) {
    case FAST_ADD: return number_arith(out, a, b, ARITH_ADD);
    case FAST_SUBTRACT: return number_arith(out, a, b, ARITH_SUBTRACT);
    case FAST_MULTIPLY: return number_arith(out, a, b, ARITH_MULTIPLY);
    case FAST_DIVIDE: return number_arith(out, a, b, ARITH_DIVIDE);
    case FAST_REMAINDER: return number_arith(out, a, b, ARITH_REMAINDER);
    case FAST_EQUAL: *out = make_logic(equal_numbers(a, b)); return true;
    case FAST_NOT_EQUAL: *out = make_logic(!equal_numbers(a, b)); return true;
    case FAST_LESSER: *out = make_logic(compare_numbers(a, b) < 0); return true;
    case FAST_GREATER: *out = make_logic(compare_numbers(a, b) > 0); return true;
    case FAST_LESSER_OR_EQUAL: *out = make_logic(compare_numbers(a, b) <= 0); return true;
    case FAST_GREATER_OR_EQUAL: *out = make_logic(compare_numbers(a, b) >= 0); return true;
    default: return false;
    }
}

// The infix native named by the word at pos, or null.
static inline FuncRecord *infix_at(Series *blk, int64_t pos) {
    const Cell &w = blk->cells[pos];
    if (w.type != T_WORD) return nullptr;
    Cell *slot = lookup_word(vm.current, w.u.word.canon);
    if (slot && slot->type == T_NATIVE && slot->u.fn && slot->u.fn->infix) return slot->u.fn;
    return nullptr;
}

// The infix operators that follow the value in *out, which ends before pos.
[[gnu::always_inline]] static inline int64_t infix_rest(Cell *out, Series *blk, int64_t pos) {
    while (pos < blk->length) {
        FuncRecord *op = infix_at(blk, pos);
        if (!op) break;
        Cell right;
        pos = operand(&right, blk, pos + 1);
        if (!fast_infix(out, op, *out, right)) {
            Cell args[2] = {*out, right};
            call_function(out, op, args, 2);
        }
    }
    return pos;
}

// One expression from pos; answers the position after it.  Recursion
// always passes through a routine that checks the stack (do_block,
// do_block_here, a paren's operand, call_gathered, call_function,
// set_word_expr); this hot path does not.
// expr and call_gathered, the evaluator's two hottest routines, start on a
// cache line of their own: where a neighbour's size left them, their loops
// and branches fell differently across lines, and recursive calls ran up
// to 15% slower after changes elsewhere in the program.
[[gnu::aligned(64)]]
static int64_t expr(Cell *out, Series *blk, int64_t pos) { return infix_rest(out, blk, operand(out, blk, pos)); }

// The rest of a paren whose first expression started with a word (its
// value, or the call it names) that ended before pos: the operators after
// it, then the paren's other expressions.
[[gnu::noinline]] static void paren_rest(Cell *out, Series *paren, int64_t pos) {
    pos = infix_rest(out, paren, pos);
    while (pos < paren->length && !unwinding()) pos = statement(out, paren, pos);
}

// expr for the commonest expressions of an argument or a condition,
// computed without expr's frame (and with branches of their own, which
// predict each call site's shapes): a value (a word holding one, or a
// value that evaluates to itself) that no operator follows, and a number
// (or a word holding one), an operator with an inline form and a number,
// which the end of the block or anything but a word follows.  Any other
// shape, and an answer that needs the native (a zero divisor, an
// overflow), goes through expr, which reads the same values again.
[[gnu::always_inline]] static inline int64_t leaf_expr(Cell *out, Series *blk, int64_t pos) {
    const int64_t len = blk->length;
    const Cell *c = blk->cells + pos;
    const Cell *left = c[0].type == T_WORD ? lookup(c[0]) : ((SELF_EVALUATING >> c[0].type) & 1) ? &c[0] : nullptr;
    if (left && !is_function_type(left->type)) {
        FuncRecord *op = pos + 1 < len && c[1].type == T_WORD ? infix_at(blk, pos + 1) : nullptr;
        if (!op) {
            vm.cur_block = blk;
            vm.cur_pos = pos;
            *out = *left;
            return pos + 1;
        }
        if (pos + 3 <= len && is_number(c[2]) && (pos + 3 == len || c[3].type != T_WORD) &&
            fast_infix(out, op, *left, c[2])) {
            vm.cur_block = blk;
            vm.cur_pos = pos + 2;
            return pos + 3;
        }
    }
    return expr(out, blk, pos);
}

// if, either and unless: the conditionals whose literal blocks the
// evaluator runs itself.
static inline bool is_conditional(const FuncRecord *rec) {
    return (uint8_t)(rec->special - SPECIAL_IF) <= SPECIAL_UNLESS - SPECIAL_IF;
}

// The literal block a conditional runs: 0 the first, 1 the second (either's
// false branch), -1 none.
static inline int branch_taken(const FuncRecord *rec, bool truth) {
    return rec->special == SPECIAL_EITHER ? (truth ? 0 : 1)
           : rec->special == SPECIAL_IF   ? (truth ? 0 : -1)
                                          : (truth ? -1 : 0);
}

static int64_t conditional_statement(Cell *out, FuncRecord *rec, Series *blk, int64_t pos, const Cell &cond);
static int64_t word_statement(Cell *out, Series *blk, int64_t pos);
static int64_t set_word_statement(Cell *out, Series *blk, int64_t pos);

// The conditional rec, whose word is at pos of blk.  When its literal blocks
// end blk, its condition is evaluated and blk and pos move to the start of
// the branch it takes (true answered).  Otherwise it is evaluated in full,
// with the operators that follow it, and pos moves past it.
// (It runs in the frame of the call whose body it is, which checked the
// stack, and goes on in place a bounded number of times: it needs no check
// of its own.)
[[gnu::always_inline]] static inline bool enter_branch(Cell *out, FuncRecord *rec, Series *&blk, int64_t &pos) {
    vm.cur_block = blk;
    vm.cur_pos = pos;
    Cell cond;
    int64_t p = pos + 1;
    if (p < blk->length) p = leaf_expr(&cond, blk, p);
    else cond = cell_unset();
    int blocks = rec->special == SPECIAL_EITHER ? 2 : 1;
    if (p + blocks != blk->length || blk->cells[p].type != T_BLOCK || blk->cells[p + blocks - 1].type != T_BLOCK) {
        pos = conditional_statement(out, rec, blk, p, cond);
        return false;
    }
    int pick = branch_taken(rec, is_true(cond));
    if (unwinding() || pick < 0) {
        *out = cell_clear();
        pos = blk->length;
        return false;
    }
    const Cell chosen = blk->cells[p + pick];
    blk = chosen.u.ser.s;
    pos = chosen.u.ser.index;
    *out = cell_unset();
    return true;
}

// Branches a sequence follows in place before they nest again: a block
// that is its own branch still recurses into stack-overflow.
constexpr int BRANCHES_IN_PLACE = 64;

// The expressions of blk from pos, in the current context.  With
// branches_in_place (a function's body), a conditional whose literal
// blocks end the block is not called: once its condition is evaluated,
// the loop goes on in the branch it takes, two C frames fewer for every
// such level (a recursive function ending in either).  *at, when given,
// follows the position of blk's running expression (for error reports),
// and stays at the conditional once the loop is in a branch.  Other
// blocks (parens, loop bodies, branches called as usual) go without: their
// loop is inlined where they are run, and kept small there.  With
// statement_routines (do_action_block), a statement that starts with a
// word or a set-word goes to a routine of its own, which looks the word up
// once.
template <bool branches_in_place, bool statement_routines>
[[gnu::always_inline]] static inline void run_sequence(Cell *out, Series *blk, int64_t pos, int64_t *at) {
    *out = cell_unset();
    int branches = 0;
    while (pos < blk->length && !unwinding()) {
        if (at) *at = pos;
        const Cell &c = blk->cells[pos];
        if (branches_in_place && c.type == T_WORD && blk->cells[blk->length - 1].type == T_BLOCK &&
            branches < BRANCHES_IN_PLACE) {
            Cell *slot = lookup(c);
            if (slot && slot->type == T_NATIVE && slot->u.fn && is_conditional(slot->u.fn) && !vm.path_ref_count) {
                if (enter_branch(out, slot->u.fn, blk, pos)) {
                    branches++;
                    at = nullptr;
                }
                continue;
            }
        }
        if (statement_routines && c.type == T_WORD) pos = word_statement(out, blk, pos);
        else if (statement_routines && c.type == T_SET_WORD) pos = set_word_statement(out, blk, pos);
        else pos = statement(out, blk, pos);
    }
}

// ---- calls ----------------------------------------------------------------------
// A function owns one context holding its arguments, refinements, refinement
// arguments and locals.  Recursion works by saving that context's values
// around every call and putting them back afterwards (also when an error or
// throw passes through), so each activation sees its own values.
struct FrameSave {
    Context *ctx;
    int32_t count;
    Cell *saved;
    Context *prev_current;
    Cell local[8];
    // Saves the context's values and gives every slot its value for this
    // activation in the same pass: arguments from the call (in layout
    // order), none for everything else (refinements not used, locals).
    [[gnu::always_inline]] FrameSave(Context *c, const FuncRecord *rec, const Cell *args, int argn)
        : ctx(c), count(c->count), prev_current(vm.current) {
        const int32_t n = count;
        if (n > 8 || !rec->plain_layout) [[unlikely]] {
            saved = save_and_place(c, local, rec, args, argn);
            return;
        }
        saved = local;
        Cell *values = c->values;
        int32_t placed = argn < rec->layout_count ? argn : rec->layout_count;
        if (placed > n) placed = n;
        int32_t i = 0;
        for (; i < placed; i++) {
            local[i] = values[i];
            values[i] = args[i];
        }
        for (; i < n; i++) {
            local[i] = values[i];
            values[i] = cell_clear();
        }
    }
    // The same for a large context or arguments placed by slot; answers
    // where the values were saved.
    [[gnu::noinline]] static Cell *save_and_place(Context *c, Cell *local, const FuncRecord *rec, const Cell *args,
                                                   int argn) {
        const int32_t n = c->count;
        Cell *keep = n <= 8 ? local : (Cell *)gc_alloc(sizeof(Cell) * n);
        Cell *values = c->values;
        for (int32_t i = 0; i < n; i++) {
            keep[i] = values[i];
            values[i] = cell_clear();
        }
        for (int i = 0; i < rec->layout_count && i < argn; i++) {
            int32_t slot = rec->layout_slot[i];
            if (slot >= 0) values[slot] = args[i];
        }
        return keep;
    }
    ~FrameSave() {
        const int32_t n = count;
        if (ctx->count != n) context_truncate(ctx, n);
        Cell *values = ctx->values;
        const Cell *keep = saved;
        for (int32_t i = 0; i < n; i++) values[i] = keep[i];
        vm.current = prev_current;
    }
    FrameSave(const FrameSave &) = delete;
    FrameSave &operator=(const FrameSave &) = delete;
};

static inline void call_native(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (rec->native_index < 0 || !rec->handler) [[unlikely]]
        raise_error("native-not-implemented", rec->name >= 0 ? sym_text(rec->name) : "?");
    FuncRecord *prev = vm.current_native;
    vm.current_native = rec;
    *out = cell_clear();
    rec->handler(out, args, count);
    vm.current_native = prev;
}

// Runs a function (not a native) with its arguments in layout order.
[[gnu::always_inline]] static inline void run_function(Cell *out, FuncRecord *rec, const Cell *args, int count) {
    Context *ctx = rec->context;
    FrameSave frame(ctx, rec, args, count);
    vm.current = ctx;  // the frame puts the caller's context back
    Series *body = rec->body.u.ser.s;
    int64_t at = 0;
    // The handler costs nothing until an error passes: it notes the
    // function and its running expression for the error report.
    try {
        run_sequence<true>(out, body, 0, &at);
    } catch (ErrorSignal &) {
        note_error_frame(rec, body, at);
        throw;
    }
    if (vm.unwind == UNWIND_RETURN && !rec->passes_return) {
        vm.unwind = UNWIND_NONE;
        *out = vm.return_slot;
        vm.return_slot = cell_clear();
    }
}

static void call_unprofiled(Cell *out, FuncRecord *rec, Cell *args, int count);

void call_function(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (vm.profile) [[unlikely]] {
        ProfileScope scope(rec);
        return call_unprofiled(out, rec, args, count);
    }
    call_unprofiled(out, rec, args, count);
}

static void call_unprofiled(Cell *out, FuncRecord *rec, Cell *args, int count) {
    check_stack();
    if (rec->is_routine) return call_routine(out, rec, args, count);
    if (rec->is_native) return call_native(out, rec, args, count);
    if (!rec->context) {
        rec->context = context_new(vm.current);
        rec->context->is_frame = 1;
        compute_layout(rec);
    }
    if (rec->shortcut && run_shortcut(out, rec, args, count)) return;
    run_function(out, rec, args, count);
}

void eval_next(Cell *out, Series *blk, int64_t &pos) { pos = expr(out, blk, pos); }

// The expressions of blk from start, in the current context.
static inline void run_block(Cell *out, Series *blk, int64_t start) { run_sequence<false>(out, blk, start, nullptr); }

void do_block_here(Cell *out, Series *blk, int64_t start) {
    check_stack();
    run_block(out, blk, start);
}

void do_block(Cell *out, Series *blk, int64_t start, Context *ctx) {
    check_stack();
    if (ctx == vm.current) {
        run_block(out, blk, start);
        return;
    }
    CurrentContextGuard guard(ctx);
    run_block(out, blk, start);
}

void do_block_value(Cell *out, const Cell &blk) { do_block(out, blk.u.ser.s, 0, vm.current); }

void eval_simple(Cell *out, const Cell &v) {
    switch (v.type) {
    case T_WORD: case T_GET_WORD: *out = get_word_value(v); return;
    case T_LIT_WORD: *out = v; out->type = T_WORD; return;
    case T_PAREN: do_block(out, v.u.ser.s, 0, vm.current); return;
    default: *out = v; return;
    }
}

void eval_single(Cell *out, const Cell &v) {
    Series *s = series_new(SK_VALUE, 1);
    series_append_value(s, v);
    int64_t pos = 0;
    eval_next(out, s, pos);
}

// ---- argument gathering -------------------------------------------------------
// Reads one argument of the given kind at pos.
static void read_argument(Cell *arg, int kind, Series *blk, int64_t &pos) {
    if (pos >= blk->length) {
        *arg = cell_unset();
        return;
    }
    if (kind == ARG_NORMAL) {
        eval_next(arg, blk, pos);
        return;
    }
    const Cell v = blk->cells[pos++];
    *arg = v;
    if (kind != ARG_LIT) return;
    if (v.type == T_WORD || v.type == T_SET_WORD || v.type == T_LIT_WORD) {
        arg->type = T_WORD;
    } else if (v.type == T_GET_WORD) {
        Cell *slot = lookup(v);
        *arg = slot ? *slot : cell_unset();
    }
}

// `do` takes one expression; a function it yields takes its arguments from the block.
static void gather_do(Cell *out, Series *blk, int64_t &pos, FuncRecord *rec) {
    Cell v;
    read_argument(&v, ARG_NORMAL, blk, pos);
    if (v.type == T_FUNCTION || v.type == T_NATIVE) {
        gather_and_call(out, v, blk, pos);
        return;
    }
    if (unwinding()) {
        *out = cell_clear();
        return;
    }
    call_function(out, rec, &v, 1);
}

// `make` gathers a number of arguments that depends on the type made.
static void gather_make(Cell *out, Series *blk, int64_t &pos, FuncRecord *rec) {
    Cell args[4];
    for (Cell &a : args) a = cell_clear();
    read_argument(&args[0], ARG_NORMAL, blk, pos);
    int n = 2;
    int64_t type = args[0].type == T_DATATYPE ? args[0].u.dt : -1;
    read_argument(&args[1], ARG_NORMAL, blk, pos);
    if (type == T_FUNCTION) {
        read_argument(&args[2], ARG_NORMAL, blk, pos);
        n = 3;
        if (pos < blk->length) {
            const Cell &next = blk->cells[pos];
            bool word_make = next.type == T_WORD && !strcasecmp(sym_text(next.u.word.sym), "make");
            if (word_make || next.type == T_PAREN) {
                read_argument(&args[3], ARG_NORMAL, blk, pos);
                n = 4;
            }
        }
    } else if (type == T_ROUTINE) {
        read_argument(&args[2], ARG_NORMAL, blk, pos);
        read_argument(&args[3], ARG_NORMAL, blk, pos);
        n = 4;
    } else if (type == T_STRUCT) {
        if (pos < blk->length) read_argument(&args[2], ARG_NORMAL, blk, pos);
        n = 3;
    }
    if (unwinding()) {
        *out = cell_clear();
        return;
    }
    call_function(out, rec, args, n);
}

// Gathers the arguments of rec at pos, the first `have` of them given in
// pre, and calls it.  refs are the refinements named by a calling path.
static void gather_from(Cell *out, FuncRecord *rec, Series *blk, int64_t &pos, const Sym *refs, int nrefs,
                        const Cell *pre, int have) {
    int n = rec->layout_count;
    if (n > 500) n = 500;
    Cell local[16];  // enough for every native but open, read and write
    Cell *args = n <= 16 ? local : (Cell *)gc_alloc(sizeof(Cell) * n);
    int argc = rec->argc < n ? rec->argc : n;
    for (int i = 0; i < have && i < argc; i++) args[i] = pre[i];
    for (int i = argc; i < n; i++) args[i] = cell_clear();  // refinement slots: none unless used

    for (int i = have; i < argc; i++) {
        if (rec->arg_kinds[i] == ARG_NORMAL && pos < blk->length) eval_next(&args[i], blk, pos);
        else read_argument(&args[i], rec->arg_kinds[i], blk, pos);
    }

    if (rec->refc) {
        uint64_t used = 0;  // refinements taken so far (at most 64)
        auto take_refinement = [&](int j, bool by_path) {
            used |= 1ull << j;
            int p = rec->ref_pos[j];
            if (p < n) args[p] = make_logic(true);
            int first = p - rec->argc - j;  // its first argument among all refinement arguments
            for (int a = 0; a < rec->ref_argc[j]; a++) {
                Cell v;
                read_argument(&v, by_path ? (int)ARG_NORMAL : (int)rec->refarg_kinds[first + a], blk, pos);
                if (p + 1 + a < n) args[p + 1 + a] = v;
            }
        };
        for (int r = 0; r < nrefs; r++)
            for (int j = 0; j < rec->refc; j++)
                if (rec->ref_names[j] == refs[r] && !(used & (1ull << j))) {
                    take_refinement(j, true);
                    break;
                }
        while (pos < blk->length && blk->cells[pos].type == T_REFINEMENT) {
            Sym s = blk->cells[pos].u.word.sym;
            int j = 0;
            while (j < rec->refc && !(rec->ref_names[j] == s && !(used & (1ull << j)))) j++;
            if (j == rec->refc) break;
            pos++;
            take_refinement(j, false);
        }
    }
    // A break, return or exit inside an argument ends the expression: the
    // function is not called with a half-gathered argument list.
    if (unwinding()) {
        *out = cell_clear();
        return;
    }
    call_function(out, rec, args, n);
}

// if, either and unless followed by literal blocks: the condition is
// evaluated, and the chosen block runs directly.  Anything else (a block
// given by a word or an expression, a block that an operator follows, a
// refinement after the blocks) goes through ordinary gathering with the
// condition already evaluated.  conditional_rest takes over once the
// condition is evaluated, ending before pos.
[[gnu::always_inline]] static inline int64_t conditional_rest(Cell *out, FuncRecord *rec, Series *blk, int64_t pos,
                                                              const Cell &cond) {
    int blocks = rec->special == SPECIAL_EITHER ? 2 : 1;
    int64_t len = blk->length;
    // A block followed by an operator is the left operand of an expression,
    // not the branch itself.
    auto operator_at = [&](int64_t p) { return p < len && blk->cells[p].type == T_WORD && infix_at(blk, p); };
    if (pos + blocks > len || blk->cells[pos].type != T_BLOCK ||
        (blocks == 2 && blk->cells[pos + 1].type != T_BLOCK) ||
        (pos + blocks < len && blk->cells[pos + blocks].type == T_REFINEMENT) || operator_at(pos + 1) ||
        (blocks == 2 && operator_at(pos + 2))) {
        gather_from(out, rec, blk, pos, nullptr, 0, &cond, 1);
        return pos;
    }
    int pick = branch_taken(rec, is_true(cond));
    Cell chosen = pick >= 0 ? blk->cells[pos + pick] : cell_clear();
    pos += blocks;
    if (unwinding() || pick < 0) {
        *out = cell_clear();
        return pos;
    }
    run_block(out, chosen.u.ser.s, chosen.u.ser.index);
    return pos;
}

static int64_t call_conditional(Cell *out, FuncRecord *rec, Series *blk, int64_t pos) {
    Cell cond;
    if (pos < blk->length) pos = expr(&cond, blk, pos);
    else cond = cell_unset();
    return conditional_rest(out, rec, blk, pos, cond);
}

// The rest of a statement that starts with a conditional enter_branch does
// not follow in place: the conditional from its evaluated condition, then
// the operators after it.
[[gnu::noinline]] static int64_t conditional_statement(Cell *out, FuncRecord *rec, Series *blk, int64_t pos,
                                                       const Cell &cond) {
    return infix_rest(out, blk, conditional_rest(out, rec, blk, pos, cond));
}

// expr for the expression that starts a statement of a block that
// do_action_block runs (pos before the end of blk), with the word at its
// start looked up once.  A conditional has its condition computed as a
// leaf expression and goes on as call_gathered would take it; another
// function is called; a value (a word holding one, or a value that
// evaluates to itself) followed by an operator with an inline form and a
// number (or a word holding one) is computed here.  The operators after
// it, any other start, and an answer that needs the operator's native go
// the general way.
[[gnu::always_inline]] static inline int64_t statement_expr(Cell *out, Series *blk, int64_t pos) {
    const int64_t len = blk->length;
    const Cell *c = blk->cells + pos;
    const Cell *left;
    if (c[0].type == T_WORD) {
        left = lookup(c[0]);
        if (!left) return expr(out, blk, pos);  // reported there
        if (is_function_type(left->type)) {
            FuncRecord *rec = left->u.fn;
            vm.cur_block = blk;
            vm.cur_pos = pos;
            if (left->type == T_NATIVE && is_conditional(rec) && !vm.path_ref_count) {
                check_stack();
                Cell cond;
                int64_t p = pos + 1;
                if (p < len) p = leaf_expr(&cond, blk, p);
                else cond = cell_unset();
                return infix_rest(out, blk, conditional_rest(out, rec, blk, p, cond));
            }
            return infix_rest(out, blk, call_gathered(out, rec, blk, pos + 1));
        }
    } else if ((SELF_EVALUATING >> c[0].type) & 1) {
        left = c;
    } else {
        return expr(out, blk, pos);
    }
    vm.cur_block = blk;
    vm.cur_pos = pos;
    *out = *left;
    if (pos + 2 < len && c[1].type == T_WORD) {
        if (FuncRecord *op = infix_at(blk, pos + 1)) {
            const Cell *right = c[2].type == T_WORD ? lookup(c[2]) : &c[2];
            if (right && fast_infix(out, op, *out, *right)) {
                vm.cur_pos = pos + 2;
                return infix_rest(out, blk, pos + 3);
            }
        }
    }
    return infix_rest(out, blk, pos + 1);
}

// The argc arguments of a call whose arguments are all evaluated, one
// expression each; one missing at the end of the block reads as unset.
// With leaf_shapes, each is first tried as a leaf expression (calls
// without refinements); the other calls keep the full expression.
template <bool leaf_shapes>
[[gnu::always_inline]] static inline int64_t evaluate_arguments(Cell *args, int argc, Series *blk, int64_t pos) {
    for (int i = 0; i < argc; i++) {
        if (pos >= blk->length) args[i] = cell_unset();
        else if (leaf_shapes) pos = leaf_expr(&args[i], blk, pos);
        else pos = expr(&args[i], blk, pos);
    }
    return pos;
}

[[gnu::aligned(64)]]  // see expr
static int64_t call_gathered(Cell *out, FuncRecord *rec, Series *blk, int64_t pos) {
    check_stack();
    Sym refs[32];
    int nrefs = vm.path_ref_count;
    if (nrefs) {
        std::memcpy(refs, vm.path_refs, sizeof(Sym) * nrefs);
        vm.path_ref_count = 0;
    } else if (rec->simple_call) {
        // The common call: a few evaluated arguments, then the body.
        Cell args[8];
        int argc = rec->argc;
        pos = evaluate_arguments<true>(args, argc, blk, pos);
        if (unwinding()) {
            *out = cell_clear();
            return pos;
        }
        if (vm.profile) [[unlikely]] call_function(out, rec, args, argc);
        else if (!rec->shortcut || !run_shortcut(out, rec, args, argc)) run_function(out, rec, args, argc);
        return pos;
    } else if (rec->special) {
        switch (rec->special) {
        case SPECIAL_DO: gather_do(out, blk, pos, rec); return pos;
        case SPECIAL_MAKE: gather_make(out, blk, pos, rec); return pos;
        default: return call_conditional(out, rec, blk, pos);
        }
    } else if (rec->plain_args && rec->is_native && !rec->is_routine) {
        // A native with a few evaluated arguments: straight to its handler.
        Cell args[8];
        int argc = rec->argc;
        pos = evaluate_arguments<true>(args, argc, blk, pos);
        if (unwinding()) {
            *out = cell_clear();
            return pos;
        }
        if (vm.profile) [[unlikely]] call_function(out, rec, args, argc);
        else call_native(out, rec, args, argc);
        return pos;
    } else if (rec->refined_args) {
        // Evaluated arguments, then refinements the block may name: when
        // the value after the arguments is no refinement, none is used and
        // the call needs no further gathering.
        Cell args[16];
        int argc = rec->argc, n = rec->layout_count;
        pos = evaluate_arguments<false>(args, argc, blk, pos);
        if (pos < blk->length && blk->cells[pos].type == T_REFINEMENT) {
            gather_from(out, rec, blk, pos, nullptr, 0, args, argc);
            return pos;
        }
        if (unwinding()) {
            *out = cell_clear();
            return pos;
        }
        for (int i = argc; i < n; i++) args[i] = cell_clear();
        if (vm.profile) [[unlikely]] call_function(out, rec, args, n);
        else if (rec->is_native && !rec->is_routine) call_native(out, rec, args, n);
        else if (!rec->shortcut || !rec->context || !run_shortcut(out, rec, args, n)) call_function(out, rec, args, n);
        return pos;
    }
    gather_from(out, rec, blk, pos, refs, nrefs, nullptr, 0);
    return pos;
}

void gather_and_call(Cell *out, const Cell &fn, Series *blk, int64_t &pos) { pos = call_gathered(out, fn.u.fn, blk, pos); }

// A statement of a block that do_action_block runs that starts with a word.
[[gnu::noinline]] static int64_t word_statement(Cell *out, Series *blk, int64_t pos) {
    return statement_expr(out, blk, pos);
}

// A statement of a block that do_action_block runs that starts with a set-word
// (a block's own statements nest no deeper than the block itself).
[[gnu::noinline]] static int64_t set_word_statement(Cell *out, Series *blk, int64_t pos) {
    vm.cur_block = blk;
    vm.cur_pos = pos;
    return assign_expr<true>(out, blk, pos + 1);
}

// ---- action plans -----------------------------------------------------------------
// parse runs the same few parens once per match.  The statements a paren
// starts with are decoded once into a plan, kept in a small table by the
// paren's series: a set-word taking a value (a word or a literal), maybe
// followed by an operator and a number or a word; and if, either or unless
// with such a condition and literal blocks.  A plan keeps a copy of the
// cells it decoded and is used only while the series holds the same bits
// (length and cells), so a paren changed by anyone, or a series collected
// and reused at the same address, gets a new plan.  The slots of the
// plan's words are looked up once per lookup generation and current
// context, and every run still checks what each slot holds: a word that
// came to hold a function, an operator or conditional that changed, a value
// that is not a number where one is needed, and the statement runs the
// general way from its start, before anything of it was evaluated.  So does
// everything after a branch taken or a statement the plan does not cover.
constexpr int PLAN_CELLS = 16;    // cells a plan decodes
constexpr int PLAN_STEPS = 6;     // statements a plan decodes
constexpr int PLAN_ENTRIES = 64;  // plans kept (a power of two)

enum PlanStepKind : uint8_t { STEP_SET, STEP_CONDITIONAL };

struct PlanStep {
    uint8_t kind;     // PlanStepKind
    uint8_t special;  // STEP_CONDITIONAL: the conditional's SpecialForm
    uint8_t op;       // 1: an operator and its right operand follow the value
    uint8_t start;    // position of the set-word or the conditional's word
    uint8_t value;    // position of the value (the condition)
    uint8_t branch;   // STEP_CONDITIONAL: position of the first block
    uint8_t end;      // position after the statement
    uint8_t cur;      // vm.cur_pos once the statement is evaluated
    // Found by the last lookup (the literals point into the plan's cells):
    Cell *head;          // the set-word's slot, or the conditional word's
    const Cell *left;    // the value: a word's slot or the literal
    const Cell *infix;   // the operator word's slot
    const Cell *right;   // its right operand: a word's slot or the literal
    const Cell *after;   // the slot of the word at `end`, or null
    FuncRecord *head_fn;   // the conditional the head held then
    FuncRecord *infix_fn;  // the operator the infix slot held then
};

struct ActionPlan {
    Cell cells[PLAN_CELLS];
    Series *blk;           // the paren's series, or null (an empty entry)
    int64_t length;        // its length when decoded
    int32_t checked;       // cells copied (the ones the steps read)
    int32_t step_count;    // statements decoded
    int32_t ready;         // the first steps whose slots were all found
    uint32_t generation;   // lookup_generation when looked up; 0: not yet
    Context *resolved_in;  // vm.current then
    uint64_t checked_in;   // action_epoch when last checked against the paren
    PlanStep steps[PLAN_STEPS];
};

// PLAN_ENTRIES plans, allocated by the first run (a script that runs no
// parse pays nothing, not even in the collector's scans): collected memory,
// scanned, so what the plans hold (their series, the contexts of their
// slots, their natives) stays alive while they do.
static ActionPlan *action_plans;

// Counts the times code may have changed a paren since a plan was checked
// against its cells: a plan checked in the current count is used without
// checking again.  Script code reaches do_action_block only through parse,
// and inside a parse only its parens run code; so the count moves when a
// parse starts (code outside it may have changed anything) and after a
// paren runs anything the general way (recursive parses included).
static uint64_t action_epoch = 1;

void recheck_action_plans() { ++action_epoch; }

// Moves the count as its scope ends, however it ends (errors included):
// for the general evaluations a paren makes.
struct RecheckActionPlans {
    ~RecheckActionPlans() { recheck_action_plans(); }
};

// The infix native a slot holds, if any.
static inline bool names_operator(const Cell *slot) {
    return slot && slot->type == T_NATIVE && slot->u.fn && slot->u.fn->infix;
}

// The native a slot holds, when it is one whose row fixes what the plan
// reads of it (infix, fast_op, special), or null.
static inline FuncRecord *row_native(const Cell *slot) {
    return slot && slot->type == T_NATIVE && slot->u.fn && slot->u.fn->native_index >= 0 ? slot->u.fn : nullptr;
}

// Decodes the statements at the start of blk into p.  Words that decide a
// shape (an operator after a value, the conditional at a statement's
// start) are looked up now; every run checks them again.
[[gnu::noinline]] static void build_plan(ActionPlan *p, Series *blk) {
    const int64_t len = blk->length;
    const Cell *c = blk->cells;
    p->blk = blk;
    p->length = len;
    p->step_count = 0;
    p->ready = 0;
    p->generation = 0;
    int64_t pos = 0, checked = 0;
    // A value or condition at v: a word, or a literal that is no function;
    // then, when the word after it names an infix operator with an inline
    // form now, that operator and a right operand (a number or a word).
    // Answers the position after it, or -1 for another shape.
    auto value_at = [&](PlanStep &s, int64_t v) -> int64_t {
        if (v >= len || (c[v].type != T_WORD && (!((SELF_EVALUATING >> c[v].type) & 1) || is_function_type(c[v].type))))
            return -1;
        s.value = (uint8_t)v;
        s.cur = (uint8_t)v;
        if (v + 1 < len && c[v + 1].type == T_WORD) {
            Cell *slot = lookup(c[v + 1]);
            if (names_operator(slot)) {
                if (!slot->u.fn->fast_op || v + 2 >= len || (c[v + 2].type != T_WORD && !is_number(c[v + 2])))
                    return -1;
                s.op = 1;
                s.cur = (uint8_t)(v + 2);
                return v + 3;
            }
        }
        return v + 1;
    };
    while (pos < len && p->step_count < PLAN_STEPS) {
        PlanStep s{};
        s.start = (uint8_t)pos;
        int64_t end;
        if (c[pos].type == T_SET_WORD) {
            s.kind = STEP_SET;
            end = value_at(s, pos + 1);
        } else if (c[pos].type == T_WORD) {
            Cell *slot = lookup(c[pos]);
            if (!slot || slot->type != T_NATIVE || !slot->u.fn || !is_conditional(slot->u.fn)) break;
            s.kind = STEP_CONDITIONAL;
            s.special = slot->u.fn->special;
            end = value_at(s, pos + 1);
            if (end < 0 || (end < len && c[end].type == T_WORD)) break;  // an operator the condition does not end with
            int blocks = s.special == SPECIAL_EITHER ? 2 : 1;
            s.branch = (uint8_t)end;
            if (end + blocks > len || c[end].type != T_BLOCK || c[end + blocks - 1].type != T_BLOCK) break;
            end += blocks;
            if (end < len && c[end].type == T_REFINEMENT) break;
        } else {
            break;
        }
        if (end < 0) break;
        s.end = (uint8_t)end;
        // The cells the step reads: its own and the one after it, whatever
        // it holds now (a word there may name an operator that continues the
        // statement, a refinement after a conditional's blocks is its own).
        int64_t reads = end < len ? end + 1 : end;
        if (reads > PLAN_CELLS) break;
        p->steps[p->step_count++] = s;
        checked = reads;
        pos = end;
    }
    p->checked = (int32_t)checked;
    std::memcpy((void *)p->cells, c, sizeof(Cell) * checked);
}

// Looks up the slots of a plan's steps: a word's as lookup finds it, a
// set-word's as set_word_value does (not found: set_word_value_slow's
// cases, which the general way takes), and notes the natives the
// conditionals and operators hold.  The steps from the first with a slot
// not found (or a native the plan cannot take) on go the general way.
[[gnu::noinline]] static void resolve_plan(ActionPlan *p) {
    auto slot_of = [&](int i) -> Cell * {
        const Cell &w = p->cells[i];
        if (w.type == T_SET_WORD)
            return w.u.word.binding ? context_find(w.u.word.binding, w.u.word.canon)
                                    : lookup_word(vm.current, w.u.word.canon);
        return w.type == T_WORD ? lookup(w) : &p->cells[i];
    };
    p->ready = p->step_count;
    for (int i = 0; i < p->step_count; i++) {
        PlanStep &s = p->steps[i];
        s.head = slot_of(s.start);
        s.left = slot_of(s.value);
        s.infix = s.op ? slot_of(s.value + 1) : nullptr;
        s.right = s.op ? slot_of(s.value + 2) : nullptr;
        s.after = s.end < p->checked && p->cells[s.end].type == T_WORD ? slot_of(s.end) : nullptr;
        s.head_fn = s.kind == STEP_CONDITIONAL ? row_native(s.head) : nullptr;
        s.infix_fn = row_native(s.infix);
        bool found = s.head && s.left && (!s.op || (s.right && s.infix_fn && s.infix_fn->infix && s.infix_fn->fast_op)) &&
                     (s.kind == STEP_SET || (s.head_fn && s.head_fn->special == s.special));
        if (!found) {
            p->ready = i;
            break;
        }
    }
    p->resolved_in = vm.current;
    p->generation = lookup_generation;
}

// The plan of blk, decoded again when blk's cells differ from its copy
// (checked once per action_epoch), its slots looked up again when lookups
// may answer differently.
static inline const ActionPlan *plan_of(Series *blk) {
    if (!action_plans) [[unlikely]]
        action_plans = (ActionPlan *)gc_alloc(sizeof(ActionPlan) * PLAN_ENTRIES);
    uintptr_t key = (uintptr_t)blk;
    ActionPlan *p = &action_plans[((key >> 5) ^ (key >> 12)) & (PLAN_ENTRIES - 1)];
    if (p->checked_in != action_epoch || p->blk != blk) [[unlikely]] {
        if (p->blk != blk || p->length != blk->length || !same_cells(p->cells, blk->cells, p->checked))
            build_plan(p, blk);
        p->checked_in = action_epoch;
    }
    if (p->generation != lookup_generation || p->resolved_in != vm.current) [[unlikely]]
        resolve_plan(p);
    return p;
}

// The value (or condition) of step s, computed as statement_expr and
// leaf_expr would; false when they would not compute it themselves.
// (fast_infix takes numbers only, so a left operand that is a function
// fails there.)
[[gnu::always_inline]] static inline bool plan_value(Cell *v, const PlanStep &s) {
    const Cell *left = s.left;
    if (s.op)
        return s.infix->type == T_NATIVE && s.infix->u.fn == s.infix_fn && fast_infix(v, s.infix_fn, *left, *s.right);
    if (is_function_type(left->type)) return false;
    *v = *left;
    return true;
}

// The statements of blk from pos the general way (all of them from 0).
[[gnu::noinline]] static void run_action_statements(Cell *out, Series *blk, int64_t pos) {
    RecheckActionPlans recheck;
    if (pos == 0 || (pos < blk->length && !unwinding())) run_sequence<false, true>(out, blk, pos, nullptr);
}

// The branch a plan's conditional takes, and the statements after it, the
// general way.
[[gnu::noinline]] static void run_branch(Cell *out, FuncRecord *rec, Series *blk, int64_t branch, const Cell &cond) {
    RecheckActionPlans recheck;
    int64_t next = conditional_statement(out, rec, blk, branch, cond);
    if (next < blk->length && !unwinding()) run_action_statements(out, blk, next);
}

// Runs p's steps over blk; answers where the general way goes on (0: from
// the start), or blk's length when nothing is left.  A branch taken, and
// what follows it, run the general way here.
static inline int64_t run_plan(Cell *out, const ActionPlan *p, Series *blk) {
    const PlanStep *s = p->steps, *stop = s + p->ready;
    for (; s < stop; s++) {
        if (s->kind == STEP_SET) {
            Cell v;
            if (!plan_value(&v, *s) || names_operator(s->after)) return s->start;
            *s->head = v;
            *out = v;
            vm.cur_block = blk;
            vm.cur_pos = s->cur;
            if (vm.trace_sets) [[unlikely]] trace_set(p->cells[s->start]);
            continue;
        }
        Cell cond;
        if (s->head->type != T_NATIVE || s->head->u.fn != s->head_fn || vm.path_ref_count ||
            !plan_value(&cond, *s) || names_operator(s->after))
            return s->start;
        vm.cur_block = blk;
        vm.cur_pos = s->start;
        check_stack();
        vm.cur_pos = s->cur;
        if (branch_taken(s->head_fn, is_true(cond)) >= 0) {
            run_branch(out, s->head_fn, blk, s->branch, cond);
            return blk->length;
        }
        *out = cell_clear();
    }
    return s[-1].end;
}

[[gnu::noinline]] void do_action_block(Cell *out, Series *blk) {
    check_stack();
    const ActionPlan *p = plan_of(blk);
    int64_t pos = 0;
    if (p->ready && !unwinding()) {
        pos = run_plan(out, p, blk);
        if (pos >= blk->length) return;
    }
    run_action_statements(out, blk, pos);
}

// ---- reduce / compose -----------------------------------------------------------
Cell reduce_block(const Cell &blk) {
    if (blk.type != T_BLOCK && blk.type != T_PAREN) return blk;
    Cell result = make_block(cell_len(blk));
    reduce_into(result.u.ser.s, blk);
    return result;
}

void reduce_into(Series *out, const Cell &blk) {
    Series *src = blk.u.ser.s;
    int64_t pos = cell_index(blk);
    while (pos < src->length && !unwinding()) {
        bool nl = series_newline(src, pos);
        Cell v;
        eval_next(&v, src, pos);
        series_append_value(out, v, nl);
    }
}

// A nested block that holds (at any depth) the block being composed is
// kept as it is.
static void compose_into(Series *out, Series *src, bool deep, bool only) {
    check_stack();
    WalkGuard walk(src, WALK_COMPOSE);
    for (int64_t i = 0; i < src->length; i++) {
        const Cell item = src->cells[i];
        bool nl = series_newline(src, i);
        if (item.type == T_PAREN) {
            Cell v;
            do_block(&v, item.u.ser.s, 0, vm.current);
            if (v.type == T_BLOCK && !only) {
                Series *vs = v.u.ser.s;
                for (int64_t k = cell_index(v); k < vs->length; k++)
                    series_append_value(out, vs->cells[k], k == cell_index(v) ? nl : series_newline(vs, k));
            } else if (v.type != T_UNSET) {
                series_append_value(out, v, nl);
            }
        } else if (deep && item.type == T_BLOCK && !(item.u.ser.s->walks & WALK_COMPOSE)) {
            Cell sub = make_block(item.u.ser.s->length + 1);
            compose_into(sub.u.ser.s, item.u.ser.s, deep, only);
            sub.u.ser.s->tail_newline = item.u.ser.s->tail_newline;
            sub.u.ser.index = item.u.ser.index;
            series_append_value(out, sub, nl);
        } else {
            series_append_value(out, item, nl);
        }
    }
}

Cell compose_block(const Cell &blk, bool deep, bool only) {
    if (blk.type != T_BLOCK && blk.type != T_PAREN) return make_block();
    Cell result = make_block(blk.u.ser.s->length + 1);
    compose_into(result.u.ser.s, blk.u.ser.s, deep, only);
    result.u.ser.s->tail_newline = blk.u.ser.s->tail_newline;
    return result;
}

// ---- binding ----------------------------------------------------------------------
void bind_block(Series *blk, Context *ctx) {
    check_stack();
    WalkGuard walk(blk, WALK_BIND);
    if (!walk.entered) return;
    for (int64_t i = 0; i < blk->length; i++) {
        Cell &c = blk->cells[i];
        if (c.type == T_WORD || c.type == T_SET_WORD || c.type == T_GET_WORD) {
            if (context_find_index(ctx, c.u.word.canon) >= 0) c.u.word.binding = ctx;
        } else if (is_block_type(c.type)) {
            bind_block(c.u.ser.s, ctx);
        }
    }
}

static bool holds_exact(Context *ctx, Sym s) {
    for (int32_t i = 0; i < ctx->count; i++)
        if (ctx->names[i] == s) return true;
    return false;
}

void bind_block_exact(Series *blk, Context *ctx) {
    check_stack();
    WalkGuard walk(blk, WALK_BIND);
    if (!walk.entered) return;
    for (int64_t i = 0; i < blk->length; i++) {
        Cell &c = blk->cells[i];
        if (c.type == T_WORD || c.type == T_SET_WORD || c.type == T_GET_WORD) {
            if (holds_exact(ctx, c.u.word.sym)) c.u.word.binding = ctx;
        } else if (c.type == T_BLOCK || c.type == T_PAREN) {
            bind_block_exact(c.u.ser.s, ctx);
        } else if (is_path_type(c.type) && c.u.ser.s->length > 0) {
            Cell &first = c.u.ser.s->cells[0];
            if ((is_any_word(first) && first.type != T_LIT_WORD) && holds_exact(ctx, first.u.word.sym))
                first.u.word.binding = ctx;
        }
    }
}
