// The draw dialect: a block of command words and literal arguments painted
// into an image by the raster engine.
#pragma once
#include "core/cell.h"

// Resets the draw state and runs the commands of `block` (from its index) on
// the image, changing it in place.  Does nothing unless image is an image!
// with pixels and block a block!.
void run_draw(const Cell &image, const Cell &block);

// The value of a word-type cell as the dialects resolve it: from the context
// it is bound to, then from the current context and its parents, then from
// the global context; null when it has none.
const Cell *resolve_word(const Cell &word);

// The cell itself, or the value of a word, get-word or lit-word (when it has one).
const Cell &resolved(const Cell &v);
