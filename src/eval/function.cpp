// Function records, specs, function creation, and objects made from specs
// and prototypes.  Calls themselves live with the evaluator (eval.cpp).
#include "eval/eval.h"
#include "eval/error.h"
#include "eval/natives.h"
#include "core/gc.h"
#include <strings.h>

// Starts a record with name and native_index at -1 and spec and body cleared; parse_spec and
// make_function fill the counts, names and context later.
FuncRecord *new_func_record() {
    FuncRecord *r = gc_new<FuncRecord>();
    r->name = -1;
    r->native_index = -1;
    r->spec = cell_clear();
    r->body = cell_clear();
    return r;
}

// ---- spec parsing ---------------------------------------------------------------
// A list of at most N items, kept on the stack while a spec is read.
template <class T, int N> struct SpecList {
    T items[N];
    int n = 0;
    void push_back(T v) { items[n++] = v; }
    size_t size() const { return (size_t)n; }
    bool empty() const { return n == 0; }
    T &operator[](int i) { return items[i]; }
};

// Reads the spec in one pass. Words before any refinement are ordinary arguments, words after a
// refinement are that refinement's arguments, and words after /local are locals. A word's type
// picks how its argument is gathered: word evaluated, lit-word literal, get-word fetched. Strings
// and other values are skipped. The results are copied into collector-owned arrays, and the flags
// derived at the end choose the evaluator's faster call paths.
void parse_spec(FuncRecord *rec, const Cell &spec) {
    SpecList<Sym, 255> args, locals;
    SpecList<Sym, 64> refs;
    SpecList<Sym, 256> refargs;
    SpecList<uint8_t, 255> arg_kinds;
    SpecList<uint8_t, 256> refarg_kinds;
    SpecList<int32_t, 64> ref_argc;
    if (spec.type == T_BLOCK || spec.type == T_PAREN) {
        Series *s = spec.u.ser.s;
        bool locals_mode = false, ignoring = false;
        int current = -1;
        for (int64_t i = 0; i < s->length; i++) {
            const Cell &c = s->cells[i];
            if (c.type == T_REFINEMENT) {
                // /local is matched without regard to case and ends any refinement, so the words
                // after it become locals rather than refinement arguments.
                if (!strcasecmp(sym_text(c.u.word.sym), "local")) {
                    locals_mode = true;
                    current = -1;
                    ignoring = false;
                } else {
                    locals_mode = false;
                    // Past 64 refinements, the refinement and every word after it up to the next
                    // refinement are dropped instead of overflowing refs.
                    ignoring = refs.size() >= 64;
                    if (!ignoring) {
                        refs.push_back(c.u.word.sym);
                        ref_argc.push_back(0);
                        current = (int)refs.size() - 1;
                    }
                }
                continue;
            }
            // An attribute block [throw]: a return or exit inside this
            // function (typically in a block the caller handed it) ends
            // the caller, as it would inside a native loop.
            if (c.type == T_BLOCK && !refs.size() && !locals_mode) {
                Series *attrs = c.u.ser.s;
                for (int64_t k = 0; k < attrs->length; k++)
                    if (attrs->cells[k].type == T_WORD && !strcasecmp(sym_text(attrs->cells[k].u.word.sym), "throw") &&
                        args.empty())
                        rec->passes_return = 1;
                continue;
            }
            if (c.type != T_WORD && c.type != T_LIT_WORD && c.type != T_GET_WORD) continue;
            uint8_t kind = c.type == T_WORD ? ARG_NORMAL : (c.type == T_LIT_WORD ? ARG_LIT : ARG_GET);
            if (locals_mode) {
                // Locals, arguments and refinement arguments past their capacities are dropped
                // without error.
                if (locals.size() < 255) locals.push_back(c.u.word.sym);
            } else if (ignoring) {
                continue;
            } else if (current < 0) {
                if (args.size() < 255) args.push_back(c.u.word.sym), arg_kinds.push_back(kind);
            } else if (refargs.size() < 256) {
                refargs.push_back(c.u.word.sym);
                refarg_kinds.push_back(kind);
                // Counts this refinement's arguments; refargs keeps every refinement's arguments
                // in one list, and ref_argc tells how many each refinement owns.
                ref_argc[current]++;
            }
        }
    }
    auto copy_syms = [](const auto &v) {
        // One extra element is allocated, so an empty list still gets its own allocation and never
        // a zero-byte request.
        Sym *p = (Sym *)gc_alloc_atomic(sizeof(Sym) * (v.size() + 1));
        if (!v.empty()) std::memcpy(p, v.items, sizeof(Sym) * v.size());
        return p;
    };
    auto copy_bytes = [](const auto &v) {
        uint8_t *p = (uint8_t *)gc_alloc_atomic(v.size() + 1);
        if (!v.empty()) std::memcpy(p, v.items, v.size());
        return p;
    };
    rec->argc = (int32_t)args.size();
    rec->refc = (int32_t)refs.size();
    rec->refarg_total = (int32_t)refargs.size();
    rec->localc = (int32_t)locals.size();
    rec->arg_names = copy_syms(args);
    rec->arg_kinds = copy_bytes(arg_kinds);
    rec->ref_names = copy_syms(refs);
    rec->ref_argc = (int32_t *)gc_alloc_atomic(sizeof(int32_t) * (ref_argc.size() + 1));
    if (!ref_argc.empty()) std::memcpy(rec->ref_argc, ref_argc.items, sizeof(int32_t) * ref_argc.size());
    rec->refarg_names = copy_syms(refargs);
    rec->refarg_kinds = copy_bytes(refarg_kinds);
    rec->local_names = copy_syms(locals);
    // The layout is args, then for each refinement its flag followed by its arguments. For spec [a
    // b /x c /y], argc 2, refc 2, refarg_total 1, giving a layout_count of 5: a b /x c /y.
    rec->layout_count = rec->argc + rec->refc + rec->refarg_total;
    rec->ref_pos = (int32_t *)gc_alloc_atomic(sizeof(int32_t) * (ref_argc.size() + 1));
    // ref_pos holds each refinement flag's layout position. In the [a b /x c /y] example, p starts
    // at 2 for /x, then moves by 1 + 1 to 4 for /y.
    for (int j = 0, p = rec->argc; j < rec->refc; p += 1 + ref_argc[j], j++) rec->ref_pos[j] = p;
    // plain_args needs at most 8 arguments, all plain words, and no refinements; refined_args
    // allows refinements when the whole layout fits in 16 positions.
    bool evaluated = rec->argc <= 8;
    for (int i = 0; i < rec->argc; i++)
        if (arg_kinds[i] != ARG_NORMAL) evaluated = false;
    rec->plain_args = evaluated && rec->refc == 0;
    rec->refined_args = evaluated && rec->refc > 0 && rec->layout_count <= 16;
}

