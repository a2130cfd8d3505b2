// The socket layer over POSIX sockets, getaddrinfo and poll(2).  See
// socket.h for the rules every function keeps.
#include "ports/socket.h"
#include "ports/event_pump.h"
#include "eval/state.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

namespace {

// Waits for events on fd; a signal that interrupts the wait re-arms it with
// the time left, unless it was Ctrl-C: then the wait fails at once and the
// halt is raised by the evaluator as soon as the native returns.
// 1 ready, 0 timed out, -1 failed.
int wait_for(int fd, short events, int timeout_ms) {
    // The deadline is fixed once, before the loop, so repeated interrupts never stretch the wait
    // past timeout_ms in total. A negative timeout keeps -1 as "no deadline". Example: timeout 500
    // at clock 1000 gives deadline 1500, and an interrupt at 1300 polls again with 200 left.
    int64_t deadline = timeout_ms < 0 ? -1 : monotonic_ms() + timeout_ms;
    for (;;) {
        pollfd p{fd, events, 0};
        // Clamped at 0 so a deadline already passed polls once without blocking, instead of
        // handing poll a negative value, which waits forever.
        int left = deadline < 0 ? -1 : (int)std::max<int64_t>(0, deadline - monotonic_ms());
        int n = poll(&p, 1, left);
        if (n > 0) return 1;
        if (n == 0) return 0;
        // Any error other than EINTR answers -1, as does an interrupt while a halt is requested.
        // Every other EINTR loops and polls again with the time left.
        if (errno != EINTR || vm.halt_requested) return -1;
    }
}

// addrinfo list owned for the length of a scope.
struct AddressList {
    // Null when resolution failed; callers test it before walking the list, and the destructor
    // frees only a list getaddrinfo handed back.
    addrinfo *head = nullptr;
    AddressList(const char *host, int port, int family, int socktype, int flags) {
        addrinfo hints{};
        hints.ai_family = family;
        hints.ai_socktype = socktype;
        hints.ai_flags = flags;
        // The port is passed to getaddrinfo as decimal service text, so port 80 becomes "80" and
        // each returned address carries it. 16 bytes hold any int with its sign.
        char service[16];
        std::snprintf(service, sizeof service, "%d", port);
        // Reset on failure so the destructor never frees a pointer getaddrinfo did not fill.
        if (getaddrinfo(host, service, &hints, &head) != 0) head = nullptr;
    }
    ~AddressList() {
        if (head) freeaddrinfo(head);
    }
    // Copies are deleted so the list is freed exactly once.
    AddressList(const AddressList &) = delete;
    AddressList &operator=(const AddressList &) = delete;
};

int new_socket(int family, int socktype) {
    // The flags make the socket non-blocking and close-on-exec in one call. connect then answers
    // EINPROGRESS and send or recv answer EAGAIN instead of blocking, so every wait goes through
    // poll.
    return socket(family, socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Connects a new socket to one address within timeout_ms; -1 on failure.
int connect_one(const addrinfo *ai, int timeout_ms) {
    // Each failure return closes the descriptor through OwnedSocket; only the two success paths
    // hand it to the caller.
    OwnedSocket s(new_socket(ai->ai_family, ai->ai_socktype));
    if (!s.valid()) return -1;
    // connect can finish at once, for instance on a local address.
    if (connect(s.fd, ai->ai_addr, ai->ai_addrlen) == 0) return s.release();
    // EINPROGRESS means the handshake goes on in the background. Becoming writable within
    // timeout_ms only means it ended, whether it succeeded or not.
    if (errno != EINPROGRESS || wait_for(s.fd, POLLOUT, timeout_ms) != 1) return -1;
    int err = 0;
    socklen_t len = sizeof err;
    // SO_ERROR holds the outcome of the connect; a non-zero value such as a refused connection
    // fails this address.
    if (getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return -1;
    return s.release();
}

int bound_socket(int port, int socktype) {
    // A null host with AI_PASSIVE yields the wildcard address, and AF_INET limits it to IPv4.
    AddressList list(nullptr, port, AF_INET, socktype, AI_PASSIVE);
    for (addrinfo *ai = list.head; ai; ai = ai->ai_next) {
        OwnedSocket s(new_socket(ai->ai_family, ai->ai_socktype));
        if (!s.valid()) continue;
        int on = 1;
        // Set before bind so a port still held by an earlier socket can be bound again; a failure
        // to set it is ignored.
        setsockopt(s.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // A failed bind, or a failed listen, moves on to the next address, and s closes the socket
        // it made.
        if (bind(s.fd, ai->ai_addr, ai->ai_addrlen) != 0) continue;
        // The system's full backlog: a short queue resets connections that
        // arrive in a burst faster than the script accepts them.
        if (socktype == SOCK_STREAM && listen(s.fd, SOMAXCONN) != 0) continue;
        return s.release();
    }
    // -1 when the name did not resolve or no address could be bound.
    return -1;
}

// Level and name of a port mode's socket option; false for unknown modes.
bool mode_option(const char *mode, int &level, int &name) {
    // Names are matched case-insensitively, so "No-Delay" gives IPPROTO_TCP and TCP_NODELAY. On no
    // match level and name are left untouched.
    static const struct { const char *mode; int level, name; } modes[] = {
        {"broadcast", SOL_SOCKET, SO_BROADCAST},
        {"no-delay", IPPROTO_TCP, TCP_NODELAY},
        {"keep-alive", SOL_SOCKET, SO_KEEPALIVE},
        {"reuse-addr", SOL_SOCKET, SO_REUSEADDR},
    };
    for (const auto &m : modes)
        if (!strcasecmp(mode, m.mode)) {
            level = m.level;
            name = m.name;
            return true;
        }
    return false;
}

}  // namespace

// ---- blocking client -------------------------------------------------------------------

int socket_connect(const std::string &host, int port, int timeout_ms) {
    // AF_UNSPEC asks for both IPv4 and IPv6 addresses, in the resolver's order. Each address gets
    // the full timeout, so the whole call can take several times timeout_ms.
    AddressList list(host.c_str(), port, AF_UNSPEC, SOCK_STREAM, 0);
    for (addrinfo *ai = list.head; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
        int fd = connect_one(ai, timeout_ms);
        if (fd >= 0) return fd;
    }
    return -1;
}

int64_t socket_send_all(int fd, const void *bytes, size_t n, int timeout_ms) {
    const char *p = (const char *)bytes;
    size_t sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE; send fails instead and the loop
        // ends with a short count.
        ssize_t k = send(fd, p + sent, n - sent, MSG_NOSIGNAL);
        if (k > 0) {
            // A partial send advances the offset and the rest is sent on the next turn.
            sent += (size_t)k;
        } else if (k < 0 && errno == EINTR) {
            continue;
        } else if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EALREADY)) {
            // The wait limit applies to each stall separately, not to the whole send. A timeout or
            // a failed poll stops the loop with the bytes sent so far.
            if (wait_for(fd, POLLOUT, timeout_ms) != 1) break;
        } else {
            break;
        }
    }
    // n == 0 answers 0 without calling send.
    return (int64_t)sent;
}

int64_t socket_receive(int fd, void *buffer, size_t n, int timeout_ms) {
    // Unlike socket_send_all, one deadline covers every wait in this call.
    int64_t deadline = timeout_ms < 0 ? -1 : monotonic_ms() + timeout_ms;
    for (;;) {
        ssize_t k = recv(fd, buffer, n, 0);
        // Answers as soon as any bytes arrive, even fewer than n; 0 is the end of the stream.
        if (k >= 0) return k;
        if (errno == EINTR) continue;
        // An error such as a reset connection answers RECV_ERROR rather than waiting.
        if (errno != EAGAIN && errno != EWOULDBLOCK) return RECV_ERROR;
        int left = deadline < 0 ? -1 : (int)std::max<int64_t>(0, deadline - monotonic_ms());
        int ready = wait_for(fd, POLLIN, left);
        // Example: timeout 1000 with no data for a second ends here with RECV_TIMEOUT.
        if (ready == 0) return RECV_TIMEOUT;
        if (ready < 0) return RECV_ERROR;
    }
}

void socket_close(int &fd) {
    if (fd >= 0) close(fd);
    // Setting fd to -1 makes a second call, such as OwnedSocket's destructor after an explicit
    // close, a no-op.
    fd = -1;
}

// ---- readiness -------------------------------------------------------------------------

int socket_wait_readable(int fd, int timeout_ms) { return wait_for(fd, POLLIN, timeout_ms); }
int socket_wait_writable(int fd, int timeout_ms) { return wait_for(fd, POLLOUT, timeout_ms); }

// ---- servers and datagrams -------------------------------------------------------------

int tcp_listen_socket(int port) { return bound_socket(port, SOCK_STREAM); }
int udp_bound_socket(int port) { return bound_socket(port, SOCK_DGRAM); }

int socket_accept(int listener, sockaddr_storage &peer, socklen_t &peer_len) {
    for (;;) {
        // Reset on every attempt because accept4 overwrites it with the size it actually wrote.
        peer_len = sizeof peer;
        int fd = accept4(listener, (sockaddr *)&peer, &peer_len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Only EINTR retries. With the listener non-blocking, no pending connection answers -1 at
        // once. Accepted sockets are non-blocking and close-on-exec as well.
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

bool resolve_datagram_address(const std::string &host, int port, sockaddr_storage &addr, socklen_t &len) {
    AddressList list(host.c_str(), port, AF_INET, SOCK_DGRAM, 0);
    // Only the first IPv4 result is used, and its size is checked before it is copied into the
    // storage.
    if (!list.head || list.head->ai_addrlen > sizeof addr) return false;
    std::memcpy(&addr, list.head->ai_addr, list.head->ai_addrlen);
    len = list.head->ai_addrlen;
    return true;
}

int64_t socket_send_to(int fd, const void *bytes, size_t n, const sockaddr_storage &addr, socklen_t len) {
    for (;;) {
        ssize_t k = sendto(fd, bytes, n, MSG_NOSIGNAL, (const sockaddr *)&addr, len);
        // EINTR retries; any other failure, including a full send buffer, answers -1 without
        // waiting.
        if (k >= 0 || errno != EINTR) return k;
    }
}

// ---- addresses -------------------------------------------------------------------------

std::string address_text(const sockaddr_storage &addr) {
    // 64 bytes hold the longest output: eight groups of four hex digits and seven colons come to
    // 39 characters.
    char text[64];
    if (addr.ss_family == AF_INET) {
        const uint8_t *b = (const uint8_t *)&((const sockaddr_in &)addr).sin_addr;
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    } else if (addr.ss_family == AF_INET6) {
        const uint8_t *b = ((const sockaddr_in6 &)addr).sin6_addr.s6_addr;
        // Each group is printed without leading zeros and without "::" compression, so ::1 becomes
        // 0:0:0:0:0:0:0:1.
        std::snprintf(text, sizeof text, "%x:%x:%x:%x:%x:%x:%x:%x", b[0] << 8 | b[1], b[2] << 8 | b[3],
                      b[4] << 8 | b[5], b[6] << 8 | b[7], b[8] << 8 | b[9], b[10] << 8 | b[11],
                      b[12] << 8 | b[13], b[14] << 8 | b[15]);
    } else {
        return "0.0.0.0";
    }
    return text;
}

int address_port(const sockaddr_storage &addr) {
    // Ports are stored in network order; ntohs turns bytes 00 50 into 80.
    if (addr.ss_family == AF_INET) return ntohs(((const sockaddr_in &)addr).sin_port);
    if (addr.ss_family == AF_INET6) return ntohs(((const sockaddr_in6 &)addr).sin6_port);
    return 0;
}

bool is_ipv4(const sockaddr_storage &addr) { return addr.ss_family == AF_INET; }

bool local_address(int fd, sockaddr_storage &addr) {
    socklen_t len = sizeof addr;
    return getsockname(fd, (sockaddr *)&addr, &len) == 0;
}

bool peer_address(int fd, sockaddr_storage &addr) {
    socklen_t len = sizeof addr;
    return getpeername(fd, (sockaddr *)&addr, &len) == 0;
}

// ---- names -----------------------------------------------------------------------------

std::string resolve_host_text(const std::string &host) {
    // IPv4 is tried first so a name with both kinds of address answers dotted text. AF_UNSPEC then
    // catches IPv6-only hosts. Port 0 because only the address is used.
    for (int family : {AF_INET, AF_UNSPEC}) {
        AddressList list(host.c_str(), 0, family, SOCK_STREAM, 0);
        if (!list.head) continue;
        char text[128];
        // NI_NUMERICHOST formats the address as text rather than looking up a name for it.
        if (getnameinfo(list.head->ai_addr, list.head->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            return text;
    }
    return "";
}

std::string reverse_lookup(const std::string &address) {
    // AI_NUMERICHOST turns names away, so the input is never resolved forward.
    AddressList list(address.c_str(), 0, AF_UNSPEC, SOCK_STREAM, AI_NUMERICHOST);
    char name[NI_MAXHOST];
    // NI_NAMEREQD makes getnameinfo fail when no name is registered, instead of answering the
    // numeric text, so that case gives "".
    if (!list.head || getnameinfo(list.head->ai_addr, list.head->ai_addrlen, name, sizeof name, nullptr, 0,
                                  NI_NAMEREQD) != 0)
        return "";
    return name;
}

std::string local_host_name() {
    char name[512];
    if (gethostname(name, sizeof name) != 0) return "";
    // A truncated name may lack its terminator, so the last byte is forced to 0.
    name[sizeof name - 1] = 0;
    return name;
}

// ---- options ---------------------------------------------------------------------------

int socket_get_mode(int fd, const char *mode) {
    int level, name, value = 0;
    socklen_t len = sizeof value;
    // Short-circuits so getsockopt never runs with the level and name left unset.
    if (!mode_option(mode, level, name) || getsockopt(fd, level, name, &value, &len) != 0) return -1;
    // Normalised to 1 or 0 because an option can report any non-zero value for on.
    return value ? 1 : 0;
}

bool socket_set_mode(int fd, const char *mode, bool on) {
    int level, name, value = on ? 1 : 0;
    // mode_option runs first, so setsockopt is called only with a level and name from the table.
    return mode_option(mode, level, name) && setsockopt(fd, level, name, &value, sizeof value) == 0;
}
