// Output natives: print, prin and probe (standard output, copied to the echo
// file when one is set), mold and form, and help, which formats a function's
// or native's usage from its spec block.
#include "front/mold.h"
#include "natives/filepath.h"
#include "core/context.h"
#include "eval/natives.h"
#include <cstdio>
#include <strings.h>
#include <vector>

namespace {

void write_stdout(const void *p, size_t n) {
    std::fwrite(p, 1, n, stdout);
    std::fflush(stdout);
}

// The file that `echo` named in system/ports/echo, when there is one.
const Cell *echo_target() {
    Cell *sys = context_get_text(vm.global, "system");
    if (!sys || sys->type != T_OBJECT) return nullptr;
    Cell *ports = context_get_text(sys->u.ctx, "ports");
    if (!ports || ports->type != T_OBJECT) return nullptr;
    Cell *echo = context_get_text(ports->u.ctx, "echo");
    return echo && echo->type == T_FILE ? echo : nullptr;
}

// Output of print, prin and probe: standard output, and a copy appended to
// the echo file when one is set.
void write_text(const Cell &str) {
    Series *s = str.u.ser.s;
    write_stdout(s->bytes, (size_t)s->length);
    if (const Cell *echo = echo_target()) write_file_bytes(local_path(*echo), s->bytes, s->length, true);
}

// print and prin: a block is reduced first, then formed.
void print_formed(const Cell &v, bool line_feed) {
    Cell text = mold_to_string(v.type == T_BLOCK ? reduce_block(v) : v, FORM);
    if (line_feed) series_append_byte(text.u.ser.s, '\n');
    write_text(text);
}

void n_print(Cell *out, Cell *args, int count) {
    print_formed(args[0], true);
    *out = cell_clear();
}

void n_prin(Cell *out, Cell *args, int count) {
    print_formed(args[0], false);
    *out = cell_clear();
}

void n_probe(Cell *out, Cell *args, int count) {
    Cell text = mold_to_string(args[0], MOLD);
    series_append_byte(text.u.ser.s, '\n');
    write_text(text);
    *out = args[0];
}

// /only drops the brackets of a block or paren; /all and /flat change nothing.
void n_mold(Cell *out, Cell *args, int count) {
    *out = mold_to_string(args[0], MOLD);
    Series *s = out->u.ser.s;
    if (refinement_set(args, count, "only") && is_any_block(args[0]) && s->length > 1) {
        series_remove_range(s, s->length - 1, 1);
        series_remove_range(s, 0, 1);
    }
}

void n_form(Cell *out, Cell *args, int count) { *out = mold_to_string(args[0], FORM); }

// "USAGE:" with the argument names and refinements of a native's record,
// for a native without a spec block.
void put_native_usage(Series *s, const char *name, const FuncRecord *rec) {
    putf(s, "USAGE:\n\t%s", name);
    for (int32_t i = 0; i < rec->argc; i++) {
        put_char(s, ' ');
        put(s, sym_text(rec->arg_names[i]));
    }
    int32_t k = 0;
    for (int32_t r = 0; r < rec->refc; r++) {
        put(s, " /");
        put(s, sym_text(rec->ref_names[r]));
        for (int32_t j = 0; j < rec->ref_argc[r]; j++, k++) {
            put_char(s, ' ');
            put(s, sym_text(rec->refarg_names[k]));
        }
    }
    put(s, "\nDESCRIPTION:\n\t");
    put(s, name);
    put(s, " is a native value.\n");
}

// ---- help for functions and natives ----------------------------------------------
// The help of a function, or of a native that has its boot spec, comes from
// its spec block: the first string before any
// argument is its description; after an argument or refinement, a block
// lists its types and a string documents it.  Leading attribute blocks are
// skipped, and everything from /local on is private.

// One argument or refinement of a spec, with its documentation.
struct SpecItem {
    Cell word;                  // word!, lit-word!, get-word! or refinement!
    const Cell *types = nullptr;  // its type block, or null
    const Cell *doc = nullptr;    // its doc string, or null
    bool refinement_arg = false;  // an argument of the refinement before it
};

// Walks a spec block: the description and the arguments and refinements in order.
std::vector<SpecItem> spec_items(const Cell &spec, const Cell **description) {
    std::vector<SpecItem> items;
    *description = nullptr;
    if (spec.type != T_BLOCK) return items;
    Series *b = spec.u.ser.s;
    bool in_refinement = false;
    for (int64_t i = 0; i < b->length; i++) {
        const Cell &c = b->cells[i];
        if (c.type == T_REFINEMENT) {
            if (!strcasecmp(sym_text(c.u.word.sym), "local")) break;
            items.push_back(SpecItem{c});
            in_refinement = true;
        } else if (c.type == T_WORD || c.type == T_LIT_WORD || c.type == T_GET_WORD) {
            SpecItem item{c};
            item.refinement_arg = in_refinement;
            items.push_back(item);
        } else if (c.type == T_STRING) {
            if (!items.empty()) {
                if (!items.back().doc) items.back().doc = &c;
            } else if (!*description) {
                *description = &c;
            }
        } else if (c.type == T_BLOCK && !items.empty() && !items.back().types &&
                   items.back().word.type != T_REFINEMENT) {
            items.back().types = &c;
        }
    }
    return items;
}

// A doc string with each of its lines indented by `indent` tabs.
void put_doc(Series *s, const Cell &doc, int indent) {
    Cell text = mold_to_string(doc, FORM);
    Series *t = text.u.ser.s;
    for (int64_t i = 0; i < t->length; i++) {
        put_char(s, (char)t->bytes[i]);
        if (t->bytes[i] == '\n')
            for (int k = 0; k < indent; k++) put_char(s, '\t');
    }
}

// An argument as the usage line shows it: 'word for quoted, :word for get.
void put_spec_word(Series *s, const Cell &w) {
    if (w.type == T_LIT_WORD) put_char(s, '\'');
    else if (w.type == T_GET_WORD) put_char(s, ':');
    else if (w.type == T_REFINEMENT) put_char(s, '/');
    put(s, sym_text(w.u.word.sym));
}

// "name -- doc (types)", as much of it as its spec block gives.
void put_item_line(Series *s, const SpecItem &item, int indent) {
    for (int i = 0; i < indent; i++) put_char(s, '\t');
    put_spec_word(s, item.word);
    if (item.doc) {
        put(s, " -- ");
        put_doc(s, *item.doc, indent + 1);
    }
    if (item.types) {
        put(s, " (");
        mold_value(*item.types, FORM, s);
        put_char(s, ')');
    }
    put_char(s, '\n');
}

// `kind` is "function" or "native".
void put_function_help(Series *s, const char *name, const FuncRecord *rec, const char *kind) {
    const Cell *description;
    std::vector<SpecItem> items = spec_items(rec->spec, &description);
    putf(s, "USAGE:\n\t%s", name);
    for (const SpecItem &item : items) {
        put_char(s, ' ');
        put_spec_word(s, item.word);
    }
    put(s, "\nDESCRIPTION:\n");
    if (description) {
        put_char(s, '\t');
        put_doc(s, *description, 1);
        put_char(s, '\n');
    }
    putf(s, "\t%s is a %s value.\n", name, kind);
    bool any_arg = false, any_ref = false;
    for (const SpecItem &item : items) {
        if (item.word.type == T_REFINEMENT) {
            any_ref = true;
        } else if (!item.refinement_arg) {
            if (!any_arg) put(s, "ARGUMENTS:\n");
            any_arg = true;
            put_item_line(s, item, 1);
        }
    }
    if (!any_ref) return;
    put(s, "REFINEMENTS:\n");
    for (const SpecItem &item : items)
        if (item.word.type == T_REFINEMENT || item.refinement_arg) put_item_line(s, item, item.refinement_arg ? 2 : 1);
}

void help_word(const Cell &word, Series *s) {
    const char *name = sym_text(word.u.word.sym);
    Cell *slot = lookup_word(vm.current, word.u.word.canon);
    if (!slot) {
        put(s, name);
        put(s, ": undefined\n");
    } else if (slot->type == T_NATIVE && slot->u.fn && slot->u.fn->spec.type == T_BLOCK &&
               slot->u.fn->spec.u.ser.s->length > 0) {
        put_function_help(s, name, slot->u.fn, "native");
    } else if (slot->type == T_NATIVE && slot->u.fn) {
        put_native_usage(s, name, slot->u.fn);
    } else if (slot->type == T_FUNCTION && slot->u.fn && slot->u.fn->spec.type == T_BLOCK) {
        put_function_help(s, name, slot->u.fn, "function");
    } else if (slot->type == T_FUNCTION) {
        // A record without a spec block has nothing more to show.
        put(s, name);
        put(s, " is a function value.\n");
    } else {
        put(s, name);
        put(s, " is a ");
        put(s, type_name(slot->type));
        put(s, " value: ");
        mold_value(*slot, MOLD, s);
        put_char(s, '\n');
    }
}

void n_help(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    Series *s = series_new(SK_CHAR, 64);
    if (count < 1 || args[0].type == T_NONE || args[0].type == T_UNSET) {
        put(s, "ROVAZ 2 clone -- help\n"
               "  help word        how to call a function or native, or what a word holds\n"
               "  what             every function and native, with its description\n"
               "  help             this message\n"
               "  Type  help print  to try it; q, quit or Ctrl-D leaves.\n");
    } else if (args[0].type == T_WORD) {
        help_word(args[0], s);
    } else {
        mold_value(args[0], MOLD, s);
        put_char(s, '\n');
    }
    write_stdout(s->bytes, (size_t)s->length);
}

}  // namespace

extern const NativeRow output_natives[] = {
    {"print", n_print}, {"prin", n_prin}, {"probe", n_probe}, {"mold", n_mold},
    {"form", n_form},   {"help", n_help}, {nullptr, nullptr},
};
