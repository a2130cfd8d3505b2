// Native shortcuts for base functions of the boot text.
//
// A few base functions sit on the hottest paths of ordinary scripts
// (`append` and `rejoin` above all).  They stay functions written in Rovaz:
// their values, specs and bodies are what scripts see.  Their records carry
// a shortcut that does the work of the natives their body would call, in
// the same order with the same arguments, without evaluating the body.  The
// shortcut checks that every word its body calls (and, for a body that
// reduces a caller's block through do-isolated, every word do-isolated's
// body calls) still names what it was made for: a script may redefine
// `insert` or `tail`.  It answers false, so that the body runs, for anything
// it does not cover, and always while profiling, so that every call the
// body makes is counted.  A script that redefines the function itself makes
// a new record, which has no shortcut.
#include "eval/eval.h"
#include "eval/natives.h"
#include "eval/error.h"
#include "natives/series_common.h"
#include "core/gc.h"
#include <string>
#include <string_view>
#include <strings.h>

using series_natives_impl::append_to_tail;
using series_natives_impl::at_head;
using series_natives_impl::form_plain_values;
using series_natives_impl::form_values_onto;
using series_natives_impl::insert_into;
using series_natives_impl::Shape;
using series_natives_impl::shape_of;
using series_natives_impl::text_with_room_for;

namespace {

constexpr int MAX_DEPS = 24;

// A word a body calls, and what it named when the shortcut was made.
struct Dep {
    int32_t canon;
    const FuncRecord *seen_from;  // the function whose body calls it
    FuncRecord *record;
    uint8_t type;                 // native! or function!
    Cell *slot;                   // where it was found, valid in the shortcut's seen_generation
};

// What a call checks of a word: its slot still holds that function.
struct Check {
    Cell *slot;
    FuncRecord *record;
    uint8_t type;
};

}  // namespace

// What every call reads comes first, in as few cache lines as can be.
struct Shortcut {
    ShortcutFn run;
    uint32_t seen_generation;      // lookup generation of the deps' slots
    int32_t check_count;
    Check checks[MAX_DEPS];        // the deps' slots in seen_generation, each slot and value once
    FuncRecord *isolated;          // do-isolated, for bodies that reduce a caller's block, or null
    Cell body[3];                  // to_type_shortcut: the body's cells when the shortcut was made
    int32_t dep_count;
    Dep deps[MAX_DEPS];            // the shortcut's own first, in the order its row names them
};

[[gnu::noinline]] static bool run_checked(Cell *out, FuncRecord *rec, Cell *args, int count);

// After a lookup generation change: finds the slots of the words again
// (false when one is no longer defined), then checks and runs.  Words
// that lead to the same slot and function (a body's `if` and do-isolated's)
// are checked once.
[[gnu::noinline]] static bool find_slots_and_run(Cell *out, FuncRecord *rec, Cell *args, int count) {
    Shortcut *s = rec->shortcut;
    s->check_count = 0;
    for (int i = 0; i < s->dep_count; i++) {
        Dep &d = s->deps[i];
        if (!(d.slot = lookup_word(d.seen_from->context, d.canon))) return false;
        Check c{d.slot, d.record, d.type};
        bool seen = false;
        for (int k = 0; k < s->check_count && !seen; k++)
            seen = s->checks[k].slot == c.slot && s->checks[k].record == c.record && s->checks[k].type == c.type;
        if (!seen) s->checks[s->check_count++] = c;
    }
    s->seen_generation = lookup_generation;
    return run_shortcut(out, rec, args, count);
}

// The check needs no frame of its own: what it calls, it calls last.
bool run_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (vm.profile) return false;
    Shortcut *s = rec->shortcut;
    if (s->seen_generation != lookup_generation) return find_slots_and_run(out, rec, args, count);
    for (int i = 0; i < s->check_count; i++) {
        const Check &c = s->checks[i];
        if (c.slot->u.fn != c.record || c.slot->type != c.type) return false;
    }
    return run_checked(out, rec, args, count);
}

