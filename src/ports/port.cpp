// Port objects, native records and the operations every kind shares.
//
// A native port object holds 45 visible fields, then `__port`, `__kind` and
// `__sys`.  `__sys` is a 1-based index into the record table below, so a
// script can neither forge a pointer nor reach a freed record: records live
// as long as the process.  The operations look the record up, apply the rules
// that hold for every kind (closed ports, the lines rule of writes, the
// shaping of read results, the state flags of a closed port) and call the
// kind's row of the operations table for the rest.
#include "ports/port_record.h"
#include "eval/natives.h"
#include "front/mold.h"
#include "core/gc.h"
#include <algorithm>
#include <cmath>
#include <strings.h>

// ---- process-wide state of the port layer ------------------------------------------

namespace {
// Canonical ids of what every operation on a port reads (a wait reads the
// hidden fields and the timeout of each port it watches), looked up once
// instead of by text each time.
struct HotIds {
    int32_t sys, kind, timeout, state;
    int32_t kinds[5];  // the kind words, by PortKind
};

struct PortLayer {
    PortRecord **records;  // record of handle h at records[h - 1]
    int64_t count;
    int64_t capacity;
    int64_t states_made;   // state objects made so far (their misc tag counts them)
    HotIds ids;            // valid once ids_ready is set
    bool ids_ready;
};
PortLayer layer;  // static storage: the collector scans it as a root

const char *const field_names[45] = {
    "scheme", "host", "port-id", "user", "pass", "target", "path", "proxy", "access", "allow",
    "buffer-size", "limit", "handler", "status", "size", "date", "url", "sub-port", "locals", "state",
    "timeout", "local-ip", "local-service", "remote-service", "last-remote-service", "direction",
    "key", "strength", "algorithm", "block-chaining", "init-vector", "padding", "async-modes",
    "remote-ip", "local-port", "remote-port", "backlog", "device", "speed", "data-bits", "parity",
    "stop-bits", "rts-cts", "user-data", "awake",
};

const char *const kind_names[5] = {"", "tcp", "udp", "file", "console"};

int64_t new_handle(PortRecord *rec) {
    if (layer.count == layer.capacity) {
        int64_t cap = layer.capacity ? layer.capacity * 2 : 16;
        PortRecord **grown = (PortRecord **)gc_alloc(sizeof(PortRecord *) * cap);
        if (layer.count) std::memcpy(grown, layer.records, sizeof(PortRecord *) * layer.count);
        layer.records = grown;
        layer.capacity = cap;
    }
    layer.records[layer.count++] = rec;
    return layer.count;
}

const HotIds &hot_ids() {
    if (!layer.ids_ready) {
        auto id = [](const char *name) { return sym_canon(intern(name)); };
        layer.ids = {id("__sys"), id("__kind"), id("timeout"), id("state"), {-1}};
        for (int k = PK_TCP; k <= PK_CONSOLE; k++) layer.ids.kinds[k] = id(kind_names[k]);
        layer.ids_ready = true;
    }
    return layer.ids;
}

// A field of an object value by canonical id; none when missing.
Cell field_by_id(const Cell &obj, int32_t canon) {
    if (obj.type != T_OBJECT || !obj.u.ctx) return cell_clear();
    Cell *slot = context_find(obj.u.ctx, canon);
    return slot ? *slot : cell_clear();
}

}  // namespace

Cell new_layer_object(int32_t capacity) {
    Context *ctx = context_new(vm.global, capacity);
    Cell obj = make_object(ctx);
    context_append(ctx, intern("self"), obj);
    return obj;
}

Cell field_get(const Cell &obj, const char *name) {
    if (obj.type != T_OBJECT || !obj.u.ctx) return cell_clear();
    Cell *slot = context_get_text(obj.u.ctx, name);
    return slot ? *slot : cell_clear();
}

void field_set(const Cell &obj, const char *name, const Cell &v) {
    if (obj.type == T_OBJECT && obj.u.ctx) context_set_text(obj.u.ctx, name, v);
}

// ---- records and objects --------------------------------------------------------------

const PortOps *port_ops(int kind) {
    switch (kind) {
    case PK_TCP: return &tcp_port_ops;
    case PK_UDP: return &udp_port_ops;
    case PK_FILE: return &file_port_ops;
    case PK_CONSOLE: return &console_port_ops;
    default: return nullptr;
    }
}

Cell make_port(int kind) {
    PortRecord *rec = gc_new<PortRecord>();
    rec->kind = kind;
    rec->socket = -1;
    rec->timeout_ms = 3000;
    Cell port = new_layer_object(52);
    Context *ctx = port.u.ctx;
    for (const char *name : field_names) context_append(ctx, intern(name), cell_clear());
    context_set_text(ctx, "scheme", make_word(T_WORD, kind_names[kind]));
    context_set_text(ctx, "rts-cts", make_logic(true));
    context_append(ctx, intern("__port"), make_logic(true));
    context_append(ctx, intern("__kind"), make_word(T_WORD, kind_names[kind]));
    context_append(ctx, intern("__sys"), make_integer(new_handle(rec)));
    return port;
}

