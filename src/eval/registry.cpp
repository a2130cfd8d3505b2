// Native registration: rows become native! values in the global context, the
// table operators become infix copies, and set-words attach boot specs to
// rows by name.
#include "eval/natives.h"
#include "eval/native_table.h"
#include "front/scan.h"
#include "core/gc.h"
#include <string>
#include <strings.h>
#include <unordered_map>

extern const NativeRow registry_natives[];

// Earlier themes win when two define the same name.
static const NativeRow *const themes[] = {
    make_natives,   registry_natives, eval_natives,   error_natives,  control_natives,
    word_natives,   output_natives,   type_natives,   arithmetic_natives, compare_natives,
    math_natives,   date_natives,     convert_natives, series_natives, search_natives,
    sort_natives,   set_natives,
    string_natives, checksum_natives, load_natives,   os_natives,     file_natives,     parse_natives,
    graphics_natives, port_natives,   view_natives,   dialog_natives, library_natives,
};

namespace {
struct Registry {
    std::unordered_map<std::string, int> rows;         // first row of each name
    std::unordered_map<std::string, NativeFn> handlers;  // first handler of each name
    bool ready = false;
};
Registry &registry() {
    static Registry r;
    if (!r.ready) {
        r.ready = true;
        for (int i = 0; i < native_table_count; i++) r.rows.emplace(native_table[i].name, i);
        for (const NativeRow *theme : themes)
            for (const NativeRow *row = theme; row->name; row++) r.handlers.emplace(row->name, row->handler);
    }
    return r;
}
}  // namespace

int find_native(const char *name) {
    auto &rows = registry().rows;
    auto it = rows.find(name);
    return it == rows.end() ? -1 : it->second;
}

const char *native_row_name(int row) { return row >= 0 && row < native_table_count ? native_table[row].name : "?"; }

NativeFn native_row_handler(int row) {
    if (row < 0 || row >= native_table_count) return nullptr;
    auto &h = registry().handlers;
    auto it = h.find(native_table[row].name);
    return it == h.end() ? nullptr : it->second;
}

// A row without a handler of its own: the native exists but is not built yet.
static void n_not_implemented(Cell *, Cell *, int) {
    FuncRecord *rec = vm.current_native;
    raise_error("native-not-implemented", rec && rec->name >= 0 ? sym_text(rec->name) : "?");
}

uint8_t fast_op_of_row(int row) {
    static const struct { const char *name; FastOp op; } ops[] = {
        {"add", FAST_ADD},       {"subtract", FAST_SUBTRACT},   {"multiply", FAST_MULTIPLY},
        {"divide", FAST_DIVIDE}, {"remainder", FAST_REMAINDER},
        {"equal?", FAST_EQUAL},  {"not-equal?", FAST_NOT_EQUAL}, {"lesser?", FAST_LESSER},
        {"greater?", FAST_GREATER}, {"lesser-or-equal?", FAST_LESSER_OR_EQUAL},
        {"greater-or-equal?", FAST_GREATER_OR_EQUAL},
    };
    const char *name = native_row_name(row);
    for (auto &o : ops)
        if (!std::strcmp(o.name, name)) return o.op;
    return FAST_NONE;
}

uint8_t special_of_row(int row, const FuncRecord *rec) {
    const char *name = native_row_name(row);
    if (!std::strcmp(name, "do")) return SPECIAL_DO;
    if (!std::strcmp(name, "make")) return SPECIAL_MAKE;
    uint8_t form = !std::strcmp(name, "either") ? SPECIAL_EITHER
                   : !std::strcmp(name, "if")   ? SPECIAL_IF
                   : !std::strcmp(name, "unless") ? SPECIAL_UNLESS
                                                  : SPECIAL_NONE;
    int blocks = form == SPECIAL_EITHER ? 2 : 1;
    if (form == SPECIAL_NONE || rec->argc != 1 + blocks) return SPECIAL_NONE;
    for (int i = 0; i < rec->argc; i++)
        if (rec->arg_kinds[i] != ARG_NORMAL) return SPECIAL_NONE;
    return form;
}

