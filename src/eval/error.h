// Errors, throw and the catchers.
//
// raise_error records the id and argument texts in the interpreter state and
// unwinds with a C++ exception to the innermost error catcher; with no catcher
// it prints "** Script error: ..." and ends the process with status 1.  throw
// unwinds the same way to the innermost catch.  The exceptions carry no
// pointers: the payload stays in the interpreter state, where the collector
// sees it.  Every catcher uses CatcherGuard, which restores the current
// context, the unwind flag and the catcher counts on every exit.
#pragma once
#include "eval/state.h"

struct ErrorSignal {};                 // a raised error travelling to its catcher
struct ThrowSignal {};                 // a throw travelling to its catch
struct QuitSignal { int status; };     // quit / halt: end the process
// Ctrl-C: passes every catcher (try and attempt included), so that any
// evaluation can be stopped; the console stops it, a script ends with 130.
struct HaltSignal {};

// Texts are copied, so callers may pass temporary buffers.
[[noreturn]] void raise_error(const char *id, const char *arg1 = nullptr, const char *arg2 = nullptr);
// Sets the expected-datatypes text that the next "expect-arg" error carries.
void set_error_arg3(const char *text);

enum class CatcherKind { Error, Catch };

// Saves what a catcher must restore and counts itself as active.
class CatcherGuard {
public:
    explicit CatcherGuard(CatcherKind kind);
    ~CatcherGuard();
    CatcherGuard(const CatcherGuard &) = delete;
    CatcherGuard &operator=(const CatcherGuard &) = delete;
private:
    CatcherKind kind_;
    Context *current_;
    FuncRecord *native_;
    int error_catchers_, catch_catchers_;
    int mold_depth_;
    Cell collect_buffer_;
    bool collect_active_;
};

// The error! value that try answers, built from the last raised error.
Cell make_error_value(Series *near);
// The error object that disarm answers.
Cell disarm_error(const Cell &err);

// Runs fn as an error catcher; answers true on success, false when an error
// was raised (the error state then describes it).
template <class F> bool run_caught(F &&fn) {
    CatcherGuard guard(CatcherKind::Error);
    try {
        fn();
        return true;
    } catch (ErrorSignal &) {
        return false;
    }
}

// Notes that the last error left the function rec while its body ran the
// expression at pos (for the "** Stack" and "** Where" lines).
void note_error_frame(const FuncRecord *rec, Series *body, int64_t pos);
// Notes the top-level expression (of a script, --do code or a console line)
// that the last error left: the place reported when nothing inner has a
// named source.
void note_error_top(Series *blk, int64_t pos);

// "** Script error: id arg1 arg2" on standard error for the last error,
// then, when known, "** Where: SOURCE:LINE" of the innermost expression
// loaded from a named text and "** Stack: f <- g" with the functions it left.
void print_script_error();
