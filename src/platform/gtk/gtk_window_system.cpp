// The window system on GTK 3 (X11): each window is a GtkWindow holding one
// drawing area that shows the last pixel buffer presented for it; input
// becomes PlatformEvents in a queue that the Vezo layer drains.  Built as the
// shared module rovaz-gtk.so and loaded on first use (platform/window_system.h).
#include "platform/window_system.h"
#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Each open window has one entry in `windows`. The surface belongs to this entry: ws_present
// replaces it when the size changes, and ws_destroy_window frees it.
struct NativeWindow {
    GtkWidget *window;
    GtkWidget *area;
    cairo_surface_t *surface;  // the last presented buffer, or null
};

// Signal handlers add events to the queue while ws_next_event runs the main loop, and
// ws_next_event takes them out oldest first. Events of a destroyed window stay in the queue as
// PE_NONE, so the other events keep their order.
std::map<int, NativeWindow> windows;
std::deque<PlatformEvent> queue;
// Ids start at 1 and only grow, so create_window always answers an id above 0, and an id is never
// reused after its window is destroyed.
int next_id = 1;
int modal_depth = 0;  // input to our windows is dropped while a dialog is up

// Turns GDK modifier state into MOD_* bits, with MOD1 taken as Alt. For example, Shift and Control
// held together give 1 | 2 = 3.
int mods_of(guint state) {
    return ((state & GDK_SHIFT_MASK) ? MOD_SHIFT : 0) | ((state & GDK_CONTROL_MASK) ? MOD_CONTROL : 0) |
           ((state & GDK_MOD1_MASK) ? MOD_ALT : 0);
}

// Reads the id that ws_create_window stored on both the window and its area. A widget without that
// data gives 0, which matches no window.
int id_of(GtkWidget *w) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "rovaz-id")); }

// Pointer and key events are dropped while modal_depth is above 0. Close and resize events are
// pushed with input false, so they are queued even while a dialog runs.
void push(PlatformEvent ev, bool input) {
    if (input && modal_depth > 0) return;
    queue.push_back(ev);
}

// The event is zero-initialised, so fields its kind does not use read as 0.
PlatformEvent event_for(GtkWidget *w, int kind) {
    PlatformEvent ev{};
    ev.kind = kind;
    ev.window = id_of(w);
    return ev;
}

gboolean on_button(GtkWidget *w, GdkEventButton *e, gpointer) {
    // Only the left button is reported. Other buttons, and press types other than a plain press or
    // release, are consumed without queuing anything.
    if (e->button != 1 || (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE)) return TRUE;
    PlatformEvent ev = event_for(w, e->type == GDK_BUTTON_PRESS ? PE_DOWN : PE_UP);
    ev.x = (int)e->x, ev.y = (int)e->y, ev.mods = mods_of(e->state);
    push(ev, true);
    return TRUE;
}

gboolean on_motion(GtkWidget *w, GdkEventMotion *e, gpointer) {
    // GDK reports the pointer position as doubles; it is truncated to whole pixels.
    PlatformEvent ev = event_for(w, PE_MOVE);
    ev.x = (int)e->x, ev.y = (int)e->y, ev.mods = mods_of(e->state);
    // Consecutive moves collapse into the latest one.
    if (!queue.empty() && queue.back().kind == PE_MOVE && queue.back().window == ev.window) queue.back() = ev;
    else push(ev, true);
    return TRUE;
}

gboolean on_leave(GtkWidget *w, GdkEventCrossing *e, gpointer) {
    PlatformEvent ev = event_for(w, PE_LEAVE);
    ev.x = (int)e->x, ev.y = (int)e->y, ev.mods = mods_of(e->state);
    push(ev, true);
    return TRUE;
}

