// Raising errors, the catchers, error values, throw and catch.
#include "eval/error.h"
#include "eval/profile.h"
#include "eval/eval.h"
#include "eval/natives.h"
#include "front/mold.h"
#include "core/gc.h"
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <pthread.h>
#include <string>

// ---- stack guard ------------------------------------------------------------
// The limit starts at the top of the address space, so the first check of a
// thread lands here and finds the real bounds.
void init_stack_guard() {
    pthread_attr_t attr;
    void *addr = nullptr;
    size_t size = 0;
    // Asks the system for the bounds of the calling thread's stack: `addr` is its lowest address
    // and `size` its extent. A failed query leaves `addr` null.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
    }
    // With no known bounds the limit is null, and stack_overflow then returns without raising, so
    // depth is not checked on this thread.
    if (!addr) {
        vm.stack_limit = nullptr;
        return;
    }
    // The margin is an eighth of the stack, capped at 1 MiB. An 8 MiB stack keeps 1 MiB and a 2
    // MiB stack keeps 256 KiB, left free so that raising and unwinding the error still have room.
    size_t margin = size / 8 > (size_t)(1 << 20) ? (size_t)(1 << 20) : size / 8;
    // The base is the stack's highest address. A local at or above it belongs to another stack,
    // which is how stack_overflow notices an unmeasured thread.
    vm.stack_base = (char *)addr + size;
    vm.stack_floor = vm.stack_limit = (char *)addr + margin;
}

// The limit is put back before the halt flag is read: a Ctrl-C arriving in
// between leaves the limit raised, and the next check comes back here.
void stack_overflow() {
    // The address of this local marks how deep the stack now is.
    char here;
    // Not measured for this thread yet (or a different thread): measure.
    if (!vm.stack_base || &here >= vm.stack_base) init_stack_guard();
    else vm.stack_limit = vm.stack_floor;
    if (vm.halt_requested) {
        vm.halt_requested = 0;
        throw HaltSignal{};
    }
    // Returns when no bounds are known, or when the stack is still above the floor and the call
    // came only from a raised limit.
    if (!vm.stack_limit || &here >= vm.stack_limit) return;
    raise_error("stack-overflow");
}

// Puts the limit back to the floor only once bounds have been measured; before that, the first
// check still has to measure them.
void clear_halt() {
    vm.halt_requested = 0;
    if (vm.stack_base) vm.stack_limit = vm.stack_floor;
}

// ---- raising --------------------------------------------------------------------
static const char *keep_text(const char *t) { return t ? gc_strdup(t) : nullptr; }

static void print_trace() {
    Series *b = vm.cur_block;
    // Prints nothing unless a non-empty value block is being evaluated.
    if (!b || b->kind != SK_VALUE || b->length == 0) return;
    std::fprintf(stderr, "** error '%s %s %s' near:", vm.err_id ? vm.err_id : "", vm.err_arg1 ? vm.err_arg1 : "",
                 vm.err_arg2 ? vm.err_arg2 : "");
    // Shows up to six cells before the current position, the current one and five after. With
    // cur_pos 10 that is cells 4 to 15, cut short at the block's end.
    int64_t p = vm.cur_pos;
    for (int64_t i = p - 6 < 0 ? 0 : p - 6; i <= p + 5 && i < b->length; i++)
        std::fprintf(stderr, " %s", mold_to_text(b->cells[i]));
    std::fputc('\n', stderr);
}

// Every frame is counted but only the first ERROR_FRAMES_KEPT are stored, so error_stack can mark
// the dropped ones with "...".
void note_error_frame(const FuncRecord *rec, Series *body, int64_t pos) {
    if (vm.err_frame_count < ERROR_FRAMES_KEPT) vm.err_frames[vm.err_frame_count] = {body, pos, rec->name};
    vm.err_frame_count++;
}

void note_error_top(Series *blk, int64_t pos) {
    vm.err_top_block = blk;
    vm.err_top_pos = pos;
}

