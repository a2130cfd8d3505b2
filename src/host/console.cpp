// Command line, script running and the interactive console.
#include "host/host.h"
#include "host/line_editor.h"
#include "eval/natives.h"
#include "front/scan.h"
#include "front/mold.h"
#include <cstdio>
#include <cstring>
#include <csignal>
#include <string>
#include <unistd.h>

enum class Outcome { Done, Failed, Halted };

// The block's expressions one at a time in the global context, so that an
// error is also placed at the expression of the block that led to it (what
// the report shows when the error comes from a function of the embedded
// scripts, which have no named source).
static void run_top_level(Cell *result, Series *blk) {
    vm.current = vm.global;
    *result = cell_unset();
    int64_t pos = 0;
    try {
        while (pos < blk->length && !unwinding()) eval_next(result, blk, pos);
    } catch (ErrorSignal &) {
        note_error_top(blk, pos);
        throw;
    }
}

// Evaluates a loaded block in the console wrapper: errors are reported, a
// halt (Ctrl-C) stops the evaluation, and the evaluation state is reset
// whatever happened.
static Outcome console_eval(const Cell &blk, Cell *result) {
    *result = cell_clear();
    Outcome outcome = Outcome::Done;
    try {
        if (!run_caught([&] { run_top_level(result, blk.u.ser.s); })) {
            print_script_error();
            *result = cell_clear();
            outcome = Outcome::Failed;
        }
    } catch (HaltSignal &) {
        *result = cell_clear();
        outcome = Outcome::Halted;
    }
    vm.current = vm.global;
    vm.unwind = UNWIND_NONE;
    vm.event_loop = false;
    std::fflush(stdout);
    return outcome;
}

// The exit status of a script or --do code: 1 after an uncaught error, and
// 130 after Ctrl-C, as for any program that SIGINT stops.
static int exit_status(Outcome outcome) {
    switch (outcome) {
    case Outcome::Failed: return 1;
    case Outcome::Halted: return 130;
    default: return 0;
    }
}

// The script directory as a file! text: absolute, ending in a slash.
static std::string script_directory(const char *path) {
    std::string p(path);
    size_t cut = p.find_last_of('/');
    std::string dir = cut == std::string::npos ? "" : p.substr(0, cut + 1);
    if (dir.size() > 4095) dir.resize(4095);
    if (dir.empty() || dir[0] != '/') {
        char cwd[4096];
        std::string base = getcwd(cwd, sizeof cwd) ? cwd : ".";
        std::string joined = base + "/" + dir;
        // Remove "./" segments at the start or after a slash.
        std::string clean;
        for (size_t i = 0; i < joined.size();) {
            bool at_segment = i == 0 || joined[i - 1] == '/';
            if (at_segment && joined.compare(i, 2, "./") == 0) {
                i += 2;
                continue;
            }
            clean += joined[i++];
        }
        dir = clean;
    }
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

// system/script/path (the script's directory), and the arguments after the
// script name as strings in system/script/args and system/options/args.
static void set_script_fields(const char *script, int argc, char **argv) {
    Cell *sys = context_get_text(vm.global, "system");
    if (!sys || sys->type != T_OBJECT) return;
    Cell args = make_block(argc + 1);
    for (int i = 0; i < argc; i++) series_append_value(args.u.ser.s, make_string(argv[i]));
    Cell *script_obj = context_get_text(sys->u.ctx, "script");
    if (script_obj && script_obj->type == T_OBJECT) {
        std::string dir = script_directory(script);
        context_set_text(script_obj->u.ctx, "path", make_string_n(dir.data(), (int64_t)dir.size(), T_FILE));
        context_set_text(script_obj->u.ctx, "args", args);
    }
    Cell *options = context_get_text(sys->u.ctx, "options");
    if (options && options->type == T_OBJECT) context_set_text(options->u.ctx, "args", args);
}

static int run_script(const char *path, int argc, char **argv) {
    Cell header = cell_clear();
    Cell blk = load_file(path, &header);
    if (header.type == T_BLOCK) set_script_header(header);
    set_script_fields(path, argc, argv);
    Cell result;
    return exit_status(console_eval(blk, &result));
}

static void print_banner() {
    std::printf("ROVAZ/Vezo %s -- a Rovaz 2 interpreter\n", ROVAZ_VERSION);
    std::fflush(stdout);
}

// On a terminal the line starts below the ^C that the terminal echoed.
static void print_halted() {
    std::fflush(stdout);
    std::fputs(isatty(STDERR_FILENO) ? "\n** Halted\n" : "** Halted\n", stderr);
    std::fflush(stderr);
}

// "== " and the molded result, unless it is none! or unset!.  Molding a
// large value can be halted too.
static void print_result(const Cell &result) {
    if (result.type == T_NONE || result.type == T_UNSET) return;
    const char *text = nullptr;
    try {
        if (run_caught([&] { text = mold_to_text(result); })) std::printf("== %s\n", text);
        else print_script_error();
    } catch (HaltSignal &) {
        print_halted();
    }
}

// Ctrl-C at the console stops the evaluation, not the interpreter: a halt
// is requested and the evaluation ends at its next check.
static void halt_on_interrupt(int) { request_halt(); }

static int run_console() {
    struct sigaction sa {};
    sa.sa_handler = halt_on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    std::string line;
    for (int32_t number = 1;; number++) {
        if (!read_console_line(">> ", line, 8191)) return 0;
        if (line.empty() || line[0] == '\n') continue;
        clear_halt();
        Cell blk = load_source(line.c_str(), (int64_t)std::strlen(line.c_str()), nullptr, "console", number);
        Cell result;
        if (console_eval(blk, &result) == Outcome::Halted) print_halted();
        else print_result(result);
    }
}

// Ctrl-C in a script, in --do code or during start-up: the first one halts
// the evaluation at its next check, so the process ends in order with
// status 130; a second one, while the first is still pending (a native that
// does not return), ends it at once.
static void exit_on_interrupt(int) {
    if (vm.halt_requested) _exit(130);
    request_halt();
}

void install_interrupt_handler() {
    struct sigaction sa {};
    sa.sa_handler = exit_on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
}

int run_command_line(int argc, char **argv) {
    bool quiet = false;
    for (int i = 1; i < argc && (argv[i][0] == '-' && std::strcmp(argv[i], "-s")); i++) {
        if (!std::strcmp(argv[i], "-q") || !std::strcmp(argv[i], "--quiet")) quiet = true;
        if (!std::strcmp(argv[i], "--do")) i++;
    }
    if (!quiet) print_banner();
    if (argc <= 1) return run_console();
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] != '-') return run_script(a, argc - i - 1, argv + i + 1);
        if (!std::strcmp(a, "-s") && i + 1 < argc) return run_script(argv[i + 1], argc - i - 2, argv + i + 2);
        if (!std::strcmp(a, "--do") && i + 1 < argc) {
            Cell result;
            const char *code = argv[i + 1];
            return exit_status(console_eval(load_source(code, (int64_t)std::strlen(code), nullptr, "--do", 1), &result));
        }
        if (!std::strcmp(a, "-v") || !std::strcmp(a, "--version")) {
            std::printf("ROVAZ/Vezo %s (%s)\n", ROVAZ_VERSION, ROVAZ_BUILD_NAME);
            return 0;
        }
        if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) {
            std::printf("Usage: ruvud-odez [options] [script]\n  -s file   run script\n  -q        quiet\n"
                        "  --do code run code\n");
            return 0;
        }
    }
    return 0;
}