// This handler is connected on the top-level window, so key presses arrive whichever child has the
// focus. Only code points below 256 are kept in ch. For example, U+00E9 gives 233, U+20AC gives 0,
// and keys with no character give 0.
gboolean on_key(GtkWidget *w, GdkEventKey *e, gpointer) {
    PlatformEvent ev = event_for(w, PE_KEY);
    ev.keyval = e->keyval;
    ev.mods = mods_of(e->state);
    guint32 u = gdk_keyval_to_unicode(e->keyval);
    ev.ch = u < 256 ? (int)u : 0;
    push(ev, true);
    return TRUE;
}

// The close request is queued as non-input, so it still arrives while a modal dialog is up.
gboolean on_delete(GtkWidget *w, GdkEvent *, gpointer) {
    push(event_for(w, PE_CLOSE), false);
    return TRUE;  // the Vezo layer decides whether the window goes
}

// Connected on the drawing area, so width and height are the client area, not the outer window.
// The size arrives through id_of, so it is queued even before ws_create_window has stored the
// window's entry.
void on_allocate(GtkWidget *area, GdkRectangle *r, gpointer) {
    PlatformEvent ev = event_for(area, PE_RESIZE);
    ev.width = r->width, ev.height = r->height;
    push(ev, false);
}

// Repaints from the stored surface whenever GTK asks. Before the first present there is no
// surface, and FALSE leaves drawing to the default handler.
gboolean on_draw(GtkWidget *area, cairo_t *cr, gpointer) {
    auto it = windows.find(id_of(area));
    if (it == windows.end() || !it->second.surface) return FALSE;
    cairo_set_source_surface(cr, it->second.surface, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

// The DISPLAY name is written before initialising, so a failed open can report it. The x11 backend
// is forced because ws_display_fd reads the X connection. setenv with overwrite 0 keeps a value
// the user already set. gtk_init_check answers false instead of exiting.
bool ws_open(char *name, size_t size) {
    const char *display = getenv("DISPLAY");
    snprintf(name, size, "%s", display ? display : "(none)");
    gdk_set_allowed_backends("x11");
    setenv("NO_AT_BRIDGE", "1", 0);  // no accessibility bus: nothing to wait for at start
    return gtk_init_check(nullptr, nullptr);
}

// Valid only after ws_open has succeeded on the x11 backend.
int ws_display_fd() { return ConnectionNumber(gdk_x11_display_get_xdisplay(gdk_display_get_default())); }

// Asks the main context when its next timed source is due, without running it.
// Events already read from the display (or queued here) are due at once:
// the display's descriptor would not wake a wait for them.
int ws_toolkit_timeout_ms() {
    if (!queue.empty() || gtk_events_pending()) return 0;
    GMainContext *ctx = g_main_context_default();
    // If the context is owned elsewhere, the answer is -1, the same as having no timed work.
    if (!g_main_context_acquire(ctx)) return -1;
    gint priority = 0, timeout = -1;
    GPollFD fds[32];
    // Prepare, query and check are one main-loop iteration without the poll and the dispatch.
    // Clearing revents makes check see no descriptor ready. At most 32 descriptors are examined.
    g_main_context_prepare(ctx, &priority);
    gint n = g_main_context_query(ctx, priority, &timeout, fds, 32);
    for (int i = 0; i < n && i < 32; i++) fds[i].revents = 0;
    g_main_context_check(ctx, priority, fds, n < 32 ? n : 32);
    g_main_context_release(ctx);
    return timeout;
}

// Uses the primary monitor, falling back to monitor 0. With neither, the size is 0 x 0.
void ws_screen_size(int *w, int *h) {
    GdkRectangle r{0, 0, 0, 0};
    GdkMonitor *m = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (!m) m = gdk_display_get_monitor(gdk_display_get_default(), 0);
    if (m) gdk_monitor_get_geometry(m, &r);
    *w = r.width, *h = r.height;
}

// The id goes on both widgets because the key and close handlers receive the window, while the
// pointer, resize and draw handlers receive the area. A resizable window's area gets only a 20 x
// 20 minimum, so the user can shrink it. A fixed window's area is pinned to w x h, so the client
// area has that size.
int ws_create_window(const char *title, int x, int y, int w, int h, bool resizable) {
    int id = next_id++;
    GtkWidget *win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget *area = gtk_drawing_area_new();
    g_object_set_data(G_OBJECT(win), "rovaz-id", GINT_TO_POINTER(id));
    g_object_set_data(G_OBJECT(area), "rovaz-id", GINT_TO_POINTER(id));
    gtk_window_set_title(GTK_WINDOW(win), title);
    gtk_window_set_resizable(GTK_WINDOW(win), resizable);
    gtk_widget_set_size_request(area, resizable ? 20 : w, resizable ? 20 : h);
    gtk_window_set_default_size(GTK_WINDOW(win), w, h);
    gtk_window_move(GTK_WINDOW(win), x, y);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_LEAVE_NOTIFY_MASK);
    gtk_widget_set_can_focus(win, TRUE);
    g_signal_connect(area, "button-press-event", G_CALLBACK(on_button), nullptr);
    g_signal_connect(area, "button-release-event", G_CALLBACK(on_button), nullptr);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(on_motion), nullptr);
    g_signal_connect(area, "leave-notify-event", G_CALLBACK(on_leave), nullptr);
    g_signal_connect(area, "size-allocate", G_CALLBACK(on_allocate), nullptr);
    g_signal_connect(area, "draw", G_CALLBACK(on_draw), nullptr);
    g_signal_connect(win, "key-press-event", G_CALLBACK(on_key), nullptr);
    g_signal_connect(win, "delete-event", G_CALLBACK(on_delete), nullptr);
    gtk_container_add(GTK_CONTAINER(win), area);
    gtk_widget_show_all(win);
    // The entry is stored only after show_all. A draw during show_all finds no entry and returns
    // FALSE.
    windows[id] = {win, area, nullptr};
    return id;
}