// Runs rec's shortcut, its words checked.  An error passing through is
// noted as the body would note it: the function and its expression (the
// bodies shortcut are short; the first expression stands for all).
static bool run_checked(Cell *out, FuncRecord *rec, Cell *args, int count) {
    try {
        return rec->shortcut->run(out, rec, args, count);
    } catch (ErrorSignal &) {
        note_error_frame(rec, rec->body.u.ser.s, 0);
        throw;
    }
}

static FuncRecord *dep(const FuncRecord *rec, int i) { return rec->shortcut->deps[i].record; }

// Runs a native with n arguments and no refinements.
static Cell call_native_n(FuncRecord *native, Cell *args, int n) {
    Cell out = cell_clear();
    FuncRecord *prev = vm.current_native;
    vm.current_native = native;
    native->handler(&out, args, n);
    vm.current_native = prev;
    return out;
}

static Cell call_native1(FuncRecord *native, const Cell &a0) {
    Cell arg = a0;
    return call_native_n(native, &arg, 1);
}

// Calls a base function taking a series, a value and /only (append,
// repend).  The words of its shortcut are checked with the caller's, so the
// shortcut may run at once.
static void call_series_function(Cell *out, FuncRecord *fn, const Cell &series, const Cell &value, bool only) {
    Cell args[3] = {series, value, only ? make_logic(true) : cell_clear()};
    if (fn->shortcut && run_checked(out, fn, args, 3)) return;
    call_function(out, fn, args, 3);
}

// `do-isolated reduce ['reduce block] none` as the body runs it: the block
// reduced with do-isolated's context current (so unbound words meet only
// the global context), an error passing through noting do-isolated's frame.
// The values go to out.
static void reduce_isolated_into(FuncRecord *rec, Series *out, const Cell &block) {
    FuncRecord *iso = rec->shortcut->isolated;
    CurrentContextGuard guard(iso->context);
    try {
        reduce_into(out, block);
    } catch (ErrorSignal &) {
        note_error_frame(iso, iso->body.u.ser.s, 0);
        throw;
    }
}

static Cell reduce_isolated(FuncRecord *rec, const Cell &block) {
    Cell result = make_block(cell_len(block) + 1);
    reduce_isolated_into(rec, result.u.ser.s, block);
    return result;
}

// A block for values that a shortcut reduces and reads only while it runs,
// and that no script can reach: its header and first cells live in the
// shortcut's frame on the stack (which the collector scans), so a call
// allocates nothing and clears nothing; more values move to collected
// storage, as any block's do.
class LocalBlock {
    static constexpr int64_t ROOM = 16;
    Series series_{};
    Cell cells_[ROOM];

public:
    LocalBlock() {
        series_.kind = SK_VALUE;
        series_.capacity = ROOM;
        series_.cells = cells_;
    }
    LocalBlock(const LocalBlock &) = delete;
    LocalBlock &operator=(const LocalBlock &) = delete;
    Series *values() { return &series_; }
    // The block as a value, for natives that read it and keep nothing of it.
    Cell block() { return make_series(T_BLOCK, &series_); }
    // The values in a block of their own, for an answer that outlives the call.
    Cell kept() const {
        const Series *v = &series_;
        Cell copy = make_block(v->length + 1);
        for (int64_t i = 0; i < v->length; i++) series_append_value(copy.u.ser.s, v->cells[i], series_newline(v, i));
        return copy;
    }
};

// A break or return inside the caller's block ended the body early: the
// function answers `partial` (what its interrupted expression gave), and a
// return ends here unless the function passes returns on.
static bool ended_early(Cell *out, const FuncRecord *rec, const Cell &partial) {
    *out = partial;
    if (vm.unwind == UNWIND_RETURN && !rec->passes_return) {
        vm.unwind = UNWIND_NONE;
        *out = vm.return_slot;
        vm.return_slot = cell_clear();
    }
    return true;
}

