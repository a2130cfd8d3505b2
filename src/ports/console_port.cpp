// The console port: reads take one line of standard input, writes go to
// standard output at once.  Nothing is opened and closing releases nothing.
#include "ports/port_record.h"
#include "eval/state.h"
#include <cerrno>

namespace {

// One line of standard input, its line end included (at most 4095 bytes);
// false at the end of the input.  Ctrl-C interrupts the read: the halt is
// raised by the stack check, and any other interruption reads on.
bool read_line(std::string &line) {
    char buf[4096];
    while (!std::fgets(buf, sizeof buf, stdin)) {
        if (!std::ferror(stdin) || errno != EINTR) return false;
        std::clearerr(stdin);
        check_stack();
    }
    line.assign(buf, std::strlen(buf));
    return true;
}

Cell console_open(const PortSpec &, const OpenFlags &) {
    Cell port = make_port(PK_CONSOLE);
    make_port_state(port, 0x480203, 1, "\r\n", 0);
    return port;
}

ReadOutcome console_read(PortRecord *, const Cell &, bool, int64_t, std::string &bytes) {
    return read_line(bytes) ? ReadOutcome::Text : ReadOutcome::None;
}

int64_t console_write(PortRecord *, const Cell &, const uint8_t *bytes, int64_t n) {
    int64_t written = (int64_t)std::fwrite(bytes, 1, (size_t)n, stdout);
    std::fflush(stdout);
    return written;
}

// The rest of a line longer than length is dropped.
void console_read_io(PortRecord *, int64_t length, std::string &bytes) {
    if (read_line(bytes) && (int64_t)bytes.size() > length) bytes.resize((size_t)length);
}

}  // namespace

extern const PortOps console_port_ops = {
    console_open, console_read, console_write, console_read_io, nullptr, nullptr, nullptr, nullptr, nullptr,
};
