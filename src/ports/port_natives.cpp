// The port natives: open, close, read-io, write-io, query, get-modes,
// set-modes and wait.  open sorts its spec into the sound port, the SMTP port, a
// native port or, for anything else, an inert object; the others hand
// their port to the operations of port.h.
#include "ports/port_record.h"
#include "eval/natives.h"
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

const char *const socket_modes[] = {"broadcast", "no-delay", "keep-alive", "reuse-addr"};

bool is_socket_mode(const char *name) {
    for (const char *mode : socket_modes)
        if (!strcasecmp(name, mode)) return true;
    return false;
}

bool starts_with_nocase(const std::string &text, const char *prefix) {
    return !strncasecmp(text.c_str(), prefix, std::strlen(prefix));
}

// A block whose set-word scheme: is followed, as written, by smtp or esmtp.
bool is_smtp_spec(const Cell &spec) {
    if (spec.type != T_BLOCK) return false;
    Series *s = spec.u.ser.s;
    for (int64_t i = cell_index(spec); i + 1 < s->length; i++) {
        const Cell &key = s->cells[i], &v = s->cells[i + 1];
        if (key.type != T_SET_WORD || strcasecmp(sym_text(key.u.word.sym), "scheme")) continue;
        if (v.type != T_WORD && v.type != T_LIT_WORD) return false;
        const char *name = sym_text(v.u.word.sym);
        return !strcasecmp(name, "smtp") || !strcasecmp(name, "esmtp");
    }
    return false;
}

// What open answers for a spec it cannot open: an object that does nothing.
Cell inert_port_object() {
    Cell obj = new_layer_object();
    for (const char *name : {"feel", "spec", "state", "data"}) field_set(obj, name, cell_clear());
    return obj;
}

void n_open(Cell *out, Cell *args, int count) {
    Cell spec = arg(args, count, 0);
    if (spec.type == T_URL && starts_with_nocase(text_of(spec), "sound://")) {
        *out = make_sound_port(spec);
        return;
    }
    if (is_smtp_spec(spec)) {
        *out = make_smtp_port(spec);
        return;
    }
    if (spec.type == T_BLOCK || spec.type == T_FILE || spec.type == T_URL || spec.type == T_OBJECT) {
        auto flag = [&](const char *name) { return refinement_set(args, count, name); };
        OpenFlags flags = {flag("binary"), flag("string"), flag("direct"), flag("seek"), flag("new"),
                           flag("read"),   flag("write"),  flag("no-wait"), flag("lines")};
        *out = open_port(spec, flags);
        if (out->type == T_OBJECT) return;
    }
    *out = inert_port_object();
}

void n_close(Cell *out, Cell *args, int count) { *out = port_close(arg(args, count, 0)); }

void n_read_io(Cell *out, Cell *args, int count) {
    *out = make_integer(port_read_io(arg(args, count, 0), arg(args, count, 1), arg(args, count, 2)));
}

void n_write_io(Cell *out, Cell *args, int count) {
    *out = make_integer(port_write_io(arg(args, count, 0), arg(args, count, 1), arg(args, count, 2)));
}

void n_query(Cell *out, Cell *args, int count) {
    int kind = port_kind(arg(args, count, 0));
    *out = kind == PK_TCP || kind == PK_UDP ? make_logic(false) : cell_clear();
}

// State of one socket option; false when the port has no socket or the
// option cannot be read.
bool socket_option(PortRecord *rec, const char *mode) {
    const PortOps *ops = rec ? port_ops(rec->kind) : nullptr;
    return rec && rec->socket >= 0 && ops && ops->get_option && ops->get_option(rec, mode) == 1;
}

void n_get_modes(Cell *out, Cell *args, int count) {
    Cell port = arg(args, count, 0), modes = arg(args, count, 1);
    *out = cell_clear();
    if (!port_kind(port)) return;
    PortRecord *rec = port_record(port);
    if (modes.type == T_WORD || modes.type == T_SET_WORD || modes.type == T_LIT_WORD) {
        *out = make_logic(socket_option(rec, sym_text(modes.u.word.sym)));
    } else if (modes.type == T_BLOCK) {
        Cell result = make_block();
        Series *s = modes.u.ser.s;
        for (int64_t i = cell_index(modes); i < s->length; i++) {
            const Cell &m = s->cells[i];
            if (!is_any_word(m) || !is_socket_mode(sym_text(m.u.word.sym))) continue;
            series_append_value(result.u.ser.s, make_word_sym(T_SET_WORD, m.u.word.sym));
            series_append_value(result.u.ser.s, make_logic(socket_option(rec, sym_text(m.u.word.sym))));
        }
        *out = result;
    }
}

// Pairs of a mode name and a value; a word value stands for what it refers to.
void n_set_modes(Cell *out, Cell *args, int count) {
    Cell port = arg(args, count, 0), modes = arg(args, count, 1);
    *out = cell_clear();
    PortRecord *rec = port_kind(port) ? port_record(port) : nullptr;
    const PortOps *ops = rec ? port_ops(rec->kind) : nullptr;
    if (!ops || !ops->set_option || rec->socket < 0 || modes.type != T_BLOCK) return;
    Series *s = modes.u.ser.s;
    for (int64_t i = cell_index(modes); i + 1 < s->length; i += 2) {
        const Cell &name = s->cells[i];
        Cell value = s->cells[i + 1];
        if (name.type != T_WORD && name.type != T_SET_WORD && name.type != T_LIT_WORD) continue;
        if (value.type == T_WORD) {
            Cell *slot = lookup(value);
            value = slot ? *slot : cell_clear();
        }
        const char *mode = sym_text(name.u.word.sym);
        if (!is_socket_mode(mode)) continue;
        if (!strcasecmp(mode, "broadcast") && std::getenv("V2_PORT_DEBUG"))
            std::fprintf(stderr, "[port] broadcast=%d\n", is_true(value) ? 1 : 0);
        ops->set_option(rec, mode, is_true(value));
    }
}

void n_wait(Cell *out, Cell *args, int count) { *out = wait_for(arg(args, count, 0), refinement_set(args, count, "all")); }

}  // namespace

extern const NativeRow port_natives[] = {
    {"open", n_open},         {"close", n_close}, {"read-io", n_read_io},
    {"write-io", n_write_io}, {"query", n_query}, {"get-modes", n_get_modes},
    {"set-modes", n_set_modes}, {"wait", n_wait}, {nullptr, nullptr},
};