// Whether append's shortcut takes this target: ports and values that are no
// series go to the body.
static bool append_covers(const Cell &series) { return is_series(series) && series.type != T_BITSET; }

// append: head either only [insert/only tail series :value] [insert tail series :value]
static bool append_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (count < 3 || !append_covers(args[0])) return false;
    append_to_tail(out, args[0], args[1], is_true(args[2]));
    return true;
}

// repend: if block? :value [value: do-isolated reduce ['reduce value] none]
//         either only [append/only series :value] [append series :value]
static bool repend_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (count < 3) return false;
    Cell value = args[1];
    if (value.type == T_BLOCK) {
        value = reduce_isolated(rec, value);
        if (unwinding()) return ended_early(out, rec, value);
    }
    call_series_function(out, dep(rec, 0), args[0], value, is_true(args[2]));
    return true;
}

// join: value: either series? :value [copy value] [form :value]
//       repend value :rest
static bool join_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (count < 2) return false;
    bool series = is_true(call_native1(dep(rec, 1), args[0]));
    Cell first = call_native1(dep(rec, series ? 2 : 3), args[0]);
    call_series_function(out, dep(rec, 0), first, args[1], false);
    return true;
}

// The formed texts of the values run together, in a new string: the first
// value's as rejoin's own form makes it, the rest's as append puts them on
// its tail (an error forming one notes append's frame).  Strings, chars and
// integers that fit are formed on the stack first, and the string is made
// to their length.
static Cell joined_text(FuncRecord *append, const Series *values) {
    char plain[128];
    int64_t length;
    int64_t done = form_plain_values(plain, sizeof plain, values, &length);
    if (done == values->length) return make_string_n(plain, length);
    Cell joined = text_with_room_for(values);
    Series *t = joined.u.ser.s;
    series_append_bytes(t, plain, length);
    if (done == 0) form_values_onto(t, values, 0, done = 1);
    try {
        form_values_onto(t, values, done, values->length);
    } catch (ErrorSignal &) {
        note_error_frame(append, append->body.u.ser.s, 0);
        throw;
    }
    return joined;
}

// rejoin: block: do-isolated reduce ['reduce block] none
//         if empty? block [return block]
//         append either series? first block [copy first block] [form first block] next block
// The reduced values live in a local block, which reaches no script: it
// goes only to append's shortcut, whose words are checked with rejoin's.
static bool rejoin_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (count < 1 || args[0].type != T_BLOCK || !dep(rec, 0)->shortcut) return false;
    LocalBlock reduced;
    Series *values = reduced.values();
    reduce_isolated_into(rec, values, args[0]);
    if (unwinding()) return ended_early(out, rec, reduced.kept());
    // The reduced block is at its head: empty? needs no native.
    if (values->length == 0) {
        *out = reduced.kept();
        return true;
    }
    // The words are checked: series?, first, copy, form and next are the
    // natives, append runs its shortcut.  A first value that is no series
    // is formed into a new string with room for the rest, which append
    // forms onto its tail; a first string's copy is that same string.
    const Cell &value = values->cells[0];
    FuncRecord *append = dep(rec, 0);
    // series? answers by the datatype: a string is one, an integer or a char none.
    bool text = value.type == T_STRING && shape_of(value) == Shape::Text;
    bool plain = value.type == T_INTEGER || value.type == T_CHAR;
    if (text || plain || !is_true(call_native1(dep(rec, 1), value))) {
        *out = joined_text(append, values);
        return true;
    }
    Cell joined = call_native1(dep(rec, 2), value);
    Cell rest = call_native1(dep(rec, 5), append_covers(joined) ? reduced.block() : reduced.kept());
    call_series_function(out, append, joined, rest, false);
    return true;
}

// ajoin: head insert copy "" do-isolated reduce ['reduce block] none
static bool ajoin_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (count < 1 || args[0].type != T_BLOCK) return false;
    Cell block = reduce_isolated(rec, args[0]);
    if (unwinding()) return ended_early(out, rec, cell_clear());
    *out = at_head(insert_into(make_string(""), block, false, 1));
    return true;
}

