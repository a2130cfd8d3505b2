// The window list and the controls of each window (see windows.h).
#include "view/windows.h"
#include "ports/event_pump.h"
#include "view/facets.h"
#include "view/paint.h"
#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "eval/eval.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <strings.h>

// The view starts with no windows, no modal boxes and no dispatch in progress; debug starts at -1
// so view_debug reads the environment only on its first call and caches the answer.
ViewState view = {nullptr, 0, 0, -1};

namespace {

// Windows larger than this are cut down: the pixel buffer of a window must fit in memory.
constexpr int64_t MAX_WINDOW_SIDE = 4096;
// Bounds the recursion of set_parent_links: holders at depths 0 through 8 link their children, so
// faces up to nine panes below the window get a parent-face and deeper ones do not; it also stops
// a pane that holds one of its own ancestors from recursing forever.
constexpr int PARENT_LINK_DEPTH = 9;

// An empty face text gives the bare "ROVAZ"; otherwise the text follows "ROVAZ - ", and snprintf
// truncates a long title to fit n bytes (callers pass 300).
void window_title(const Cell &face, char *buf, size_t n) {
    const char *text = face_text(face);
    if (*text) snprintf(buf, n, "ROVAZ - %s", text);
    else snprintf(buf, n, "ROVAZ");
}

// Walks the pane from its current index, not from its head, and skips entries that are not
// objects; each object child has its parent-face set before its own pane is walked, depth first.
void set_parent_links(const Cell &holder, int depth) {
    if (depth >= PARENT_LINK_DEPTH) return;
    Cell pane = facet(holder, "pane");
    if (pane.type != T_BLOCK) return;
    Series *s = pane.u.ser.s;
    for (int64_t i = cell_index(pane); i < s->length; i++) {
        Cell child = s->cells[i];
        if (child.type != T_OBJECT) continue;
        set_facet(child, "parent-face", holder);
        set_parent_links(child, depth + 1);
    }
}

// Each side is kept between low and MAX_WINDOW_SIDE: with low 20, a size of 10 becomes 20 and
// 10000 becomes 4096.
int64_t clamp_side(int64_t v, int64_t low) { return std::clamp<int64_t>(v, low, MAX_WINDOW_SIDE); }

}  // namespace

bool view_debug() {
    if (view.debug < 0) view.debug = std::getenv("V2_VIEW_DEBUG") ? 1 : 0;
    return view.debug > 0;
}

Cell screen_face() {
    Cell *sys = context_get_text(vm.global, "system");
    if (!sys) return cell_clear();
    return facet(facet(*sys, "view"), "screen-face");
}

// Looks in three places in turn (system/view, the screen face, then the global word) and answers
// the first object found, or a cleared cell when none of them holds one.
Cell focal_face() {
    Cell *sys = context_get_text(vm.global, "system");
    Cell f = sys ? facet(facet(*sys, "view"), "focal-face") : cell_clear();
    if (f.type == T_OBJECT) return f;
    f = facet(screen_face(), "focal-face");
    if (f.type == T_OBJECT) return f;
    Cell *g = context_get_text(vm.global, "focal-face");
    return g && g->type == T_OBJECT ? *g : cell_clear();
}

// Writes all three places that focal_face reads, so whichever one it checks first agrees;
// system/view is written only when it is an object.
void set_focal_face(const Cell &face) {
    Cell *sys = context_get_text(vm.global, "system");
    if (sys) {
        Cell v = facet(*sys, "view");
        if (v.type == T_OBJECT) set_facet(v, "focal-face", face);
    }
    set_facet(screen_face(), "focal-face", face);
    context_set_text(vm.global, "focal-face", face);
}

const WindowSystem &open_display() {
    // Checked before window_system() is called, because that call makes the connection and the
    // first connection is the only one that sets the screen face's size.
    bool first = !window_system_if_open();
    const WindowSystem &ws = window_system();
    if (first) {
        int w = 0, h = 0;
        ws.screen_size(&w, &h);
        // A screen reported smaller than 320x240 (for example 0x0) is treated as 1024x768.
        if (w < 320 || h < 240) w = 1024, h = 768;
        set_facet(screen_face(), "size", make_pair(w, h));
    }
    return ws;
}