// "SOURCE:LINE" of the innermost place, among where the error was raised,
// the expressions of the functions it left and the top-level expression,
// whose block was loaded from a named text; empty when there is none.
static std::string error_where() {
    // A place gives no text when its block has no source name or no value with a line at or before
    // pos.
    auto place = [](Series *blk, int64_t pos) -> std::string {
        const char *source = blk ? source_name(blk->source) : nullptr;
        int32_t line = source ? series_line_at(blk, pos) : 0;
        return line > 0 ? std::string(source) + ":" + std::to_string(line) : "";
    };
    std::string where = place(vm.err_block, vm.err_pos);
    int kept = vm.err_frame_count < ERROR_FRAMES_KEPT ? vm.err_frame_count : ERROR_FRAMES_KEPT;
    // Looks first at the raise point, then at the frames in the order they were noted, and at the
    // top-level expression last.
    for (int i = 0; i < kept && where.empty(); i++) where = place(vm.err_frames[i].body, vm.err_frames[i].pos);
    return where.empty() ? place(vm.err_top_block, vm.err_top_pos) : where;
}

// "f <- g <- h", innermost first; a run of the same function (recursion)
// is shown once with its count.
static std::string error_stack() {
    std::string out;
    int kept = vm.err_frame_count < ERROR_FRAMES_KEPT ? vm.err_frame_count : ERROR_FRAMES_KEPT;
    for (int i = 0; i < kept;) {
        int j = i;
        while (j < kept && vm.err_frames[j].name == vm.err_frames[i].name) j++;
        if (!out.empty()) out += " <- ";
        // A negative name, a frame with no function name, shows as "?".
        out += vm.err_frames[i].name >= 0 ? sym_text(vm.err_frames[i].name) : "?";
        if (j - i > 1) out += " (" + std::to_string(j - i) + " times)";
        i = j;
    }
    if (vm.err_frame_count > kept) out += " <- ...";
    return out;
}

void print_script_error() {
    // Flushes the script's own output first, so that it comes out before the report.
    std::fflush(stdout);
    std::fprintf(stderr, "** Script error: %s %s %s\n", vm.err_id ? vm.err_id : "", vm.err_arg1 ? vm.err_arg1 : "",
                 vm.err_arg2 ? vm.err_arg2 : "");
    std::string where = error_where();
    if (!where.empty()) std::fprintf(stderr, "** Where: %s\n", where.c_str());
    if (vm.err_frame_count) std::fprintf(stderr, "** Stack: %s\n", error_stack().c_str());
    std::fflush(stderr);
}

// Reports the error the state describes, or unwinds to the innermost catcher.
[[noreturn]] static void deliver_error() {
    // With no try or attempt active, the error ends the process. _Exit skips destructors and
    // atexit handlers, so the output and the profile are flushed by hand first.
    if (vm.error_catchers == 0) {
        print_script_error();
        std::fflush(stdout);
        profile_report();
        std::_Exit(1);
    }
    throw ErrorSignal{};
}

void raise_error(const char *id, const char *arg1, const char *arg2) {
    // Copies the texts into the collected heap, so callers may pass temporary buffers.
    vm.err_id = keep_text(id);
    vm.err_arg1 = keep_text(arg1);
    vm.err_arg2 = keep_text(arg2);
    vm.err_block = vm.cur_block;
    vm.err_pos = vm.cur_pos;
    // Frames and the top-level place start empty for this error and are noted afresh after the
    // raise.
    vm.err_frame_count = 0;
    vm.err_top_block = nullptr;
    if (vm.trace_errors) print_trace();
    deliver_error();
}

// Allocates nothing (and so traces nothing): it runs when the collector has
// nothing left to give.
void out_of_memory() {
    // The id is a literal, so setting it allocates nothing.
    vm.err_id = "out-of-memory";
    vm.err_arg1 = vm.err_arg2 = nullptr;
    vm.err_block = vm.cur_block;
    vm.err_pos = vm.cur_pos;
    vm.err_frame_count = 0;
    deliver_error();
}

// The third argument is set apart from raise_error and is cleared again when make_error_value
// consumes it.
void set_error_arg3(const char *text) { vm.err_arg3 = keep_text(text); }

// ---- catchers ----------------------------------------------------------------------
CatcherGuard::CatcherGuard(CatcherKind kind)
    : kind_(kind), current_(vm.current), native_(vm.current_native), error_catchers_(vm.error_catchers),
      catch_catchers_(vm.catch_catchers), mold_depth_(vm.mold_depth), collect_buffer_(vm.collect_buffer),
      collect_active_(vm.collect_active) {
    // Every field of the VM saved above is restored by the destructor on any exit, including the
    // unwind this catcher stops. The counter for its kind marks one more active catcher.
    if (kind == CatcherKind::Error) vm.error_catchers++;
    else vm.catch_catchers++;
}

