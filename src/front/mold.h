// Molder and former: values to text.
//
// Mold writes text that loads back as the value; form writes readable text
// without type markers.  Both append to a char series.  Molding recursion is
// guarded by the stack check, and objects that contain themselves mold their
// inner reference as "make object! [...]".
#pragma once
#include "core/cell.h"
#include "core/series.h"

enum MoldMode { MOLD = 0, FORM = 1 };

void mold_value(const Cell &v, MoldMode mode, Series *out);
// A new string! holding the molded or formed text.
Cell mold_to_string(const Cell &v, MoldMode mode);
// The decimal digits of v (as formed) into buf, which holds at least 20
// bytes; answers their count.
int form_integer(int64_t v, char *buf);
// Zero-terminated formed text (collected memory).
const char *form_to_text(const Cell &v);
// Zero-terminated molded text (collected memory).
const char *mold_to_text(const Cell &v);
// Text appending shared by the molder and the output natives.
void put(Series *out, const char *text);
void put_char(Series *out, char c);
// printf-style, at most 95 bytes.
void putf(Series *out, const char *fmt, ...);
