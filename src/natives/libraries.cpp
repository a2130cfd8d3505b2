// Native libraries: load/library, make routine!, make struct!, routine
// calls, struct fields, and the free native.
//
// A C type name in a spec is sorted into a type class; the class decides how
// an argument is passed (C int, pointer or double), how a result comes back
// and how a struct field is laid out.  Loading and calling go through the
// platform layer (platform/dynlib.h).
#include "natives/libraries.h"
#include "core/gc.h"
#include "eval/natives.h"
#include "front/mold.h"
#include "platform/dynlib.h"
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// ---- type classes ------------------------------------------------------------------------
enum TypeClass : uint8_t { TC_OTHER, TC_INTEGER, TC_CHAR, TC_LOGIC, TC_STRING, TC_STRUCT, TC_DECIMAL, TC_PAIR };
constexpr uint8_t NO_RESULT = 0xFF;  // a routine without return: answers unset!
constexpr int MAX_ROUTINE_ARGS = 16;
// Structs larger than this are refused, and so are specs whose nested
// structs make more field entries than this to read: a spec that nests the
// same block twice at every level doubles both at each level.
constexpr int64_t MAX_STRUCT_BYTES = (int64_t)1 << 30;
constexpr int64_t MAX_SPEC_ENTRIES = (int64_t)1 << 20;

uint8_t type_class_of(const char *name) {
    static const struct {
        const char *name;
        uint8_t cls;
    } names[] = {
        {"integer!", TC_INTEGER}, {"integer", TC_INTEGER}, {"int", TC_INTEGER},    {"long", TC_INTEGER},
        {"int32", TC_INTEGER},    {"word", TC_INTEGER},    {"char!", TC_CHAR},     {"char", TC_CHAR},
        {"byte", TC_CHAR},        {"int8", TC_CHAR},       {"logic!", TC_LOGIC},   {"logic", TC_LOGIC},
        {"bool", TC_LOGIC},       {"boolean", TC_LOGIC},   {"string!", TC_STRING}, {"string", TC_STRING},
        {"file!", TC_STRING},     {"c-string", TC_STRING}, {"struct!", TC_STRUCT}, {"struct", TC_STRUCT},
        {"decimal!", TC_DECIMAL}, {"decimal", TC_DECIMAL}, {"float", TC_DECIMAL},  {"double", TC_DECIMAL},
        {"pair!", TC_PAIR},       {"pair", TC_PAIR},
    };
    for (const auto &n : names)
        if (!strcasecmp(n.name, name)) return n.cls;
    return TC_OTHER;
}

const Cell *block_item(const Cell &blk, int64_t k) {
    int64_t at = cell_index(blk) + k;
    return at < blk.u.ser.s->length ? &blk.u.ser.s->cells[at] : nullptr;
}

// The type name of a spec entry: from the first element of its type block.
const char *type_name_of(const Cell &types) {
    const Cell *first = block_item(types, 0);
    if (!first) return "integer!";
    switch (first->type) {
    case T_STRING: return series_text(first->u.ser.s, cell_index(*first));
    case T_WORD: case T_LIT_WORD: return sym_text(first->u.word.sym);
    case T_DATATYPE: return type_name((int)first->u.dt);
    case T_STRUCT: return "struct!";
    default: return "integer!";
    }
}

uint8_t type_class_of_block(const Cell &types) { return type_class_of(type_name_of(types)); }

// A spec entry: a word! or lit-word! followed by a block!.
bool is_entry(Series *s, int64_t i) {
    return (s->cells[i].type == T_WORD || s->cells[i].type == T_LIT_WORD) && i + 1 < s->length &&
           s->cells[i + 1].type == T_BLOCK;
}

// ---- struct layout -------------------------------------------------------------------------
// `budget` counts down the field entries a spec may still read, nested ones included.
int64_t layout_size(const Cell &spec, int64_t &budget);

// The nested spec of an inline struct field ([struct! [...]]), or null.
const Cell *nested_spec(const Cell &types) {
    const Cell *first = block_item(types, 0), *second = block_item(types, 1);
    return first && first->type != T_STRUCT && second && second->type == T_BLOCK ? second : nullptr;
}