// Unknown ids are ignored. Queued events of this id become PE_NONE, so ws_next_event skips them.
void ws_destroy_window(int id) {
    auto it = windows.find(id);
    if (it == windows.end()) return;
    if (it->second.surface) cairo_surface_destroy(it->second.surface);
    gtk_widget_destroy(it->second.window);
    windows.erase(it);
    for (auto &ev : queue)
        if (ev.window == id) ev.kind = PE_NONE;
}

void ws_set_title(int id, const char *title) {
    if (auto it = windows.find(id); it != windows.end()) gtk_window_set_title(GTK_WINDOW(it->second.window), title);
}

void ws_set_visible(int id, bool visible) {
    if (auto it = windows.find(id); it != windows.end()) {
        if (visible) gtk_widget_show(it->second.window);
        else gtk_widget_hide(it->second.window);
    }
}

// A resizable window is resized as a whole. A fixed window's size comes from its area's size
// request, so that request is changed instead.
void ws_set_client_size(int id, int w, int h) {
    auto it = windows.find(id);
    if (it == windows.end()) return;
    if (gtk_window_get_resizable(GTK_WINDOW(it->second.window))) gtk_window_resize(GTK_WINDOW(it->second.window), w, h);
    else gtk_widget_set_size_request(it->second.area, w, h);
}

// Answers 0 x 0 for an unknown id. Otherwise it gives the area's size from GTK's last layout.
void ws_client_size(int id, int *w, int *h) {
    *w = *h = 0;
    if (auto it = windows.find(id); it != windows.end()) {
        *w = gtk_widget_get_allocated_width(it->second.area);
        *h = gtk_widget_get_allocated_height(it->second.area);
    }
}