CatcherGuard::~CatcherGuard() {
    vm.current = current_;
    vm.current_native = native_;
    vm.error_catchers = error_catchers_;
    vm.catch_catchers = catch_catchers_;
    vm.mold_depth = mold_depth_;
    vm.collect_buffer = collect_buffer_;
    vm.collect_active = collect_active_;
    // The path reference count is zeroed rather than restored.
    vm.path_ref_count = 0;
}

// ---- error values -------------------------------------------------------------------
Cell make_error_value(Series *near) {
    // Maps the id an error was raised with to its public code, category and id. Ids not in the
    // table get code 800, category "user" and the raised id unchanged. For example,
    // "divide-by-zero" becomes 400, "math", "zero-divide".
    struct Row { const char *raised; int code; const char *category; const char *id; };
    static const Row table[] = {
        {"divide-by-zero", 400, "math", "zero-divide"}, {"not-defined", 300, "script", "no-value"},
        {"cannot-use", 312, "script", "cannot-use"},    {"past-end", 315, "script", "past-end"},
        {"invalid-arg", 305, "script", "invalid-arg"},  {"expect-arg", 303, "script", "expect-arg"},
        {"no-arg", 302, "script", "no-arg"},            {"out-of-range", 300, "script", "out-of-range"},
        {"no-field", 305, "script", "no-field"},        {"cannot-open", 500, "access", "cannot-open"},
    };
    ErrorRecord *e = gc_new<ErrorRecord>();
    e->code = 800;
    e->category = "user";
    e->id = vm.err_id ? vm.err_id : "error";
    for (const Row &r : table)
        if (vm.err_id && !std::strcmp(vm.err_id, r.raised)) {
            e->code = r.code;
            e->category = r.category;
            e->id = r.id;
        }
    // These kind codes are the ones error_argument switches on: 1 is a lit-word, 3 a block of
    // datatypes, 4 a word, and 5 or any other a string.
    enum { NONE = 0, LIT = 1, TYPES = 3, WORD = 4, STR = 5 };
    auto set = [e](int i, const char *text, int kind) {
        e->arg[i] = text;
        e->kind[i] = text ? (uint8_t)kind : (uint8_t)NONE;
    };
    // Argument shapes are chosen by the public id, so "not-defined" and an id raised directly as
    // "no-value" take the same branch.
    const char *id = e->id;
    if (!std::strcmp(id, "cannot-use")) {
        set(0, vm.err_arg1, WORD), set(1, vm.err_arg2, WORD);
    } else if (!std::strcmp(id, "expect-arg")) {
        set(0, vm.err_arg1, WORD), set(1, vm.err_arg2, WORD), set(2, vm.err_arg3, TYPES);
    } else if (!std::strcmp(id, "invalid-arg")) {
        set(0, vm.err_arg1, WORD);
    } else if (!std::strcmp(id, "cannot-open")) {
        set(0, vm.err_arg1, STR);
    } else if (!std::strcmp(id, "no-value")) {
        set(0, vm.err_arg1 ? vm.err_arg1 : vm.err_id, WORD);
    } else if (std::strcmp(id, "zero-divide") && std::strcmp(id, "past-end")) {
        set(0, vm.err_id, STR), set(1, vm.err_arg1, STR), set(2, vm.err_arg2, STR);
    }
    // Clears the third argument so it cannot carry over into the next error.
    vm.err_arg3 = nullptr;
    e->near = near;
    Cell c = cell_of(T_ERROR);
    c.u.err = e;
    return c;
}