PortRecord *port_record(const Cell &v) {
    Cell handle = field_by_id(v, hot_ids().sys);
    if (handle.type != T_INTEGER || handle.u.i < 1 || handle.u.i > layer.count) return nullptr;
    return layer.records[handle.u.i - 1];
}

int port_kind_of_name(const char *name) {
    for (int k = PK_TCP; k <= PK_CONSOLE; k++)
        if (!strcasecmp(name, kind_names[k])) return k;
    return PK_NONE;
}

int port_kind(const Cell &v) {
    Cell kind = field_by_id(v, hot_ids().kind);
    if (kind.type != T_WORD) return PK_NONE;
    for (int k = PK_TCP; k <= PK_CONSOLE; k++)
        if (kind.u.word.canon == hot_ids().kinds[k]) return k;
    return PK_NONE;
}

Cell make_port_state(const Cell &port, int64_t flags, int64_t func, const char *with, int64_t num) {
    Cell state = new_layer_object();
    Context *ctx = state.u.ctx;
    Cell misc = make_block(3);
    series_append_value(misc.u.ser.s, make_integer(172 + 4 * layer.states_made++));
    series_append_value(misc.u.ser.s, make_block());
    series_append_value(misc.u.ser.s, make_integer(0));
    context_set_text(ctx, "flags", make_integer(flags));
    context_set_text(ctx, "misc", misc);
    context_set_text(ctx, "tail", make_integer(0));
    context_set_text(ctx, "num", make_integer(num));
    context_set_text(ctx, "with", make_string(with));
    context_set_text(ctx, "custom", cell_clear());
    context_set_text(ctx, "index", make_integer(0));
    context_set_text(ctx, "func", make_integer(func));
    context_set_text(ctx, "fpos", make_integer(0));
    context_set_text(ctx, "inBuffer", cell_clear());
    context_set_text(ctx, "outBuffer", cell_clear());
    field_set(port, "state", state);
    return state;
}

void refresh_timeout(PortRecord *rec, const Cell &port) {
    // Seconds become milliseconds, saturating far beyond any useful wait.
    static constexpr double limit = 9.2e15;
    auto from_seconds = [](double secs) { return (int64_t)std::clamp(secs * 1000, -limit, limit); };
    Cell t = field_by_id(port, hot_ids().timeout);
    if (t.type == T_INTEGER) {
        rec->timeout_ms = from_seconds((double)t.u.i);
    } else if (t.type == T_DECIMAL && !std::isnan(t.u.d)) {
        rec->timeout_ms = from_seconds(t.u.d);
    } else if (t.type == T_TIME) {
        // The nanoseconds are a magnitude; the sign is the seconds'.
        double secs = (double)t.u.time.secs, fraction = t.nanos / 1e9;
        rec->timeout_ms = from_seconds(secs < 0 ? secs - fraction : secs + fraction);
    }
}

std::string text_of(const Cell &v) {
    if (!is_any_string(v) && v.type != T_BINARY) return "";
    Series *s = v.u.ser.s;
    if (!s || s->kind == SK_VALUE) return "";
    int64_t at = cell_index(v);
    return std::string((const char *)s->bytes + at, (size_t)(s->length - at));
}

// ---- reading and writing --------------------------------------------------------------

namespace {
// A block of strings, one per line: a line ends at each LF, and a CR right
// before that LF is dropped from a line that holds anything; bytes after
// the last LF make a last line.
Cell lines_block(const std::string &bytes) {
    Cell blk = make_block();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        size_t len = end - start;
        if (lf != std::string::npos && len > 0 && bytes[end - 1] == '\r') len--;
        series_append_value(blk.u.ser.s, make_string_n(bytes.data() + start, (int64_t)len));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return blk;
}

Cell shape_read(const PortRecord *rec, ReadOutcome outcome, const std::string &bytes) {
    if (rec->lines) return lines_block(bytes);
    if (rec->binary || outcome == ReadOutcome::Binary)
        return make_binary((const uint8_t *)bytes.data(), (int64_t)bytes.size());
    return make_string_n(bytes.data(), (int64_t)bytes.size());
}

// The bytes a value writes: text and binary from their position, a char as
// one byte, anything else as its molded text.
std::string bytes_to_write(const Cell &v) {
    if (v.type == T_CHAR) return std::string(1, (char)v.u.i);
    if ((is_any_string(v) || v.type == T_BINARY) && v.u.ser.s && v.u.ser.s->kind != SK_VALUE) return text_of(v);
    Cell text = mold_to_string(v, MOLD);
    return std::string((const char *)text.u.ser.s->bytes, (size_t)text.u.ser.s->length);
}

bool is_smtp_port(const Cell &v) {
    Cell marker = field_get(v, "__smtp");
    return marker.type == T_LOGIC && marker.u.i;
}

// The record of a native port that is still open, or null.
PortRecord *open_record(const Cell &port) {
    PortRecord *rec = port_record(port);
    return rec && !rec->closed ? rec : nullptr;
}
}  // namespace