// Field type and size of an entry's type block.  An inline nested struct is
// an integer field as large as its own fields.
void shape_field(const Cell &types, uint8_t *type, int64_t *size, int64_t &budget) {
    switch (type_class_of_block(types)) {
    case TC_CHAR: *type = F_CHAR, *size = 1; return;
    case TC_LOGIC: *type = F_LOGIC, *size = 4; return;
    case TC_STRING: *type = F_STRING, *size = sizeof(void *); return;
    case TC_DECIMAL: *type = F_DECIMAL, *size = 8; return;
    case TC_PAIR: *type = F_PAIR, *size = 8; return;
    case TC_STRUCT:
        if (const Cell *nested = nested_spec(types)) *type = F_INTEGER, *size = layout_size(*nested, budget);
        else *type = F_STRUCT_POINTER, *size = sizeof(void *);
        return;
    default: *type = F_INTEGER, *size = 4; return;
    }
}

int64_t layout_size(const Cell &spec, int64_t &budget) {
    check_stack();
    Series *s = spec.u.ser.s;
    int64_t total = 0;
    for (int64_t i = cell_index(spec); i < s->length; i++) {
        if (!is_entry(s, i)) continue;
        if (--budget < 0) raise_error("invalid-arg", "struct!");
        uint8_t type;
        int64_t size;
        shape_field(s->cells[++i], &type, &size, budget);
        total += size;
        if (total > MAX_STRUCT_BYTES) raise_error("invalid-arg", "struct!");
    }
    return total;
}

StructRecord *new_struct(int32_t count, FieldDesc *fields, int64_t size) {
    StructRecord *r = gc_new<StructRecord>();
    r->count = count;
    r->fields = fields;
    r->size = size;
    r->data = (uint8_t *)gc_alloc_atomic((size_t)size);
    std::memset(r->data, 0, size ? (size_t)size : 1);
    r->owned = (void **)gc_alloc(sizeof(void *) * (count ? count : 1));
    return r;
}

StructRecord *struct_from_spec(const Cell &spec) {
    Series *s = spec.u.ser.s;
    int32_t count = 0;
    for (int64_t i = cell_index(spec); i < s->length; i++)
        if (is_entry(s, i)) count++, i++;
    FieldDesc *fields = (FieldDesc *)gc_alloc(sizeof(FieldDesc) * (count ? count : 1));
    int64_t offset = 0, budget = MAX_SPEC_ENTRIES;
    int32_t k = 0;
    for (int64_t i = cell_index(spec); i < s->length && k < count; i++) {
        if (!is_entry(s, i)) continue;
        FieldDesc &f = fields[k++];
        f.name = gc_strdup(sym_text(s->cells[i].u.word.sym));
        f.canon = sym_canon(s->cells[i].u.word.sym);
        const Cell &types = s->cells[++i];
        f.type_text = gc_strdup(type_name_of(types));
        int64_t size;
        shape_field(types, &f.type, &size, budget);
        if (offset + size > MAX_STRUCT_BYTES) raise_error("invalid-arg", "struct!");
        f.offset = (int32_t)offset;
        f.size = (int32_t)size;
        offset += size;
    }
    return new_struct(count, fields, offset);
}

Cell struct_value(StructRecord *r) {
    Cell c = cell_of(T_STRUCT);
    c.u.rec = r;
    return c;
}

// ---- conversions ----------------------------------------------------------------------------
// A double truncated toward zero to 64 bits (saturating; NaN gives 0).
int64_t truncated(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return (int64_t)d;
}

// The 32-bit number an integer or logic argument (or field) takes.
int32_t int32_of(const Cell &v) {
    switch (v.type) {
    case T_INTEGER: case T_CHAR: case T_LOGIC: return (int32_t)(uint32_t)v.u.i;
    case T_DECIMAL: return (int32_t)(uint32_t)truncated(v.u.d);
    default: return 0;
    }
}

// Text of a value for a string argument or field: a string type's text from
// its index, anything else its formed text.
const char *text_for_c(const Cell &v, int64_t *length) {
    if (is_any_string(v)) {
        *length = cell_len(v);
        return series_text(v.u.ser.s, cell_index(v));
    }
    const char *t = form_to_text(v);
    *length = (int64_t)std::strlen(t);
    return t;
}