// Converts to the toolkit's premultiplied format and paints at once, outside
// the toolkit's frame cycle, so a repaint never waits for a later event.
void ws_present(int id, const uint8_t *px, int w, int h) {
    auto it = windows.find(id);
    // An unknown id or an empty size does nothing.
    if (it == windows.end() || w < 1 || h < 1) return;
    NativeWindow &nw = it->second;
    if (!nw.surface || cairo_image_surface_get_width(nw.surface) != w || cairo_image_surface_get_height(nw.surface) != h) {
        if (nw.surface) cairo_surface_destroy(nw.surface);
        nw.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    }
    // Cairo requires a flush before its pixel data is written directly, and mark_dirty after.
    cairo_surface_flush(nw.surface);
    uint8_t *dst = cairo_image_surface_get_data(nw.surface);
    // The stride can exceed w * 4, so destination rows are addressed through it. Source rows are
    // packed at w * 4 bytes.
    int stride = cairo_image_surface_get_stride(nw.surface);
    for (int y = 0; y < h; y++) {
        uint32_t *d = (uint32_t *)(dst + (size_t)y * stride);
        const uint8_t *s = px + (size_t)y * w * 4;
        // RGB24 keeps one 0x00RRGGBB word per pixel. For example, source bytes 10, 20, 30, 255
        // become 0x000A141E, and the transparency byte is dropped.
        for (int x = 0; x < w; x++, s += 4) d[x] = (uint32_t)s[0] << 16 | (uint32_t)s[1] << 8 | s[2];
    }
    cairo_surface_mark_dirty(nw.surface);
    GdkWindow *gw = gtk_widget_get_window(nw.area);
    // While the area is unrealised or unmapped, only the buffer is updated; on_draw shows it
    // later.
    if (!gw || !gtk_widget_get_mapped(nw.area)) return;
    cairo_rectangle_int_t rect{0, 0, w, h};
    cairo_region_t *region = cairo_region_create_rectangle(&rect);
    // The region covers only the buffer, so any part of a larger area outside it is not repainted
    // here.
    GdkDrawingContext *dc = gdk_window_begin_draw_frame(gw, region);
    cairo_t *cr = gdk_drawing_context_get_cairo_context(dc);
    cairo_set_source_surface(cr, nw.surface, 0, 0);
    cairo_paint(cr);
    gdk_window_end_draw_frame(gw, dc);
    cairo_region_destroy(region);
    // Sends the drawing to the X server now instead of waiting for the next event.
    gdk_display_flush(gdk_display_get_default());
}

void ws_activate(int id) {
    if (auto it = windows.find(id); it != windows.end()) gtk_window_present(GTK_WINDOW(it->second.window));
}

// Runs every pending main-loop iteration first so the handlers fill the queue, then answers the
// oldest entry that is not PE_NONE. Blank entries are dropped on the way. Answers false once the
// queue is empty.
bool ws_next_event(PlatformEvent *ev) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    while (!queue.empty()) {
        *ev = queue.front();
        queue.pop_front();
        if (ev->kind != PE_NONE) return true;
    }
    return false;
}

// All three values are 0 when the window is unknown or not realised. The position is relative to
// the area, so it can be negative or beyond the client size.
void ws_pointer(int id, int *x, int *y, int *mods) {
    *x = *y = *mods = 0;
    auto it = windows.find(id);
    GdkWindow *gw = it == windows.end() ? nullptr : gtk_widget_get_window(it->second.area);
    if (!gw) return;
    GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkModifierType state;
    gdk_window_get_device_position(gw, gdk_seat_get_pointer(seat), x, y, &state);
    *mods = mods_of(state);
}

// out must hold 95 * cell_w * cell_h bytes. One A8 surface is reused for every character: it is
// cleared, then one glyph is drawn over it.
void ws_glyph_masks(int size, bool bold, bool italic, bool fixed, int cell_w, int cell_h, uint8_t *out) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, cell_w, cell_h);
    cairo_t *cr = cairo_create(s);
    cairo_select_font_face(cr, fixed ? "Monospace" : "Sans", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // The table's widths are narrower than the toolkit's sans face: glyphs are
    // drawn a little condensed so that they fit their advance.
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, fixed ? size : size * 0.9, size);
    cairo_set_font_matrix(cr, &m);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Centres the ascent plus descent in the cell. For example, cell_h 16, ascent 11 and descent 3
    // give (16 - 14) / 2 + 11 = 12.
    double baseline = (cell_h - (fe.ascent + fe.descent)) / 2 + fe.ascent;
    int stride = cairo_image_surface_get_stride(s);
    for (int ch = 32; ch < 127; ch++) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        char text[2] = {(char)ch, 0};
        cairo_move_to(cr, 1, baseline);
        cairo_show_text(cr, text);
        cairo_surface_flush(s);
        const uint8_t *src = cairo_image_surface_get_data(s);
        uint8_t *dst = out + (size_t)(ch - 32) * cell_w * cell_h;
        // The A8 stride is rounded up to a multiple of 4, so rows are copied one at a time into
        // tightly packed cell_w rows.
        for (int y = 0; y < cell_h; y++) memcpy(dst + (size_t)y * cell_w, src + (size_t)y * stride, cell_w);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