// ---- function creation ------------------------------------------------------------
// Binding of the first bound word found depth-first, or null.
static Context *first_binding(Series *s) {
    check_stack();
    WalkGuard walk(s, WALK_FIND);
    if (!walk.entered) return nullptr;
    for (int64_t i = 0; i < s->length; i++) {
        const Cell &c = s->cells[i];
        if ((c.type == T_WORD || c.type == T_SET_WORD || c.type == T_GET_WORD) && c.u.word.binding)
            return c.u.word.binding;
        if (is_block_type(c.type))
            if (Context *b = first_binding(c.u.ser.s)) return b;
    }
    return nullptr;
}

// Context slot of every position of the argument layout.
void compute_layout(FuncRecord *rec) {
    Context *ctx = rec->context;
    rec->layout_slot = (int32_t *)gc_alloc_atomic(sizeof(int32_t) * (rec->layout_count + 1));
    int p = 0, ra = 0;
    for (int i = 0; i < rec->argc; i++) rec->layout_slot[p++] = context_find_index(ctx, sym_canon(rec->arg_names[i]));
    for (int j = 0; j < rec->refc; j++) {
        rec->layout_slot[p++] = context_find_index(ctx, sym_canon(rec->ref_names[j]));
        for (int a = 0; a < rec->ref_argc[j]; a++)
            rec->layout_slot[p++] = context_find_index(ctx, sym_canon(rec->refarg_names[ra++]));
    }
    rec->plain_layout = 1;
    for (int i = 0; i < rec->layout_count; i++)
        if (rec->layout_slot[i] != i) rec->plain_layout = 0;
    // simple_call additionally requires a non-native, non-routine function whose layout consists
    // of ordinary arguments only.
    rec->simple_call = rec->plain_layout && !rec->is_native && !rec->is_routine && rec->plain_args &&
                       rec->argc == rec->layout_count;
}

