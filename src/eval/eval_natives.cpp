// Natives of the evaluator itself: do, reduce, compose, func, does, apply.
#include "eval/natives.h"
#include "front/scan.h"
#include "core/gc.h"

// Runs a script's block: a header, when present, goes to system/script.
static void do_loaded(Cell *out, const Cell &blk) { do_block(out, blk.u.ser.s, 0, vm.current); }

// Dispatches on the argument's type: a string is scanned into a block and run, a block or paren
// runs in the current context, a file is loaded with its header, a function-like value is called
// with no arguments, and any other value is answered as it stands.
static void n_do(Cell *out, Cell *args, int) {
    const Cell &v = args[0];
    switch (v.type) {
    case T_STRING: {
        // Scans the string from its current position for cell_len bytes, so text before the
        // string's index is not run.
        Cell blk = load_text((const char *)v.u.ser.s->bytes + cell_index(v), cell_len(v), nullptr);
        do_loaded(out, blk);
        return;
    }
    case T_BLOCK: case T_PAREN:
        do_block(out, v.u.ser.s, 0, vm.current);
        return;
    case T_FILE: {
        Cell header;
        Cell blk = load_file(series_text(v.u.ser.s, cell_index(v)), &header);
        // Only a header that loaded as a block replaces the script header; a file without one
        // leaves the current header as it was.
        if (header.type == T_BLOCK) set_script_header(header);
        do_loaded(out, blk);
        return;
    }
    case T_FUNCTION: case T_NATIVE: case T_ROUTINE:
        // With no arguments passed, call_value fills every position of the function's layout with
        // none, so each argument and refinement flag is unset.
        call_value(out, v, nullptr, 0);
        return;
    default:
        *out = v;
    }
}

static void n_reduce(Cell *out, Cell *args, int) { *out = reduce_block(args[0]); }

static void n_compose(Cell *out, Cell *args, int count) {
    *out = compose_block(args[0], refinement_set(args, count, "deep"), refinement_set(args, count, "only"));
}

static void n_func(Cell *out, Cell *args, int) { *out = make_function(args[0], args[1]); }

// A function with an empty spec takes no arguments; it goes through make_function like func, so
// its body is copied and bound the same way.
static void n_does(Cell *out, Cell *args, int) { *out = make_function(make_block(), args[0]); }

// Passes the block's items, from its index, as the function's layout positions in order: ordinary
// arguments, then each refinement's flag and its arguments. Anything but a function or native with
// a block answers a cleared cell.
static void n_apply(Cell *out, Cell *args, int) {
    const Cell &fn = args[0], &blk = args[1];
    if (!(fn.type == T_FUNCTION || fn.type == T_NATIVE) || blk.type != T_BLOCK) {
        *out = cell_clear();
        return;
    }
    int n = (int)cell_len(blk);
    // At most 64 items are passed; a 100-item block passes its first 64, and call_value fills any
    // layout positions beyond the count with none.
    if (n > 64) n = 64;
    call_value(out, fn, blk.u.ser.s->cells + cell_index(blk), n);
}

extern const NativeRow eval_natives[] = {
    {"do", n_do},     {"reduce", n_reduce}, {"compose", n_compose}, {"func", n_func},
    {"does", n_does}, {"apply", n_apply},     {nullptr, nullptr},
};
