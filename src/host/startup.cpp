// Start-up: the global environment (natives, datatypes, constants, the system
// object), the embedded boot text and modules, and the module runner.
#include "host/host.h"
#include "eval/natives.h"
#include "eval/profile.h"
#include "front/scan.h"
#include "core/gc.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Entry of the embedded text table; the lookup walks the table until it meets an entry whose name
// is null, so that entry ends the table.
struct EmbeddedScript {
    const char *name;
    const char *text;
    size_t size;
};
extern const EmbeddedScript embedded_scripts[];

// Linear search by exact name; answers the text and, when size is non-null, stores its length.
// Answers nullptr when no name matches, and each caller in this file then skips that script.
const char *embedded_script(const char *name, size_t *size) {
    for (const EmbeddedScript *s = embedded_scripts; s->name; s++)
        if (!std::strcmp(s->name, name)) {
            if (size) *size = s->size;
            return s->text;
        }
    return nullptr;
}

// ---- datatypes and constants ---------------------------------------------------
static void define_datatypes() {
    // Several words share a code, e.g. "series!" and "block!" both map to 10, so each of them is
    // bound to make_datatype(10).
    static const struct { const char *word; int code; } words[] = {
        {"none!", 0}, {"logic!", 2}, {"integer!", 3}, {"decimal!", 4}, {"char!", 5}, {"tuple!", 6},
        {"pair!", 7}, {"string!", 8}, {"binary!", 9}, {"block!", 10}, {"paren!", 16}, {"word!", 11},
        {"set-word!", 12}, {"get-word!", 13}, {"lit-word!", 14}, {"refinement!", 15}, {"path!", 17},
        {"file!", 18}, {"url!", 19}, {"email!", 20}, {"issue!", 21}, {"tag!", 22}, {"object!", 23},
        {"function!", 24}, {"native!", 25}, {"datatype!", 27}, {"error!", 28}, {"time!", 29},
        {"date!", 30}, {"money!", 31}, {"image!", 32}, {"series!", 10}, {"number!", 3},
        {"any-type!", 0}, {"bitset!", 34}, {"event!", 0}, {"port!", 0}, {"struct!", 40},
        {"library!", 38}, {"any-string!", 8}, {"hash!", 10}, {"list!", 10}, {"map!", 10},
        {"symbol!", 11}, {"typeset!", 10}, {"lit-path!", 37}, {"set-path!", 35}, {"get-path!", 36},
        {"action!", 25}, {"routine!", 39}, {"vector!", 33}, {"end!", 0}, {"unset!", 1}, {"op!", 26},
        {"any-block!", 10}, {"any-function!", 24},
    };
    for (auto &w : words) context_set_text(vm.global, w.word, make_datatype(w.code));
    // Lists every code from 0 through 40 in order (41 values, the block's initial size),
    // independent of which words above name them.
    Cell all = make_block(41);
    for (int code = 0; code <= 40; code++) series_append_value(all.u.ser.s, make_datatype(code));
    context_set_text(vm.global, "datatypes", all);
}

// A 256-bit set in 32 bytes: byte value c is bit c & 7 of byte c >> 3, so '0' (48) sets bit 0 of
// byte 6. The loop stops at the terminating NUL, so a NUL byte can never be added.
static Cell make_charset(const char *chars) {
    Series *s = series_new(SK_BYTE, 32);
    series_set_length(s, 32);
    for (const unsigned char *p = (const unsigned char *)chars; *p; p++) s->bytes[*p >> 3] |= (uint8_t)(1 << (*p & 7));
    return make_series(T_BITSET, s);
}

