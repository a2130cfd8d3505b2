// The evaluator: blocks, expressions, words, paths, functions and calls.
//
// A block is evaluated expression by expression from a position in its
// series.  Words are looked up at every evaluation by canonical id, from their
// binding or from the current context, up the parents.  After each value the
// evaluator checks whether the next word names an infix native; operators have
// no precedence and associate from the left.  break / return / exit travel by
// the unwind flag; errors and throw by C++ exceptions (eval/error.h).
#pragma once
#include "eval/state.h"

enum ArgKind : uint8_t { ARG_NORMAL = 0, ARG_LIT = 1, ARG_GET = 2 };

using NativeFn = void (*)(Cell *out, Cell *args, int count);
// A base function's native shortcut: false when it does not cover the call.
using ShortcutFn = bool (*)(Cell *out, FuncRecord *rec, Cell *args, int count);
struct Shortcut;

// Function record, shared by function! and native! values.
struct FuncRecord {
    Sym name;              // spelling given by the first set-word that assigned it, or -1
    Context *parent;       // context the function context hangs from
    Context *context;      // the function context (null for natives)
    Cell spec;             // spec block (a copy for functions)
    Cell body;             // body block (a copy; none for natives)
    uint8_t is_native;
    uint8_t infix;
    uint8_t is_routine;
    uint8_t passes_return; // spec carries the [throw] attribute: return/exit go on to the caller
    int32_t native_index;  // row of the native table, or -1
    NativeFn handler;      // the row's handler (natives with a row)
    uint8_t fast_op;       // FastOp: integer operands take an inline path as infix operators
    uint8_t special;       // SpecialForm: a conditional the evaluator runs without gathering its blocks
    uint8_t plain_layout;  // functions: argument i goes to context slot i, nothing else to place
    uint8_t simple_call;   // functions: at most 8 evaluated arguments, no refinements, plain layout
    uint8_t plain_args;    // arguments: at most 8, all evaluated, and no refinements
    uint8_t refined_args;  // arguments: at most 8, all evaluated, refinements, at most 16 layout cells
    void *routine;         // routine record (native libraries)
    int32_t argc;          // ordinary arguments
    int32_t refc;          // refinements (/local not counted)
    int32_t refarg_total;  // arguments of all refinements together
    int32_t localc;        // locals
    Sym *arg_names;  uint8_t *arg_kinds;
    Sym *ref_names;  int32_t *ref_argc;
    Sym *refarg_names; uint8_t *refarg_kinds;
    Sym *local_names;
    int32_t *ref_pos;      // position of each refinement's flag in the argument layout
    int32_t layout_count;  // cells of a full call: argc + refc + refarg_total
    int32_t *layout_slot;  // context slot of each layout position (functions)
    Shortcut *shortcut;    // base functions: natives that answer for the body (eval/shortcuts.cpp), or null
};

// Makes ctx the current context for its lifetime, restoring the previous one
// however the scope ends (errors and throws included).
struct CurrentContextGuard {
    Context *saved;
    explicit CurrentContextGuard(Context *ctx) : saved(vm.current) { vm.current = ctx; }
    ~CurrentContextGuard() { vm.current = saved; }
    CurrentContextGuard(const CurrentContextGuard &) = delete;
    CurrentContextGuard &operator=(const CurrentContextGuard &) = delete;
};

