// Face painting: a window's background and controls, canvases with the faces
// nested in them, painted into one pixel buffer per window with our raster
// engine, our glyph cache and the graphics engine's draw and effects.
#pragma once
#include "view/windows.h"

// A new image of the window's client size with everything painted.
Cell paint_window(WindowRecord *rec);
