// Process natives (get-env, quit, halt) and the compatibility stubs that do no work.
#include "eval/natives.h"
#include "front/mold.h"
#include "core/gc.h"
#include <cstdio>
#include <cstdlib>

static void n_get_env(Cell *out, Cell *args, int) {
    const char *v = std::getenv(form_to_text(args[0]));
    *out = v ? make_string(v) : cell_clear();
}

[[noreturn]] static void end_process(Cell *, Cell *, int) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

static void n_first_argument(Cell *out, Cell *args, int count) { *out = count > 0 ? args[0] : cell_clear(); }
static void n_none(Cell *out, Cell *, int) { *out = cell_clear(); }
static void n_false(Cell *out, Cell *, int) { *out = make_logic(false); }
static void n_true(Cell *out, Cell *, int) { *out = make_logic(true); }
static void n_recycle(Cell *out, Cell *, int) {
    GC_gcollect();
    *out = cell_clear();
}

extern const NativeRow os_natives[] = {
    {"get-env", n_get_env},
    {"quit", end_process},
    {"halt", end_process},
    {"recycle", n_recycle},
    // Stubs answering their first argument.
    {"hide", n_first_argument}, {"else", n_first_argument},
    {"new-line", n_first_argument}, {"entab", n_first_argument}, {"detab", n_first_argument},
    {"path", n_first_argument}, {"alias", n_first_argument}, {"protect", n_first_argument},
    {"unprotect", n_first_argument}, {"encloak", n_first_argument}, {"decloak", n_first_argument},
    {"secure", n_first_argument},
    // Stubs answering none.
    {"trace", n_none}, {"stats", n_none}, {"update", n_none}, {"access-os", n_none},
    {"browse", n_none}, {"set-browser-path", n_none}, {"do-browser", n_none},
    {"create-link", n_none}, {"comment", n_none},
    // Stubs answering false or true.
    {"new-line?", n_false}, {"input?", n_false}, {"connected?", n_false},
    {"script?", n_true},
    {nullptr, nullptr},
};
