// Event translation and delivery: window-system events become event objects
// passed to feels, clicks and Enter run actions, keys go to the window's
// detect, to keycode faces and to the focused edit control, and face timers
// tick (see windows.h).
#include "view/windows.h"
#include "view/edit.h"
#include "view/facets.h"
#include "core/context.h"
#include "core/series.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "ports/event_pump.h"
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// HIT_DEPTH bounds the nesting a hit test descends. TREE_DEPTH bounds the keycode and timer walks
// over the face tree.
constexpr int HIT_DEPTH = 9, TREE_DEPTH = 12, ITERATED_ROWS = 600;

// Keeps printf from receiving a null argument.
const char *err_text(const char *t) { return t ? t : ""; }

// Runs fn as an error catcher; a raised error is printed on the given stream
// with the given prefix, and break / return / throw are dropped.
template <class F> bool run_callback(FILE *out, const char *prefix, F &&fn) {
    // The caught run answers false only for raised errors, since throw signals are swallowed
    // inside it.
    bool ok = run_caught([&] {
        try {
            fn();
        } catch (ThrowSignal &) {
        }
    });
    // Clearing the unwind state is what drops a pending break or return, so it does not reach
    // whatever evaluates next.
    vm.unwind = UNWIND_NONE;
    if (!ok) {
        // "?" stands in when no error id was set.
        fprintf(out, "%s: %s %s\n", prefix, vm.err_id ? vm.err_id : "?", err_text(vm.err_arg1));
        fflush(out);
    }
    return ok;
}

bool is_callable(const Cell &v) { return v.type == T_FUNCTION || v.type == T_NATIVE; }

Cell word(const char *text) { return make_word(T_WORD, text); }

// Chars match by code. Words match by canonical id, so case and word datatype do not matter.
bool key_matches(const Cell &v, const Cell &key) {
    if (key.type == T_CHAR) return v.type == T_CHAR && v.u.i == key.u.i;
    return is_any_word(v) && is_any_word(key) && v.u.word.canon == key.u.word.canon;
}

// Depth-first in pane order, and the first match wins. A face matches when its keycode is the key
// or is a block holding it. An object pane is searched as the only child, and the search stops
// below TREE_DEPTH.
Cell find_keycode_face(const Cell &face, const Cell &key, int depth) {
    if (face.type != T_OBJECT || depth > TREE_DEPTH) return cell_clear();
    Cell code = facet(face, "keycode");
    if (key_matches(code, key)) return face;
    if (code.type == T_BLOCK)
        for (int64_t i = cell_index(code); i < code.u.ser.s->length; i++)
            if (key_matches(code.u.ser.s->cells[i], key)) return face;
    Cell pane = facet(face, "pane");
    if (pane.type == T_OBJECT) return find_keycode_face(pane, key, depth + 1);
    if (pane.type != T_BLOCK) return cell_clear();
    for (int64_t i = cell_index(pane); i < pane.u.ser.s->length; i++) {
        Cell found = find_keycode_face(pane.u.ser.s->cells[i], key, depth + 1);
        if (found.type == T_OBJECT) return found;
    }
    return cell_clear();
}

// The window face's detect; the event is consumed unless detect is missing
// or answers an object (by convention the event itself).
bool window_detect(WindowRecord *rec, const Cell &event) {
    Cell args[2] = {rec->face, event}, result;
    // A missing detect makes call_feel answer false, so the event is not consumed.
    return call_feel(rec->face, "detect", args, 2, &result) && result.type != T_OBJECT;
}

bool engage_face(const Cell &face, const char *action, const Cell &event) {
    Cell args[3] = {face, word(action), event}, result;
    // Answers whether an engage feel existed and was called, even if it raised an error.
    return call_feel(face, "engage", args, 3, &result);
}

// A click on a button, a toggled check box or radio button, Enter in a
// field: the action runs, windows whose faces left the screen pane go, and
// the window's controls follow their faces.
void control_action(int window_id, const Cell &face) {
    // The action may remove windows or change faces. So stale windows go first, and the record is
    // looked up again by id rather than kept as a pointer.
    do_face_action(face);
    destroy_stale_windows();
    if (WindowRecord *rec = find_window_id(window_id)) {
        if (view_debug()) printf("[action] reposition\n"), fflush(stdout);
        reposition_controls(rec);
    }
}