static void build_function_context(FuncRecord *rec) {
    // Sized for every layout name plus locals, with one spare. Names are appended in layout order
    // and locals last, so compute_layout can usually find slot i at position i.
    Context *ctx = context_new(rec->parent, rec->layout_count + rec->localc + 1);
    Cell none = cell_clear();
    for (int i = 0; i < rec->argc; i++) context_append(ctx, rec->arg_names[i], none);
    for (int i = 0; i < rec->refc; i++) context_append(ctx, rec->ref_names[i], none);
    for (int i = 0; i < rec->refarg_total; i++) context_append(ctx, rec->refarg_names[i], none);
    for (int i = 0; i < rec->localc; i++) context_append(ctx, rec->local_names[i], none);
    // Marks the context as a function frame; enclosing_context skips frames when choosing a
    // parent.
    ctx->is_frame = 1;
    rec->context = ctx;
    compute_layout(rec);
}

// The context a function hangs from when nothing in its body or spec is bound:
// the innermost context around the current one that is not a function's own.
// (While `func` itself runs, the current context is func's frame; a function
// made there must not see func's arguments in place of globals.)
static Context *enclosing_context() {
    // Climbs past frames. In this example, func's own frame is skipped, so a function made while
    // func runs does not hang from func's arguments. It falls back to the global context when
    // nothing else remains.
    Context *c = vm.current;
    while (c && c->is_frame) c = c->parent;
    return c ? c : vm.global;
}

// Copies the spec (a block only, else an empty block) and the body (a block or paren, always kept
// as a block). It picks the parent context, parses the spec, builds the frame and binds the copied
// body into it. parse_spec must come first, because the frame is sized from its counts, and
// binding needs the frame.
Cell make_function(const Cell &spec, const Cell &body) {
    FuncRecord *rec = new_func_record();
    rec->spec = (spec.type == T_BLOCK) ? copy_spec_body(spec) : make_block();
    rec->body = (body.type == T_BLOCK || body.type == T_PAREN) ? copy_spec_body(body) : make_block();
    rec->body.type = T_BLOCK;
    // A body that already holds bound words hangs from the context of the first one, so its free
    // words keep resolving where they were bound. The spec is tried next, then the enclosing
    // context.
    Context *parent = first_binding(rec->body.u.ser.s);
    if (!parent) parent = first_binding(rec->spec.u.ser.s);
    rec->parent = parent ? parent : enclosing_context();
    parse_spec(rec, rec->spec);
    build_function_context(rec);
    bind_block(rec->body.u.ser.s, rec->context);
    return make_function_value(rec);
}

// ---- calls --------------------------------------------------------------------------
void call_value(Cell *out, const Cell &fn, Cell *args, int count) {
    // A value that is not a function, or one with no record, is answered as it stands.
    if (!is_function_type(fn.type) || !fn.u.fn) {
        *out = fn;
        return;
    }
    FuncRecord *rec = fn.u.fn;
    int n = rec->layout_count;
    Cell local[16];
    // Layouts of up to 16 positions use a stack array; larger ones take a collector allocation.
    // Positions beyond count become none, and arguments beyond the layout are dropped.
    Cell *full = n <= 16 ? local : (Cell *)gc_alloc(sizeof(Cell) * (n + 1));
    for (int i = 0; i < n; i++) full[i] = i < count ? args[i] : cell_clear();
    call_function(out, rec, full, n);
}

// ---- objects ------------------------------------------------------------------------
bool is_port_object(const Cell &v) {
    if (v.type != T_OBJECT) return false;
    // Interned once on first call; the field is found by canonical spelling, and only a logic
    // field that is true marks a port.
    static const Sym marker_sym = intern("__port");
    const Cell *marker = context_find(v.u.ctx, sym_canon(marker_sym));
    return marker && marker->type == T_LOGIC && marker->u.i;
}

static Sym self_sym() {
    static Sym s = intern("self");
    return s;
}

// Appends a spec block's top-level set-words, binds the block, and evaluates it
// with the object's context current.
static void apply_object_spec(Context *ctx, Series *spec, int64_t index) {
    for (int64_t i = index; i < spec->length; i++) {
        const Cell &c = spec->cells[i];
        if (c.type == T_SET_WORD && context_find_index(ctx, c.u.word.canon) < 0)
            context_append(ctx, c.u.word.sym, cell_clear());
    }
    bind_block(spec, ctx);
    CurrentContextGuard current(ctx);
    int64_t pos = index;
    while (pos < spec->length && !unwinding()) {
        const Cell c = spec->cells[pos];
        Cell v;
        if (c.type == T_SET_WORD) {
            pos++;
            eval_next(&v, spec, pos);
            context_set(ctx, c.u.word.sym, v);
        } else {
            eval_next(&v, spec, pos);
        }
    }
}

