// Helpers shared by the raster engine's own files (not for other subsystems).
#pragma once
#include "graphics/raster.h"

// Inclusive pixel rectangle.
struct PixelRect {
    int64_t x0, y0, x1, y1;
};

// The pixels a primitive may write: the image, narrowed by the clip
// rectangle when clipping is on.  Empty when x0 > x1 or y0 > y1.
PixelRect paint_rect(const ImageRecord *img);
