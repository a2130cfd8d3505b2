// The window system as the Vezo layer sees it: top-level windows that show a
// pixel buffer, a queue of plain input events, the screen size, and two
// modal dialogs.  Nothing here knows about faces.
//
// The toolkit lives in a separate shared module (rovaz-gtk.so, built from
// platform/gtk/) that is loaded the first time a window or dialog is asked
// for, so that the interpreter starts without loading the toolkit's many
// libraries and never touches the display unless a script needs it.  The
// module exports one function, `rovaz_window_system`, answering the table of
// operations below.
#pragma once
#include <cstddef>
#include <cstdint>

enum PlatformEventKind : int32_t {
    PE_NONE,
    PE_DOWN,    // left button pressed at (x, y)
    PE_UP,      // left button released at (x, y)
    PE_MOVE,    // pointer moved to (x, y)
    PE_LEAVE,   // pointer left the window
    PE_KEY,     // key pressed: keyval (X keysym), ch (its Latin-1 character, or 0)
    PE_RESIZE,  // client area is now width x height
    PE_CLOSE,   // the user asked to close the window
};

enum : int32_t { MOD_SHIFT = 1, MOD_CONTROL = 2, MOD_ALT = 4 };

struct PlatformEvent {
    int32_t kind;    // PlatformEventKind
    int32_t window;  // window id
    int32_t x, y;    // pointer position in client coordinates
    int32_t mods;    // MOD_* bits at the time of the event
    uint32_t keyval;
    int32_t ch;
    int32_t width, height;
};

struct FileDialogRequest {
    const char *title;
    const char *directory;  // initial directory, or null
    const char *file;       // initial file name, or null
    const char *const *filter_names;
    const char *const *filter_patterns;
    int32_t filter_count;
    int32_t single;  // one file only
    int32_t save;    // a save dialog
};

struct WindowSystem {
    // Connects to the display; false (and the display's name in `name`) when
    // it cannot be opened.
    bool (*open)(char *name, size_t size);
    // Descriptor that becomes readable when events arrive.
    int (*display_fd)();
    // Milliseconds until the toolkit has timed work of its own, -1 for none.
    int (*toolkit_timeout_ms)();
    void (*screen_size)(int *w, int *h);
    // A new top-level window with a client area of w x h; answers its id (> 0).
    int (*create_window)(const char *title, int x, int y, int w, int h, bool resizable);
    void (*destroy_window)(int id);
    void (*set_title)(int id, const char *title);
    void (*set_visible)(int id, bool visible);
    void (*set_client_size)(int id, int w, int h);
    void (*client_size)(int id, int *w, int *h);
    // Shows w x h pixels (red, green, blue, transparency; rows from the top).
    void (*present)(int id, const uint8_t *pixels, int w, int h);
    // Raises the window and gives it the keyboard focus.
    void (*activate)(int id);
    // Handles pending toolkit work; true with the next queued event.
    bool (*next_event)(PlatformEvent *ev);
    // Pointer position in the window's client coordinates and modifier bits.
    void (*pointer)(int id, int *x, int *y, int *mods);
    // The glyphs of characters 32 to 126 as coverage masks, each in a cell of
    // cell_w x cell_h bytes (95 cells one after another), drawn from x = 1
    // with the baseline placed so that the text sits in the line.
    void (*glyph_masks)(int size, bool bold, bool italic, bool fixed, int cell_w, int cell_h, uint8_t *out);
    // A modal information box; returns when it is dismissed.
    void (*message_box)(const char *caption, const char *text);
    // A modal file chooser; the number of chosen paths (0: cancelled), their
    // texts in *paths (malloc'ed, freed by the caller with free).
    int (*file_dialog)(const FileDialogRequest *req, char ***paths);
};

extern "C" const WindowSystem *rovaz_window_system();

// The window system, loaded and connected on first use; raises
// "cannot-open" with the display's name when there is none.
const WindowSystem &window_system();
// The window system when it is already connected, else null.
const WindowSystem *window_system_if_open();
// Tests drive the Vezo layer without a display through a table of their own.
void use_window_system(const WindowSystem *ws);