FuncRecord *make_native_from_row(const char *name) {
    FuncRecord *rec = new_func_record();
    rec->is_native = 1;
    rec->name = intern(name);
    rec->native_index = find_native(name);
    if (rec->native_index >= 0) {
        rec->handler = native_row_handler(rec->native_index);
        rec->fast_op = fast_op_of_row(rec->native_index);
        if (!rec->handler) rec->handler = n_not_implemented;
        rec->spec = load_text(native_table[rec->native_index].spec, nullptr);
    } else {
        rec->spec = make_block();
    }
    parse_spec(rec, rec->spec);
    if (rec->native_index >= 0) rec->special = special_of_row(rec->native_index, rec);
    context_set(vm.global, rec->name, make_native(rec));
    return rec;
}

void reinstall_native(const char *name) { make_native_from_row(name); }

static void n_withheld(Cell *, Cell *, int) {
    FuncRecord *rec = vm.current_native;
    raise_error("withheld", rec && rec->name >= 0 ? sym_text(rec->name) : "?");
}

void withhold_native(const char *name) { registry().handlers[name] = n_withheld; }

// An infix copy of the native held by `target`, stored under `spelling` in ctx.
static void define_operator(Context *ctx, const char *spelling, const Cell &target) {
    if (target.type == T_NATIVE && target.u.fn) {
        FuncRecord *copy = gc_new<FuncRecord>();
        *copy = *target.u.fn;
        copy->infix = 1;
        copy->name = intern(spelling);
        context_set(ctx, copy->name, make_native(copy));
    } else {
        context_set(ctx, intern(spelling), target);
    }
}

void register_natives() {
    for (int i = 0; i < native_table_count; i++) make_native_from_row(native_table[i].name);
    static const char *const ops[][2] = {
        {"+", "add"},      {"-", "subtract"},   {"*", "multiply"},     {"/", "divide"},
        {"**", "power"},   {"//", "remainder"}, {"=", "equal?"},       {"<>", "not-equal?"},
        {"<", "lesser?"},  {">", "greater?"},   {"<=", "lesser-or-equal?"}, {">=", "greater-or-equal?"},
        {"and", "and~"},   {"or", "or~"},       {"xor", "xor~"},
    };
    for (auto &op : ops) {
        Cell *slot = context_get_text(vm.global, op[1]);
        define_operator(vm.global, op[0], slot ? *slot : cell_clear());
    }
}

// ---- natives that make natives -------------------------------------------------------
static void n_native(Cell *out, Cell *args, int) {
    FuncRecord *rec = new_func_record();
    rec->is_native = 1;
    rec->spec = args[0];
    parse_spec(rec, rec->spec);
    *out = make_native(rec);
}

static void n_infix(Cell *out, Cell *args, int) {
    *out = cell_clear();
    if (!is_any_string(args[0])) return;
    Cell target = args[1];
    if (target.type == T_WORD) {
        Cell *slot = lookup_word(vm.current, target.u.word.canon);
        if (!slot) return;
        target = *slot;
    }
    if (target.type != T_NATIVE && target.type != T_FUNCTION) return;
    define_operator(vm.current, series_text(args[0].u.ser.s, cell_index(args[0])), target);
}

extern const NativeRow registry_natives[] = {
    {"native", n_native}, {"action", n_native}, {"op", n_native}, {"routine", n_native},
    {"infix", n_infix},   {nullptr, nullptr},
};

