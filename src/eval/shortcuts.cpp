// Native shortcuts for base functions of the boot text.
//
// A few base functions sit on the hottest paths of ordinary scripts
// (`append` above all).  They stay functions written in Rovaz: their
// values, specs and bodies are what scripts see.  Their records carry a
// shortcut that runs the natives their body would call, in the same order
// with the same arguments, without evaluating the body.  The shortcut
// checks that every word its body calls still names the native it was
// made for (a script may redefine `insert` or `tail`), and answers false,
// so that the body runs, for anything it does not cover.  A script that
// redefines the function itself makes a new record, which has no shortcut.
#include "eval/eval.h"
#include "eval/natives.h"
#include "eval/error.h"
#include "core/gc.h"
#include <strings.h>

struct Shortcut {
    ShortcutFn run;
    int32_t dep_count;
    int32_t dep_canon[4];        // the words the body calls
    FuncRecord *dep_record[4];   // the natives they named when the shortcut was made
    Cell *dep_slot[4];           // where they were found, valid in seen_generation
    uint32_t seen_generation;    // lookup generation of dep_slot
    int32_t flag_ref;            // refinement of dep_record[1] the shortcut sets, or -1
};

// The native record the word canon names as seen from rec's body, or null.
static Cell *slot_seen_from(const FuncRecord *rec, int32_t canon) { return lookup_word(rec->context, canon); }

bool run_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    Shortcut *s = rec->shortcut;
    if (s->seen_generation != lookup_generation) {
        for (int i = 0; i < s->dep_count; i++)
            if (!(s->dep_slot[i] = slot_seen_from(rec, s->dep_canon[i]))) return false;
        s->seen_generation = lookup_generation;
    }
    for (int i = 0; i < s->dep_count; i++) {
        const Cell &v = *s->dep_slot[i];
        if (v.type != T_NATIVE || v.u.fn != s->dep_record[i]) return false;
    }
    // An error passing through is noted as the body would note it: the
    // function and its expression (the bodies shortcut are one expression).
    try {
        return s->run(out, rec, args, count);
    } catch (ErrorSignal &) {
        note_error_frame(rec, rec->body.u.ser.s, 0);
        throw;
    }
}

static FuncRecord *dep(const FuncRecord *rec, int i) { return rec->shortcut->dep_record[i]; }

// Calls the native with a0 and a1 as its first arguments and every
// refinement unused but flag_ref (a position among its refinements, or -1)
// when flag is true.
static void call_native_plain(Cell *out, FuncRecord *native, const Cell &a0, const Cell *a1, int flag_ref, bool flag) {
    Cell args[16];
    int n = native->layout_count <= 16 ? native->layout_count : 16;
    for (int i = 0; i < n; i++) args[i] = cell_clear();
    if (n > 0) args[0] = a0;
    if (a1 && n > 1) args[1] = *a1;
    if (flag && flag_ref >= 0) {
        int p = native->argc;
        for (int k = 0; k < flag_ref; k++) p += 1 + native->ref_argc[k];
        if (p < n) args[p] = make_logic(true);
    }
    call_function(out, native, args, n);
}

static int refinement_index(const FuncRecord *native, const char *name) {
    for (int j = 0; j < native->refc; j++)
        if (!strcasecmp(sym_text(native->ref_names[j]), name)) return j;
    return -1;
}

// append: head either only [insert/only tail series :value] [insert tail series :value]
// Ports and values that are no series go to the body.
static bool append_shortcut(Cell *out, FuncRecord *rec, Cell *args, int count) {
    if (count < 3 || !is_series(args[0]) || args[0].type == T_BITSET) return false;
    FuncRecord *head = dep(rec, 0), *insert = dep(rec, 1), *tail = dep(rec, 2);
    Cell at_tail, inserted;
    call_native_plain(&at_tail, tail, args[0], nullptr, -1, false);
    call_native_plain(&inserted, insert, at_tail, &args[1], rec->shortcut->flag_ref, is_true(args[2]));
    call_native_plain(out, head, inserted, nullptr, -1, false);
    return true;
}

struct ShortcutRow {
    const char *name;      // the base function
    ShortcutFn run;
    const char *deps[4];   // natives its body calls (null after the last)
    const char *flag;      // refinement of the second one the shortcut may set, or null
    int argc[4];           // ordinary arguments each native must take
};

static const ShortcutRow shortcut_rows[] = {
    {"append", append_shortcut, {"head", "insert", "tail", "either"}, "only", {1, 2, 1, 3}},
};

void attach_shortcuts() {
    for (const ShortcutRow &row : shortcut_rows) {
        Cell *slot = context_get_text(vm.global, row.name);
        if (!slot || slot->type != T_FUNCTION || !slot->u.fn->context) continue;
        FuncRecord *rec = slot->u.fn;
        Shortcut *s = gc_new<Shortcut>();
        s->run = row.run;
        s->seen_generation = lookup_generation - 1;
        bool usable = true;
        for (int i = 0; i < 4 && row.deps[i] && usable; i++) {
            int32_t canon = canon_of_text(row.deps[i]);
            Cell *found = canon >= 0 ? slot_seen_from(rec, canon) : nullptr;
            usable = found && found->type == T_NATIVE && found->u.fn->argc == row.argc[i];
            if (!usable) break;
            s->dep_canon[s->dep_count] = canon;
            s->dep_record[s->dep_count++] = found->u.fn;
        }
        s->flag_ref = row.flag && s->dep_count > 1 ? refinement_index(s->dep_record[1], row.flag) : -1;
        // A body that does not call what the shortcut would call keeps running itself.
        if (usable && (!row.flag || s->flag_ref >= 0)) rec->shortcut = s;
    }
}
