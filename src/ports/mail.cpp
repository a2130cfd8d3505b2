// Mail: read of pop and imap URLs (every message of the mailbox as a block
// of strings), and the SMTP port (open on an smtp or esmtp spec block,
// insert sends one message, close ends the session).
//
// The SMTP port is a script-level port: its session socket lives in the
// `__sock` field between inserts (-1 when there is none).  Messages arrive
// whole or the read fails: a POP message or an IMAP fetch that outgrows
// MAX_TRANSFER_BYTES, a literal past the IMAP ceiling, or a connection that
// drops mid-message give none instead of a shortened block.  A message to
// send that holds a NUL or a CR inside a line is refused: some servers end
// lines at a bare CR, and such a message could smuggle a second one past
// the dot that ends it.
#include "ports/net_schemes.h"
#include "ports/net_protocol.h"
#include "ports/port_record.h"
#include "core/context.h"
#include "core/series.h"
#include "eval/error.h"
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

constexpr int POP_PORT = 110, IMAP_PORT = 143, SMTP_PORT = 25;
constexpr int64_t MAX_POP_MESSAGES = 2000;
constexpr int64_t MAX_IMAP_LITERAL = 33554431;
constexpr size_t MAX_RECIPIENTS = 128;

// A URL with a user name to log in with, its port defaulted.
bool parse_mail_url(const std::string &text, int default_port, ProtocolUrl &url) {
    if (!parse_protocol_url(text, url) || !url.has_userinfo || url.user.empty() || url.port < 0) return false;
    if (url.port == 0) url.port = default_port;
    return true;
}

// ---- POP ------------------------------------------------------------------------------
bool is_pop_ok(const std::string &reply) { return reply.compare(0, 3, "+OK") == 0; }

// Sends a command and reads its status line; false when the connection failed.
bool pop_exchange(Connection &c, const std::string &text, std::string &reply) {
    return send_line(c, text, FTP_POP_COMMAND_BYTES) && read_line(c, reply);
}

bool pop_command(Connection &c, const std::string &text, std::string &reply) {
    return pop_exchange(c, text, reply) && is_pop_ok(reply);
}

// The lines of a retrieved message up to the lone "." (a leading "." of a
// line dropped), joined with LF; false when it did not arrive whole.
bool pop_message(Connection &c, std::string &message) {
    std::string line;
    message.clear();
    for (bool first = true;; first = false) {
        if (!read_line(c, line)) return false;
        if (line == ".") return true;
        if (!first) message += '\n';
        message.append(line, line.compare(0, 1, ".") == 0 ? 1 : 0, std::string::npos);
        if ((int64_t)message.size() > MAX_TRANSFER_BYTES) return false;
    }
}

// ---- IMAP -----------------------------------------------------------------------------
bool is_tagged(const std::string &line, const char *tag) {
    size_t n = std::strlen(tag);
    return !strncasecmp(line.c_str(), tag, n) && (line.size() == n || line[n] == ' ');
}

bool imap_wait_tag(Connection &c, const char *tag) {
    std::string line;
    for (size_t total = 0; total <= MAX_REPLY_BYTES; total += line.size()) {
        if (!read_line(c, line)) return false;
        if (is_tagged(line, tag)) return line.find(" OK") != std::string::npos;
    }
    return false;
}

// The size announced by the last "{" of a FETCH line, or -1 when it has none.
int64_t literal_size(const std::string &line) {
    size_t brace = line.rfind('{');
    if (line.find("FETCH") == std::string::npos || brace == std::string::npos) return -1;
    return std::strtoll(line.c_str() + brace + 1, nullptr, 10);
}

// Collects the literals of the FETCH responses up to the tagged a3 line.
bool imap_fetch_all(Connection &c, Cell &messages) {
    std::string line, literal;
    for (int64_t total = 0; total <= MAX_TRANSFER_BYTES; total += (int64_t)line.size()) {
        if (!read_line(c, line)) return false;
        if (is_tagged(line, "a3")) return true;
        int64_t size = literal_size(line);
        if (size > MAX_IMAP_LITERAL) return false;
        if (size < 1) continue;
        if (!read_bytes(c, (size_t)size, literal)) return false;
        total += size;
        series_append_value(messages.u.ser.s, make_string_n(literal.data(), size));
        if (!read_line(c, line)) return false;
    }
    return false;
}

// ---- SMTP -----------------------------------------------------------------------------
bool smtp_command(Connection &c, const std::string &text, Reply &reply) {
    return send_command_all(c, text, SMTP_COMMAND_BYTES, reply);
}