char *text_copy(const Cell &v) {
    int64_t n;
    const char *t = text_for_c(v, &n);
    char *p = (char *)gc_alloc_atomic((size_t)n + 1);
    std::memcpy(p, t, (size_t)n);
    p[n] = 0;
    return p;
}

int32_t load_i32(const uint8_t *p, int32_t size) {
    int32_t v = 0;
    std::memcpy(&v, p, size < 4 ? (size_t)size : 4);
    return v;
}
void store_i32(uint8_t *p, int32_t size, int32_t v) { std::memcpy(p, &v, size < 4 ? (size_t)size : 4); }

}  // namespace

// ---- struct fields ------------------------------------------------------------------------
int struct_field_index(const StructRecord *s, int32_t canon) {
    for (int i = 0; i < s->count; i++)
        if (s->fields[i].canon == canon) return i;
    return -1;
}

Cell struct_field_get(const StructRecord *s, int field) {
    const FieldDesc &f = s->fields[field];
    const uint8_t *p = s->data + f.offset;
    switch (f.type) {
    case F_LOGIC: return make_logic(p[0] != 0);
    case F_CHAR: return make_char(p[0]);
    case F_DECIMAL: {
        double d;
        std::memcpy(&d, p, 8);
        return make_decimal(d);
    }
    case F_PAIR: return make_pair(load_i32(p, 4), load_i32(p + 4, 4));
    case F_STRING: return s->owned[field] ? make_string((const char *)s->owned[field]) : cell_clear();
    case F_STRUCT_POINTER: return s->owned[field] ? struct_value((StructRecord *)s->owned[field]) : cell_clear();
    default: return make_integer(load_i32(p, f.size));
    }
}

void struct_field_set(StructRecord *s, int field, const Cell &v) {
    const FieldDesc &f = s->fields[field];
    uint8_t *p = s->data + f.offset;
    switch (f.type) {
    case F_LOGIC: store_i32(p, 4, is_true(v) ? 1 : 0); return;
    case F_CHAR: p[0] = v.type == T_CHAR || v.type == T_INTEGER ? (uint8_t)v.u.i : 0; return;
    case F_DECIMAL: {
        double d = v.type == T_DECIMAL ? v.u.d : v.type == T_INTEGER ? (double)v.u.i : 0.0;
        std::memcpy(p, &d, 8);
        return;
    }
    case F_PAIR:
        store_i32(p, 4, v.type == T_PAIR ? (int32_t)(uint32_t)v.u.pair.x : 0);
        store_i32(p + 4, 4, v.type == T_PAIR ? (int32_t)(uint32_t)v.u.pair.y : 0);
        return;
    case F_STRING: {
        char *text = v.type == T_NONE ? nullptr : text_copy(v);
        s->owned[field] = text;
        std::memcpy(p, &text, sizeof text);
        return;
    }
    case F_STRUCT_POINTER: {
        if (v.type != T_STRUCT) return;
        StructRecord *target = struct_of(v);
        s->owned[field] = target;
        std::memcpy(p, &target->data, sizeof target->data);
        return;
    }
    default:
        store_i32(p, f.size, int32_of(v));
        return;
    }
}

Cell struct_values(const Cell &v) {
    StructRecord *s = struct_of(v);
    Cell blk = make_block(s->count);
    for (int i = 0; i < s->count; i++) series_append_value(blk.u.ser.s, struct_field_get(s, i));
    return blk;
}

Cell struct_bytes(const Cell &v) { return make_binary(struct_of(v)->data, struct_of(v)->size); }

Cell make_struct(const Cell &spec, const Cell &init, bool has_init) {
    if (spec.type != T_BLOCK) raise_error("invalid-arg", "struct!");
    StructRecord *s = struct_from_spec(spec);
    if (has_init && init.type == T_BLOCK) {
        for (int i = 0; i < s->count; i++)
            if (const Cell *item = block_item(init, i)) struct_field_set(s, i, *item);
    } else if (has_init && init.type == T_BINARY && cell_len(init) == s->size) {
        std::memcpy(s->data, init.u.ser.s->bytes + cell_index(init), (size_t)s->size);
    }
    return struct_value(s);
}