int control_kind(const Cell &face) {
    Cell style = facet(face, "style");
    // A style that is not a word, such as none or a block, makes the face a canvas.
    if (!is_any_word(style)) return KIND_CANVAS;
    const char *name = sym_text(style.u.word.sym);
    auto is = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (!strcasecmp(name, n)) return true;
        return false;
    };
    if (is({"button", "btn", "btn-enter", "btn-cancel", "btn-help"})) return KIND_BUTTON;
    if (is({"field", "area"})) {
        // An edit field with its own effect or feel is painted by the program.
        Cell feel = facet(face, "feel");
        // The standard edit feel is ctx-text/edit; a field or area keeps its own painting only
        // with that feel or with no object feel, and any effect other than none makes it a canvas
        // first.
        Cell *ctx_text = context_get_text(vm.global, "ctx-text");
        Cell edit = ctx_text ? facet(*ctx_text, "edit") : cell_clear();
        if (facet(face, "effect").type != T_NONE) return KIND_CANVAS;
        if (feel.type == T_OBJECT && !same_face(feel, edit)) return KIND_CANVAS;
        // The name is tested again here to tell "field" from "area", case-insensitively like every
        // test above.
        return is({"field"}) ? KIND_FIELD : KIND_AREA;
    }
    if (is({"check", "check-line", "check-mark", "toggle", "tog"})) return KIND_CHECK;
    if (is({"radio", "radio-line", "rotary"})) return KIND_RADIO;
    if (is({"slider", "scroller"})) return KIND_SLIDER;
    if (is({"progress"})) return KIND_PROGRESS;
    return KIND_CANVAS;
}

WindowRecord *find_window(const Cell &face) {
    for (WindowRecord *r = view.windows; r; r = r->next)
        if (same_face(r->face, face)) return r;
    return nullptr;
}

WindowRecord *find_window_id(int id) {
    for (WindowRecord *r = view.windows; r; r = r->next)
        if (r->id == id && id != 0) return r;
    return nullptr;
}

Control *find_control(WindowRecord *rec, const Cell &face) {
    for (Control *c = rec ? rec->controls : nullptr; c; c = c->next)
        if (same_face(c->face, face)) return c;
    return nullptr;
}

bool face_in_screen_pane(const Cell &face) {
    Cell pane = facet(screen_face(), "pane");
    if (pane.type != T_BLOCK) return false;
    Series *s = pane.u.ser.s;
    for (int64_t i = cell_index(pane); i < s->length; i++)
        if (same_face(s->cells[i], face)) return true;
    return false;
}

void show_window(const Cell &face) {
    const WindowSystem &ws = open_display();
    int64_t w = 400, h = 300;
    // Without a size facet the window is 400x300; with one, each side is clamped to 20..4096, so
    // 5000x10 becomes 4096x20.
    if (facet_pair(face, "size", &w, &h)) w = clamp_side(w, 20), h = clamp_side(h, 20);
    WindowRecord *rec = find_window(face);
    if (!rec) {
        rec = gc_new<WindowRecord>();
        rec->face = face;
        // New records go at the head, which keeps view.windows newest first; records are never
        // unlinked.
        rec->next = view.windows;
        view.windows = rec;
    }
    if (view_debug()) {
        printf("[view] Show_One_Window text=%s size=%lldx%lld hwnd=%d\n", facet(face, "text").type == T_STRING ? face_text(face) : "(none)",
               (long long)w, (long long)h, rec->id);
        fflush(stdout);
    }
    char title[300];
    window_title(face, title, sizeof title);
    // An id of 0 means a new record or one whose native window was destroyed, so either way a
    // native window is created.
    if (!rec->id) {
        int64_t x = 60, y = 60;
        facet_pair(face, "offset", &x, &y);
        // The offset defaults to 60x60 and may lie off screen, from -4096 up to 16384 on each
        // axis.
        x = std::clamp<int64_t>(x, -MAX_WINDOW_SIDE, 4 * MAX_WINDOW_SIDE);
        y = std::clamp<int64_t>(y, -MAX_WINDOW_SIDE, 4 * MAX_WINDOW_SIDE);
        bool resizable = word_or_block_has(facet(face, "options"), "resize");
        rec->id = ws.create_window(title, (int)x, (int)y, (int)w, (int)h, resizable);
        rec->hidden = false;
        // Pointer and focus state refer to faces in the previous native window, so they are
        // cleared for the new one.
        rec->focus = rec->captured = rec->over_canvas = nullptr;
        // The event loop runs while any window is open; destroy_window turns it off when the last
        // one closes.
        vm.event_loop = true;
        ws.activate(rec->id);
    } else {
        // A window that already exists is resized only when the clamped size differs from what was
        // last recorded.
        if (rec->width != w || rec->height != h) ws.set_client_size(rec->id, (int)w, (int)h);
        // A window hidden by unview comes back when its face is shown again.
        if (rec->hidden) ws.set_visible(rec->id, true), rec->hidden = false;
    }
    // The size is recorded before build_controls because place_control cuts each control's
    // rectangle to it.
    rec->width = w, rec->height = h;
    build_controls(rec);
    int64_t ms = tree_timer_ms(face);
    if (view_debug()) printf("[rate] ms=%lld\n", (long long)ms), fflush(stdout);
    if (ms > 0) {
        // The interval is clamped to 10 ms..60 s, so a rate giving 5 ms ticks every 10 ms.
        ms = std::clamp<int64_t>(ms, 10, 60000);
        // The due time is reset only when the interval changes, so showing a window again at the
        // same rate does not push back its next tick.
        if (rec->timer_ms != ms) rec->timer_due = monotonic_ms() + ms;
    }
    rec->timer_ms = ms;
}

