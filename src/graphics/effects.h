// Image effects: the pixel effects of a face's effect block, applied to a
// copy of an image.
#pragma once
#include "core/cell.h"
#include "graphics/raster.h"

// A copy of the image with the pixel effects of `effect` (a block, from its
// index) applied in order; none! when effect is not a block, the image has
// no pixels, or the block names no pixel effect (the caller then uses the
// image as it is).  The image itself is never changed.
Cell apply_effects(const Cell &image, const Cell &effect);

// The pair after the first word `crop` that is followed by a pair.
bool find_crop(const Cell &effect, PointI *offset);

// True when the block (from its index) holds the word (compared ignoring case).
bool block_has_word(const Cell &block, const char *word);