// The control under a point: the topmost (latest in the pane) first.
Control *control_at(WindowRecord *rec, int64_t x, int64_t y) {
    // Every control is checked, and the last hit is kept.
    Control *hit = nullptr;
    for (Control *c = rec->controls; c; c = c->next)
        if (x >= c->x && y >= c->y && x < c->x + c->w && y < c->y + c->h) hit = c;
    return hit;
}

void set_focus(WindowRecord *rec, Control *c) {
    // Focus is held as the face's context. The focal face changes only when focus moves, but the
    // window repaints either way.
    if (rec->focus != c->face.u.ctx) {
        rec->focus = c->face.u.ctx;
        set_focal_face(c->face);
    }
    rec->dirty = true;
}

Control *focused_control(WindowRecord *rec) {
    for (Control *c = rec->controls; c; c = c->next)
        if (c->face.u.ctx == rec->focus && (c->kind == KIND_FIELD || c->kind == KIND_AREA)) return c;
    return nullptr;
}

// Tab and Shift+Tab: the next (previous) edit control in pane order.
void move_focus(WindowRecord *rec, bool backwards) {
    // At most 256 edit controls are collected, so later ones cannot be reached by Tab.
    Control *edits[256];
    int n = 0, at = -1;
    for (Control *c = rec->controls; c && n < 256; c = c->next)
        if (c->kind == KIND_FIELD || c->kind == KIND_AREA) {
            if (c->face.u.ctx == rec->focus) at = n;
            edits[n++] = c;
        }
    if (n == 0) return;
    // With no focused edit, the first one is chosen. Otherwise the choice wraps around: with n 3
    // and at 0, backwards gives (0+2)%3 = 2, the last one.
    int next = at < 0 ? 0 : (at + (backwards ? n - 1 : 1)) % n;
    // The whole text is selected, the caret at its end.
    set_focus(rec, edits[next]);
    Cell text = facet(edits[next]->face, "text");
    edits[next]->anchor = 0;
    edits[next]->caret = text.type == T_STRING ? cell_len(text) : 0;
}

// Position of the canvas face in the window: the offsets of it and its
// ancestors up to the window face.
void canvas_origin(WindowRecord *rec, const Cell &canvas, int64_t *ox, int64_t *oy) {
    *ox = *oy = 0;
    Cell f = canvas;
    // The walk is also capped at 12 faces and ends at a face that is not an object.
    for (int i = 0; i < 12 && f.type == T_OBJECT && !same_face(f, rec->face); i++) {
        int64_t x = 0, y = 0;
        facet_pair(f, "offset", &x, &y);
        *ox += x, *oy += y;
        f = facet(f, "parent-face");
    }
}

// Window coordinates become canvas coordinates, then the innermost face under the point is found.
// When nothing is hit, the canvas itself is the target, with canvas-local coordinates.
void canvas_mouse(WindowRecord *rec, const Cell &canvas, const char *action, int64_t x, int64_t y, int mods) {
    int window_id = rec->id;
    int64_t ox, oy, lx, ly;
    canvas_origin(rec, canvas, &ox, &oy);
    Cell target = hit_test(canvas, x - ox, y - oy, &lx, &ly);
    if (target.type != T_OBJECT) target = canvas, lx = x - ox, ly = y - oy;
    if (view_debug()) printf("[mouse] act=%s target=%s local=%lld,%lld\n", action, face_text(target), (long long)lx, (long long)ly), fflush(stdout);
    Cell event = make_event(action, lx, ly, cell_clear(), target, rec->face, mods);
    bool engaged = engage_face(target, action, event);
    // An up that no engage feel took counts as a click and runs the face's action.
    if (!engaged && std::string_view(action) == "up") do_face_action(target);
    // Feels and actions may destroy the window, so the record is fetched again by id.
    rec = find_window_id(window_id);
    if (!rec) return;
    // Plain moves that no feel took do not repaint. Up and down also re-place the controls, since
    // the script may have changed faces.
    if (engaged || std::string_view(action) != "over") {
        if (std::string_view(action) == "up" || std::string_view(action) == "down") reposition_controls(rec);
        rec->dirty = true;
    }
}