Cell port_read(const Cell &port, bool part, int64_t size) {
    PortRecord *rec = open_record(port);
    if (!rec) return cell_clear();
    refresh_timeout(rec, port);
    const PortOps *ops = port_ops(rec->kind);
    if (!ops || !ops->read) return cell_clear();
    std::string bytes;
    ReadOutcome outcome = ops->read(rec, port, part, size, bytes);
    switch (outcome) {
    case ReadOutcome::None: return cell_clear();
    case ReadOutcome::EmptyString: return make_string("");
    default: return shape_read(rec, outcome, bytes);
    }
}

Cell port_copy(const Cell &port, bool part, int64_t size) { return port_read(port, part, size); }

Cell port_write(const Cell &port, const Cell &value) {
    PortRecord *rec = open_record(port);
    const PortOps *ops = rec ? port_ops(rec->kind) : nullptr;
    if (!ops || !ops->write) return port;
    std::string bytes = bytes_to_write(value);
    if (rec->lines && !bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    ops->write(rec, port, (const uint8_t *)bytes.data(), (int64_t)bytes.size());
    if (rec->kind == PK_TCP || rec->kind == PK_UDP) {
        Cell state = field_by_id(port, hot_ids().state);
        if (state.type == T_OBJECT)
            context_set_text(state.u.ctx, "outBuffer", make_binary((const uint8_t *)bytes.data(), (int64_t)bytes.size()));
    }
    return port;
}

Cell port_insert(const Cell &port, const Cell &value) {
    if (port_kind(port)) return port_write(port, value);
    if (is_sound_port(port)) return sound_port_insert(port, value);
    if (is_smtp_port(port)) return smtp_port_insert(port, value);
    return port;
}

Cell port_first(const Cell &port) {
    PortRecord *rec = port_record(port);
    const PortOps *ops = rec ? port_ops(rec->kind) : nullptr;
    if (!ops || !ops->first) raise_error("invalid-action", "first");
    return ops->first(rec, port);
}

int64_t port_length(const Cell &port) {
    PortRecord *rec = port_record(port);
    const PortOps *ops = rec ? port_ops(rec->kind) : nullptr;
    return ops && ops->length ? ops->length(rec) : 0;
}

Cell port_close(const Cell &port) {
    if (port_kind(port)) {
        PortRecord *rec = port_record(port);
        if (!rec) return cell_clear();
        const PortOps *ops = port_ops(rec->kind);
        if (ops && ops->close) ops->close(rec, port);
        rec->listening = rec->connected = false;
        rec->closed = true;
        rec->pending_len = 0;
        Cell state = field_by_id(port, hot_ids().state);
        if (state.type == T_OBJECT) context_set_text(state.u.ctx, "flags", make_integer(1024));
    } else if (is_sound_port(port)) {
        sound_port_close(port);
    } else if (is_smtp_port(port)) {
        smtp_port_close(port);
    }
    return cell_clear();
}

// read-io and write-io never raise: a wrong buffer or length moves nothing.
int64_t port_read_io(const Cell &port, const Cell &buffer, const Cell &length) {
    int64_t n = length.type == T_INTEGER ? length.u.i : 0;
    if (buffer.type != T_STRING && buffer.type != T_BINARY) return 0;
    Series *target = buffer.u.ser.s;
    PortRecord *rec = open_record(port);
    const PortOps *ops = rec ? port_ops(rec->kind) : nullptr;
    if (n <= 0 || !ops || !ops->read_io || !target || target->kind == SK_VALUE) return 0;
    std::string bytes;
    ops->read_io(rec, n, bytes);
    series_append_bytes(target, bytes.data(), (int64_t)bytes.size());
    return (int64_t)bytes.size();
}

int64_t port_write_io(const Cell &port, const Cell &buffer, const Cell &length) {
    if (length.type != T_INTEGER || length.u.i <= 0) return 0;
    PortRecord *rec = open_record(port);
    const PortOps *ops = rec ? port_ops(rec->kind) : nullptr;
    if (!ops || !ops->write) return 0;
    std::string bytes = bytes_to_write(buffer);
    if ((int64_t)bytes.size() > length.u.i) bytes.resize((size_t)length.u.i);
    return ops->write(rec, port, (const uint8_t *)bytes.data(), (int64_t)bytes.size());
}

// ---- the field list -------------------------------------------------------------------

int port_field_count() { return 45; }

const char *port_field_name(int i) { return i >= 0 && i < 45 ? field_names[i] : ""; }

Cell port_field_value(const Cell &port, int i) {
    return i >= 0 && i < 45 ? field_get(port, field_names[i]) : cell_clear();
}