// reform: form either block? :value [do-isolated reduce ['reduce value] none] [:value]
static bool reform_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (count < 1) return false;
    Cell value = args[0];
    if (value.type == T_BLOCK) {
        value = reduce_isolated(rec, value);
        if (unwinding()) return ended_early(out, rec, cell_clear());
    }
    *out = call_native1(dep(rec, 0), value);
    return true;
}

// to-integer, to-string and their kin: `to <datatype> :value`.  Scripts
// reach the body (body-of), so it must still hold the cells it held when
// the shortcut was made.
static bool to_type_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    Series *body = rec->body.u.ser.s;
    const Cell *made = rec->shortcut->body;
    if (count < 1 || body->length != 3 || !same_cells(body->cells, made, 3)) return false;
    // Where the body would be when `to` runs: at its last value.
    vm.cur_block = body;
    vm.cur_pos = 2;
    // `to` is the native (checked): a short decimal text needs no call of it.
    int64_t n;
    if (made[1].u.dt == T_INTEGER && args[0].type == T_STRING && short_decimal_integer(args[0], &n)) {
        *out = make_integer(n);
        return true;
    }
    Cell to_args[2] = {made[1], args[0]};
    *out = call_native_n(dep(rec, 0), to_args, 2);
    return true;
}

struct ShortcutRow {
    const char *name;   // the base function
    ShortcutFn run;
    // The words its body calls that the shortcut calls itself, in the order
    // it uses them: natives taking one argument, or functions taking a
    // series, a value and /only.  Then the other words the body calls;
    // do-isolated brings the words of its own body with it.
    const char *calls, *also;
};

static const ShortcutRow shortcut_rows[] = {
    {"append", append_shortcut, "", "head insert tail either"},
    {"repend", repend_shortcut, "append", "do-isolated reduce if block? either"},
    {"join", join_shortcut, "repend series? copy form", "either"},
    {"rejoin", rejoin_shortcut, "append series? copy form first next", "do-isolated reduce if empty? return either"},
    {"ajoin", ajoin_shortcut, "", "head insert copy do-isolated reduce"},
    {"reform", reform_shortcut, "form", "either block? do-isolated reduce"},
};

// Adds the word name, as seen from the body of `from`, to the shortcut's
// words; false when it does not name what the shortcut can stand for.
// `called`: the shortcut calls it (see ShortcutRow).
static bool add_dep(Shortcut *s, const FuncRecord *from, std::string_view name, bool called) {
    int32_t canon = canon_of_text(name);
    Cell *found = canon >= 0 && from->context ? lookup_word(from->context, canon) : nullptr;
    if (!found || s->dep_count == MAX_DEPS) return false;
    FuncRecord *fn = found->u.fn;
    if (found->type == T_NATIVE) {
        // A native of the table; the work of those named in `in_place` is
        // done here, and must be theirs.
        if (fn->native_index < 0 || fn->handler != native_row_handler(fn->native_index)) return false;
        static const std::string_view in_place[] = {"head", "tail", "insert", "reduce", "do", "form"};
        std::string_view row = native_row_name(fn->native_index);
        for (std::string_view own : in_place)
            if (name == own && row != name) return false;
        if (called && fn->argc != 1) return false;
    } else if (found->type == T_FUNCTION && fn->context) {
        if (name == "do-isolated" && !called) {
            s->isolated = fn;
            // Its body as it runs for a box of none: `if box [...]  value: do code  if box [...]`.
            if (!add_dep(s, fn, "if", false) || !add_dep(s, fn, "do", false)) return false;
        } else if (!called || fn->argc != 2 || fn->refc < 1 || fn->layout_count != 3 ||
                   strcasecmp(sym_text(fn->ref_names[0]), "only")) {
            return false;
        }
    } else {
        return false;
    }
    s->deps[s->dep_count++] = Dep{canon, from, fn, found->type, found};
    return true;
}

