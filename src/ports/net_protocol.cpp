// The helpers the text protocols share (see net_protocol.h): URL parsing,
// buffered line and reply reading, refusing or sending command lines.
#include "ports/net_protocol.h"
#include "core/context.h"
#include "core/series.h"
#include "eval/state.h"
#include "natives/encodings.h"
#include "ports/port_record.h"
#include <cctype>
#include <cstring>

namespace {

// The value of one hexadecimal digit in either case, or -1 for any other character, so callers can
// test validity and value in one step.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = (char)std::tolower((unsigned char)c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "%" and two hexadecimal digits become that byte; any other "%" stays.
std::string percent_decode(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // hi is only computed when two characters follow the "%", so text[i + 2] on the next line
        // is always in range.
        int hi = text[i] == '%' && i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
        int lo = hi >= 0 ? hex_digit(text[i + 2]) : -1;
        if (text[i] == '%' && hi >= 0 && lo >= 0) {
            out += (char)(hi * 16 + lo);
            // Skips the two digits just consumed; for "a%41b" the output is "aAb", while "a%4" or
            // "%zz" is copied unchanged.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The decimal number a port text starts with; -1 when there is none or it
// is out of range.
int port_number(const std::string &text) {
    size_t digits = 0;
    long n = 0;
    // Reading stops once n passes 65535, so a long digit run cannot overflow; "70000" stops at
    // 70000 and gives -1, and "21/x" gives 21.
    while (digits < text.size() && std::isdigit((unsigned char)text[digits]) && n <= 65535)
        n = n * 10 + (text[digits++] - '0');
    return digits == 0 || n > 65535 ? -1 : (int)n;
}

// Receives more bytes into the connection's buffer, first dropping what was
// read already; false at the end of the stream, on an error or on a timeout.
bool receive_more(Connection &c) {
    // Dropping the consumed prefix before appending keeps the buffer from growing with bytes
    // already handed out, and resets read_at to 0.
    c.buffer.erase(0, c.read_at);
    c.read_at = 0;
    char block[16384];
    int64_t got = socket_receive(c.socket.fd, block, sizeof block, PROTOCOL_TIMEOUT_MS);
    if (got <= 0) return false;
    c.buffer.append(block, (size_t)got);
    return true;
}

// The leading decimal number of a reply line, 0 when there is none.
int reply_code(const std::string &line) {
    int code = 0;
    // At most nine digits are read, so code stays below 1,000,000,000 and cannot overflow an int.
    for (size_t i = 0; i < line.size() && i < 9 && std::isdigit((unsigned char)line[i]); i++)
        code = code * 10 + (line[i] - '0');
    return code;
}

// A "-" in the fourth column ("250-first") marks a line that more lines follow; "250 done" does
// not.
bool continues(const std::string &line) { return line.size() >= 4 && line[3] == '-'; }

}  // namespace

bool parse_protocol_url(const std::string &text, ProtocolUrl &url) {
    // Resetting first keeps fields from an earlier parse out of a failed or partial one.
    url = ProtocolUrl{};
    size_t sep = text.find("://");
    // The scheme must be 1 to 15 characters before "://".
    if (sep == std::string::npos || sep == 0 || sep > 15) return false;
    for (size_t i = 0; i < sep; i++) url.scheme += (char)std::tolower((unsigned char)text[i]);
    size_t at = sep + 3;
    size_t slash = text.find('/', at);
    std::string authority = text.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    // The last "@" ends the user information, so a user or password may itself contain "@".
    size_t userinfo_end = authority.rfind('@');
    if (userinfo_end != std::string::npos) {
        std::string userinfo = authority.substr(0, userinfo_end);
        // The first ":" splits user from password, so a password may contain ":"; without ":"
        // there is no password.
        size_t colon = userinfo.find(':');
        url.user = percent_decode(userinfo.substr(0, colon));
        if (colon != std::string::npos) url.pass = percent_decode(userinfo.substr(colon + 1));
        url.has_userinfo = true;
        authority.erase(0, userinfo_end + 1);
    }
    size_t host_end;
    if (!authority.empty() && authority[0] == '[') {
        host_end = authority.find(']');
        if (host_end == std::string::npos) return false;
        url.host = authority.substr(1, host_end - 1);
        host_end++;
    } else {
        // find gives npos when there is no ":", and min turns that into the whole authority as
        // host.
        host_end = std::min(authority.find(':'), authority.size());
        url.host = authority.substr(0, host_end);
    }
    // For "[::1]:21", host_end points just past "]", so the port is read only when ":" follows the
    // bracket.
    if (host_end < authority.size() && authority[host_end] == ':') url.port = port_number(authority.substr(host_end + 1));
    if (slash != std::string::npos) url.path = percent_decode(text.substr(slash));
    return !url.host.empty();
}

// ---- receiving ------------------------------------------------------------------------
bool connect_to(Connection &c, const std::string &host, int port) {
    if (host.empty() || port < 1 || port > 65535) return false;
    c.socket.fd = socket_connect(host, port, PROTOCOL_TIMEOUT_MS);
    return c.socket.valid();
}

bool read_line(Connection &c, std::string &line) {
    for (size_t scanned = c.read_at;;) {
        size_t lf = c.buffer.find('\n', scanned);
        if (lf != std::string::npos) {
            // The CR is dropped only when it lies inside this line (lf > read_at), never a byte
            // already handed out.
            size_t end = lf > c.read_at && c.buffer[lf - 1] == '\r' ? lf - 1 : lf;
            line.assign(c.buffer, c.read_at, end - c.read_at);
            c.read_at = lf + 1;
            return true;
        }
        size_t pending = c.buffer.size() - c.read_at;
        // A line with no LF that has grown past the guard fails rather than being cut.
        if (pending > MAX_LINE_BYTES) return false;
        if (!receive_more(c)) {
            // With buffered bytes and no more to come, those bytes become the last line.
            if (pending == 0) return false;
            line.assign(c.buffer, c.read_at, std::string::npos);
            if (line.back() == '\r') line.pop_back();
            c.read_at = c.buffer.size();
            return true;
        }
        // receive_more moved the unread bytes to the start, so the search resumes after the
        // pending bytes already scanned instead of rescanning them.
        scanned = c.read_at + pending;
    }
}

bool read_bytes(Connection &c, size_t n, std::string &out) {
    out.clear();
    while (out.size() < n) {
        // More is received only when the buffer is exhausted, so buffered bytes are used first.
        if (c.read_at == c.buffer.size() && !receive_more(c)) return false;
        size_t take = std::min(n - out.size(), c.buffer.size() - c.read_at);
        out.append(c.buffer, c.read_at, take);
        c.read_at += take;
    }
    return true;
}

bool read_to_end(Connection &c, std::string &out, int64_t limit) {
    // Bytes already buffered by earlier line reads start the result and are not lost.
    out.assign(c.buffer, c.read_at, std::string::npos);
    c.buffer.clear();
    c.read_at = 0;
    char block[65536];
    for (;;) {
        int64_t got = socket_receive(c.socket.fd, block, sizeof block, PROTOCOL_TIMEOUT_MS);
        if (got == 0) return true;
        // A timeout or error fails, as does any block that would take the total past limit.
        if (got < 0 || (int64_t)out.size() + got > limit) return false;
        out.append(block, (size_t)got);
    }
}

bool read_reply(Connection &c, Reply &reply) {
    std::string line;
    if (!read_line(c, line)) return false;
    reply.code = reply_code(line);
    reply.text = line;
    size_t total = line.size();
    if (!continues(line)) return true;
    // Lines run until one with the first line's code and a space in the fourth column, as in
    // "230-hi" ... "230 ok"; total counts every line, while text keeps only the first.
    while (read_line(c, line) && (total += line.size()) <= MAX_REPLY_BYTES)
        if (line.size() >= 4 && line[3] == ' ' && reply_code(line) == reply.code) return true;
    return false;
}

bool read_reply_all(Connection &c, Reply &reply) {
    std::string line;
    reply.text.clear();
    for (bool first = true;; first = false) {
        if (!read_line(c, line)) return false;
        if (first) reply.code = reply_code(line);
        reply.text += line;
        reply.text += '\n';
        if (reply.text.size() > MAX_REPLY_BYTES) return false;
        // The reply ends at the first line without "-" in the fourth column, whatever its code.
        if (!continues(line)) return true;
    }
}

// ---- sending ------------------------------------------------------------------------------
bool is_safe_command(const std::string &text, size_t size) {
    // size includes CR LF: with 2300, a 2298-byte text passes and a 2299-byte one fails. The
    // three-character string is built with an explicit length so the NUL is part of the search
    // set.
    return text.size() + 2 <= size && text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool send_line(Connection &c, const std::string &text, size_t size) {
    if (!is_safe_command(text, size)) return false;
    std::string line = text + "\r\n";
    return socket_send_all(c.socket.fd, line.data(), line.size(), PROTOCOL_TIMEOUT_MS) == (int64_t)line.size();
}

bool send_command(Connection &c, const std::string &text, size_t size, Reply &reply) {
    // The && skips reading a reply when the line was refused or not fully sent.
    return send_line(c, text, size) && read_reply(c, reply);
}

bool send_command_all(Connection &c, const std::string &text, size_t size, Reply &reply) {
    return send_line(c, text, size) && read_reply_all(c, reply);
}

// ---- encodings and settings --------------------------------------------------------------
std::string base64_text(const std::string &bytes) {
    // Base64 needs 4 characters per 3 bytes, rounded up; the +4 covers the last group, for example
    // 10 bytes reserve 17 for 16 characters.
    Series *out = series_new(SK_CHAR, (int64_t)bytes.size() * 4 / 3 + 4);
    encode_base64((const uint8_t *)bytes.data(), (int64_t)bytes.size(), out);
    return std::string((const char *)out->bytes, (size_t)out->length);
}

std::string quote_imap(const std::string &text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

Cell system_setting(const char *path) {
    // Before a global context exists there is no system object, and the result is none.
    Cell *system = vm.global ? context_get_text(vm.global, "system") : nullptr;
    Cell v = system ? *system : cell_clear();
    // Each "/"-separated step descends one object; the last step returns its value, and a
    // non-object midway, an empty path or a trailing "/" ends the loop with none.
    for (const char *step = path; v.type == T_OBJECT && *step;) {
        const char *end = std::strchr(step, '/');
        std::string name(step, end ? end - step : std::strlen(step));
        v = field_get(v, name.c_str());
        step = end ? end + 1 : step + name.size();
        if (!end) return v;
    }
    return cell_clear();
}

std::string setting_text(const Cell &v) {
    // Words give their spelling; strings give their text from their position.
    if (v.type == T_WORD || v.type == T_LIT_WORD) return sym_text(v.u.word.sym);
    return is_any_string(v) ? text_of(v) : "";
}