// Control rectangles from the faces: offset (0x0) and size (100x24, each at
// least 2), cut to the window's client area.
static void place_control(WindowRecord *rec, Control *c) {
    int64_t x = 0, y = 0, w = 100, h = 24;
    facet_pair(c->face, "offset", &x, &y);
    if (facet_pair(c->face, "size", &w, &h)) w = std::max<int64_t>(w, 2), h = std::max<int64_t>(h, 2);
    x = std::clamp<int64_t>(x, -MAX_WINDOW_SIDE, MAX_WINDOW_SIDE);
    y = std::clamp<int64_t>(y, -MAX_WINDOW_SIDE, MAX_WINDOW_SIDE);
    c->x = x, c->y = y;
    // A control is cut at the right and bottom edges but not at the left: in a 400-wide window, x
    // 350 with w 100 gives w 50, x 450 gives 0, and x -50 keeps the full 100.
    c->w = std::min<int64_t>(w, std::max<int64_t>(rec->width - x, 0));
    c->h = std::min<int64_t>(h, std::max<int64_t>(rec->height - y, 0));
}

void build_controls(WindowRecord *rec) {
    // The title is refreshed only when a display is open and the window has a native id.
    if (const WindowSystem *ws = window_system_if_open(); ws && rec->id) {
        char title[300];
        window_title(rec->face, title, sizeof title);
        ws->set_title(rec->id, title);
    }
    // The old list is kept only so editing state can be copied over; tail appends each new
    // control, so the list follows pane order.
    Control *old = rec->controls, **tail = &rec->controls;
    rec->controls = nullptr;
    Cell pane = facet(rec->face, "pane");
    if (pane.type == T_BLOCK) {
        // Parent links are set before the controls are built, so every face in the tree has its
        // parent-face by the time it is placed or painted.
        set_parent_links(rec->face, 0);
        Series *s = pane.u.ser.s;
        for (int64_t i = cell_index(pane); i < s->length; i++) {
            Cell child = s->cells[i];
            if (child.type != T_OBJECT) continue;
            Control *c = gc_new<Control>();
            c->face = child;
            c->kind = control_kind(child);
            // Editing state survives a rebuild of the same face.
            for (Control *o = old; o; o = o->next)
                if (same_face(o->face, child)) c->caret = o->caret, c->anchor = o->anchor, c->scroll_x = o->scroll_x, c->scroll_y = o->scroll_y;
            place_control(rec, c);
            *tail = c;
            tail = &c->next;
        }
    }
    // Marks the window for flush_repaints; nothing is painted here.
    rec->dirty = true;
}

// Recomputes rectangles on the existing list, for example after a resize, without rebuilding the
// control kinds, the editing state or the title.
void reposition_controls(WindowRecord *rec) {
    for (Control *c = rec->controls; c; c = c->next) {
        place_control(rec, c);
        if (view_debug())
            printf("[repos] %s %lld,%lld %lldx%lld\n", facet(c->face, "text").type == T_STRING ? face_text(c->face) : "?",
                   (long long)c->x, (long long)c->y, (long long)c->w, (long long)c->h);
    }
    rec->dirty = true;
}

void destroy_window(WindowRecord *rec) {
    // Calling this on a record that is already destroyed does nothing; the record stays in the
    // list for reuse by find_window.
    if (!rec->id) return;
    if (const WindowSystem *ws = window_system_if_open()) ws->destroy_window(rec->id);
    rec->id = 0;
    rec->timer_ms = 0;
    rec->hidden = false;
    bool any = false;
    // The loop is stopped only when no record in the list still has a native id.
    for (WindowRecord *r = view.windows; r; r = r->next) any |= r->id != 0;
    if (!any) vm.event_loop = false;
}

void destroy_stale_windows() {
    for (WindowRecord *r = view.windows; r; r = r->next)
        if (r->id && !face_in_screen_pane(r->face)) {
            if (view_debug()) fprintf(stderr, "[view] destroy stale window\n");
            destroy_window(r);
        }
}

// Painting is held back while any event is being dispatched, so callbacks that change several
// faces lead to a single repaint once the outermost handler ends.
void flush_repaints() {
    const WindowSystem *ws = window_system_if_open();
    if (!ws || view.dispatch_depth > 0) return;
    for (WindowRecord *r = view.windows; r; r = r->next) {
        if (!r->id || !r->dirty) continue;
        // Cleared before painting, so a window marked dirty again while it is being painted is
        // painted on a later flush.
        r->dirty = false;
        Cell image = paint_window(r);
        if (image.type == T_IMAGE) ws->present(r->id, image.u.image->pixels, image.u.image->width, image.u.image->height);
    }
}
