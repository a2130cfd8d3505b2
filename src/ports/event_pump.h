// The seam between waiting and the window system.
//
// `wait`, `do-events` and the Vezo natives all block in one place,
// run_events (ports/wait.cpp), which is also where window messages are
// pumped and where the display's descriptor joins the readiness test
// beside the sockets of the ports being waited on.  The window layer
// (src/view, src/platform) supplies the gui_* hooks; until it is linked in
// they are null, no window is ever open, and a timed wait simply sleeps in
// the kernel.
//
// The event loop flag lives in the interpreter state: it is set while a GUI
// event loop runs and when a window is created, and cleared when the last
// window goes; a running loop ends at its next turn after it is cleared.
#pragma once
#include <cstdint>

// ---- supplied by the window layer (weak: null until it is linked in) ----------
// True when at least one window of the window list is live.
bool gui_any_window_open() __attribute__((weak));
// Handles every window message that is pending (feels, actions and due
// timers run here); never blocks.
void gui_pump_messages() __attribute__((weak));
// A descriptor that becomes readable when window messages arrive, or -1
// when the display is not open.
int gui_display_fd() __attribute__((weak));
// Milliseconds until the next face timer is due, -1 when no timer runs.
int64_t gui_next_timer_ms() __attribute__((weak));
// Waits for the popup face of the screen face's pane to go away; false when
// it finds nothing to wait for.
bool gui_wait_for_popup() __attribute__((weak));

// ---- supplied by the port layer (ports/wait.cpp) ---------------------------------
// Milliseconds of the monotonic clock that every timeout and timer is read from.
int64_t monotonic_ms();
// True when the window layer is linked in and reports an open window.
bool any_window_open();
// Processes the pending window messages once, without blocking.
void pump_messages();
// ms > 0: processes messages until ms milliseconds have passed, sleeping in
// the kernel between them; ms = 0: pumps once; ms < 0: runs the GUI event
// loop until no window is left or the event loop flag is cleared.
void run_events(int64_t ms);
