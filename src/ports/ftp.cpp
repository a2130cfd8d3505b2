// The ftp scheme: read, write and dir? of ftp URLs, one whole exchange each
// (log in, transfer over a passive data connection, read the final reply,
// close).  No session outlives a call and no QUIT is sent.
//
// The anonymous password is the setting system/schemes/ftp/pass.  The data
// connection always goes to the host of the control connection: the
// address a PASV reply names is not trusted (only its port is used), so a
// server cannot send the client to connect elsewhere.  Listings and files
// arrive whole (MAX_TRANSFER_BYTES guards memory; past it the read fails).
#include "ports/net_schemes.h"
#include "ports/net_protocol.h"
#include "core/series.h"
#include <cctype>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace {

constexpr int FTP_PORT = 21;

bool command(Connection &c, const std::string &text, Reply &reply) {
    return send_command(c, text, FTP_POP_COMMAND_BYTES, reply);
}

bool is_any(int code, std::initializer_list<int> codes) {
    for (int k : codes)
        if (code == k) return true;
    return false;
}

bool ftp_login(const ProtocolUrl &url, Connection &control) {
    Reply reply;
    if (url.port < 0 || !connect_to(control, url.host, url.port ? url.port : FTP_PORT)) return false;
    if (!read_reply(control, reply) || reply.code != 220) return false;
    bool has_user = url.has_userinfo && !url.user.empty();
    if (!command(control, "USER " + (has_user ? url.user : "anonymous"), reply)) return false;
    if (reply.code == 331) {
        bool has_pass = url.has_userinfo && !url.pass.empty();
        std::string pass = has_pass ? url.pass : setting_text(system_setting("schemes/ftp/pass"));
        if (!command(control, "PASS " + pass, reply)) return false;
    }
    return is_any(reply.code, {200, 202, 230});
}

// The port of a "227 ... (h1,h2,h3,h4,p1,p2)" reply, or 0.
int pasv_port(const std::string &text) {
    size_t open = text.find('(');
    int h[4], p1, p2;
    if (open == std::string::npos ||
        std::sscanf(text.c_str() + open, "(%d,%d,%d,%d,%d,%d)", &h[0], &h[1], &h[2], &h[3], &p1, &p2) != 6)
        return 0;
    return p1 >= 0 && p1 < 256 && p2 >= 0 && p2 < 256 ? p1 * 256 + p2 : 0;
}

// The port of a "229 ... (|||port|)" reply: between the third and fourth bar.
int epsv_port(const std::string &text) {
    size_t at = text.find('(');
    for (int bars = 0; at != std::string::npos && bars < 3; bars++) at = text.find('|', at + 1);
    if (at == std::string::npos) return 0;
    int port = 0;
    for (size_t i = at + 1; i < text.size() && std::isdigit((unsigned char)text[i]) && port <= 65535; i++)
        port = port * 10 + (text[i] - '0');
    return port <= 65535 ? port : 0;
}

bool open_passive(Connection &control, const std::string &host, Connection &data) {
    Reply reply;
    if (!command(control, "PASV", reply)) return false;
    if (reply.code == 227 && connect_to(data, host, pasv_port(reply.text))) return true;
    if (!command(control, "EPSV", reply) || reply.code != 229) return false;
    return connect_to(data, host, epsv_port(reply.text));
}

// A RETR, LIST or MLSD: the whole data into `data`; true when the data
// connection delivered everything and the final reply is 226 or 250.
bool transfer(Connection &control, const std::string &host, const std::string &text, std::string &data) {
    Connection channel;
    Reply reply;
    if (!open_passive(control, host, channel)) return false;
    if (!command(control, text, reply) || !is_any(reply.code, {125, 150})) return false;
    bool whole = read_to_end(channel, data, MAX_TRANSFER_BYTES);
    socket_close(channel.socket.fd);
    return whole && read_reply(control, reply) && is_any(reply.code, {226, 250});
}