void mouse_event(WindowRecord *rec, const PlatformEvent &ev) {
    int window_id = rec->id;
    Control *c = nullptr;
    // A control holding the capture, such as a pressed button or a field being dragged in, gets
    // every event until release, even outside itself.
    if (rec->captured)
        for (Control *k = rec->controls; k; k = k->next)
            if (k->face.u.ctx == rec->captured) c = k;
    if (!c && ev.kind != PE_LEAVE) c = control_at(rec, ev.x, ev.y);
    // Leaving a canvas (for another control, or the window) gives it an away.
    Context *canvas_now = c && (c->kind == KIND_CANVAS || c->kind == KIND_SLIDER || c->kind == KIND_PROGRESS) ? c->face.u.ctx : nullptr;
    // The away handler can change or close the window, so the target control is found again at the
    // pointer afterwards. A leave event ends after its away.
    if (rec->over_canvas && rec->over_canvas != canvas_now) {
        Cell old = make_object(rec->over_canvas);
        rec->over_canvas = nullptr;
        canvas_mouse(rec, old, "away", ev.x, ev.y, ev.mods);
        rec = find_window_id(window_id);
        if (!rec || ev.kind == PE_LEAVE) return;
        c = control_at(rec, ev.x, ev.y);
    }
    if (!c || ev.kind == PE_LEAVE) return;
    Cell face = c->face;
    // Only matters for a captured control, since the pointer can then be outside it.
    bool inside = ev.x >= c->x && ev.y >= c->y && ev.x < c->x + c->w && ev.y < c->y + c->h;
    switch (c->kind) {
    case KIND_BUTTON:
    case KIND_CHECK:
    case KIND_RADIO:
        // A press captures the control. A move redraws the pressed look only when the pointer
        // crosses the control's edge.
        if (ev.kind == PE_DOWN) rec->captured = face.u.ctx, c->pressed = true, rec->dirty = true;
        else if (ev.kind == PE_MOVE && rec->captured == face.u.ctx && c->pressed != inside) c->pressed = inside, rec->dirty = true;
        else if (ev.kind == PE_UP && rec->captured == face.u.ctx) {
            rec->captured = nullptr;
            c->pressed = false;
            rec->dirty = true;
            // Releasing outside the control cancels the click.
            if (!inside) return;
            if (c->kind == KIND_CHECK) set_facet(face, "data", make_logic(!is_true(facet(face, "data"))));
            if (c->kind == KIND_RADIO) {
                // Every radio control in the window is cleared, not only those of one group,
                // before this one is set.
                for (Control *k = rec->controls; k; k = k->next)
                    if (k->kind == KIND_RADIO) set_facet(k->face, "data", make_logic(false));
                set_facet(face, "data", make_logic(true));
            }
            control_action(window_id, face);
        }
        return;
    case KIND_FIELD:
    case KIND_AREA: {
        // Removes the control's origin and the inset and adds the scroll, to get text coordinates.
        int64_t px = ev.x - c->x - EDIT_INSET + c->scroll_x, py = ev.y - c->y - EDIT_INSET + c->scroll_y;
        if (ev.kind == PE_DOWN) {
            set_focus(rec, c);
            c->caret = c->anchor = edit_caret_at(c, px, py);
            rec->captured = face.u.ctx;
        } else if (ev.kind == PE_MOVE && rec->captured == face.u.ctx) {
            // A drag moves only the caret, while the anchor stays at the press point, so the
            // selection grows.
            c->caret = edit_caret_at(c, px, py);
            edit_follow_caret(c);
            rec->dirty = true;
        } else if (ev.kind == PE_UP) {
            rec->captured = nullptr;
        }
        return;
    }
    default:
        // Any other kind is treated as a canvas: it is remembered for a later away, and a move
        // becomes over.
        rec->over_canvas = face.u.ctx;
        canvas_mouse(rec, face, ev.kind == PE_DOWN ? "down" : ev.kind == PE_UP ? "up" : "over", ev.x, ev.y, ev.mods);
    }
}

