// Editing in field and area controls (see edit.h).
#include "view/edit.h"
#include "view/facets.h"
#include "view/text_metrics.h"
#include "core/series.h"
#include <algorithm>
#include <string>

namespace {

// Copies the face's text from the string cell's current index, for its length. Text that is not a
// string reads as empty, so an edit then starts from an empty string.
std::string text_of(const Control *c) {
    Cell t = facet(c->face, "text");
    if (t.type != T_STRING) return {};
    return std::string((const char *)t.u.ser.s->bytes + cell_index(t), (size_t)cell_len(t));
}

// Stores a new string cell built from s, replacing the facet's value rather than changing the old
// series.
void set_text(Control *c, const std::string &s) { set_facet(c->face, "text", make_string_n(s.data(), (int64_t)s.size())); }

// Walks back to just after the previous newline, or to 0. For example, in "ab\ncd" position 4
// gives 3.
int64_t line_start(const std::string &s, int64_t pos) {
    while (pos > 0 && s[pos - 1] != '\n') pos--;
    return pos;
}

// Walks forward to the next newline, which is not included, or to the text's end.
int64_t line_end(const std::string &s, int64_t pos) {
    while (pos < (int64_t)s.size() && s[pos] != '\n') pos++;
    return pos;
}

// Advance of a character as painted: its table width less the 2 pixels of
// spacing the table includes.
int64_t advance(const Control *c, char ch) { return std::max<int64_t>(char_width(c->face, (uint8_t)ch) - 2, 0); }

// Scripts may have shortened the text since caret and anchor were set, so both are pulled into
// 0..len before they are used as indexes.
void clamp_caret(Control *c, int64_t len) {
    c->caret = std::clamp<int64_t>(c->caret, 0, len);
    c->anchor = std::clamp<int64_t>(c->anchor, 0, len);
}

}  // namespace

// y is the number of newlines before pos times the line height. x sums painted advances from the
// line's start up to pos. For example, "ab\nc" at pos 4 has one newline, so y is one line height
// and x is the advance of 'c'.
void edit_caret_xy(const Control *c, int64_t pos, int64_t *x, int64_t *y) {
    std::string s = text_of(c);
    pos = std::clamp<int64_t>(pos, 0, (int64_t)s.size());
    int64_t lines = 0;
    for (int64_t i = 0; i < pos; i++) lines += s[i] == '\n';
    int64_t w = 0;
    for (int64_t i = line_start(s, pos); i < pos; i++) w += advance(c, s[i]);
    *x = w, *y = lines * line_height(font_size(c->face));
}

// Whole lines are skipped first by counting newlines. Within the line, the caret passes a
// character only once x reaches its midpoint. With advance 8 and w 0, x 3 stays before it (0+4 >
// 3) and x 4 moves past it.
int64_t edit_caret_at(const Control *c, int64_t x, int64_t y) {
    std::string s = text_of(c);
    int64_t line = std::max<int64_t>(y, 0) / line_height(font_size(c->face));
    int64_t pos = 0;
    for (; line > 0 && pos < (int64_t)s.size(); pos++)
        if (s[pos] == '\n') line--;
    // The point lies below the last line, so the caret goes to the text's end.
    if (line > 0) return (int64_t)s.size();
    int64_t w = 0;
    while (pos < (int64_t)s.size() && s[pos] != '\n') {
        int64_t a = advance(c, s[pos]);
        if (w + a / 2 > x) break;
        w += a, pos++;
    }
    return pos;
}

// The selection is the span between caret and anchor in either order, and an empty span means
// plain insertion. Afterwards the caret sits just after the inserted bytes with no selection, and
// the view scrolls to it.
void edit_insert(Control *c, const char *text, int64_t n) {
    std::string s = text_of(c);
    clamp_caret(c, (int64_t)s.size());
    int64_t a = std::min(c->caret, c->anchor), b = std::max(c->caret, c->anchor);
    s.replace((size_t)a, (size_t)(b - a), text, (size_t)n);
    set_text(c, s);
    c->caret = c->anchor = a + n;
    edit_follow_caret(c);
}

