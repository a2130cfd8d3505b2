// The socket layer: plain POSIX sockets under the tcp and udp ports, the dns
// scheme and the Internet protocols.
//
// Every socket made here is non-blocking and close-on-exec; waits happen in
// poll(2) with a timeout in milliseconds, re-armed with the time left when a
// signal interrupts them.  Sends never raise SIGPIPE: a peer that went away
// shows as a short send.  Nothing here raises a language error or prints:
// failures are answered as -1, false or a short count, and whoever opened a
// socket closes it (OwnedSocket does that on every path, exceptions included).
//
// The blocking-client API for protocol exchanges is the first block:
//   OwnedSocket s(socket_connect(host, port, 10000));
//   if (!s.valid()) ... ;
//   socket_send_all(s.fd, bytes, n, 5000);
//   int64_t got = socket_receive(s.fd, buf, sizeof buf, 12000);  // >0, 0 = end, RECV_*
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>

// ---- blocking client -----------------------------------------------------------------
// Resolves host (names, dotted IPv4, IPv6 text) and connects to the first of
// its addresses, IPv4 or IPv6, that accepts within timeout_ms each.  Answers
// the connected socket, or -1.
int socket_connect(const std::string &host, int port, int timeout_ms);

// Sends all n bytes; a full send buffer is waited on for up to timeout_ms
// each time.  Answers the number of bytes sent (n unless the peer went away,
// an error came, or the wait ran out).
int64_t socket_send_all(int fd, const void *bytes, size_t n, int timeout_ms);

// What socket_receive answers besides a byte count (> 0) or 0 (end of stream).
constexpr int64_t RECV_ERROR = -1;
constexpr int64_t RECV_TIMEOUT = -2;

// Receives up to n bytes, waiting up to timeout_ms (< 0: no limit) for them.
int64_t socket_receive(int fd, void *buffer, size_t n, int timeout_ms);

// Closes fd when it is open and sets it to -1.
void socket_close(int &fd);

// Owns one socket: closed when the owner goes out of scope, whatever the path.
struct OwnedSocket {
    int fd = -1;
    OwnedSocket() = default;
    explicit OwnedSocket(int socket) : fd(socket) {}
    OwnedSocket(const OwnedSocket &) = delete;
    OwnedSocket &operator=(const OwnedSocket &) = delete;
    ~OwnedSocket() { socket_close(fd); }
    bool valid() const { return fd >= 0; }
    // Hands the socket over to a new owner; this one keeps nothing.
    int release() {
        int s = fd;
        fd = -1;
        return s;
    }
};

// ---- readiness -------------------------------------------------------------------------
// 1 when fd is readable (data, end of stream or an error to collect), 0 when
// timeout_ms (< 0: no limit) passed first, -1 when the test failed.
int socket_wait_readable(int fd, int timeout_ms);
int socket_wait_writable(int fd, int timeout_ms);

// ---- servers and datagrams -------------------------------------------------------------
// A socket bound to the IPv4 wildcard address on port (0: the system picks)
// with address reuse on: a listening stream socket (with the system's
// largest backlog), or a datagram socket.  -1 on failure.
int tcp_listen_socket(int port);
int udp_bound_socket(int port);

// Accepts one pending connection (the caller has seen the listener readable);
// fills the peer's address.  -1 when none could be taken.
int socket_accept(int listener, sockaddr_storage &peer, socklen_t &peer_len);

// The first IPv4 datagram address of host, for sendto.  False when it does
// not resolve.
bool resolve_datagram_address(const std::string &host, int port, sockaddr_storage &addr, socklen_t &len);

// Sends one datagram; answers the bytes sent or -1.
int64_t socket_send_to(int fd, const void *bytes, size_t n, const sockaddr_storage &addr, socklen_t len);

// ---- addresses -------------------------------------------------------------------------
// The text of an address: dotted IPv4, eight hexadecimal groups for IPv6,
// "0.0.0.0" for anything else.
std::string address_text(const sockaddr_storage &addr);
// The port of an IPv4 or IPv6 address; 0 for anything else.
int address_port(const sockaddr_storage &addr);
bool is_ipv4(const sockaddr_storage &addr);
// The local or peer address of a socket; false when it cannot be read.
bool local_address(int fd, sockaddr_storage &addr);
bool peer_address(int fd, sockaddr_storage &addr);

// ---- names -----------------------------------------------------------------------------
// The numeric text of host's first address (IPv4 first, then any family),
// or "" when it does not resolve.
std::string resolve_host_text(const std::string &host);
// The name an address (numeric text) is registered under, or "".
std::string reverse_lookup(const std::string &address);
// The machine's host name, or "" when it cannot be read.
std::string local_host_name();

// ---- options ---------------------------------------------------------------------------
// A port mode (broadcast, no-delay, keep-alive, reuse-addr): 1 on, 0 off, -1
// when it cannot be read or is unknown.  Setting answers false on failure.
int socket_get_mode(int fd, const char *mode);
bool socket_set_mode(int fd, const char *mode, bool on);