void key_event(WindowRecord *rec, const PlatformEvent &ev) {
    int window_id = rec->id;
    // A key that key_value does not map reads as none, and only those keys can insert text.
    Cell key = key_value(ev.keyval, ev.mods);
    if (view_debug()) printf("[key] vk=%u ctrl=%d key=%s\n", ev.keyval, (ev.mods & MOD_CONTROL) != 0,
                             key.type == T_CHAR ? "char" : is_any_word(key) ? sym_text(key.u.word.sym) : "none"), fflush(stdout);
    Control *focus = focused_control(rec);
    if (key.type == T_NONE) {
        // Printable characters go straight to the focused edit control.
        if (focus && ev.ch >= 32 && !(ev.mods & MOD_CONTROL)) {
            char ch = (char)ev.ch;
            edit_insert(focus, &ch, 1);
            rec->dirty = true;
        }
        return;
    }
    // Enter in a field runs its action before detect or any keycode face sees it.
    if (focus && focus->kind == KIND_FIELD && key.type == T_CHAR && key.u.i == 13) {
        control_action(window_id, focus->face);
        return;
    }
    const WindowSystem *ws = window_system_if_open();
    int px = 0, py = 0, mods = 0;
    // The event's offset is the pointer position, or 0,0 when no window system is open.
    if (ws) ws->pointer(rec->id, &px, &py, &mods);
    Cell event = make_event("key", px, py, key, rec->face, rec->face, ev.mods);
    if (window_detect(rec, event)) return;
    // Detect may have closed the window.
    if (!(rec = find_window_id(window_id))) return;
    Cell found = find_keycode_face(rec->face, key, 0);
    if (found.type == T_OBJECT) {
        do_face_action(found);
        // The action may close the window or change faces, so controls are re-placed only if the
        // window still exists.
        if ((rec = find_window_id(window_id))) reposition_controls(rec);
        return;
    }
    // Not taken by the script: the key does what it does in the control.
    if (key.type == T_CHAR && key.u.i == 9) return move_focus(rec, ev.mods & MOD_SHIFT);
    // Focus is looked up again, since the script may have removed the focused control.
    if (!(focus = focused_control(rec))) return;
    // Enter in an area becomes a newline. Every other key goes to edit_key, whose answer is
    // ignored, and the window repaints anyway.
    if (focus->kind == KIND_AREA && key.type == T_CHAR && key.u.i == 13) edit_insert(focus, "\n", 1);
    else edit_key(focus, key, ev.mods);
    rec->dirty = true;
}

void resize_event(WindowRecord *rec, const PlatformEvent &ev) {
    // Ignored: degenerate sizes, a resize arriving while one is being handled, and windows without
    // the resize option.
    if (ev.width <= 1 || ev.height <= 1 || rec->in_resize) return;
    if (!word_or_block_has(facet(rec->face, "options"), "resize")) return;
    if (ev.width == rec->width && ev.height == rec->height) return;
    int window_id = rec->id;
    rec->in_resize = true;
    // Each side is capped at 4096 pixels.
    rec->width = std::min(ev.width, 4096), rec->height = std::min(ev.height, 4096);
    set_facet(rec->face, "size", make_pair(rec->width, rec->height));
    // The flag stays set while detect and the control rebuild run, so events they trigger do not
    // resize again.
    window_detect(rec, make_event("resize", rec->width, rec->height, cell_clear(), rec->face, rec->face, 0));
    if (!(rec = find_window_id(window_id))) return;
    build_controls(rec);
    rec->in_resize = false;
}

void close_event(WindowRecord *rec) {
    // Detect can consume the close, which keeps the window.
    if (window_detect(rec, make_event("close", 0, 0, cell_clear(), rec->face, rec->face, 0))) return;
    Cell face = rec->face;
    Cell pane = facet(screen_face(), "pane");
    if (pane.type == T_BLOCK) {
        Series *s = pane.u.ser.s;
        for (int64_t i = cell_index(pane); i < s->length; i++)
            if (same_face(s->cells[i], face)) {
                // Removing the window face from the screen pane lets destroy_stale_windows close
                // it. A face that is not in the pane is destroyed directly.
                series_remove_range(s, i, 1);
                destroy_stale_windows();
                return;
            }
    }
    destroy_window(rec);
}

}  // namespace

