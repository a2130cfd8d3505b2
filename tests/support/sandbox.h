// The sandbox that fuzz targets and native sweeps run the interpreter in:
// a private scratch directory as the working directory, the natives that
// change files, start processes, open sockets or windows, block on input or
// end the process withheld, and a cap on every loop.  The memory cap is the
// runner's (libFuzzer's -rss_limit_mb, or ulimit).
#pragma once

#include "eval/error.h"
#include "eval/state.h"
#include <initializer_list>

// Starts the collector and the interpreter inside the sandbox; call once,
// before anything else.  loop_limit becomes V2_LOOP_LIMIT; also_withheld
// names natives withheld besides the sandbox's own.
void start_sandboxed_interpreter(const char *loop_limit, std::initializer_list<const char *> also_withheld = {});

// Whether the sandbox withholds the native of that name.
bool sandbox_withholds(const char *name);

// Runs body as a script's top level would: an error, or a throw that no
// catch takes, ends it quietly; the unwind state is cleared afterwards.
template <class Body> void run_sandboxed(Body body) {
    try {
        run_caught(body);
    } catch (ThrowSignal &) {
    }
    vm.unwind = UNWIND_NONE;
}

// Binds a loaded block to the global context and evaluates it.
void run_program(const Cell &program);