// Block of datatype! values named by a space-separated list of type names.
static Cell datatype_block(const char *text) {
    Cell blk = make_block();
    const char *p = text;
    while (*p) {
        while (*p == ' ') p++;
        const char *start = p;
        while (*p && *p != ' ') p++;
        // Names are cut to 127 characters.
        std::string name(start, p - start > 127 ? 127 : p - start);
        // An empty name occurs only at the end, after trailing spaces; the outer loop then stops.
        if (name.empty()) continue;
        int code = -1;
        // "any-string!" and "series!" stand for the string and block types. Other names are
        // matched against type codes 0 to 37, and the last match wins. Names that match nothing
        // are skipped.
        if (!strcasecmp(name.c_str(), "any-string!")) code = T_STRING;
        else if (!strcasecmp(name.c_str(), "series!")) code = T_BLOCK;
        else
            for (int t = 0; t <= 37; t++)
                if (!strcasecmp(name.c_str(), type_name(t))) code = t;
        if (code >= 0) series_append_value(blk.u.ser.s, make_datatype(code));
    }
    return blk;
}

static Cell error_argument(const char *text, int kind) {
    // A missing text or kind 0 gives none.
    if (!text || kind == 0) return cell_clear();
    switch (kind) {
    case 1: return make_word(T_LIT_WORD, text);
    case 3: return datatype_block(text);
    case 4: return make_word(T_WORD, text);
    default: return make_string(text);
    }
}

// Any value other than an error is returned unchanged. An error becomes an object with the fields
// code, type, id, arg1 to arg3, near and where, and "where" is always none.
Cell disarm_error(const Cell &err) {
    if (err.type != T_ERROR) return err;
    ErrorRecord *e = err.u.err;
    Context *ctx = context_new(vm.global);
    ctx->no_self = 1;
    context_append(ctx, intern("code"), make_integer(e->code));
    context_append(ctx, intern("type"), make_word(T_WORD, e->category ? e->category : "user"));
    context_append(ctx, intern("id"), make_word(T_WORD, e->id ? e->id : "error"));
    static const char *const names[3] = {"arg1", "arg2", "arg3"};
    for (int i = 0; i < 3; i++) context_append(ctx, intern(names[i]), error_argument(e->arg[i], e->kind[i]));
    context_append(ctx, intern("near"), e->near ? make_series(T_BLOCK, e->near) : cell_clear());
    context_append(ctx, intern("where"), cell_clear());
    return make_object(ctx);
}

// ---- natives ---------------------------------------------------------------------------
static void n_try(Cell *out, Cell *args, int) {
    if (args[0].type != T_BLOCK && args[0].type != T_PAREN) {
        *out = args[0];
        return;
    }
    Series *near = args[0].u.ser.s;
    Cell result;
    // The result is kept only when the block finished. Otherwise an error value is made, with the
    // block itself as its "near".
    if (run_caught([&] { do_block_value(&result, args[0]); })) *out = result;
    else *out = make_error_value(near);
}

static void n_attempt(Cell *out, Cell *args, int) {
    if (args[0].type != T_BLOCK && args[0].type != T_PAREN) {
        *out = args[0];
        return;
    }
    Cell result;
    *out = run_caught([&] { do_block_value(&result, args[0]); }) ? result : cell_clear();
}

static void n_catch(Cell *out, Cell *args, int) {
    if (args[0].type != T_BLOCK && args[0].type != T_PAREN) {
        *out = args[0];
        return;
    }
    // The guard counts an active catch, which lets throw proceed, and restores the VM state when
    // the throw unwinds to here.
    CatcherGuard guard(CatcherKind::Catch);
    try {
        do_block_value(out, args[0]);
    } catch (ThrowSignal &) {
        *out = vm.thrown;
        vm.thrown = cell_clear();
    }
}

static void n_throw(Cell *out, Cell *args, int) {
    // With no catch active, throwing would find no handler, so a "no-catch" error is raised
    // instead.
    if (vm.catch_catchers == 0) raise_error("no-catch");
    vm.thrown = args[0];
    throw ThrowSignal{};
}

static void n_disarm(Cell *out, Cell *args, int) { *out = disarm_error(args[0]); }

static void n_error(Cell *out, Cell *, int) {
    *out = cell_of(T_ERROR);
    // An error value with a fresh, empty record.
    out->u.err = gc_new<ErrorRecord>();
}

// The row of nulls ends the table.
extern const NativeRow error_natives[] = {
    {"try", n_try},     {"attempt", n_attempt}, {"catch", n_catch}, {"throw", n_throw},
    {"disarm", n_disarm}, {"error", n_error},   {nullptr, nullptr},
};