Cell make_object_from_spec(Series *spec, int64_t index) {
    // The object's context hangs from the current context, and self is its first field, holding
    // the object itself.
    Context *ctx = context_new(vm.current);
    Cell obj = make_object(ctx);
    context_append(ctx, self_sym(), obj);
    apply_object_spec(ctx, spec, index);
    return obj;
}

// Rebinds words bound to `from` (and to `fn_from`) in a copied series.
static void rebind_series(Series *s, Context *from, Context *to, Context *fn_from, Context *fn_to) {
    check_stack();
    WalkGuard walk(s, WALK_BIND);
    if (!walk.entered) return;
    for (int64_t i = 0; i < s->length; i++) {
        Cell &c = s->cells[i];
        if (is_any_word(c)) {
            if (c.u.word.binding == from) c.u.word.binding = to;
            else if (fn_from && c.u.word.binding == fn_from) c.u.word.binding = fn_to;
        } else if (is_block_type(c.type)) {
            rebind_series(c.u.ser.s, from, to, fn_from, fn_to);
        }
    }
}

// A function of a prototype re-created for the new object.
static Cell clone_function(const Cell &fn, Context *proto, Context *obj) {
    FuncRecord *rec = gc_new<FuncRecord>();
    *rec = *fn.u.fn;
    Context *old = fn.u.fn->context;
    if (old) {
        Context *fresh = context_new(obj, old->count + 1);
        fresh->is_frame = 1;
        for (int32_t i = 0; i < old->count; i++) context_append(fresh, old->names[i], old->values[i]);
        rec->context = fresh;
        rec->parent = obj;
    }
    rec->body = copy_spec_body(fn.u.fn->body);
    if (rec->body.type == T_BLOCK) rebind_series(rec->body.u.ser.s, proto, obj, old, rec->context);
    return make_function_value(rec);
}

// Copies every prototype field into a new context. Functions are cloned and rebound; other values
// are deep-copied, and when a new block or paren series results, its words bound to the prototype
// are moved to the new object. The spec is then applied either as code or as a field list.
Cell make_object_from_proto(Context *proto, Series *spec, int64_t index, bool field_list) {
    Context *ctx = context_new(vm.current, proto->count + 4);
    Cell obj = make_object(ctx);
    for (int32_t i = 0; i < proto->count; i++) {
        const Cell &v = proto->values[i];
        Cell copy;
        if (v.type == T_FUNCTION && v.u.fn) {
            copy = clone_function(v, proto, ctx);
        } else {
            copy = deep_copy(v);
            // Rebinding only happens when deep_copy made a new series; a shared series is left
            // alone, so the prototype's words keep their binding.
            if ((copy.type == T_BLOCK || copy.type == T_PAREN) && copy.u.ser.s != v.u.ser.s)
                rebind_series(copy.u.ser.s, proto, ctx, nullptr, nullptr);
        }
        context_append(ctx, proto->names[i], copy);
    }
    // self is set unless the prototype opts out with no_self and has no self field of its own.
    if (!proto->no_self || context_find_index(ctx, sym_canon(self_sym())) >= 0) context_set(ctx, self_sym(), obj);
    if (!spec) return obj;
    if (!field_list) {
        apply_object_spec(ctx, spec, index);
        return obj;
    }
    // Field list: set-words take an evaluated expression; a word takes the
    // next value as it stands (a paren is evaluated); anything else is skipped.
    CurrentContextGuard current(ctx);
    int64_t pos = index;
    while (pos < spec->length && !unwinding()) {
        // For example, the field list [a: 1 + 2 b (3 * 4) c d] sets a to 3 and b to 12. c gets the
        // word d unevaluated. A trailing word with nothing after it is skipped.
        const Cell c = spec->cells[pos++];
        if (c.type == T_SET_WORD) {
            Cell v;
            eval_next(&v, spec, pos);
            context_set(ctx, c.u.word.sym, v);
        } else if (c.type == T_WORD && pos < spec->length) {
            Cell v = spec->cells[pos++];
            if (v.type == T_PAREN) {
                Cell r;
                // A paren value runs with the new object as its context, so its words see the
                // object's fields.
                do_block(&r, v.u.ser.s, 0, ctx);
                v = r;
            }
            context_set(ctx, c.u.word.sym, v);
        }
    }
    return obj;
}