// ---- argument helpers -------------------------------------------------------------------
// Natives ask for their refinements by name on every call, so the answer
// (which refinement of a record a name means) is kept by record and by the
// address of the name, a literal.  The table never drops an answer: the
// pairs asked for are few (natives and the names they ask for), and a
// table that evicted on a clash of addresses made the speed of a native
// depend on where the linker happened to place its names (two names of one
// native sharing an entry compared names on every call).
namespace {
struct RefinementCacheEntry {
    const FuncRecord *rec;  // null: a free entry (the table is scanned, keeping records alive)
    const char *name;
    int32_t index;          // the first refinement of that name, or -1
    bool shared;            // a later refinement has the same name
};
RefinementCacheEntry *refinement_table;  // collected memory; refinement_cap entries, a power of two
uint32_t refinement_cap, refinement_used;

// From the native's row and the name's first two letters: not from
// addresses, so that the probes a lookup takes are the same in every build
// of the program.
inline uint32_t refinement_hash(const FuncRecord *rec, const char *name) {
    uint8_t first = (uint8_t)name[0], second = first ? (uint8_t)name[1] : 0;
    uint32_t h = (uint32_t)rec->native_index * 0x9E3779B1u ^ first * 0x85EBCA6Bu ^ second * 0xC2B2AE35u;
    return h ^ (h >> 15);
}

// The free entry for the pair in a table with room for it.
RefinementCacheEntry &free_refinement_entry(RefinementCacheEntry *table, uint32_t cap, const FuncRecord *rec,
                                            const char *name) {
    uint32_t i = refinement_hash(rec, name) & (cap - 1);
    while (table[i].rec) i = (i + 1) & (cap - 1);
    return table[i];
}

[[gnu::noinline]] const RefinementCacheEntry &add_refinement_entry(const FuncRecord *rec, const char *name) {
    if ((refinement_used + 1) * 2 > refinement_cap) {
        uint32_t cap = refinement_cap ? refinement_cap * 2 : 256;
        auto *table = (RefinementCacheEntry *)gc_alloc(sizeof(RefinementCacheEntry) * cap);
        for (uint32_t i = 0; i < refinement_cap; i++)
            if (refinement_table[i].rec)
                free_refinement_entry(table, cap, refinement_table[i].rec, refinement_table[i].name) =
                    refinement_table[i];
        refinement_table = table;
        refinement_cap = cap;
    }
    RefinementCacheEntry e = {rec, name, -1, false};
    for (int j = 0; j < rec->refc && !e.shared; j++)
        if (!strcasecmp(sym_text(rec->ref_names[j]), name)) {
            if (e.index >= 0) e.shared = true;
            else e.index = j;
        }
    refinement_used++;
    return free_refinement_entry(refinement_table, refinement_cap, rec, name) = e;
}
}  // namespace

[[gnu::always_inline]] static inline const RefinementCacheEntry &refinement_named(const FuncRecord *rec, const char *name) {
    if (refinement_cap) {
        uint32_t mask = refinement_cap - 1;
        for (uint32_t i = refinement_hash(rec, name) & mask; refinement_table[i].rec; i = (i + 1) & mask)
            if (refinement_table[i].rec == rec && refinement_table[i].name == name) return refinement_table[i];
    }
    return add_refinement_entry(rec, name);
}

int refinement_slot(const char *name) {
    FuncRecord *rec = vm.current_native;
    if (!rec || !rec->refc) return -1;
    int j = refinement_named(rec, name).index;
    return j < 0 ? -1 : rec->ref_pos[j];
}

// Flag position of the refinement named name when the call used it, or -1.
// When two refinements share the name, the first one used counts.
static int used_refinement_slot(Cell *args, int count, const char *name) {
    FuncRecord *rec = vm.current_native;
    if (!rec || !rec->refc) return -1;
    const RefinementCacheEntry &e = refinement_named(rec, name);
    if (!e.shared) {
        int p = e.index < 0 ? count : rec->ref_pos[e.index];
        return p < count && is_true(args[p]) ? p : -1;
    }
    for (int j = e.index; j < rec->refc; j++) {
        int p = rec->ref_pos[j];
        if (p >= count) break;
        if (is_true(args[p]) && !strcasecmp(sym_text(rec->ref_names[j]), name)) return p;
    }
    return -1;
}

bool refinement_set(Cell *args, int count, const char *name) { return used_refinement_slot(args, count, name) >= 0; }

const Cell *refinement_arg(Cell *args, int count, const char *name, int k) {
    int slot = used_refinement_slot(args, count, name);
    if (slot < 0) return nullptr;
    int at = slot + 1 + k;
    return at < count ? &args[at] : nullptr;
}

void raise_expect(const char *native, const char *arg, const char *types) {
    set_error_arg3(types);
    raise_error("expect-arg", native, arg);
}
