// The sandbox for fuzz targets and sweeps (see sandbox.h).
#include "sandbox.h"
#include "core/gc.h"
#include "eval/eval.h"
#include "eval/natives.h"
#include "eval/state.h"
#include "host/host.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {
// mkdtemp overwrites the X characters in place with the directory's name, so this array afterwards
// holds the real path that remove_scratch deletes; for that reason a second start finds no X
// characters left and aborts.
char scratch[] = "/tmp/rovaz-sandbox-XXXXXX";

void remove_scratch() {
    std::error_code ignored;
    // Runs at exit; any error is ignored so that a failed cleanup cannot change how the process
    // exits.
    std::filesystem::remove_all(scratch, ignored);
}

const char *const WITHHELD[] = {
    // the process, the desktop, and input that would block
    "quit", "halt", "wait", "view", "unview", "show", "hide", "alert", "do-events", "init-view-system",
    "request-file", "local-request-file", "layout", "input", "ask", "confirm", "recycle", "secure",
    // files, processes, the environment and the network
    "launch", "run", "call", "browse", "set-browser-path", "do-browser", "open", "close", "read", "write",
    "save", "delete", "rename", "make-dir", "create-link", "echo", "set-env", "read-io", "write-io",
    "update", "query", "get-modes", "set-modes", "free",
};
}  // namespace

bool sandbox_withholds(const char *name) {
    // Matching is exact and case-sensitive, and it covers only this list, not the also_withheld
    // names.
    for (const char *w : WITHHELD)
        if (!std::strcmp(w, name)) return true;
    return false;
}

void start_sandboxed_interpreter(const char *loop_limit, std::initializer_list<const char *> also_withheld) {
    // A failed scratch directory stops the process, so no target ever runs in the caller's working
    // directory.
    if (!mkdtemp(scratch) || chdir(scratch) != 0) {
        std::perror("sandbox scratch directory");
        std::abort();
    }
    std::atexit(remove_scratch);
    // The environment is set and the natives are withheld before interp_startup, so the
    // interpreter starts up already restricted.
    setenv("V2_SKIP_VIEW", "1", 1);
    setenv("V2_LOOP_LIMIT", loop_limit, 1);
    gc_start();
    init_stack_guard();
    for (const char *w : WITHHELD) withhold_native(w);
    for (const char *w : also_withheld) withhold_native(w);
    interp_startup();
}

void run_program(const Cell &program) {
    // The block is bound to the global context before it is evaluated from index 0, and the result
    // is discarded.
    bind_block(program.u.ser.s, vm.global);
    Cell out;
    do_block(&out, program.u.ser.s, 0, vm.global);
}