std::vector<std::string> split_fields(const std::string &line) {
    std::vector<std::string> fields;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
        size_t end = std::min(line.find_first_of(" \t", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

// The name of one listing line ("" to skip it); sets dir for a directory.
// Machine listings (MLSD) hold ";" facts before "; name"; anything else is
// read as a Unix "ls -l" line, whose name is its ninth field on.
std::string listing_name(const std::string &line, bool &dir) {
    if (line.find(';') != std::string::npos) {
        size_t at = line.find("; ");
        if (at == std::string::npos) return "";
        std::string facts = line.substr(0, at);
        for (char &ch : facts) ch = (char)std::tolower((unsigned char)ch);
        dir = facts.find("type=dir") != std::string::npos;
        return line.substr(at + 2);
    }
    std::vector<std::string> fields = split_fields(line);
    if (fields.size() < 9 || (line[0] != 'd' && line[0] != 'l' && line[0] != '-')) return "";
    std::string name = fields[8];
    for (size_t i = 9; i < fields.size(); i++) name += " " + fields[i];
    dir = line[0] == 'd';
    return name;
}

}  // namespace

Cell ftp_listing_block(const std::string &data) {
    Cell blk = make_block();
    for (size_t at = 0; at < data.size();) {
        size_t lf = std::min(data.find('\n', at), data.size());
        std::string line = data.substr(at, lf - at);
        at = lf + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.compare(0, 6, "total ") == 0) continue;
        bool dir = false;
        std::string name = listing_name(line, dir);
        if (name.empty() || name == "." || name == "..") continue;
        if (dir) name += '/';
        series_append_value(blk.u.ser.s, make_string_n(name.data(), (int64_t)name.size(), T_FILE));
    }
    return blk;
}

namespace {

Cell ftp_list(Connection &control, const std::string &host, const std::string &path) {
    Reply reply;
    std::string data;
    if (!command(control, "TYPE A", reply)) return cell_clear();
    const std::string target = path.empty() ? "." : path;
    if (transfer(control, host, "MLSD " + target, data) || transfer(control, host, "LIST " + target, data))
        return ftp_listing_block(data);
    return cell_clear();
}

}  // namespace

Cell ftp_read(const std::string &text, bool binary) {
    ProtocolUrl url;
    Connection control;
    Reply reply;
    if (!parse_protocol_url(text, url) || !ftp_login(url, control)) return cell_clear();
    if (url.path.empty() || url.path.back() == '/') {
        if (!command(control, "TYPE A", reply)) return cell_clear();
        return ftp_list(control, url.host, url.path);
    }
    std::string data;
    if (!command(control, "TYPE I", reply)) return cell_clear();
    if (transfer(control, url.host, "RETR " + url.path, data)) {
        if (binary) return make_binary((const uint8_t *)data.data(), (int64_t)data.size());
        return make_string_n(data.data(), (int64_t)data.size());
    }
    if (command(control, "CWD " + url.path, reply) && reply.code == 250) return ftp_list(control, url.host, ".");
    return cell_clear();
}

bool ftp_write(const std::string &text, const uint8_t *bytes, int64_t n, bool append) {
    ProtocolUrl url;
    Connection control, channel;
    Reply reply;
    if (!parse_protocol_url(text, url) || url.path.empty() || !ftp_login(url, control)) return false;
    if (!command(control, "TYPE I", reply) || !open_passive(control, url.host, channel)) return false;
    if (!command(control, (append ? "APPE " : "STOR ") + url.path, reply) || !is_any(reply.code, {125, 150}))
        return false;
    bool sent = socket_send_all(channel.socket.fd, bytes, (size_t)n, PROTOCOL_TIMEOUT_MS) == n;
    socket_close(channel.socket.fd);
    return sent && read_reply(control, reply) && is_any(reply.code, {226, 250});
}

bool ftp_is_dir(const std::string &text) {
    ProtocolUrl url;
    Connection control;
    Reply reply;
    if (!parse_protocol_url(text, url)) return false;
    if (url.path.empty() || url.path == "/") return true;
    return ftp_login(url, control) && command(control, "CWD " + url.path, reply) && reply.code == 250;
}