// ---- libraries -------------------------------------------------------------------------------
namespace {

// Text of a name argument: a string's or file's text from its index,
// anything else formed.
std::string name_text(const Cell &v) {
    int64_t n;
    const char *t = text_for_c(v, &n);
    return std::string(t, (size_t)n);
}

// The loader is asked for name, then, when the file name has no extension,
// for name followed by ".so".
void *open_module(const std::string &name) {
    if (void *h = dynlib_open(name.c_str())) return h;
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return base.find('.') == std::string::npos ? dynlib_open((name + ".so").c_str()) : nullptr;
}

}  // namespace

Cell load_library(const Cell &name) {
    std::string text = name_text(name);
    // A name with a zero byte would name a different file to the loader.
    void *h = text.find('\0') == std::string::npos ? open_module(text) : nullptr;
    if (!h) raise_error("cannot-open", text.c_str());
    LibraryRecord *lib = gc_new<LibraryRecord>();
    lib->handle = h;
    lib->name = gc_strdup(text.c_str());
    Cell c = cell_of(T_LIBRARY);
    c.u.rec = lib;
    return c;
}

// ---- routines -------------------------------------------------------------------------------
namespace {

CType c_type_of(uint8_t cls) {
    switch (cls) {
    case TC_STRING: case TC_STRUCT: return CType::Pointer;
    case TC_DECIMAL: return CType::Double;
    case NO_RESULT: return CType::Void;
    default: return CType::Int32;
    }
}

// Reads the argument entries and the return: entry of a routine spec.
void parse_routine_spec(const Cell &spec, RoutineRecord *r, Sym *arg_names) {
    Series *s = spec.u.ser.s;
    r->result_class = NO_RESULT;
    for (int64_t i = cell_index(spec); i < s->length; i++) {
        const Cell &c = s->cells[i];
        if (is_entry(s, i)) {
            if (r->argc < MAX_ROUTINE_ARGS) {
                arg_names[r->argc] = c.u.word.sym;
                r->arg_class[r->argc++] = type_class_of_block(s->cells[i + 1]);
            }
            i++;
        } else if (c.type == T_SET_WORD && !strcasecmp(sym_text(c.u.word.sym), "return") && i + 1 < s->length &&
                   s->cells[i + 1].type == T_BLOCK) {
            const Cell &types = s->cells[++i];
            r->result_class = type_class_of_block(types);
            const Cell *layout = block_item(types, 1);
            r->result_layout = r->result_class == TC_STRUCT && layout && layout->type == T_BLOCK
                                   ? struct_from_spec(*layout) : nullptr;
        }
    }
}

// The function record of a routine: its arguments are the declared ones,
// all evaluated, without refinements.
FuncRecord *routine_function(const Cell &spec, RoutineRecord *r, const Sym *arg_names) {
    FuncRecord *fn = new_func_record();
    fn->is_native = 1;
    fn->is_routine = 1;
    fn->routine = r;
    fn->spec = spec;
    fn->body = make_block(0);
    fn->argc = r->argc;
    fn->arg_names = (Sym *)gc_alloc_atomic(sizeof(Sym) * (r->argc + 1));
    std::memcpy(fn->arg_names, arg_names, sizeof(Sym) * r->argc);
    fn->arg_kinds = (uint8_t *)gc_alloc_atomic(r->argc + 1);
    std::memset(fn->arg_kinds, ARG_NORMAL, r->argc + 1);
    fn->ref_names = (Sym *)gc_alloc_atomic(sizeof(Sym));
    fn->ref_argc = (int32_t *)gc_alloc_atomic(sizeof(int32_t));
    fn->refarg_names = (Sym *)gc_alloc_atomic(sizeof(Sym));
    fn->refarg_kinds = (uint8_t *)gc_alloc_atomic(1);
    fn->local_names = (Sym *)gc_alloc_atomic(sizeof(Sym));
    fn->layout_count = r->argc;
    return fn;
}

}  // namespace

