// Port specs: a url!, a block of set-words or an object parsed into a
// PortSpec, and the two things made from one: a native port (open_port) and
// the url! or file! that read and write use for block and object specs
// (form_spec_url).
#include "ports/port_record.h"
#include "eval/natives.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

std::string cut(const std::string &text, size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

// scheme://user:pass@host:port/path
void parse_url(PortSpec &spec, const std::string &url) {
    size_t at = 0, sep = url.find("://");
    if (sep != std::string::npos && sep < 15) {
        spec.scheme = url.substr(0, sep);
        at = sep + 3;
    }
    size_t slash = url.find('/', at);
    std::string authority = url.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (slash != std::string::npos) spec.path = cut(url.substr(slash), 2047);
    size_t user_end = authority.rfind('@');
    if (user_end != std::string::npos) {
        std::string userinfo = authority.substr(0, user_end);
        size_t colon = userinfo.find(':');
        spec.user = cut(userinfo.substr(0, colon), 120);
        if (colon != std::string::npos) spec.pass = cut(userinfo.substr(colon + 1), 120);
        authority = authority.substr(user_end + 1);
    }
    size_t colon = authority.find(':');
    spec.host = cut(authority.substr(0, colon), 250);
    if (colon != std::string::npos) {
        int64_t port = 0;
        for (size_t i = colon + 1; i < authority.size() && authority[i] >= '0' && authority[i] <= '9'; i++)
            port = std::min<int64_t>(port * 10 + (authority[i] - '0'), INT32_MAX);
        spec.port = (int32_t)port;
    }
    spec.host_given = !spec.host.empty();
    spec.port_given = spec.port > 0;
}

bool is_file_text(const Cell &v) { return v.type == T_FILE || v.type == T_STRING; }

// One set-word of a block spec (or one field that form_spec_url reads from
// an object) with its value; values of other datatypes leave the entry alone.
void assign(PortSpec &spec, const char *name, const Cell &v) {
    auto is = [name](const char *field) { return !strcasecmp(name, field); };
    if (is("scheme")) {
        if (v.type == T_WORD || v.type == T_LIT_WORD) spec.scheme = cut(sym_text(v.u.word.sym), 15);
    } else if (is("host")) {
        if (is_any_string(v)) spec.host = cut(text_of(v), 250);
        else if (v.type == T_WORD || v.type == T_LIT_WORD) spec.host = cut(sym_text(v.u.word.sym), 255);
        else return;
        spec.host_given = true;
    } else if (is("port-id")) {
        if (v.type != T_INTEGER) return;
        spec.port = (int32_t)v.u.i;
        spec.port_given = spec.port >= 1;
    } else if (is("user") || is("pass")) {
        if (is_file_text(v)) (is("user") ? spec.user : spec.pass) = cut(text_of(v), 120);
    } else if (is("path")) {
        if (is_file_text(v)) spec.path = cut(text_of(v), 2040);
    } else if (is("target")) {
        if (!is_file_text(v)) return;
        spec.target = cut(text_of(v), 1023);
        if (spec.scheme.empty()) spec.scheme = "file";
    }
}

// Each set-word takes the value of the expression after it; everything else
// is skipped.
void parse_block(PortSpec &spec, const Cell &blk) {
    Series *s = blk.u.ser.s;
    int64_t pos = cell_index(blk);
    while (pos < s->length) {
        Cell item = s->cells[pos++];
        if (item.type != T_SET_WORD) continue;
        Cell v;
        eval_next(&v, s, pos);
        assign(spec, sym_text(item.u.word.sym), v);
    }
}

// The object form that open reads: its target stands for the path.
void parse_object_for_open(PortSpec &spec, const Cell &obj) {
    Cell scheme = field_get(obj, "scheme"), host = field_get(obj, "host");
    Cell port = field_get(obj, "port-id"), target = field_get(obj, "target");
    if (scheme.type == T_WORD) spec.scheme = cut(sym_text(scheme.u.word.sym), 15);
    if (host.type == T_STRING) {
        spec.host = cut(text_of(host), 250);
        spec.host_given = true;
    }
    if (port.type == T_INTEGER) {
        spec.port = (int32_t)port.u.i;
        spec.port_given = spec.port > 0;
    }
    for (const char *name : {"user", "pass"}) {
        Cell v = field_get(obj, name);
        if (v.type == T_STRING) (name[0] == 'u' ? spec.user : spec.pass) = cut(text_of(v), 120);
    }
    if (is_file_text(target)) {
        spec.path = cut(text_of(target), 2040);
        if (spec.scheme.empty()) spec.scheme = "file";
    }
}

// The object form that form_spec_url reads: the block rules, field by field.
void parse_object_fields(PortSpec &spec, const Cell &obj) {
    for (const char *name : {"scheme", "host", "port-id", "user", "pass", "path", "target"})
        assign(spec, name, field_get(obj, name));
}

}  // namespace

Cell open_port(const Cell &spec, const OpenFlags &flags) {
    if (port_kind(spec)) return spec;
    PortSpec ps;
    ps.source = spec;
    switch (spec.type) {
    case T_URL: parse_url(ps, text_of(spec)); break;
    case T_BLOCK: parse_block(ps, spec); break;
    case T_OBJECT: parse_object_for_open(ps, spec); break;
    case T_FILE: case T_STRING: return open_file_port(text_of(spec), flags);
    default: return make_port(PK_TCP);
    }
    if (ps.scheme.empty()) ps.scheme = ps.host_given || ps.port_given ? "tcp" : "file";
    if (std::getenv("V2_SPEC_DEBUG"))
        std::fprintf(stderr, "[port] scheme=%s host=%s port=%d path='%s' target='%s'\n", ps.scheme.c_str(),
                     ps.host.c_str(), ps.port, ps.path.c_str(), ps.target.c_str());
    int kind = port_kind_of_name(ps.scheme.c_str());
    if (kind == PK_NONE) return cell_clear();
    const PortOps *ops = port_ops(kind);
    if (!ops || !ops->open) raise_error("native-not-implemented", "open", ps.scheme.c_str());
    return ops->open(ps, flags);
}

Cell form_spec_url(const Cell &spec) {
    PortSpec ps;
    if (spec.type == T_BLOCK) parse_block(ps, spec);
    else if (spec.type == T_OBJECT) parse_object_fields(ps, spec);
    else return cell_clear();
    if (ps.scheme.empty() || !strcasecmp(ps.scheme.c_str(), "file")) {
        std::string name = ps.path.empty() ? ps.target : ps.path + ps.target;
        return name.empty() ? cell_clear() : make_string_n(name.data(), (int64_t)name.size(), T_FILE);
    }
    int kind = port_kind_of_name(ps.scheme.c_str());
    if (kind == PK_TCP || kind == PK_UDP || kind == PK_CONSOLE) return cell_clear();
    std::string path;
    if (!ps.target.empty() && ps.target[0] == '/') path = ps.target;
    else if (ps.path.empty()) path = "/" + ps.target;
    else if (ps.path[0] == '/') path = ps.path + ps.target;
    else path = "/" + ps.path + ps.target;
    path = cut(path, 2199);
    std::string user;
    if (!ps.user.empty()) user = ps.pass.empty() ? ps.user + "@" : ps.user + ":" + ps.pass + "@";
    std::string url = ps.scheme + "://" + user + ps.host;
    if (ps.port_given) url += ":" + std::to_string(ps.port);
    url += path;
    return make_string_n(url.data(), (int64_t)url.size(), T_URL);
}