void ws_message_box(const char *caption, const char *text) {
    GtkWidget *d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(d), caption);
    // gtk_dialog_run runs a nested main loop; raising the depth makes push drop input to our
    // windows meanwhile. Afterwards, pending events are handled so the dialog is gone before
    // returning.
    modal_depth++;
    gtk_dialog_run(GTK_DIALOG(d));
    modal_depth--;
    gtk_widget_destroy(d);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

int ws_file_dialog(const FileDialogRequest *req, char ***paths) {
    GtkFileChooserAction action = req->save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget *d = gtk_file_chooser_dialog_new(req->title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                               req->save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *fc = GTK_FILE_CHOOSER(d);
    // Several files can be chosen only in an open dialog that was not asked for a single file.
    gtk_file_chooser_set_select_multiple(fc, !req->single && !req->save);
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    if (req->directory && *req->directory) gtk_file_chooser_set_current_folder(fc, req->directory);
    if (req->file && *req->file) {
        if (req->save) gtk_file_chooser_set_current_name(fc, req->file);
        else gtk_file_chooser_set_filename(fc, req->file);
    }
    for (int i = 0; i < req->filter_count; i++) {
        GtkFileFilter *f = gtk_file_filter_new();
        std::string label = std::string(req->filter_names[i]) + " (" + req->filter_patterns[i] + ")";
        gtk_file_filter_set_name(f, label.c_str());
        // Patterns are separated by semicolons; *.* means every file.
        std::string pats = req->filter_patterns[i];
        // The loop runs through start == size, so the last pattern is added too. For example,
        // "*.r;*.txt" adds "*.r" and "*.txt", and a trailing semicolon adds an empty pattern.
        for (size_t start = 0; start <= pats.size();) {
            size_t end = pats.find(';', start);
            if (end == std::string::npos) end = pats.size();
            std::string p = pats.substr(start, end - start);
            gtk_file_filter_add_pattern(f, p == "*.*" ? "*" : p.c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(fc, f);
    }
    modal_depth++;
    int response = gtk_dialog_run(GTK_DIALOG(d));
    modal_depth--;
    int count = 0;
    // Only an accepted dialog sets *paths. A cancel answers 0 and leaves *paths untouched. calloc
    // asks for at least one slot.
    if (response == GTK_RESPONSE_ACCEPT) {
        GSList *files = gtk_file_chooser_get_filenames(fc);
        count = (int)g_slist_length(files);
        *paths = (char **)calloc(count ? count : 1, sizeof(char *));
        int i = 0;
        for (GSList *l = files; l; l = l->next) (*paths)[i++] = strdup((const char *)l->data);
        g_slist_free_full(files, g_free);
    }
    gtk_widget_destroy(d);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return count;
}

// The initialiser is positional, so its order must follow the fields of WindowSystem.
const WindowSystem gtk_system = {
    ws_open,          ws_display_fd,   ws_toolkit_timeout_ms, ws_screen_size, ws_create_window,
    ws_destroy_window, ws_set_title,   ws_set_visible,        ws_set_client_size, ws_client_size,
    ws_present,       ws_activate,     ws_next_event,         ws_pointer,     ws_glyph_masks,
    ws_message_box,
    ws_file_dialog,
};

}  // namespace

// The module's one exported entry, found by name with dlsym in window_system(). extern "C" keeps
// the name unmangled.
extern "C" const WindowSystem *rovaz_window_system() { return &gtk_system; }
