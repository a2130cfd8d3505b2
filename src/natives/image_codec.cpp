// Image decoding and PNG encoding (see image_codec.h).  The stb_image
// implementation is compiled here, and only here, with its warnings off.
#include "natives/image_codec.h"
#include <climits>
#include <cstring>
#include <zlib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

static uint32_t be16(const uint8_t *p) { return (uint32_t)p[0] << 8 | p[1]; }
static uint32_t be32(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | be16(p + 2); }
static uint32_t le16(const uint8_t *p) { return (uint32_t)p[1] << 8 | p[0]; }
static uint32_t le32(const uint8_t *p) { return (uint32_t)le16(p + 2) << 16 | le16(p); }

// Size from the start-of-frame marker of a JPEG stream.
static bool sniff_jpeg(const uint8_t *b, int64_t n, int64_t *w, int64_t *h) {
    int64_t i = 2;
    while (n - i >= 10) {
        if (b[i] != 0xFF) {
            i++;
            continue;
        }
        uint8_t marker = b[i + 1];
        if (marker >= 0xC0 && marker <= 0xC3) {
            *h = be16(b + i + 5);
            *w = be16(b + i + 7);
            return true;
        }
        uint32_t len = be16(b + i + 2);
        if (len < 2) return false;
        i += len + 2;
    }
    return false;
}

static bool sniff_header(const uint8_t *b, int64_t n, int64_t *w, int64_t *h) {
    if (n >= 11 && !std::memcmp(b, "GIF8", 4)) {
        *w = le16(b + 6);
        *h = le16(b + 8);
        return true;
    }
    if (n >= 25 && b[0] == 137 && !std::memcmp(b + 1, "PNG", 3)) {
        *w = be32(b + 16);
        *h = be32(b + 20);
        return true;
    }
    if (n >= 27 && b[0] == 'B' && b[1] == 'M') {
        *w = (int32_t)le32(b + 18);
        int64_t height = (int32_t)le32(b + 22);
        *h = height < 0 ? -height : height;
        return true;
    }
    if (n >= 5 && b[0] == 0xFF && b[1] == 0xD8) return sniff_jpeg(b, n, w, h);
    return false;
}

bool sniff_image_size(const uint8_t *bytes, int64_t length, int64_t *width, int64_t *height) {
    int64_t w = 0, h = 0;
    if (!bytes || !sniff_header(bytes, length, &w, &h) || !image_fits(w, h)) return false;
    *width = w;
    *height = h;
    return true;
}

bool decode_image(const uint8_t *bytes, int64_t length, Cell *out) {
    if (!bytes || length <= 0) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc *rgba = length <= INT_MAX ? stbi_load_from_memory(bytes, (int)length, &w, &h, &channels, 4) : nullptr;
    if (rgba) {
        *out = make_image(w, h);
        uint8_t *dst = out->u.image->pixels;
        for (int64_t i = 0, n = (int64_t)w * h * 4; i < n; i += 4) {
            uint8_t alpha = rgba[i + 3];
            bool clear = alpha == 0;
            dst[i] = clear ? 0 : rgba[i];
            dst[i + 1] = clear ? 0 : rgba[i + 1];
            dst[i + 2] = clear ? 0 : rgba[i + 2];
            dst[i + 3] = 255 - alpha;
        }
        stbi_image_free(rgba);
        return true;
    }
    int64_t sw, sh;
    if (!sniff_image_size(bytes, length, &sw, &sh)) return false;
    *out = make_image(sw, sh);
    return true;
}

// ---- PNG encoding -------------------------------------------------------------------
static void put_be32(std::string &out, uint32_t v) {
    const char b[4] = {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
    out.append(b, 4);
}

// length, type, data, CRC-32 of type and data.
static void put_chunk(std::string &out, const char *type, const uint8_t *data, size_t n) {
    put_be32(out, (uint32_t)n);
    size_t start = out.size();
    out.append(type, 4);
    out.append((const char *)data, n);
    uLong crc = crc32_z(0L, (const Bytef *)out.data() + start, n + 4);
    put_be32(out, (uint32_t)crc);
}

std::string encode_png(const ImageRecord *image) {
    if (!image || !image->pixels || image->width < 1 || image->height < 1) return {};
    size_t w = (size_t)image->width, h = (size_t)image->height, stride = 1 + w * 4;
    std::string raw(stride * h, '\0');
    for (size_t y = 0; y < h; y++) {
        uint8_t *row = (uint8_t *)raw.data() + y * stride;
        const uint8_t *src = image->pixels + y * w * 4;
        row[0] = 0;  // filter: none
        for (size_t x = 0; x < w * 4; x += 4) {
            row[1 + x] = src[x];
            row[2 + x] = src[x + 1];
            row[3 + x] = src[x + 2];
            row[4 + x] = 255 - src[x + 3];
        }
    }
    uLongf packed_len = compressBound(raw.size());
    std::string packed(packed_len, '\0');
    if (compress2((Bytef *)packed.data(), &packed_len, (const Bytef *)raw.data(), raw.size(), 6) != Z_OK) return {};
    std::string png("\x89PNG\r\n\x1a\n", 8);
    uint8_t ihdr[13];
    for (int i = 0; i < 4; i++) {
        ihdr[i] = (uint8_t)(w >> (24 - 8 * i));
        ihdr[4 + i] = (uint8_t)(h >> (24 - 8 * i));
    }
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 6;   // colour type: RGBA
    ihdr[10] = 0;  // compression
    ihdr[11] = 0;  // filter
    ihdr[12] = 0;  // interlace
    put_chunk(png, "IHDR", ihdr, sizeof ihdr);
    put_chunk(png, "IDAT", (const uint8_t *)packed.data(), packed_len);
    put_chunk(png, "IEND", nullptr, 0);
    return png;
}
