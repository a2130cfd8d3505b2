// Image files: decoding (stb_image, with a size-sniffing fallback for files
// whose header is sound but whose data is not) and PNG encoding for save.
//
// Pixels are stored red, green, blue, transparency (0 opaque, 255 fully
// transparent); files carry alpha, the complement of transparency.
#pragma once
#include "core/cell.h"
#include <cstdint>
#include <string>

// An image! from the bytes of an image file.  When the decoder cannot read
// them but a GIF, PNG, BMP or JPEG header gives a size, the answer is an
// image of that size with every byte zero.  False when neither works.
bool decode_image(const uint8_t *bytes, int64_t length, Cell *out);

// Width and height from the header of a GIF, PNG, BMP or JPEG file; false
// when the bytes carry no such header or the size is beyond what an image
// may hold.
bool sniff_image_size(const uint8_t *bytes, int64_t length, int64_t *width, int64_t *height);

// The bytes of a PNG file (8-bit RGBA, one IDAT chunk) holding the image;
// empty when the image has no pixels or compression fails.
std::string encode_png(const ImageRecord *image);
