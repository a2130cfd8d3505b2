// The tcp and udp port kinds and the dns scheme, over the socket layer.
//
// A tcp port is a client (open with a host), a listener (open without one;
// `first` accepts) or an accepted connection; a udp port is a client (writes
// go to the host it names) or a server (bound to a port; it only receives).
// Reads take at most 8192 bytes of a stream (or one whole datagram) from the
// socket at a time and keep what a /part count or a read-io length leaves
// over in the record's pending buffer, so a peer that sends without end
// costs one block of memory per read and no datagram is cut short.  A stream that ends
// or fails marks the port closed and releases its socket at once.
#include "ports/port_record.h"
#include "ports/socket.h"
#include "eval/natives.h"
#include "core/gc.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int connect_timeout_ms = 10000;
constexpr int send_timeout_ms = 5000;
constexpr int64_t stream_block = 8192;      // a stream is read this much at a time
constexpr int64_t datagram_limit = 65536;   // room for the largest datagram

// ---- fields ---------------------------------------------------------------------------
// Up to four dotted decimal numbers, each kept to its low 8 bits; missing
// ones are 0, and a text that does not begin with a digit is 0.0.0.0.
Cell host_tuple(const std::string &text) {
    int parts[4] = {0, 0, 0, 0};
    size_t at = 0;
    for (int i = 0; i < 4 && at < text.size() && std::isdigit((unsigned char)text[at]); i++) {
        unsigned value = 0;
        while (at < text.size() && std::isdigit((unsigned char)text[at])) value = value * 10 + (text[at++] - '0');
        parts[i] = (int)(value & 255);
        if (at >= text.size() || text[at] != '.') break;
        at++;
    }
    return make_tuple(parts[0], parts[1], parts[2], parts[3]);
}

void copy_text(char (&field)[64], const std::string &text) {
    std::snprintf(field, sizeof field, "%s", text.c_str());
}

// The fields of a connected stream (client or accepted): both ends'
// addresses and ports, the peer as `host` and `port-id`.
void fill_connection(const Cell &port, PortRecord *rec) {
    sockaddr_storage local{}, remote{};
    local_address(rec->socket, local);
    peer_address(rec->socket, remote);
    copy_text(rec->local_addr, address_text(local));
    copy_text(rec->remote_addr, address_text(remote));
    rec->has_remote = true;
    field_set(port, "host", host_tuple(rec->remote_addr));
    field_set(port, "port-id", make_integer(address_port(remote)));
    field_set(port, "local-port", make_integer(address_port(local)));
    field_set(port, "remote-port", make_integer(address_port(remote)));
    field_set(port, "local-ip", host_tuple(rec->local_addr));
    field_set(port, "remote-ip", host_tuple(rec->remote_addr));
}

void make_stream_state(const Cell &port) { make_port_state(port, 0x80203, 3, "\r\n", 0); }
void make_datagram_state(const Cell &port) { make_port_state(port, 0x480203, 4, "\n", 0); }

// A new port of a socket kind with the flags, host, user and pass of its port spec.
Cell new_socket_port(int kind, const PortSpec &spec, const OpenFlags &flags) {
    Cell port = make_port(kind);
    PortRecord *rec = port_record(port);
    rec->binary = flags.binary;
    rec->lines = flags.lines;
    if (spec.host_given) field_set(port, "host", host_tuple(spec.host));
    if (!spec.user.empty()) field_set(port, "user", make_string(spec.user.c_str()));
    if (!spec.pass.empty()) field_set(port, "pass", make_string(spec.pass.c_str()));
    return port;
}

// ---- pending bytes --------------------------------------------------------------------
void keep_pending(PortRecord *rec, const char *bytes, int64_t n) {
    int64_t need = rec->pending_len + n;
    if (need > rec->pending_cap) {
        int64_t cap = rec->pending_cap ? rec->pending_cap : 4096;
        while (cap < need) cap *= 2;
        uint8_t *grown = (uint8_t *)gc_alloc_atomic((size_t)cap);
        if (rec->pending_len) std::memcpy(grown, rec->pending, (size_t)rec->pending_len);
        rec->pending = grown;
        rec->pending_cap = cap;
    }
    if (n > 0) std::memcpy(rec->pending + rec->pending_len, bytes, (size_t)n);
    rec->pending_len = need;
}

// Moves the first n pending bytes (at most all of them) into bytes.
void take_pending(PortRecord *rec, int64_t n, std::string &bytes) {
    n = std::min(n, rec->pending_len);
    bytes.assign((const char *)rec->pending, (size_t)n);
    std::memmove(rec->pending, rec->pending + n, (size_t)(rec->pending_len - n));
    rec->pending_len -= n;
}

