// The one place where the interpreter blocks: run_events, with the window
// pump of the seam in ports/event_pump.h, and `wait` on ports and durations.
// Time is read from the monotonic clock; waiting happens in poll(2) on the
// sockets of the ports and the display's descriptor (when a display is
// open), so an idle wait costs no CPU and any number of ports can be waited
// on.  Waits on ports run in slices of at most 200 ms, and a signal that
// interrupts poll ends a slice early: each turn re-reads the clock.
#include "ports/event_pump.h"
#include "ports/port_record.h"
#include "eval/natives.h"
#include "eval/state.h"
#include <algorithm>
#include <cmath>
#include <poll.h>
#include <time.h>

namespace {


// Blocks until a window message may be pending or ms milliseconds have
// passed (ms < 0: no limit), whichever comes first.  A due face timer
// shortens the sleep.
void block_for_messages(int64_t ms) {
    if (gui_next_timer_ms) {
        int64_t t = gui_next_timer_ms();
        if (t >= 0 && (ms < 0 || t < ms)) ms = t;
    }
    int fd = gui_display_fd ? gui_display_fd() : -1;
    pollfd p{fd, POLLIN, 0};
    // Without a descriptor to wake on, an open-ended wait re-checks every 10 ms.
    if (ms < 0 && fd < 0) ms = 10;
    int timeout = ms < 0 ? -1 : (int)std::min<int64_t>(ms, 1 << 30);
    poll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, timeout);
    check_stack();  // Ctrl-C ends the poll early; a pending halt is raised here
}

}  // namespace

int64_t monotonic_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

bool any_window_open() { return gui_any_window_open && gui_any_window_open(); }

void pump_messages() {
    if (gui_pump_messages) gui_pump_messages();
}

void run_events(int64_t ms) {
    if (ms == 0) {
        pump_messages();
        return;
    }
    if (ms > 0) {
        int64_t deadline = monotonic_ms() + ms;
        for (;;) {
            pump_messages();
            int64_t left = deadline - monotonic_ms();
            if (left <= 0) return;
            block_for_messages(left);
        }
    }
    if (!any_window_open()) return;
    vm.event_loop = true;
    for (;;) {
        pump_messages();
        if (!vm.event_loop) break;
        if (!any_window_open()) break;
        block_for_messages(-1);
    }
    vm.event_loop = false;
}

// ---- waiting on ports ------------------------------------------------------------------

namespace {

constexpr int64_t port_slice_ms = 200;

bool has_socket_to_test(const PortRecord *rec) {
    return rec && rec->kind != PK_FILE && rec->kind != PK_CONSOLE && rec->socket >= 0 && rec->pending_len == 0;
}

// Seconds to milliseconds, truncated toward zero and kept far from overflow.
int64_t seconds_to_ms(double secs) { return (int64_t)std::clamp(secs * 1000, -9.2e15, 9.2e15); }

// The seconds a duration value stands for; false for other values.
bool duration_seconds(const Cell &v, double &secs) {
    switch (v.type) {
    case T_INTEGER: secs = (double)v.u.i; return true;
    case T_DECIMAL: secs = std::isnan(v.u.d) ? 0 : v.u.d; return true;
    case T_TIME: {
        double whole = (double)v.u.time.secs, fraction = v.nanos / 1e9;
        secs = whole < 0 ? whole - fraction : whole + fraction;
        return true;
    }
    default: return false;
    }
}

// Tests ports until some are ready, pumping window messages between tests
// when a window is open.  deadline < 0: no limit; otherwise nothing ready by
// then answers an empty list.
std::vector<int> wait_until_ready(const std::vector<Cell> &ports, int64_t deadline) {
    for (;;) {
        int64_t step = port_slice_ms;
        if (deadline >= 0) {
            int64_t left = deadline - monotonic_ms();
            if (left <= 0) return {};
            step = std::min(step, left);
        }
        std::vector<int> ready = select_ready_ports(ports, step);
        if (!ready.empty()) return ready;
        if (any_window_open()) run_events(0);
    }
}

Cell answer_ready(const std::vector<Cell> &ports, const std::vector<int> &ready, bool all) {
    for (int i : ready) call_awake(ports[i]);
    if (!all) return ports[ready[0]];
    Cell blk = make_block((int64_t)ready.size());
    for (int i : ready) series_append_value(blk.u.ser.s, ports[i]);
    return blk;
}

// wait on a block: its reduced values sorted into native ports and durations.
Cell wait_for_block(const Cell &blk, bool all) {
    Cell values = reduce_block(blk);
    Series *s = values.u.ser.s;
    std::vector<Cell> ports;
    double total = 0, secs;
    bool timed = false;
    for (int64_t i = cell_index(values); i < s->length; i++) {
        const Cell &v = s->cells[i];
        if (port_kind(v)) ports.push_back(v);
        else if (duration_seconds(v, secs)) total += secs, timed = true;
    }
    if (!ports.empty()) {
        if (timed && total < 0.001) return cell_clear();
        std::vector<int> ready = wait_until_ready(ports, timed ? monotonic_ms() + seconds_to_ms(total) : -1);
        return ready.empty() ? cell_clear() : answer_ready(ports, ready, all);
    }
    if (timed) {
        if (seconds_to_ms(total) > 0) run_events(seconds_to_ms(total));
    } else if (cell_index(values) == s->length) {
        if (!gui_wait_for_popup || !gui_wait_for_popup()) run_events(-1);
    }
    return cell_clear();
}

}  // namespace

