// Command line, script running and the interactive console.
#include "host/host.h"
#include "host/line_editor.h"
#include "eval/natives.h"
#include "front/scan.h"
#include "front/mold.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// Evaluates a loaded block in the console wrapper: errors are reported and
// the evaluation state is reset whatever happened.
static Cell console_eval(const Cell &blk) {
    Cell result = cell_clear();
    bool ok = run_caught([&] { do_block(&result, blk.u.ser.s, 0, vm.global); });
    if (!ok) {
        print_script_error();
        result = cell_clear();
    }
    vm.current = vm.global;
    vm.unwind = UNWIND_NONE;
    std::fflush(stdout);
    return result;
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
    console_eval(blk);
    return 0;
}

static void print_banner() {
    std::printf("ROVAZ/Vezo %s -- a Rovaz 2 interpreter\n", ROVAZ_VERSION);
    std::fflush(stdout);
}

static int run_console() {
    std::string line;
    for (;;) {
        if (!read_console_line(">> ", line, 8191)) return 0;
        if (line.empty() || line[0] == '\n') continue;
        Cell blk = load_text(line.c_str(), (int64_t)std::strlen(line.c_str()), nullptr);
        Cell result = console_eval(blk);
        if (result.type != T_NONE && result.type != T_UNSET) {
            const char *text = nullptr;
            if (run_caught([&] { text = mold_to_text(result); })) std::printf("== %s\n", text);
            else print_script_error();
        }
    }
}

int run_command_line(int argc, char **argv) {
    print_banner();
    if (argc <= 1) return run_console();
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] != '-') return run_script(a, argc - i - 1, argv + i + 1);
        if (!std::strcmp(a, "-s") && i + 1 < argc) return run_script(argv[i + 1], argc - i - 2, argv + i + 2);
        if (!std::strcmp(a, "--do") && i + 1 < argc) {
            console_eval(load_text(argv[i + 1], nullptr));
            return 0;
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