int wait_ms(const PortRecord *rec) { return (int)std::clamp<int64_t>(rec->timeout_ms, 1, INT32_MAX); }
int read_wait_ms(const PortRecord *rec) { return rec->timeout_ms > 0 ? wait_ms(rec) : 5000; }

// Receives one block of a stream, or one whole datagram, into buffer (which
// holds datagram_limit bytes): a datagram read in part would lose its rest.
int64_t receive_block(PortRecord *rec, char *buffer) {
    size_t room = rec->kind == PK_UDP ? datagram_limit : stream_block;
    return socket_receive(rec->socket, buffer, room, read_wait_ms(rec));
}

// The first keep of n received bytes go to bytes, the rest to the pending buffer.
void split_received(PortRecord *rec, const char *buffer, int64_t n, int64_t keep, std::string &bytes) {
    bytes.assign(buffer, (size_t)keep);
    keep_pending(rec, buffer + keep, n - keep);
}

// ---- operations both kinds share ------------------------------------------------------

// A datagram port answers an empty datagram as empty data: only a stream
// ends.
ReadOutcome socket_read(PortRecord *rec, const Cell &, bool part, int64_t size, std::string &bytes) {
    if (rec->socket < 0) return ReadOutcome::None;
    if (rec->pending_len > 0) {
        take_pending(rec, part && size >= 0 ? size : rec->pending_len, bytes);
        return ReadOutcome::Text;
    }
    char buffer[datagram_limit];
    int64_t n = receive_block(rec, buffer);
    if (n == RECV_TIMEOUT) {
        if (!part) raise_error("no-data");
        return ReadOutcome::None;
    }
    if (n < 0 || (n == 0 && rec->kind == PK_TCP)) {
        rec->closed = true;
        socket_close(rec->socket);
        return ReadOutcome::None;
    }
    split_received(rec, buffer, n, part && size >= 0 && size < n ? size : n, bytes);
    return ReadOutcome::Text;
}

void socket_read_io(PortRecord *rec, int64_t length, std::string &bytes) {
    if (rec->socket < 0) return;
    length = std::min(length, stream_block);
    if (rec->pending_len > 0) {
        take_pending(rec, length, bytes);
        return;
    }
    char buffer[datagram_limit];
    int64_t n = receive_block(rec, buffer);
    if (n > 0) split_received(rec, buffer, n, std::min(n, length), bytes);
}

void socket_port_close(PortRecord *rec, const Cell &) { socket_close(rec->socket); }

int socket_port_get_option(PortRecord *rec, const char *mode) { return socket_get_mode(rec->socket, mode); }

void socket_port_set_option(PortRecord *rec, const char *mode, bool on) { socket_set_mode(rec->socket, mode, on); }

// ---- tcp ------------------------------------------------------------------------------

void tcp_client_open(const Cell &port, PortRecord *rec, const std::string &host, int port_number) {
    rec->socket = socket_connect(host, port_number, connect_timeout_ms);
    if (rec->socket < 0) raise_error("cannot-connect", host.c_str());
    rec->connected = true;
    fill_connection(port, rec);
    make_stream_state(port);
}

// `port-id` keeps the number as given (0 when the system chose the port);
// `local-port` tells the port actually bound, so a script can listen on a
// free port and still name it.
void tcp_listen_open(const Cell &port, PortRecord *rec, int port_number) {
    rec->socket = tcp_listen_socket(port_number);
    if (rec->socket < 0) raise_error("cannot-open", "");
    rec->listening = true;
    sockaddr_storage local{};
    local_address(rec->socket, local);
    field_set(port, "port-id", make_integer(port_number));
    field_set(port, "local-port", make_integer(address_port(local)));
    field_set(port, "local-ip", make_tuple(0, 0, 0, 0));
    make_port_state(port, 0x480203, 6, "\n", 0);
}

Cell tcp_open(const PortSpec &spec, const OpenFlags &flags) {
    Cell port = new_socket_port(PK_TCP, spec, flags);
    PortRecord *rec = port_record(port);
    if (spec.host.empty()) tcp_listen_open(port, rec, spec.port);
    else tcp_client_open(port, rec, spec.host, spec.port_given ? spec.port : 80);
    return port;
}

int64_t tcp_write(PortRecord *rec, const Cell &, const uint8_t *bytes, int64_t n) {
    if (rec->socket < 0) return 0;
    return socket_send_all(rec->socket, bytes, (size_t)n, send_timeout_ms);
}

