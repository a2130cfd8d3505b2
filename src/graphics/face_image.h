// Face images: a face object and its nested faces rendered into a new image
// (what `to image!` of a face answers).
#pragma once
#include "core/cell.h"

// The face's color, gradient, image (with its effects), draw block, edge,
// text and pane, painted in that order into a new image of the face's size
// that starts fully transparent.  none! when face is not an object.
Cell face_to_image(const Cell &face);
