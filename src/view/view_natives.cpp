// The Vezo natives: show, hide, unview, do-events, get-face, set-face, the
// text-geometry natives and the set-up natives.
#include "view/windows.h"
#include "view/facets.h"
#include "view/text_metrics.h"
#include "core/context.h"
#include "core/series.h"
#include "eval/natives.h"
#include "ports/event_pump.h"
#include <algorithm>
#include <cstdio>

namespace {

// The face's text when it is a string!: its series and the range from its index.
bool face_string(const Cell &face, Cell *text) {
    *text = facet(face, "text");
    // *text is set even on failure. Callers read its series only after a true result.
    return text->type == T_STRING;
}

// A character position in the face's text given as a string of that series
// (its index) or as a 1-based integer; -1 for anything else.
int64_t text_position(const Cell &text, const Cell &where) {
    // A string of the same series gives its own index, even one before the face text's index. An
    // integer is 1-based and clamped into the text: with index 0 and length 5, 9 gives 5 and 0
    // gives 0.
    if (is_any_string(where) && where.u.ser.s == text.u.ser.s) return cell_index(where);
    if (where.type == T_INTEGER) return cell_index(text) + std::clamp<int64_t>(where.u.i - 1, 0, cell_len(text));
    return -1;
}

// Only the first window holding a control for the face, and having a native id, is marked for
// repaint. If the face is the focal face and is a field or area, it also takes the focus, and the
// window is activated.
void show_child(const Cell &face) {
    if (view_debug()) printf("[show] child face\n"), fflush(stdout);
    for (WindowRecord *r = view.windows; r; r = r->next) {
        Control *c = find_control(r, face);
        if (!c || !r->id) continue;
        r->dirty = true;
        Cell focal = focal_face();
        if (same_face(focal, face) && (c->kind == KIND_FIELD || c->kind == KIND_AREA)) {
            r->focus = face.u.ctx;
            if (const WindowSystem *ws = window_system_if_open()) ws->activate(r->id);
        }
        return;
    }
    // A face nested in a canvas: the window that holds it repaints.
    Cell f = facet(face, "parent-face");
    // Otherwise, up to 12 parent-face levels are walked up to the first face with its own open
    // window, which is marked for repaint.
    for (int i = 0; i < 12 && f.type == T_OBJECT; i++, f = facet(f, "parent-face"))
        if (WindowRecord *r = find_window(f); r && r->id) {
            r->dirty = true;
            return;
        }
}

// Blocks are walked recursively up to depth 8. Showing the screen face removes stale windows, ends
// the event loop when no window is open, then shows every face in the screen pane.
void show_value(const Cell &v, int depth) {
    if (v.type == T_BLOCK && depth < 8) {
        for (int64_t i = cell_index(v); i < v.u.ser.s->length; i++) show_value(v.u.ser.s->cells[i], depth + 1);
        return;
    }
    if (v.type != T_OBJECT) return;
    Cell screen = screen_face();
    if (same_face(v, screen)) {
        destroy_stale_windows();
        if (!gui_any_window_open()) vm.event_loop = false;
        Cell pane = facet(screen, "pane");
        if (pane.type == T_BLOCK)
            for (int64_t i = cell_index(pane); i < pane.u.ser.s->length; i++)
                if (pane.u.ser.s->cells[i].type == T_OBJECT) show_window(pane.u.ser.s->cells[i]);
    } else if (face_in_screen_pane(v)) {
        show_window(v);
    } else {
        show_child(v);
    }
}

void n_show(Cell *out, Cell *args, int count) {
    *out = arg(args, count, 0);
    show_value(*out, 0);
    // Repaints marked by show_value are flushed once, after the whole argument has been handled.
    flush_repaints();
}

void n_hide(Cell *out, Cell *args, int count) { *out = arg(args, count, 0); }

// Every window whose face matches is hidden. The records stay, marked hidden, rather than being
// destroyed.
void hide_window_of(const Cell &face) {
    for (WindowRecord *r = view.windows; r; r = r->next)
        if (r->id && same_face(r->face, face)) {
            if (view_debug()) printf("[unview] hiding win %d\n", r->id), fflush(stdout);
            if (const WindowSystem *ws = window_system_if_open()) ws->set_visible(r->id, false);
            r->hidden = true;
        }
}

// An object argument wins over a true logic! argument. With neither, the last face of the screen
// pane is removed and hidden, but only when the pane holds at least two faces, so the last window
// stays.
void n_unview(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    Cell target = cell_clear();
    bool all = false;
    for (int i = 0; i < count; i++) {
        if (args[i].type == T_OBJECT) target = args[i];
        if (args[i].type == T_LOGIC && args[i].u.i) all = true;
    }
    Cell pane = facet(screen_face(), "pane");
    Series *s = pane.type == T_BLOCK ? pane.u.ser.s : nullptr;
    if (target.type == T_OBJECT) {
        for (int64_t i = s ? cell_index(pane) : 0; s && i < s->length; i++)
            if (same_face(s->cells[i], target)) {
                // Only the first matching entry is removed from the screen pane.
                series_remove_range(s, i, 1);
                break;
            }
        hide_window_of(target);
    } else if (all) {
        // Clears the pane from its index, destroys every window record and ends the event loop.
        if (s) series_remove_range(s, cell_index(pane), cell_len(pane));
        for (WindowRecord *r = view.windows; r; r = r->next) destroy_window(r);
        vm.event_loop = false;
    } else if (s && cell_len(pane) >= 2) {
        Cell last = s->cells[s->length - 1];
        series_remove_range(s, s->length - 1, 1);
        hide_window_of(last);
    }
}

void n_do_events(Cell *out, Cell *, int) {
    *out = cell_clear();
    run_events(-1);
}

void n_get_face(Cell *out, Cell *args, int count) { *out = facet(arg(args, count, 0), "text"); }

void n_set_face(Cell *out, Cell *args, int count) {
    *out = arg(args, count, 1);
    set_facet(arg(args, count, 0), "text", *out);
}

// Measures the way text_width does: the first character of a line counts its full width, later
// ones 2 pixels less, and tabs jump to the next multiple of tabs. Wrapping here needs wrap? to be
// a true logic! and a face width above 8.
void n_size_text(Cell *out, Cell *args, int count) {
    Cell face = arg(args, count, 0), text;
    std::string_view s;
    if (face_string(face, &text)) s = {(const char *)text.u.ser.s->bytes + cell_index(text), (size_t)cell_len(text)};
    int64_t size = font_size(face), lh = line_height(size);
    Cell para = facet(face, "para");
    Cell wrap = facet(para, "wrap?");
    int64_t tabs = 40, wrap_w = -1, t;
    if (facet_int(para, "tabs", &t) && t > 0) tabs = t;
    int64_t fw, fh;
    if (wrap.type == T_LOGIC && wrap.u.i && facet_pair(face, "size", &fw, &fh) && fw > 8) {
        int64_t ox = 0, oy = 0, mx = 0, my = 0;
        facet_pair(para, "origin", &ox, &oy);
        facet_pair(para, "margin", &mx, &my);
        // Origin and margins default to 0 here, and the wrap width is at least 16.
        wrap_w = std::max<int64_t>(fw - ox - mx, 16);
    }
    int64_t width = 0, widest = 0, lines = 1, since_space = 0;
    bool first = true;
    for (char ch : s) {
        if (ch == '\n') {
            widest = std::max(widest, width), width = 0, lines++, first = true, since_space = 0;
            continue;
        }
        if (ch == '\t') {
            width = (width / tabs + 1) * tabs;
            continue;
        }
        int64_t w = std::max<int64_t>(char_width(face, (uint8_t)ch) - (first ? 0 : 2), 0);
        first = false;
        width += w;
        // since_space is the width added since the last space, which is the part that moves to the
        // new line when a wrap happens.
        since_space = ch == ' ' ? 0 : since_space + w;
        if (wrap_w > 0 && width > wrap_w) {
            // The finished line's width leaves out the word being carried over. The new line
            // starts with the current character counted 2 pixels narrower.
            widest = std::max(widest, width - since_space);
            width = std::max<int64_t>(char_width(face, (uint8_t)ch) - 2, 0), since_space = width;
            lines++;
        }
    }
    widest = std::max(widest, width);
    *out = make_pair(widest, lines * lh);
}

void n_textinfo(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    Cell face = arg(args, count, 0), info = arg(args, count, 1), line = arg(args, count, 2), text;
    if (!face_string(face, &text) || info.type != T_OBJECT) return;
    Series *s = text.u.ser.s;
    // An integer is the number of lines to skip. If there are fewer lines, the last line is used.
    int64_t wanted = line.type == T_INTEGER ? line.u.i : is_any_string(line) && line.u.ser.s == s ? cell_index(line) : 0;
    int64_t start = cell_index(text);
    for (int64_t n = 0; n < wanted; n++) {
        int64_t p = start;
        while (p < s->length && s->bytes[p] != '\n') p++;
        if (p >= s->length) break;
        start = p + 1;
    }
    int64_t end = start, width = 0;
    // This width sums the full char_width of each character, without the 2-pixel reduction.
    for (; end < s->length && s->bytes[end] != '\n'; end++) width += char_width(face, s->bytes[end]);
    int64_t ox, oy;
    text_origin(face, &ox, &oy);
    set_facet(info, "start", make_series(T_STRING, s, start));
    set_facet(info, "num-chars", make_integer(end - start));
    set_facet(info, "offset", make_pair(ox, oy));
    set_facet(info, "size", make_pair(width, line_height(font_size(face))));
}

// A face without string text gives 0x0. A position that is neither a string of the same series nor
// an integer gives the text origin.
void n_caret_to_offset(Cell *out, Cell *args, int count) {
    Cell face = arg(args, count, 0), text;
    if (!face_string(face, &text)) {
        *out = make_pair(0, 0);
        return;
    }
    int64_t ox, oy;
    text_origin(face, &ox, &oy);
    int64_t pos = text_position(text, arg(args, count, 1));
    if (pos < 0) {
        *out = make_pair(ox, oy);
        return;
    }
    Series *s = text.u.ser.s;
    pos = std::min(pos, s->length);
    int64_t lines = 0, line_start = cell_index(text);
    for (int64_t i = cell_index(text); i < pos; i++)
        if (s->bytes[i] == '\n') lines++, line_start = i + 1;
    int64_t x = 0;
    for (int64_t i = line_start; i < pos; i++) x += char_width(face, s->bytes[i]);
    *out = make_pair(x + ox, lines * line_height(font_size(face)) + oy);
}

// The line is (y - oy) / line height, never below 0. That many LFs are skipped, then characters
// are passed while x lies beyond the middle of the next one. With widths of 8 and x - ox = 5, the
// caret lands after the first character.
void n_offset_to_caret(Cell *out, Cell *args, int count) {
    Cell face = arg(args, count, 0), text;
    if (!face_string(face, &text)) {
        *out = text;
        return;
    }
    Cell where = arg(args, count, 1);
    int64_t x = where.type == T_PAIR ? where.u.pair.x : 0, y = where.type == T_PAIR ? where.u.pair.y : 0, ox, oy;
    text_origin(face, &ox, &oy);
    int64_t line = std::max<int64_t>((y - oy) / line_height(font_size(face)), 0);
    Series *s = text.u.ser.s;
    int64_t p = cell_index(text);
    for (; line > 0 && p < s->length; p++)
        if (s->bytes[p] == '\n') line--;
    int64_t w = 0;
    while (p < s->length && s->bytes[p] != '\n') {
        int64_t cw = char_width(face, s->bytes[p]);
        if (w + cw / 2 > x - ox) break;
        w += cw, p++;
    }
    *out = make_series(T_STRING, s, p);
}

void n_init_view_system(Cell *out, Cell *, int) {
    *out = cell_clear();
    // Does nothing unless system is an object. A missing system/view is created first.
    Cell *sys = context_get_text(vm.global, "system");
    if (!sys || sys->type != T_OBJECT) return;
    Cell v = facet(*sys, "view");
    if (v.type != T_OBJECT) {
        v = make_object(context_new(vm.global, 8));
        set_facet(*sys, "view", v);
    }
    auto add = [&](const char *name, const Cell &value) {
        // Only words that are not yet in system/view are set. A name unknown as a word (canon
        // below 0) is always set.
        if (canon_of_text(name) < 0 || !context_find(v.u.ctx, canon_of_text(name))) set_facet(v, name, value);
    };
    add("screen-gob", cell_clear());
    add("screen-size", make_pair(1024, 768));
    add("screen-offset", make_pair(0, 0));
}

// Used by view and layout. It returns none! and does nothing else.
void n_nothing(Cell *out, Cell *, int) { *out = cell_clear(); }

void n_stylize(Cell *out, Cell *args, int count) { *out = arg(args, count, 0); }

}  // namespace

// Native names paired with their functions, ending with a null row.
extern const NativeRow view_natives[] = {
    {"show", n_show},
    {"hide", n_hide},
    {"unview", n_unview},
    {"do-events", n_do_events},
    {"get-face", n_get_face},
    {"set-face", n_set_face},
    {"size-text", n_size_text},
    {"textinfo", n_textinfo},
    {"caret-to-offset", n_caret_to_offset},
    {"offset-to-caret", n_offset_to_caret},
    {"init-view-system", n_init_view_system},
    {"view", n_nothing},
    {"layout", n_nothing},
    {"stylize", n_stylize},
    {nullptr, nullptr},
};