// time and value are none, and double-click is always false. The modifier bits become shift,
// control and alt flags.
Cell make_event(const char *type, int64_t x, int64_t y, const Cell &key, const Cell &face, const Cell &window, int mods) {
    Context *ctx = context_new(vm.global, 12);
    ctx->no_self = 1;
    context_append(ctx, intern("type"), word(type));
    context_append(ctx, intern("time"), cell_clear());
    context_append(ctx, intern("offset"), make_pair(x, y));
    context_append(ctx, intern("key"), key);
    context_append(ctx, intern("face"), face);
    context_append(ctx, intern("window"), window);
    context_append(ctx, intern("value"), cell_clear());
    context_append(ctx, intern("shift"), make_logic(mods & MOD_SHIFT));
    context_append(ctx, intern("control"), make_logic(mods & MOD_CONTROL));
    context_append(ctx, intern("alt"), make_logic(mods & MOD_ALT));
    context_append(ctx, intern("double-click"), make_logic(false));
    return make_object(ctx);
}

bool call_caught(const Cell &fn, Cell *args, int n, Cell *result) {
    *result = cell_clear();
    return run_callback(stderr, "** Vezo event error", [&] { call_value(result, fn, args, n); });
}

bool call_feel(const Cell &face, const char *name, Cell *args, int n, Cell *result) {
    *result = cell_clear();
    Cell fn = facet(facet(face, "feel"), name);
    if (!is_callable(fn)) return false;
    call_caught(fn, args, n, result);
    return true;
}

void do_face_action(const Cell &face) {
    // A callable action gets the face and none, and a block action is evaluated. An action of any
    // other datatype does nothing. Errors go to stdout.
    Cell action = facet(face, "action");
    if (is_callable(action)) {
        Cell args[2] = {face, cell_clear()}, result;
        run_callback(stdout, "** Vezo action error", [&] { call_value(&result, action, args, 2); });
    } else if (action.type == T_BLOCK) {
        Cell result;
        run_callback(stdout, "** Vezo action error", [&] { do_block_value(&result, action); });
    }
}

Cell key_value(uint32_t k, int mods) {
    // Function keys become words: 0xffbe gives "f1" and 0xffc9 gives "f12", which with its
    // terminator fills the 4 bytes.
    if (k >= 0xffbe && k <= 0xffc9) {
        char name[4];
        snprintf(name, sizeof name, "f%u", k - 0xffbe + 1);
        return word(name);
    }
    // With Control held, a letter of either case becomes char 1..26: 'c' and 'C' both give 3.
    if (mods & MOD_CONTROL) {
        if (k >= 'a' && k <= 'z') return make_char((int)(k - 'a' + 1));
        if (k >= 'A' && k <= 'Z') return make_char((int)(k - 'A' + 1));
    }
    switch (k) {
    case 0xff08: return make_char(8);
    case 0xff09: case 0xfe20: return make_char(9);
    case 0xff0d: case 0xff8d: return make_char(13);
    case 0xff1b: return make_char(27);
    case 0xff55: return word("page-up");
    case 0xff56: return word("page-down");
    case 0xff57: return word("end");
    case 0xff50: return word("home");
    case 0xff51: return word("left");
    case 0xff52: return word("up");
    case 0xff53: return word("right");
    case 0xff54: return word("down");
    case 0xff63: return word("insert");
    case 0xffff: return word("delete");
    // Unmapped codes answer none, which key_event treats as text input.
    default: return cell_clear();
    }
}

static Cell hit_in(const Cell &face, int64_t x, int64_t y, int depth, int64_t *lx, int64_t *ly);

// A face of a pane is entered when its rectangle holds the point.
static Cell hit_child(const Cell &child, int64_t x, int64_t y, int depth, int64_t *lx, int64_t *ly, bool need_offset) {
    int64_t ox = 0, oy = 0, w, h;
    if (child.type != T_OBJECT || !facet_pair(child, "size", &w, &h)) return cell_clear();
    if (!facet_pair(child, "offset", &ox, &oy) && need_offset) return cell_clear();
    if (x < ox || y < oy || x >= ox + w || y >= oy + h) return cell_clear();
    Cell inner = hit_in(child, x - ox, y - oy, depth + 1, lx, ly);
    if (inner.type == T_OBJECT) return inner;
    *lx = x - ox, *ly = y - oy;
    return child;
}

