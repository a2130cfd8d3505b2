// Our own edit controls: the text, caret and selection of field and area
// controls, kept in the face's text (replaced by a new string on every
// change, so scripts always read what the user typed) and in the control.
#pragma once
#include "view/windows.h"

// Inset of the text inside the sunken frame of an edit control.
constexpr int64_t EDIT_INSET = 4;

// Pixel position of the caret before character pos, relative to the text
// origin (no scrolling): x along the line, y the line's top.
void edit_caret_xy(const Control *c, int64_t pos, int64_t *x, int64_t *y);
// Character position nearest to a point relative to the text origin.
int64_t edit_caret_at(const Control *c, int64_t x, int64_t y);
// Replaces the selection by n bytes of text.
void edit_insert(Control *c, const char *text, int64_t n);
// Caret movement and deletion keys; true when the key was an editing key.
bool edit_key(Control *c, const Cell &key, int mods);
// Scrolls so that the caret is inside the control.
void edit_follow_caret(Control *c);