// Answers false for keys it does not handle. Their text is untouched, although caret and anchor
// may already have been clamped.
bool edit_key(Control *c, const Cell &key, int mods) {
    std::string s = text_of(c);
    int64_t len = (int64_t)s.size();
    clamp_caret(c, len);
    bool has_selection = c->caret != c->anchor;
    // Writes the text only when something was removed, but always collapses caret and anchor onto
    // from.
    auto erase = [&](int64_t from, int64_t to) {
        if (from < to) s.erase((size_t)from, (size_t)(to - from)), set_text(c, s);
        c->caret = c->anchor = from;
    };
    if (key.type == T_CHAR && (key.u.i == 8 || key.u.i == 127)) {
        if (has_selection) erase(std::min(c->caret, c->anchor), std::max(c->caret, c->anchor));
        else if (c->caret > 0) erase(c->caret - 1, c->caret);
        edit_follow_caret(c);
        return true;
    }
    if (is_word_named(key, "delete")) {
        if (has_selection) erase(std::min(c->caret, c->anchor), std::max(c->caret, c->anchor));
        else if (c->caret < len) erase(c->caret, c->caret + 1);
        edit_follow_caret(c);
        return true;
    }
    int64_t to = -1;
    // Without Shift, Left or Right over a selection lands on the selection's near edge instead of
    // moving one character.
    if (is_word_named(key, "left")) to = has_selection && !(mods & MOD_SHIFT) ? std::min(c->caret, c->anchor) : std::max<int64_t>(c->caret - 1, 0);
    else if (is_word_named(key, "right")) to = has_selection && !(mods & MOD_SHIFT) ? std::max(c->caret, c->anchor) : std::min(c->caret + 1, len);
    else if (is_word_named(key, "home")) to = line_start(s, c->caret);
    else if (is_word_named(key, "end")) to = line_end(s, c->caret);
    else if (is_word_named(key, "up") || is_word_named(key, "down")) {
        int64_t x, y;
        edit_caret_xy(c, c->caret, &x, &y);
        int64_t lh = line_height(font_size(c->face));
        // Up on the first line goes to position 0. Down from the last line asks for a point below
        // the text, which edit_caret_at answers with the text's end.
        to = is_word_named(key, "up") ? (y == 0 ? 0 : edit_caret_at(c, x, y - lh)) : edit_caret_at(c, x, y + lh);
    }
    if (to < 0) return false;
    c->caret = to;
    if (!(mods & MOD_SHIFT)) c->anchor = to;
    edit_follow_caret(c);
    return true;
}

// Horizontal scrolling applies to every edit control, vertical scrolling only to areas.
void edit_follow_caret(Control *c) {
    int64_t x, y;
    edit_caret_xy(c, c->caret, &x, &y);
    int64_t inner_w = std::max<int64_t>(c->w - 2 * EDIT_INSET, 1), inner_h = std::max<int64_t>(c->h - 2 * EDIT_INSET, 1);
    int64_t lh = line_height(font_size(c->face));
    // Past the right edge, the caret is put on the last pixel column. For example, inner_w 100 and
    // x 250 give scroll_x 151.
    if (x - c->scroll_x > inner_w - 1) c->scroll_x = x - inner_w + 1;
    // Past the left edge, the view scrolls back a third of the width further, to show context. For
    // example, inner_w 90 and x 20 give scroll_x max(20-30, 0) = 0.
    if (x < c->scroll_x) c->scroll_x = std::max<int64_t>(x - inner_w / 3, 0);
    if (c->kind != KIND_AREA) return;
    if (y + lh - c->scroll_y > inner_h) c->scroll_y = y + lh - inner_h;
    if (y < c->scroll_y) c->scroll_y = y;
}