// first on a listener: the next connection within the port's timeout (10 s
// when it is 0 or less), or none.
Cell tcp_accept(PortRecord *rec, const Cell &listener) {
    if (!rec->listening || rec->socket < 0) raise_error("invalid-action", "first");
    refresh_timeout(rec, listener);
    int ms = rec->timeout_ms > 0 ? wait_ms(rec) : 10000;
    if (socket_wait_readable(rec->socket, ms) != 1) return cell_clear();
    sockaddr_storage peer;
    socklen_t len;
    OwnedSocket accepted(socket_accept(rec->socket, peer, len));
    if (!accepted.valid()) return cell_clear();
    Cell port = make_port(PK_TCP);
    PortRecord *conn = port_record(port);
    conn->socket = accepted.release();
    conn->connected = true;
    conn->binary = rec->binary;
    conn->lines = rec->lines;
    fill_connection(port, conn);
    make_stream_state(port);
    return port;
}

// ---- udp ------------------------------------------------------------------------------

// A client sends to the first address of its host; a host that does not
// resolve leaves it without a destination, and its writes send nothing.
void udp_client_open(const Cell &port, PortRecord *rec, const std::string &host, int port_number, int given) {
    rec->socket = udp_bound_socket(0);
    if (rec->socket < 0) raise_error("cannot-open", host.c_str());
    sockaddr_storage addr;
    socklen_t len;
    if (resolve_datagram_address(host, port_number, addr, len)) {
        std::memcpy(rec->remote_sockaddr, &addr, len);
        rec->remote_sockaddr_len = (int32_t)len;
    }
    copy_text(rec->remote_addr, host);
    rec->has_remote = true;
    field_set(port, "port-id", make_integer(given));
    field_set(port, "remote-port", make_integer(given));
    field_set(port, "remote-ip", host_tuple(host));
    field_set(port, "local-port", make_integer(0));
    field_set(port, "local-ip", make_tuple(0, 0, 0, 0));
}

void udp_server_open(const Cell &port, PortRecord *rec, int port_number) {
    rec->socket = udp_bound_socket(port_number);
    if (rec->socket < 0) raise_error("cannot-open", "");
    sockaddr_storage local{};
    local_address(rec->socket, local);
    copy_text(rec->local_addr, address_text(local));
    field_set(port, "port-id", make_integer(address_port(local)));
    field_set(port, "local-port", make_integer(address_port(local)));
    field_set(port, "local-ip", host_tuple(rec->local_addr));
}

Cell udp_open(const PortSpec &spec, const OpenFlags &flags) {
    Cell port = new_socket_port(PK_UDP, spec, flags);
    PortRecord *rec = port_record(port);
    if (spec.host.empty()) udp_server_open(port, rec, spec.port);
    else udp_client_open(port, rec, spec.host, spec.port_given ? spec.port : 80, spec.port);
    make_datagram_state(port);
    return port;
}

// One datagram to the client's destination; the count is n either way.
int64_t udp_write(PortRecord *rec, const Cell &, const uint8_t *bytes, int64_t n) {
    if (rec->socket < 0) return 0;
    if (rec->remote_sockaddr_len > 0) {
        sockaddr_storage addr{};
        std::memcpy(&addr, rec->remote_sockaddr, (size_t)rec->remote_sockaddr_len);
        socket_send_to(rec->socket, bytes, (size_t)n, addr, (socklen_t)rec->remote_sockaddr_len);
    }
    return n;
}

}  // namespace

extern const PortOps tcp_port_ops = {
    tcp_open,       socket_read,          tcp_write, socket_read_io, socket_port_close, tcp_accept, nullptr,
    socket_port_get_option, socket_port_set_option,
};

extern const PortOps udp_port_ops = {
    udp_open,       socket_read,          udp_write, socket_read_io, socket_port_close, nullptr, nullptr,
    socket_port_get_option, socket_port_set_option,
};

// ---- dns ------------------------------------------------------------------------------

// An empty name answers the machine's name; an address answers the name it
// is registered under (itself when it has none); any other name answers its
// first address.  None when nothing resolves.
Cell dns_read(const std::string &name) {
    std::string answer = name.empty() ? local_host_name() : resolve_host_text(name);
    if (!name.empty() && answer == name) {
        std::string reverse = reverse_lookup(name);
        if (!reverse.empty()) answer = reverse;
    }
    return answer.empty() ? cell_clear() : make_string(answer.c_str());
}
