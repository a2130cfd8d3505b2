// The one place where the interpreter blocks: run_events, with the window
// pump of the seam in ports/event_pump.h.  Time is read from the monotonic
// clock; waiting happens in poll(2) on the display's descriptor (when a
// display is open), so an idle wait costs no CPU.
#include "ports/event_pump.h"
#include "eval/state.h"
#include <algorithm>
#include <poll.h>
#include <time.h>

namespace {

int64_t now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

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
}

}  // namespace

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
        int64_t deadline = now_ms() + ms;
        for (;;) {
            pump_messages();
            int64_t left = deadline - now_ms();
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