std::vector<int> select_ready_ports(const std::vector<Cell> &ports, int64_t ms) {
    std::vector<int> ready;
    std::vector<pollfd> fds;
    std::vector<int> slot(ports.size(), -1);  // each port's entry in fds
    std::vector<int> entry_of_socket;         // by descriptor: its entry in fds, or -1
    for (size_t i = 0; i < ports.size(); i++) {
        PortRecord *rec = port_record(ports[i]);
        if (rec) refresh_timeout(rec, ports[i]);
        if (!has_socket_to_test(rec)) {
            ready.push_back((int)i);
            continue;
        }
        if ((size_t)rec->socket >= entry_of_socket.size()) entry_of_socket.resize(rec->socket + 64, -1);
        int &entry = entry_of_socket[rec->socket];
        if (entry < 0) {
            entry = (int)fds.size();
            fds.push_back({rec->socket, POLLIN, 0});
        }
        slot[i] = entry;
    }
    if (!ready.empty() || fds.empty()) return ready;
    size_t socket_count = fds.size();
    // With a window open, its messages and its next face timer end the test
    // early, so the caller pumps them while the ports stay quiet.
    int display = any_window_open() && gui_display_fd ? gui_display_fd() : -1;
    if (display >= 0) fds.push_back({display, POLLIN, 0});
    if (any_window_open() && gui_next_timer_ms) {
        int64_t timer = gui_next_timer_ms();
        if (timer >= 0) ms = std::min(ms, timer);
    }
    int events = poll(fds.data(), fds.size(), (int)std::clamp<int64_t>(ms, 0, 1 << 30));
    check_stack();  // Ctrl-C ends the poll early; a pending halt is raised here
    if (events <= 0) return ready;
    for (size_t i = 0; i < ports.size(); i++)
        if (slot[i] >= 0 && (size_t)slot[i] < socket_count && fds[slot[i]].revents) ready.push_back((int)i);
    return ready;
}

void call_awake(const Cell &port) {
    Cell fn = field_get(port, "awake");
    if (fn.type != T_FUNCTION && fn.type != T_NATIVE) return;
    Cell arg = port, ignored;
    call_value(&ignored, fn, &arg, 1);
}

Cell wait_for(const Cell &value, bool all) {
    double secs;
    if (port_kind(value)) {
        std::vector<Cell> ports{value};
        wait_until_ready(ports, -1);
        call_awake(value);
        return value;
    }
    if (is_port_object(value)) {
        Cell state = field_get(value, "state");
        if (state.type == T_INTEGER && state.u.i > 0) run_events(state.u.i);
    } else if (value.type == T_BLOCK) {
        return wait_for_block(value, all);
    } else if (duration_seconds(value, secs)) {
        if (seconds_to_ms(secs) > 0) run_events(seconds_to_ms(secs));
    } else if (value.type == T_NONE || value.type == T_UNSET) {
        run_events(0);
    }
    return cell_clear();
}