bool smtp_authenticate(Connection &c, const std::string &user, const std::string &pass) {
    Reply reply;
    std::string plain = std::string(1, '\0') + user + std::string(1, '\0') + pass;
    if (!smtp_command(c, "AUTH PLAIN " + base64_text(plain), reply)) return false;
    if (reply.code == 235) return true;
    return smtp_command(c, "AUTH LOGIN", reply) && reply.code == 334 &&
           smtp_command(c, base64_text(user), reply) && reply.code == 334 &&
           smtp_command(c, base64_text(pass), reply) && reply.code == 235;
}

// Opens a logged-in session on c; false when any step fails (the caller
// closes c).
bool smtp_session(Connection &c, const std::string &host, int64_t port, const std::string &user,
                  const std::string &pass) {
    Reply reply;
    if (host.empty() || port <= 0 || port > 65535 || !connect_to(c, host, (int)port)) return false;
    if (!read_reply_all(c, reply) || reply.code != 220) return false;
    std::string me = local_host_name();
    if (me.empty()) me = "localhost";
    if (!smtp_command(c, "EHLO " + me, reply)) return false;
    if (reply.code != 250 && (!smtp_command(c, "HELO " + me, reply) || reply.code != 250)) return false;
    return user.empty() || pass.empty() || smtp_authenticate(c, user, pass);
}

// The DATA lines of a message: split at LF, a trailing CR dropped, a
// leading "." doubled, each ending in CR LF; an empty message is one empty
// line.  False for a message that holds a NUL or a CR inside a line.
bool data_lines(const std::string &message, std::string &out) {
    for (size_t at = 0; at <= message.size();) {
        size_t lf = std::min(message.find('\n', at), message.size());
        std::string line = message.substr(at, lf - at);
        at = lf + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_of(std::string("\r\0", 2)) != std::string::npos) return false;
        out += (line.compare(0, 1, ".") == 0 ? "." : "") + line + "\r\n";
        if (lf == message.size()) break;
    }
    return true;
}

bool smtp_send(Connection &c, const std::string &from, const std::vector<std::string> &recipients,
               const std::string &message) {
    Reply reply;
    std::string data;
    auto accepted = [&] { return reply.code == 250 || reply.code == 251; };
    if (from.empty() || !data_lines(message, data)) return false;
    if (!smtp_command(c, "MAIL FROM:<" + from + ">", reply) || !accepted()) return false;
    for (const std::string &to : recipients)
        if (!to.empty() && (!smtp_command(c, "RCPT TO:<" + to + ">", reply) || !accepted())) return false;
    if (!smtp_command(c, "DATA", reply) || reply.code != 354) return false;
    data += ".\r\n";
    if (socket_send_all(c.socket.fd, data.data(), data.size(), PROTOCOL_TIMEOUT_MS) != (int64_t)data.size())
        return false;
    return read_reply_all(c, reply) && reply.code == 250;
}

void smtp_quit(Connection &c) {
    Reply reply;
    smtp_command(c, "QUIT", reply);
}

// The text of a port-spec item, or of a setting when the port spec has none; none
// for an empty text.
Cell text_field(const Cell *given, const char *setting, const char *second_setting = nullptr) {
    std::string text;
    if (given) text = setting_text(*given);
    else text = setting_text(system_setting(setting));
    if (!given && text.empty() && second_setting) text = setting_text(system_setting(second_setting));
    return text.empty() ? cell_clear() : make_string_n(text.data(), (int64_t)text.size());
}

// The spec item after the set-word `name`, or null.
const Cell *spec_item(const Cell &spec, const char *name) {
    Series *s = spec.u.ser.s;
    for (int64_t i = cell_index(spec); i + 1 < s->length; i++)
        if (s->cells[i].type == T_SET_WORD && !strcasecmp(sym_text(s->cells[i].u.word.sym), name))
            return &s->cells[i + 1];
    return nullptr;
}

std::vector<std::string> recipients_of(const Cell &v) {
    std::vector<std::string> out;
    if (v.type == T_EMAIL || v.type == T_STRING) out.push_back(text_of(v));
    if (v.type != T_BLOCK) return out;
    for (int64_t i = cell_index(v); i < v.u.ser.s->length && out.size() < MAX_RECIPIENTS; i++) {
        const Cell &r = v.u.ser.s->cells[i];
        if (r.type == T_STRING || r.type == T_FILE || r.type == T_URL || r.type == T_EMAIL) out.push_back(text_of(r));
    }
    return out;
}

// A Connection around the port's open session socket; the port keeps owning it.
struct PortSession {
    const Cell &port;
    Connection c;
    explicit PortSession(const Cell &p) : port(p) {
        Cell sock = field_get(port, "__sock");
        c.socket.fd = sock.type == T_INTEGER ? (int)sock.u.i : -1;
    }
    ~PortSession() { field_set(port, "__sock", make_integer(c.socket.release())); }
};

}  // namespace

