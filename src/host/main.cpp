// Program entry: starts the collector and runs the interpreter on a thread
// with a large stack, so that deep recursion ends in a "stack-overflow"
// error long before the machine stack runs out.
#include "host/host.h"
#include "eval/state.h"
#include "core/gc.h"
#include <pthread.h>
#include <cstdio>
#include <cstdlib>

namespace {
struct Run {
    int argc;
    char **argv;
    int status;
};

void *interpreter_thread(void *p) {
    Run *run = static_cast<Run *>(p);
    init_stack_guard();
    interp_startup();
    run->status = run_command_line(run->argc, run->argv);
    std::fflush(stdout);
    return nullptr;
}
}  // namespace

int main(int argc, char **argv) {
    // One marker thread: parallel marking costs more to start than it saves
    // on this interpreter's heaps (GC_MARKERS in the environment overrides).
    setenv("GC_MARKERS", "1", 0);
    GC_INIT();
    // Large reads allocate large blocks on purpose; the collector's warnings
    // about them are noise for script authors.
    GC_set_warn_proc(GC_ignore_warn_proc);
    GC_allow_register_threads();
    Run run{argc, argv, 0};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, (size_t)256 << 20);
    pthread_t thread;
    if (pthread_create(&thread, &attr, interpreter_thread, &run) != 0) {
        std::fprintf(stderr, "cannot start the interpreter thread\n");
        return 1;
    }
    pthread_join(thread, nullptr);
    return run.status;
}
