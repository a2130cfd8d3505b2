// Encodings shared with other subsystems (defined in natives/checksum.cpp,
// beside enbase, which uses them too).
#pragma once
#include "core/series.h"

// Standard Base64 ("A".."Z", "a".."z", "0".."9", "+", "/", "=" padding) of
// n bytes, appended to a char or byte series.
void encode_base64(const uint8_t *bytes, int64_t n, Series *out);