static void define_constants() {
    Context *g = vm.global;
    context_set_text(g, "true", make_logic(true));
    context_set_text(g, "false", make_logic(false));
    context_set_text(g, "none", cell_clear());
    context_set_text(g, "newline", make_char('\n'));
    context_set_text(g, "tab", make_char('\t'));
    context_set_text(g, "crlf", make_string("\r\n"));
    context_set_text(g, "space", make_char(' '));
    // Shared text for alpha and letter; each call builds its own series, so the two charsets have
    // equal members but are separate values.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    context_set_text(g, "digit", make_charset("0123456789"));
    context_set_text(g, "alpha", make_charset(letters));
    context_set_text(g, "letter", make_charset(letters));
    context_set_text(g, "upper", make_charset("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    context_set_text(g, "lower", make_charset("abcdefghijklmnopqrstuvwxyz"));
    context_set_text(g, "hex", make_charset("0123456789ABCDEFabcdef"));
    context_set_text(g, "whitespace", make_charset(" \t\r\n"));
    context_set_text(g, "punct", make_charset("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"));
    context_set_text(g, "crlf-chars", make_charset("\r\n"));
}

// An object without self, whose context's parent is `parent`.
static Cell bare_object(Context *parent) {
    Context *ctx = context_new(parent);
    ctx->no_self = 1;
    return make_object(ctx);
}

// Parses the text and answers its first value, or none when it holds no values at all.
static Cell loaded(const char *text) {
    Cell blk = load_text(text, nullptr);
    return blk.u.ser.s->length ? blk.u.ser.s->cells[0] : cell_clear();
}

// A provisional system object with no parent context, bound before the boot text runs;
// complete_system later works on whatever object "system" is bound to by then.
static void first_system_object() {
    Cell sys = bare_object(nullptr);
    Context *c = sys.u.ctx;
    context_set_text(c, "version", make_tuple(2, 7, 8, 255));
    context_set_text(c, "product", make_word(T_WORD, "core"));
    context_set_text(c, "platform", make_tuple(0, 3, 1, 255));
    context_set_text(c, "options", cell_clear());
    context_set_text(c, "standard", cell_clear());
    context_set_text(vm.global, "system", sys);
}

// Null when "system" is unbound or no longer an object, which makes complete_system skip its
// system part.
static Context *system_context() {
    Cell *sys = context_get_text(vm.global, "system");
    return sys && sys->type == T_OBJECT ? sys->u.ctx : nullptr;
}

// Completes the system object made by the boot text, and makes face and feel.
static void complete_system() {
    if (Context *sys = system_context()) {
        context_set_text(sys, "words", make_object(vm.global));
        Cell script = bare_object(vm.global);
        Context *sc = script.u.ctx;
        Cell *standard = context_get_text(sys, "standard");
        // Falls back to none when standard is not an object or has no script field.
        Cell *std_script = standard && standard->type == T_OBJECT ? context_get_text(standard->u.ctx, "script") : nullptr;
        // Built as a string and then retyped to a file, keeping the text "./".
        Cell path = make_string("./");
        path.type = T_FILE;
        context_set_text(sc, "path", path);
        context_set_text(sc, "args", make_block());
        context_set_text(sc, "title", make_string("Untitled"));
        context_set_text(sc, "header", std_script ? *std_script : cell_clear());
        context_set_text(sc, "parent", cell_clear());
        context_set_text(sys, "script", script);
        Cell options = make_object(context_new(vm.global));
        Context *oc = options.u.ctx;
        context_set_text(oc, "boot", cell_clear());
        context_set_text(oc, "home", make_string("./"));
        context_set_text(oc, "args", make_block());
        context_set_text(oc, "script", cell_clear());
        context_set_text(oc, "quiet", make_logic(false));
        context_set_text(sys, "options", options);
        context_set_text(sys, "version", loaded(ROVAZ_VERSION));
        context_set_text(sys, "core", loaded(ROVAZ_CORE_VERSION));
        context_set_text(sys, "build", loaded(ROVAZ_BUILD_DATE));
        context_set_text(sys, "product", make_word(T_WORD, "Vezo"));
        // ROVAZ names the system object; the boot text set it before replacing system.
        if (Cell *alias = context_get_text(vm.global, "ROVAZ"); alias && alias->type == T_OBJECT)
            *alias = make_object(sys);
        // Copies into the global context only the standard fields that exist; the face and feel
        // copied here are overwritten below by the newly built objects.
        if (standard && standard->type == T_OBJECT)
            for (const char *name : {"face", "feel", "error", "port", "para", "font", "sound"})
                if (Cell *v = context_get_text(standard->u.ctx, name)) context_set_text(vm.global, name, *v);
    }
    // Built whether or not system is an object, so face and feel are always defined in the global
    // context.
    Cell feel = bare_object(vm.global);
    for (const char *name : {"detect", "over", "engage", "redo"}) context_set_text(feel.u.ctx, name, cell_clear());
    Cell face = bare_object(vm.global);
    Context *f = face.u.ctx;
    context_set_text(f, "pane", make_block());
    context_set_text(f, "feel", feel);
    context_set_text(f, "offset", make_pair(0, 0));
    context_set_text(f, "size", make_pair(100, 100));
    context_set_text(f, "text", make_string(""));
    context_set_text(f, "color", make_tuple(0, 0, 0, 255));
    for (const char *name : {"image", "draw", "effect", "font", "para", "edge", "data", "rate"})
        context_set_text(f, name, cell_clear());
    for (const char *name : {"actors", "options", "flags"}) context_set_text(f, name, make_block());
    for (const char *name : {"state", "parent", "action", "alt-action"}) context_set_text(f, name, cell_clear());
    context_set_text(vm.global, "face", face);
    context_set_text(vm.global, "feel", feel);
    // System is looked up again; the same face and feel values then replace standard's, so the
    // global words and standard agree.
    if (Context *sys = system_context()) {
        Cell *standard = context_get_text(sys, "standard");
        if (standard && standard->type == T_OBJECT) {
            context_set_text(standard->u.ctx, "face", face);
            context_set_text(standard->u.ctx, "feel", feel);
        }
    }
}

// ---- module runner ------------------------------------------------------------------
bool run_module(const Cell &blk, const char *name) {
    // The block runs in vm.current under a catcher; a failure is printed with the error id and
    // arguments, each null one printed as empty, and start-up continues.
    bool ok = run_caught([&] {
        Cell result;
        do_block(&result, blk.u.ser.s, 0, vm.current);
    });
    if (!ok)
        std::fprintf(stderr, "** module %s stopped: %s %s %s\n", name, vm.err_id ? vm.err_id : "",
                     vm.err_arg1 ? vm.err_arg1 : "", vm.err_arg2 ? vm.err_arg2 : "");
    // Cleared on success and failure alike, so the next evaluation starts with no unwind pending.
    vm.unwind = UNWIND_NONE;
    return ok;
}

// Evaluates an embedded module without a catcher (its errors end start-up).
static void run_embedded(const char *name) {
    // A name with no embedded text is silently skipped; the text runs in vm.current, which
    // interp_startup has set to the global context.
    size_t size;
    const char *text = embedded_script(name, &size);
    if (!text) return;
    Cell blk = load_text(text, (int64_t)size, nullptr);
    Cell result;
    do_block(&result, blk.u.ser.s, 0, vm.current);
    vm.unwind = UNWIND_NONE;
}

// The boot text is evaluated once in the global context; when its value is a block, up to four of
// that block's block elements are then evaluated as sections. Non-block elements are skipped and
// do not count, so [a [x] [y]] runs two sections; any other value ends boot after the first
// evaluation.
static void run_boot_text() {
    size_t size;
    const char *text = embedded_script("boot", &size);
    if (!text) return;
    Cell outer = load_text(text, (int64_t)size, nullptr);
    Cell value;
    do_block(&value, outer.u.ser.s, 0, vm.global);
    if (value.type != T_BLOCK) return;
    Series *sections = value.u.ser.s;
    int done = 0;
    // vm.unwind is cleared after each section so one section's unwind cannot stop the next.
    for (int64_t i = 0; i < sections->length && done < 4; i++) {
        if (sections->cells[i].type != T_BLOCK) continue;
        Cell result;
        do_block(&result, sections->cells[i].u.ser.s, 0, vm.global);
        vm.unwind = UNWIND_NONE;
        done++;
    }
}

// The order is required: natives, datatypes, constants and the provisional system exist before the
// boot text runs, complete_system reads what the boot text left, and the embedded modules run
// afterwards.
void interp_startup() {
    // Start-up leaves about 1.5 MB live and frees almost nothing; a heap of
    // 4 MB from the start spares the collections that the heap's
    // step-by-step growth would run on the way.
    GC_expand_hp((size_t)4 << 20);
    vm.global = context_new(nullptr, 1024);
    vm.current = vm.global;
    vm.loop_cap = -2;
    // Tracing is on whenever the variable is set, even to an empty value.
    vm.trace_errors = std::getenv("V2_TRACE") != nullptr;
    vm.trace_sets = std::getenv("V2_SETTRACE") != nullptr;
    register_natives();
    define_datatypes();
    define_constants();
    first_system_object();
    run_boot_text();
    // forall, forskip and round are reinstalled right after the boot text and again in the final
    // list, after all the embedded modules have run.
    for (const char *name : {"forall", "forskip", "round"}) reinstall_native(name);
    complete_system();
    for (const char *name : {"mezzanine", "protocols", "graphics", "draw", "view"}) run_embedded(name);
    // Setting V2_SKIP_VIEW to anything skips the desktop; unlike the modules above, the desktop
    // runs under run_module, so its errors are reported instead of ending start-up.
    if (!std::getenv("V2_SKIP_VIEW")) {
        size_t size;
        if (const char *text = embedded_script("desktop", &size)) {
            run_module(load_text(text, (int64_t)size, nullptr), "Vezo Desktop");
            for (const char *name : {"alert", "unview", "request-file"}) reinstall_native(name);
        }
    }
    for (const char *name : {"round", "forall", "forskip", "exists?", "rename", "delete", "with", "size?", "dir?",
                             "make-dir", "clean-path", "split-path", "dirize", "suffix?", "apply"})
        reinstall_native(name);
    attach_shortcuts();
    profile_init();  // after start-up: the report shows the script's own calls
    // An empty V2_EXTRA_MODULE is ignored; otherwise the named file is loaded and run under a
    // catcher, with its name used in any error message.
    const char *extra = std::getenv("V2_EXTRA_MODULE");
    if (extra && *extra) run_module(load_file(extra, nullptr), extra);
}
