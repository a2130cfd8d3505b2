// Process natives: the environment (get-env set-env list-env), starting
// programs (launch run), quit and halt, and the compatibility stubs that do
// no work.
//
// Programs are started with fork and exec from an argument vector, never
// through a shell, so no argument can smuggle in a command.  A started
// program is detached at once: an intermediate process forks it and exits,
// so it is never left as a zombie of the interpreter, and a close-on-exec
// pipe tells whether the exec itself succeeded.
#include "eval/natives.h"
#include "eval/profile.h"
#include "front/mold.h"
#include "core/gc.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

static void n_get_env(Cell *out, Cell *args, int) {
    const char *v = std::getenv(form_to_text(args[0]));
    *out = v ? make_string(v) : cell_clear();
}

static void n_set_env(Cell *out, Cell *args, int count) {
    std::string name = form_to_text(args[0]);
    setenv(name.c_str(), form_to_text(arg(args, count, 1)), 1);  // a name the system refuses is ignored
    *out = cell_clear();
}

// The environment as a block of name and value strings.
static void n_list_env(Cell *out, Cell *, int) {
    *out = make_block();
    for (char **entry = environ; entry && *entry; entry++) {
        const char *eq = std::strchr(*entry, '=');
        if (!eq) continue;
        series_append_value(out->u.ser.s, make_string_n(*entry, eq - *entry));
        series_append_value(out->u.ser.s, make_string(eq + 1));
    }
}

[[noreturn]] static void exit_now() {
    profile_report();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

[[noreturn]] static void end_process(Cell *, Cell *, int) { exit_now(); }

// ---- starting programs -------------------------------------------------------------
// Starts the program at path with argv (argv[0] included) and does not wait
// for it.  True when the program was started, false when it could not be.
static bool start_detached(const std::string &path, const std::vector<std::string> &words) {
    // Everything the child needs is prepared here: between fork and exec
    // only async-signal-safe calls are made.
    std::vector<char *> argv;
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t middle = fork();
    if (middle == 0) {
        close(report[0]);
        pid_t program = fork();
        if (program == 0) {
            execv(path.c_str(), argv.data());
            int err = errno;
            (void)!write(report[1], &err, sizeof err);
            _exit(127);
        }
        if (program < 0) {
            int err = errno;
            (void)!write(report[1], &err, sizeof err);
        }
        _exit(0);
    }
    close(report[1]);
    bool started = false;
    if (middle > 0) {
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {}
        int err;
        ssize_t n;
        while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
        started = n == 0;  // the pipe closed on exec without a word
    }
    close(report[0]);
    return started;
}

// The full path of a program found on PATH, or "" when there is none.
static std::string find_on_path(const char *program) {
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Opens a document or URL with the desktop's default application.
static bool open_with_desktop(const std::string &target) {
    std::string opener = find_on_path("xdg-open");
    return !opener.empty() && start_detached(opener, {"xdg-open", target});
}

// Text of a string!, file! or url! from its index (at most 2040 bytes), the
// formed text of other values (at most 2047), "" for none.
static std::string argument_text(const Cell &v) {
    if (is_none(v)) return "";
    if ((v.type == T_STRING || v.type == T_FILE || v.type == T_URL) && v.u.ser.s && v.u.ser.s->kind != SK_VALUE)
        return std::string((const char *)v.u.ser.s->bytes + cell_index(v), (size_t)std::min<int64_t>(cell_len(v), 2040));
    std::string text = form_to_text(v);
    if (text.size() > 2047) text.resize(2047);
    return text;
}

// Words of a command-line text: separated by blanks, double quotes group
// (and are dropped), as a program's command line is split into arguments.
static std::vector<std::string> command_words(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// The running interpreter's own program file.
static std::string own_program() {
    char buf[1024];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, (size_t)n) : std::string("/proc/self/exe");
}

// launch: this interpreter again, with -s and the argument (quoted, so one
// argument, unless /as-is lets it split into several), after -i with
// /install or -u with /uninstall.
static void n_launch(Cell *out, Cell *args, int count) {
    std::string text = argument_text(args[0]);
    std::string self = own_program();
    std::vector<std::string> words{self};
    if (refinement_set(args, count, "install")) words.push_back("-i");
    else if (refinement_set(args, count, "uninstall")) words.push_back("-u");
    if (!text.empty()) {
        words.push_back("-s");
        if (refinement_set(args, count, "as-is"))
            for (std::string &w : command_words(text)) words.push_back(w);
        else
            words.push_back(text);
    }
    if (!start_detached("/proc/self/exe", words)) open_with_desktop(text.empty() ? self : text);
    if (refinement_set(args, count, "quit")) exit_now();
    *out = cell_clear();
}

static void n_run(Cell *out, Cell *args, int) {
    if (!is_none(args[0])) open_with_desktop(argument_text(args[0]));
    *out = cell_clear();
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
    {"set-env", n_set_env},
    {"list-env", n_list_env},
    {"launch", n_launch},
    {"run", n_run},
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