// Adds every word of a space-separated list.
static bool add_deps(Shortcut *s, const FuncRecord *from, std::string_view names, bool called) {
    while (!names.empty()) {
        size_t end = names.find(' ');
        if (!add_dep(s, from, names.substr(0, end), called)) return false;
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
    return true;
}

// Whether rec is a function of one argument whose body is `to <datatype> :arg`.
static bool converts_to_type(const FuncRecord *rec) {
    if (!rec->context || rec->argc != 1 || rec->refc != 0 || rec->arg_kinds[0] != ARG_NORMAL) return false;
    const Cell &body = rec->body;
    if (body.type != T_BLOCK || !body.u.ser.s || body.u.ser.s->length != 3) return false;
    const Cell *c = body.u.ser.s->cells;
    static const int32_t to = canon_of_text("to");
    return c[0].type == T_WORD && c[0].u.word.canon == to && c[1].type == T_DATATYPE && c[2].type == T_GET_WORD &&
           c[2].u.word.binding == rec->context && c[2].u.word.canon == sym_canon(rec->arg_names[0]);
}

// Shortcuts for the global functions that only convert their argument with `to`.
static void attach_conversions() {
    Context *g = vm.global;
    for (int32_t i = 0; i < g->count; i++) {
        const Cell &v = g->values[i];
        if (v.type != T_FUNCTION || !v.u.fn || v.u.fn->shortcut || !converts_to_type(v.u.fn)) continue;
        FuncRecord *rec = v.u.fn;
        Shortcut *s = gc_new<Shortcut>();
        s->run = to_type_shortcut;
        s->seen_generation = lookup_generation - 1;
        std::memcpy((void *)s->body, rec->body.u.ser.s->cells, sizeof(Cell) * 3);
        // The body's `to` must lead where the checked word does.
        const Cell &to = s->body[0];
        if (add_dep(s, rec, "to", false) && s->deps[0].type == T_NATIVE && s->deps[0].record->argc == 2 &&
            lookup_word(to.u.word.binding ? to.u.word.binding : rec->context, to.u.word.canon) == s->deps[0].slot)
            rec->shortcut = s;
    }
}

void release_body(const FuncRecord *rec) {
    Context *g = vm.global;
    for (int32_t i = 0; i < g->count; i++) {
        const Cell &v = g->values[i];
        if (v.type != T_FUNCTION || !v.u.fn || !v.u.fn->shortcut) continue;
        FuncRecord *fn = v.u.fn;
        bool stands_for = fn == rec;
        for (int d = 0; !stands_for && d < fn->shortcut->dep_count; d++) stands_for = fn->shortcut->deps[d].seen_from == rec;
        if (stands_for) fn->shortcut = nullptr;
    }
}

void attach_shortcuts() {
    attach_conversions();
    for (const ShortcutRow &row : shortcut_rows) {
        Cell *slot = context_get_text(vm.global, row.name);
        if (!slot || slot->type != T_FUNCTION || !slot->u.fn->context) continue;
        FuncRecord *rec = slot->u.fn;
        Shortcut *s = gc_new<Shortcut>();
        s->run = row.run;
        s->seen_generation = lookup_generation - 1;
        bool usable = add_deps(s, rec, row.calls, true) && add_deps(s, rec, row.also, false);
        // The words of the shortcuts of the functions it calls are checked
        // with its own: those calls then run their shortcuts.
        for (int i = 0, n = s->dep_count; usable && i < n; i++) {
            const Shortcut *own = s->deps[i].type == T_FUNCTION ? s->deps[i].record->shortcut : nullptr;
            if (!own) continue;
            usable = s->dep_count + own->dep_count <= MAX_DEPS;
            for (int k = 0; usable && k < own->dep_count; k++) s->deps[s->dep_count++] = own->deps[k];
        }
        // A body that does not call what the shortcut would call keeps running itself.
        if (usable) rec->shortcut = s;
    }
}