// ---- read of pop and imap URLs ------------------------------------------------------
Cell pop_read(const std::string &text) {
    ProtocolUrl url;
    Connection c;
    std::string reply, message;
    if (!parse_mail_url(text, POP_PORT, url) || !connect_to(c, url.host, url.port)) return cell_clear();
    if (!read_line(c, reply) || !is_pop_ok(reply)) return cell_clear();
    if (!pop_command(c, "USER " + url.user, reply) || !pop_command(c, "PASS " + url.pass, reply)) return cell_clear();
    Cell messages = make_block();
    int64_t count = 0;
    if (pop_command(c, "STAT", reply)) count = std::min<int64_t>(std::atoll(reply.c_str() + 3), MAX_POP_MESSAGES);
    // A refused RETR skips its message; a broken connection fails the read.
    for (int64_t i = 1; i <= count; i++) {
        if (!pop_exchange(c, "RETR " + std::to_string(i), reply)) return cell_clear();
        if (!is_pop_ok(reply)) continue;
        if (!pop_message(c, message)) return cell_clear();
        series_append_value(messages.u.ser.s, make_string_n(message.data(), (int64_t)message.size()));
    }
    pop_command(c, "QUIT", reply);
    return messages;
}

Cell imap_read(const std::string &text) {
    ProtocolUrl url;
    Connection c;
    std::string greeting;
    if (!parse_mail_url(text, IMAP_PORT, url) || !connect_to(c, url.host, url.port)) return cell_clear();
    size_t first = url.path.find_first_not_of('/');
    std::string mailbox = first == std::string::npos ? "INBOX" : url.path.substr(first);
    if (!read_line(c, greeting) || greeting.find("OK") == std::string::npos) return cell_clear();
    const size_t line_size = MAX_LINE_BYTES;
    if (!send_line(c, "a1 LOGIN " + quote_imap(url.user) + " " + quote_imap(url.pass), line_size) ||
        !imap_wait_tag(c, "a1"))
        return cell_clear();
    if (!send_line(c, "a2 SELECT " + quote_imap(mailbox), line_size) || !imap_wait_tag(c, "a2")) return cell_clear();
    Cell messages = make_block();
    if (!send_line(c, "a3 FETCH 1:* BODY.PEEK[]", line_size) || !imap_fetch_all(c, messages)) return cell_clear();
    send_line(c, "a4 LOGOUT", line_size);
    return messages;
}

// ---- the SMTP port ------------------------------------------------------------------
Cell make_smtp_port(const Cell &spec) {
    Cell port = new_layer_object();
    Context *ctx = port.u.ctx;
    const Cell *scheme = spec_item(spec, "scheme"), *port_id = spec_item(spec, "port-id");
    Cell esmtp_port = system_setting("schemes/esmtp/port-id");
    context_set_text(ctx, "scheme", make_word_sym(T_WORD, scheme->u.word.sym));
    context_set_text(ctx, "host", text_field(spec_item(spec, "host"), "schemes/default/host", "network/smtp"));
    context_set_text(ctx, "port-id", port_id && port_id->type == T_INTEGER ? *port_id
                                     : esmtp_port.type == T_INTEGER     ? esmtp_port
                                                                        : make_integer(SMTP_PORT));
    context_set_text(ctx, "user", text_field(spec_item(spec, "user"), "schemes/esmtp/user"));
    context_set_text(ctx, "pass", text_field(spec_item(spec, "pass"), "schemes/esmtp/pass"));
    for (const char *name : {"data", "state"}) context_set_text(ctx, name, cell_clear());
    context_set_text(ctx, "__port", make_logic(true));
    context_set_text(ctx, "__smtp", make_logic(true));
    context_set_text(ctx, "__sock", make_integer(-1));
    return port;
}

Cell smtp_port_insert(const Cell &port, const Cell &value) {
    if (value.type != T_BLOCK || cell_len(value) < 3) raise_error("invalid-arg", "smtp message");
    std::string host = setting_text(field_get(port, "host"));
    Cell port_id = field_get(port, "port-id");
    PortSession session(port);
    if (!session.c.socket.valid() &&
        !smtp_session(session.c, host, port_id.type == T_INTEGER ? port_id.u.i : SMTP_PORT,
                      setting_text(field_get(port, "user")), setting_text(field_get(port, "pass")))) {
        socket_close(session.c.socket.fd);
        raise_error("cannot-open", host.c_str());
    }
    const Cell *items = value.u.ser.s->cells + cell_index(value);
    if (!smtp_send(session.c, setting_text(items[0]), recipients_of(items[1]), setting_text(items[2]))) {
        smtp_quit(session.c);
        socket_close(session.c.socket.fd);
        raise_error("cannot-open", host.c_str());
    }
    return value;
}

void smtp_port_close(const Cell &port) {
    PortSession session(port);
    if (!session.c.socket.valid()) return;
    smtp_quit(session.c);
    socket_close(session.c.socket.fd);
}