static Cell hit_in(const Cell &face, int64_t x, int64_t y, int depth, int64_t *lx, int64_t *ly) {
    if (depth > HIT_DEPTH) return cell_clear();
    Cell pane = facet(face, "pane");
    if (pane.type == T_BLOCK) {
        Series *s = pane.u.ser.s;
        // Searched from last to first, so the face painted on top is found first.
        for (int64_t i = s->length - 1; i >= cell_index(pane); i--) {
            Cell found = hit_child(s->cells[i], x, y, depth, lx, ly, false);
            if (found.type == T_OBJECT) return found;
        }
        return cell_clear();
    }
    if (pane.type == T_OBJECT) return hit_child(pane, x, y, depth, lx, ly, true);
    if (!is_callable(pane)) return cell_clear();
    // An iterated pane names the row under the point, then yields its face.
    Cell id, row;
    Cell args[2] = {face, make_pair(x, y)};
    if (!call_caught(pane, args, 2, &id)) return cell_clear();
    if (id.type != T_INTEGER || id.u.i <= 0) return cell_clear();
    args[1] = id;
    if (!call_caught(pane, args, 2, &row)) return cell_clear();
    if (row.type != T_OBJECT) return cell_clear();
    int64_t ox = 0, oy = 0;
    facet_pair(row, "offset", &ox, &oy);
    Cell inner = hit_in(row, x - ox, y - oy, depth + 1, lx, ly);
    if (inner.type == T_OBJECT) return inner;
    *lx = x - ox, *ly = y - oy;
    return row;
}

Cell hit_test(const Cell &face, int64_t x, int64_t y, int64_t *lx, int64_t *ly) {
    *lx = x, *ly = y;
    return hit_in(face, x, y, 0, lx, ly);
}

// A number is a rate per second: integer 4 gives 250 ms. A time is the interval itself. Zero or
// negative gives 50 ms. Any other datatype gives 0, meaning no timer.
int64_t face_timer_ms(const Cell &face) {
    Cell rate = facet(face, "rate");
    switch (rate.type) {
    case T_INTEGER: return rate.u.i > 0 ? 1000 / rate.u.i : 50;
    case T_DECIMAL: return rate.u.d > 0 ? (int64_t)std::min(1000.0 / rate.u.d, 1e12) : 50;
    case T_TIME: {
        int64_t ms = rate.u.time.secs * 1000 + rate.nanos / 1000000;
        return ms > 0 ? ms : 50;
    }
    default: return 0;
    }
}

// Answers the shortest positive interval anywhere in the tree, or 0 when no face has a rate.
static int64_t tree_timer_in(const Cell &face, int depth) {
    if (face.type != T_OBJECT || depth > TREE_DEPTH) return 0;
    int64_t best = face_timer_ms(face);
    auto take = [&](const Cell &child) {
        int64_t ms = tree_timer_in(child, depth + 1);
        if (ms > 0 && (best == 0 || ms < best)) best = ms;
    };
    Cell pane = facet(face, "pane");
    if (pane.type == T_OBJECT) take(pane);
    if (pane.type == T_BLOCK)
        for (int64_t i = cell_index(pane); i < pane.u.ser.s->length; i++) take(pane.u.ser.s->cells[i]);
    return best;
}

int64_t tree_timer_ms(const Cell &face) { return tree_timer_in(face, 0); }

// Each face with a rate is engaged on every call, whatever its own interval.
static void dispatch_time_in(const Cell &face, int depth) {
    if (face.type != T_OBJECT || depth > TREE_DEPTH) return;
    if (int64_t ms = face_timer_ms(face); ms > 0) {
        if (view_debug()) printf("[time] depth=%d rate=%lld\n", depth, (long long)ms), fflush(stdout);
        engage_face(face, "time", make_event("time", 0, 0, cell_clear(), face, face, 0));
    }
    Cell pane = facet(face, "pane");
    if (pane.type == T_OBJECT) dispatch_time_in(pane, depth + 1);
    if (pane.type == T_BLOCK)
        for (int64_t i = cell_index(pane); i < pane.u.ser.s->length; i++) dispatch_time_in(pane.u.ser.s->cells[i], depth + 1);
}