// ---- evaluation -------------------------------------------------------------
// One value at *pos (pos advances); unset! at or past the end.
void eval_value(Cell *out, Series *blk, int64_t &pos);
// One expression: eval_value, then infix operators.
void eval_next(Cell *out, Series *blk, int64_t &pos);
// Evaluates blk from start with ctx current (restored after); unset! when empty.
void do_block(Cell *out, Series *blk, int64_t start, Context *ctx);
// Evaluates blk from start in the current context (do_block without the
// context switch); unset! when empty.
void do_block_here(Cell *out, Series *blk, int64_t start);
// do_block from blk's head in the current context, for a block run again
// and again as an action (parse's parens): the statements it starts with
// run from a plan decoded once and kept while blk's cells stay the same
// (eval.cpp, "action plans"); the others are taken by routines that look
// the word at their start up once.
void do_action_block(Cell *out, Series *blk);
// Code outside do_action_block may have changed any block it runs: each
// plan is checked against its block's cells again at its next run.  parse
// calls it as it starts (inside a parse only its parens run code).
void recheck_action_plans();
// do_block of a block cell from its head in the current context.
void do_block_value(Cell *out, const Cell &blk);
// Value of one cell outside a block (words looked up, parens evaluated).
void eval_simple(Cell *out, const Cell &v);
// The cell evaluated as a one-element block (functions called without arguments).
void eval_single(Cell *out, const Cell &v);
void gather_and_call(Cell *out, const Cell &fn, Series *blk, int64_t &pos);
void call_function(Cell *out, FuncRecord *rec, Cell *args, int count);
// Calls a function value with the given argument cells (callbacks, sort /compare, ...).
void call_value(Cell *out, const Cell &fn, Cell *args, int count);

// Base functions of the boot text with native shortcuts (eval/shortcuts.cpp):
// attach_shortcuts gives them theirs once the start-up texts have run;
// run_shortcut answers false when the body must run instead.
void attach_shortcuts();
bool run_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count);
// A script can now reach rec's body (body-of, pick, bind through an object)
// and may change it: every shortcut that stands for that body (rec's own,
// and those of functions whose shortcuts do rec's work) steps aside for good.
void release_body(const FuncRecord *rec);

// ---- words ------------------------------------------------------------------
// Slot of a word: from its binding (or the current context) up the parents; null when missing.
inline Cell *lookup(const Cell &word) {
    return lookup_word(word.u.word.binding ? word.u.word.binding : vm.current, word.u.word.canon);
}
// The value of a word, raising "not-defined" when missing.
Cell get_word_value(const Cell &word);
// Assigns as a set-word does (bound: that context only; unbound: up the chain, else global).
// An unbound word already held up the chain is set inline (every set-word
// does this); the rest goes to set_word_value_slow.
void set_word_value_slow(const Cell &word, const Cell &v);
inline void set_word_value(const Cell &word, const Cell &v) {
    if (!word.u.word.binding)
        if (Cell *slot = lookup_word(vm.current, word.u.word.canon)) {
            *slot = v;
            return;
        }
    set_word_value_slow(word, v);
}
// Binds every word!, set-word! and get-word! in blk (recursively through blocks,
// parens and paths) whose canonical id ctx holds.
void bind_block(Series *blk, Context *ctx);
// Binds words whose spelling is exactly one of ctx's loop words (loop contexts, use).
void bind_block_exact(Series *blk, Context *ctx);

// ---- functions --------------------------------------------------------------
FuncRecord *new_func_record();
void parse_spec(FuncRecord *rec, const Cell &spec);
// Context slot of every position of the argument layout (and the call shape flags).
void compute_layout(FuncRecord *rec);
Cell make_function(const Cell &spec, const Cell &body);
// Object from a spec block (make object!, construct); parent is the current context.
Cell make_object_from_spec(Series *spec, int64_t index);
// Object from a prototype: fields deep-copied and rebound, then a spec block applied.
Cell make_object_from_proto(Context *proto, Series *spec, int64_t index, bool field_list);

// A port: an object whose context holds the marker field __port.
bool is_port_object(const Cell &v);

// ---- paths ------------------------------------------------------------------
void eval_path(Cell *out, const Cell &path, Series *blk, int64_t &pos);
void eval_set_path(Cell *out, const Cell &path, Series *blk, int64_t &pos);
void eval_get_path(Cell *out, const Cell &path);

// ---- reduce / compose / do --------------------------------------------------
Cell reduce_block(const Cell &blk);
// Appends the values of a block or paren, each expression evaluated, to out
// (what reduce_block puts in its new block).
void reduce_into(Series *out, const Cell &blk);
Cell compose_block(const Cell &blk, bool deep, bool only);
