// The socket layer on loopback: a round trip larger than the socket
// buffers, the answers of a receive (data, timeout, end of stream), failing
// connects, and that no path leaves a descriptor open.
#include <gtest/gtest.h>
#include <dirent.h>
#include <string>
#include <thread>
#include "ports/socket.h"

namespace {

int open_descriptors() {
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    while (readdir(d)) n++;
    closedir(d);
    return n;
}

// A listener on a port the system picks, and that port.
int listener(int &port) {
    int fd = tcp_listen_socket(0);
    sockaddr_storage addr;
    local_address(fd, addr);
    port = address_port(addr);
    return fd;
}

int accept_within(int server, int ms) {
    sockaddr_storage peer;
    socklen_t len;
    return socket_wait_readable(server, ms) == 1 ? socket_accept(server, peer, len) : -1;
}

}  // namespace

TEST(socket, RoundTripLargerThanTheBuffers) {
    int port;
    OwnedSocket server(listener(port));
    ASSERT_TRUE(server.valid());
    OwnedSocket client(socket_connect("localhost", port, 2000));
    ASSERT_TRUE(client.valid());
    OwnedSocket peer(accept_within(server.fd, 2000));
    ASSERT_TRUE(peer.valid());

    std::string sent(8 << 20, 'x');
    for (size_t i = 0; i < sent.size(); i += 4099) sent[i] = (char)i;
    std::string got;
    std::thread reader([&] {
        char buf[65536];
        int64_t n;
        while ((n = socket_receive(peer.fd, buf, sizeof buf, 5000)) > 0) got.append(buf, (size_t)n);
    });
    EXPECT_EQ(socket_send_all(client.fd, sent.data(), sent.size(), 5000), (int64_t)sent.size());
    socket_close(client.fd);
    reader.join();
    EXPECT_TRUE(got == sent);
}

TEST(socket, ReceiveAnswersTimeoutThenDataThenEndOfStream) {
    int port;
    OwnedSocket server(listener(port));
    OwnedSocket client(socket_connect("127.0.0.1", port, 2000));
    OwnedSocket peer(accept_within(server.fd, 2000));
    ASSERT_TRUE(peer.valid());
    char buf[16];
    EXPECT_EQ(socket_receive(client.fd, buf, sizeof buf, 50), RECV_TIMEOUT);
    EXPECT_EQ(socket_send_all(peer.fd, "hello", 5, 1000), 5);
    EXPECT_EQ(socket_receive(client.fd, buf, sizeof buf, 1000), 5);
    socket_close(peer.fd);
    EXPECT_EQ(socket_receive(client.fd, buf, sizeof buf, 1000), 0);
    // Sending to a peer that went away is a short count, not a signal.
    int64_t sent = 0;
    for (int i = 0; i < 100 && sent >= 0; i++) sent = socket_send_all(client.fd, buf, sizeof buf, 100) - 16;
    EXPECT_LT(sent, 0);
}

TEST(socket, FailuresLeaveNoDescriptorOpen) {
    int port;
    int before = open_descriptors();
    {
        OwnedSocket server(listener(port));
    }
    for (int i = 0; i < 1000; i++)
        EXPECT_EQ(socket_connect("127.0.0.1", port, 1000), -1);  // refused: nobody listens now
    EXPECT_EQ(open_descriptors(), before);
}

TEST(socket, AddressesAndModes) {
    int port;
    OwnedSocket server(listener(port));
    OwnedSocket client(socket_connect("127.0.0.1", port, 2000));
    sockaddr_storage addr;
    ASSERT_TRUE(peer_address(client.fd, addr));
    EXPECT_EQ(address_text(addr), "127.0.0.1");
    EXPECT_EQ(address_port(addr), port);
    EXPECT_EQ(socket_get_mode(client.fd, "no-delay"), 0);
    EXPECT_TRUE(socket_set_mode(client.fd, "No-Delay", true));
    EXPECT_EQ(socket_get_mode(client.fd, "no-delay"), 1);
    EXPECT_EQ(socket_get_mode(client.fd, "colour"), -1);
    EXPECT_EQ(resolve_host_text("127.0.0.1"), "127.0.0.1");
}