void dispatch_time(const Cell &face) { dispatch_time_in(face, 0); }

void run_due_timers(int64_t now) {
    // Timers pause while modal boxes are open.
    if (view.modal_boxes > 0) return;
    for (WindowRecord *r = view.windows; r; r = r->next) {
        if (!r->id || r->timer_ms <= 0 || now < r->timer_due) continue;
        // The next due time counts from now, not from the old due time, so late ticks do not pile
        // up.
        r->timer_due = now + r->timer_ms;
        dispatch_time(r->face);
        r->dirty = true;
    }
}

// Counts an event being handled, however its handling ends (a halt or quit
// in a feel travels through here).
struct DispatchScope {
    DispatchScope() { view.dispatch_depth++; }
    ~DispatchScope() { view.dispatch_depth--; }
};

// Events for unknown windows are dropped. The scope keeps dispatch_depth raised for the whole
// handling.
void handle_event(const PlatformEvent &ev) {
    WindowRecord *rec = find_window_id(ev.window);
    if (!rec) return;
    DispatchScope scope;
    switch (ev.kind) {
    case PE_DOWN: case PE_UP: case PE_MOVE: case PE_LEAVE: mouse_event(rec, ev); break;
    case PE_KEY: key_event(rec, ev); break;
    case PE_RESIZE: resize_event(rec, ev); break;
    case PE_CLOSE: close_event(rec); break;
    default: break;
    }
}

// ---- the hooks of the event pump (ports/event_pump.h) --------------------------
bool gui_any_window_open() {
    for (WindowRecord *r = view.windows; r; r = r->next)
        if (r->id) return true;
    return false;
}

void gui_pump_messages() {
    const WindowSystem *ws = window_system_if_open();
    if (!ws) return;
    PlatformEvent ev;
    while (ws->next_event(&ev)) handle_event(ev);
    {
        DispatchScope scope;
        run_due_timers(monotonic_ms());
    }
    flush_repaints();
}

int gui_display_fd() {
    const WindowSystem *ws = window_system_if_open();
    return ws ? ws->display_fd() : -1;
}

int64_t gui_next_timer_ms() {
    const WindowSystem *ws = window_system_if_open();
    if (!ws) return -1;
    // Takes the smaller of the toolkit's timeout and the time left on any window timer. An overdue
    // timer gives 0, and -1 means there is no window system.
    int64_t best = ws->toolkit_timeout_ms(), now = monotonic_ms();
    for (WindowRecord *r = view.windows; r; r = r->next)
        if (r->id && r->timer_ms > 0) {
            int64_t left = std::max<int64_t>(r->timer_due - now, 0);
            if (best < 0 || left < best) best = left;
        }
    return best;
}

bool gui_wait_for_popup() {
    Cell pane = facet(screen_face(), "pane");
    if (pane.type != T_BLOCK) return false;
    Series *s = pane.u.ser.s;
    Cell popup = cell_clear();
    // Takes the last screen-pane face whose feel has pop-detect. The canon check avoids a lookup
    // when that word was never interned.
    for (int64_t i = cell_index(pane); i < s->length; i++)
        if (s->cells[i].type == T_OBJECT && facet(s->cells[i], "feel").type == T_OBJECT &&
            canon_of_text("pop-detect") >= 0 && context_find(facet(s->cells[i], "feel").u.ctx, canon_of_text("pop-detect")))
            popup = s->cells[i];
    if (popup.type != T_OBJECT) {
        // Without such a face, the last pane entry is used, but only when the pane holds at least
        // two entries.
        if (cell_len(pane) < 2) return false;
        popup = s->cells[s->length - 1];
        if (popup.type != T_OBJECT) return false;
    }
    while (gui_any_window_open() && face_in_screen_pane(popup)) run_events(10);
    return true;
}
