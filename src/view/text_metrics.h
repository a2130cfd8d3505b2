// Text metrics shared by face painting and the text natives.
//
// Text is measured with built-in tables, never by asking a font, so that
// size-text, the caret natives, field editing and painting agree and need no
// display: widths for the 95 printable characters at the sizes 8 to 48, and a
// line height per size.  Painted glyphs are placed by these widths.
#pragma once
#include "core/cell.h"

// The face's font/size when it is an integer above 0, else 12.
int64_t font_size(const Cell &face);
// font/name contains "courier", "fixed" or "mono".
bool fixed_font(const Cell &face);
int64_t glyph_width(int ch, int64_t size);
int64_t line_height(int64_t size);
// Width of one character as the face draws it (fixed fonts: all alike).
int64_t char_width(const Cell &face, int ch);
// Sum of the widths, each character after the first counting 2 pixels less
// (never below 0).
int64_t text_width(const Cell &face, const char *text, int64_t n);
// para/origin plus font/offset.
void text_origin(const Cell &face, int64_t *x, int64_t *y);