Cell make_routine(const Cell &spec, const Cell &library, const Cell &name) {
    if (library.type != T_LIBRARY) raise_error("invalid-arg", "library!");
    if (spec.type != T_BLOCK) raise_error("invalid-arg", "routine!");
    LibraryRecord *lib = (LibraryRecord *)library.u.rec;
    std::string text = name_text(name);
    void *entry = lib->handle && text.find('\0') == std::string::npos ? dynlib_symbol(lib->handle, text.c_str())
                                                                       : nullptr;
    if (!entry) raise_error("cannot-open", text.c_str());
    RoutineRecord *r = gc_new<RoutineRecord>();
    r->library = lib;
    r->entry = entry;
    r->name = gc_strdup(text.c_str());
    Sym arg_names[MAX_ROUTINE_ARGS];
    parse_routine_spec(spec, r, arg_names);
    CType types[MAX_ROUTINE_ARGS];
    for (int i = 0; i < r->argc; i++) types[i] = c_type_of(r->arg_class[i]);
    r->signature = foreign_signature(types, r->argc, c_type_of(r->result_class));
    if (!r->signature) raise_error("invalid-arg", "routine!");
    Cell c = make_native(routine_function(spec, r, arg_names));
    c.type = T_ROUTINE;
    return c;
}

namespace {

// The word an argument is passed as.  Texts point into the argument's own
// series or into a formed copy; both stay reachable from this call's frame
// (the caller's argument cells, the word array on the stack) until it returns.
ForeignWord argument_word(uint8_t cls, const Cell &v) {
    ForeignWord w;
    w.raw = 0;
    switch (cls) {
    case TC_INTEGER: case TC_LOGIC: case TC_CHAR: w.i = int32_of(v); break;
    case TC_DECIMAL:
        w.d = v.type == T_DECIMAL ? v.u.d : v.type == T_INTEGER ? (double)v.u.i : 0.0;
        break;
    case TC_STRING: {
        int64_t n;
        static char empty[1];
        w.p = v.type == T_NONE ? empty : const_cast<char *>(text_for_c(v, &n));
        break;
    }
    case TC_STRUCT: w.p = v.type == T_STRUCT ? struct_of(v)->data : nullptr; break;
    default: break;  // pairs and unknown names pass 0
    }
    return w;
}

// A struct result: a new struct of the result layout filled from C memory.
Cell struct_result(const StructRecord *layout, const void *from) {
    StructRecord *s = new_struct(layout->count, layout->fields, layout->size);
    std::memcpy(s->data, from, (size_t)layout->size);
    return struct_value(s);
}

Cell result_value(const RoutineRecord *r, ForeignWord w) {
    switch (r->result_class) {
    case NO_RESULT: return cell_unset();
    case TC_CHAR: return make_char((uint8_t)w.i);
    case TC_LOGIC: return make_logic(w.i != 0);
    case TC_DECIMAL: return make_decimal(w.d);
    case TC_STRING: return w.p ? make_string((const char *)w.p) : cell_clear();
    case TC_STRUCT: return r->result_layout && w.p ? struct_result(r->result_layout, w.p) : cell_clear();
    default: return make_integer(w.i);
    }
}

}  // namespace

void call_routine(Cell *out, FuncRecord *fn, Cell *args, int count) {
    const RoutineRecord *r = (const RoutineRecord *)fn->routine;
    if (!r->library->handle) raise_error("cannot-open", r->name);
    ForeignWord words[MAX_ROUTINE_ARGS];
    for (int i = 0; i < r->argc; i++) words[i] = argument_word(r->arg_class[i], i < count ? args[i] : cell_clear());
    *out = result_value(r, foreign_call(r->signature, r->entry, words));
}

// free value: unloads a library (once); anything else is ignored.
static void n_free(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    if (v.type == T_LIBRARY) {
        LibraryRecord *lib = (LibraryRecord *)v.u.rec;
        if (lib->handle) dynlib_close(lib->handle);
        lib->handle = nullptr;
    }
    *out = cell_clear();
}

extern const NativeRow library_natives[] = {
    {"free", n_free},
    {nullptr, nullptr},
};
