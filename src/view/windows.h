// The Vezo window layer: the window list, the controls of each window, and
// the translation of window-system events into calls of feels and actions.
//
// Every face in the screen face's pane is a window; every face in a window's
// pane is one of its controls: a canvas the program paints (with the faces
// nested in it found by hit-testing), or one of our own push buttons, edit
// fields, areas, check boxes and radio buttons, painted and driven here.
// All of it is plain logic over faces: the window system (platform/) only
// shows pixel buffers and queues PlatformEvents, so tests drive handle_event
// directly through a table of their own.
//
// Records are allocated by the collector and never freed; a window's native
// id is cleared when it is destroyed.  Callbacks may show, hide or destroy
// windows and rebuild controls at any time, so handlers look records up again
// by id or face after every evaluation instead of keeping control pointers.
#pragma once
#include "core/cell.h"
#include "platform/window_system.h"

enum ControlKind : int32_t { KIND_CANVAS, KIND_BUTTON, KIND_FIELD, KIND_AREA, KIND_CHECK, KIND_RADIO, KIND_SLIDER, KIND_PROGRESS };

struct Control {
    int32_t kind;          // ControlKind
    Cell face;             // the top-level child face
    int64_t x, y, w, h;    // rectangle in the window's client area
    int64_t caret, anchor; // fields and areas: caret and selection anchor (character positions)
    int64_t scroll_x, scroll_y;  // fields and areas: pixels scrolled
    bool pressed;          // buttons: held down with the pointer over it
    Control *next;
};

struct WindowRecord {
    Cell face;             // the window face
    int32_t id;            // window-system id, 0 once destroyed
    bool hidden;           // hidden by unview (still open)
    bool in_resize;        // stops a resize from re-entering itself
    bool dirty;            // must be painted again
    int64_t width, height; // client size painted
    int64_t timer_ms;      // the window's face timer interval, 0 for none
    int64_t timer_due;     // monotonic ms of its next tick
    Control *controls;     // in pane order
    Cell buffer;           // image! the window was last painted into
    Context *focus;        // face of the field or area that has the keyboard focus
    Context *captured;     // face of the button or edit control that holds the pointer
    Context *over_canvas;  // canvas face the pointer is over (for away)
    WindowRecord *next;
};

struct ViewState {
    WindowRecord *windows;  // newest first
    int modal_boxes;        // alert boxes up: face timers do not fire meanwhile
    int dispatch_depth;     // events being handled: painting waits until the outermost ends
    int debug;              // V2_VIEW_DEBUG: -1 unread, 0 off, 1 on
};

extern ViewState view;

bool view_debug();
Cell screen_face();
Cell focal_face();
void set_focal_face(const Cell &face);

// The window system, connecting on first use (raises "cannot-open" without
// a display); the first connection gives the screen face the screen's size.
const WindowSystem &open_display();

int control_kind(const Cell &face);
WindowRecord *find_window(const Cell &face);
WindowRecord *find_window_id(int id);
// The control of rec whose face is face, or null.
Control *find_control(WindowRecord *rec, const Cell &face);
void show_window(const Cell &face);
void build_controls(WindowRecord *rec);
void reposition_controls(WindowRecord *rec);
void destroy_window(WindowRecord *rec);
// Destroys every window whose face has left the screen face's pane.
void destroy_stale_windows();
bool face_in_screen_pane(const Cell &face);
// Paints and presents every window that is marked dirty.
void flush_repaints();

// ---- events ----------------------------------------------------------------
void handle_event(const PlatformEvent &ev);
// Ticks the face timers that are due (now: monotonic milliseconds).
void run_due_timers(int64_t now);
// The key value of an X keysym with modifier bits: a char!, a word! or none!.
Cell key_value(uint32_t keysym, int mods);
// The innermost face under (x, y) (relative to face), or none!; *lx, *ly get
// the point relative to the face found.
Cell hit_test(const Cell &face, int64_t x, int64_t y, int64_t *lx, int64_t *ly);
// The face's timer interval in ms from its rate, or 0 for none.
int64_t face_timer_ms(const Cell &face);
// The smallest interval over a face tree, 0 for none.
int64_t tree_timer_ms(const Cell &face);
void dispatch_time(const Cell &face);
// Calls feel/name with args, printing errors; true when a function was called.
bool call_feel(const Cell &face, const char *name, Cell *args, int n, Cell *result);
// Calls fn with args as feels are called; false when it raised an error.
bool call_caught(const Cell &fn, Cell *args, int n, Cell *result);
// Runs the face's action (function, native or block), printing errors.
void do_face_action(const Cell &face);
Cell make_event(const char *type, int64_t x, int64_t y, const Cell &key, const Cell &face, const Cell &window, int mods);
