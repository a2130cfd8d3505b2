// Process-wide interpreter state: one record, in static storage so that the
// collector scans it as a root.  Everything that evaluation, errors and the
// host share lives here and nowhere else.
#pragma once
#include <csignal>
#include "core/cell.h"
#include "core/series.h"
#include "core/context.h"

struct FuncRecord;

// A function that an error unwound: its name and the expression of its
// body that was running.
struct ErrorFrame {
    Series *body;
    int64_t pos;
    Sym name;                  // -1 for a function never assigned to a word
};
constexpr int ERROR_FRAMES_KEPT = 32;

enum Unwind { UNWIND_NONE = 0, UNWIND_BREAK = 1, UNWIND_RETURN = 2 };

struct Interp {
    Context *global;           // the global context: natives, datatypes, globals
    Context *current;          // context set-words fall back to and unbound words start from
    int unwind;                // Unwind: break / return travelling outwards
    Cell return_slot;          // value carried by return
    Cell thrown;               // value carried by throw to the innermost catch
    Series *cur_block;         // block being evaluated (traces and diagnostics)
    int64_t cur_pos;           // position of the value being evaluated in cur_block
    Sym path_refs[32];         // refinements named by the path that called a function
    int path_ref_count;
    FuncRecord *current_native;  // record of the running native handler, or null
    int error_catchers;        // active error catchers (try, attempt, console, modules)
    int catch_catchers;        // active catch points
    const char *err_id;        // last raised error: id and argument texts (or null)
    const char *err_arg1;
    const char *err_arg2;
    const char *err_arg3;      // datatype names for expect-arg, set just before raising
    Series *err_block;         // block and position being evaluated when the last error was raised
    int64_t err_pos;
    ErrorFrame err_frames[ERROR_FRAMES_KEPT];  // functions the last error left, innermost first
    int err_frame_count;       // functions it left (may exceed the frames kept)
    Series *err_top_block;     // the script's (or console line's) expression it left, or null
    int64_t err_top_pos;
    char *stack_base;          // top of the evaluator thread's stack
    char *stack_limit;         // below this address the stack is considered exhausted (or the top
                               // of the address space while a halt is pending)
    char *stack_floor;         // the measured limit, which stack_limit returns to
    volatile std::sig_atomic_t halt_requested;  // Ctrl-C arrived; the next stack check halts
    int mold_depth;            // indentation level of the molder
    const void *mold_stack[64];  // objects and structs being molded (cycle guard)
    int mold_stack_count;
    int64_t loop_cap;          // V2_LOOP_LIMIT: -2 unread, 0 none, >0 cap, <0 no iterations
    bool trace_errors;         // V2_TRACE present
    bool trace_sets;           // V2_SETTRACE present
    bool profile;              // V2_PROFILE present: calls are timed (eval/profile.h)
    Cell collect_buffer;       // block that keep appends to, inside collect
    bool collect_active;       // a collect body is running
    bool event_loop;           // a GUI event loop runs (see ports/event_pump.h)
};

extern Interp vm;

// True while break / return / exit travel outwards: every block evaluation
// stops at its next expression boundary.
inline bool unwinding() { return vm.unwind != UNWIND_NONE; }

// Raises "stack-overflow" when the evaluator's C stack is nearly exhausted.
// Called by every recursive routine (evaluation, molding, scanning, parse)
// and by every block evaluation and call, which is also where a pending
// halt (Ctrl-C) is noticed: request_halt moves the limit above every
// address, so the same test fires and stack_overflow raises the halt.
void stack_overflow();  // raises, unless the guard was not measured yet
void init_stack_guard();  // finds the running thread's stack (done on first check)
// (The address of a local, not the frame address: asking for the frame
// address makes every function that inlines the check keep a frame pointer.)
inline void check_stack() {
    char here;
    if (&here < vm.stack_limit) [[unlikely]] stack_overflow();
}
// Safe in a signal handler: the next check_stack halts the evaluation.
inline void request_halt() {
    vm.halt_requested = 1;
    vm.stack_limit = (char *)UINTPTR_MAX;
}
// Drops a halt that arrived when nothing was running.
void clear_halt();
