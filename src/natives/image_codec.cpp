// Image decoding and PNG encoding (see image_codec.h).
//
// Files are hostile until shown otherwise: the size a header declares is
// checked against the ceiling and against the most pixels the file's bytes
// could describe in its format before any decoder runs or any pixel is
// allocated.  PNG, GIF and BMP are decoded by stb_image, compiled here with
// only those three readers; JPEG by libjpeg-turbo, because stb_image's JPEG
// reader writes out of bounds on malformed Huffman tables.  The other
// formats stb_image knows (PNM, TGA, PSD, PIC) are not read: its PNM reader
// reads past the buffer, and TGA has no signature, so any bytes might be
// taken for one.
#include "natives/image_codec.h"
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <zlib.h>
#include <jpeglib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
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

enum class Format { None, Gif, Png, Bmp, Jpeg };

// The format a header names and the size it declares.
static Format sniff_header(const uint8_t *b, int64_t n, int64_t *w, int64_t *h) {
    if (n >= 11 && !std::memcmp(b, "GIF8", 4)) {
        *w = le16(b + 6);
        *h = le16(b + 8);
        return Format::Gif;
    }
    if (n >= 25 && b[0] == 137 && !std::memcmp(b + 1, "PNG", 3)) {
        *w = be32(b + 16);
        *h = be32(b + 20);
        return Format::Png;
    }
    if (n >= 27 && b[0] == 'B' && b[1] == 'M') {
        *w = (int32_t)le32(b + 18);
        int64_t height = (int32_t)le32(b + 22);
        *h = height < 0 ? -height : height;
        return Format::Bmp;
    }
    if (n >= 5 && b[0] == 0xFF && b[1] == 0xD8 && sniff_jpeg(b, n, w, h)) return Format::Jpeg;
    return Format::None;
}

// The most pixels one byte of a file can describe, from each format's best
// compression: deflate expands at most 1032 times and a PNG byte holds up to
// eight pixels; a GIF code of three bits or more stands for up to 4096
// pixels; BMP run-length data gives 255 pixels for two bytes; a JPEG block
// of 64 pixels takes two bits at the least, with a wide margin for
// progressive files.
static int64_t pixels_per_byte(Format f) {
    switch (f) {
    case Format::Png: return 8 * 1032;
    case Format::Gif: return 4096 * 8 / 3;
    case Format::Bmp: return 128;
    case Format::Jpeg: return 4096;
    default: return 0;
    }
}

// Whether the declared size is one this many bytes could hold and an image
// may have.
static bool plausible(Format f, int64_t w, int64_t h, int64_t n) {
    if (!image_fits(w, h)) return false;
    int64_t pixels = (w < 1 ? 1 : w) * (h < 1 ? 1 : h);
    return pixels / pixels_per_byte(f) <= n;
}

bool sniff_image_size(const uint8_t *bytes, int64_t length, int64_t *width, int64_t *height) {
    int64_t w = 0, h = 0;
    if (!bytes) return false;
    Format f = sniff_header(bytes, length, &w, &h);
    if (f == Format::None || !plausible(f, w, h, length)) return false;
    *width = w;
    *height = h;
    return true;
}

// Stores decoded red, green, blue, alpha pixels: transparency is 255 minus
// alpha, and a fully transparent pixel keeps no colour.
static void store_rgba(uint8_t *dst, const uint8_t *rgba, int64_t pixels) {
    for (int64_t i = 0; i < pixels * 4; i += 4) {
        uint8_t alpha = rgba[i + 3];
        bool clear = alpha == 0;
        dst[i] = clear ? 0 : rgba[i];
        dst[i + 1] = clear ? 0 : rgba[i + 1];
        dst[i + 2] = clear ? 0 : rgba[i + 2];
        dst[i + 3] = 255 - alpha;
    }
}

// ---- JPEG (libjpeg-turbo) -------------------------------------------------------------
namespace {
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf escape;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(((JpegErrors *)info->err)->escape, 1); }
void jpeg_quiet(j_common_ptr, int) {}

// Runs between setjmp and the decoder: nothing here has a destructor, so a
// failure's longjmp skips no cleanup.  The image is made only after the
// header's size passed the same checks as every other format.
bool decode_jpeg_into(jpeg_decompress_struct &info, const uint8_t *bytes, int64_t n, Cell *out) {
    jpeg_mem_src(&info, bytes, (unsigned long)n);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (!plausible(Format::Jpeg, info.image_width, info.image_height, n)) return false;
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) return false;
    Cell img = make_image(info.output_width, info.output_height);
    ImageRecord *r = img.u.image;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = r->pixels + (size_t)info.output_scanline * r->width * 4;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    store_rgba(r->pixels, r->pixels, (int64_t)r->width * r->height);
    *out = img;
    return true;
}
}  // namespace

static bool decode_jpeg(const uint8_t *bytes, int64_t n, Cell *out) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpeg_fail;
    errors.mgr.emit_message = jpeg_quiet;
    jpeg_create_decompress(&info);
    bool ok = false;
    if (setjmp(errors.escape) == 0) ok = decode_jpeg_into(info, bytes, n, out);
    jpeg_destroy_decompress(&info);
    return ok;
}

// ---- PNG, GIF, BMP (stb_image) ---------------------------------------------------------
// Whether every chunk of a PNG file lies within its bytes: stb_image sizes
// its buffer from a chunk's declared length before reading it, so a few
// bytes declaring a gigabyte of data would make it allocate that much.
static bool png_chunks_fit(const uint8_t *b, int64_t n) {
    int64_t at = 8;
    while (n - at >= 12) {
        int64_t length = be32(b + at);
        if (length > n - at - 12) return false;
        at += 12 + length;
    }
    return true;
}

static bool decode_stb(const uint8_t *bytes, int64_t n, Cell *out) {
    if (n >= 8 && bytes[0] == 137 && !png_chunks_fit(bytes, n)) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc *rgba = n <= INT_MAX ? stbi_load_from_memory(bytes, (int)n, &w, &h, &channels, 4) : nullptr;
    if (!rgba) return false;
    // Made before the pixels are copied; freed on every exit, errors included.
    struct Freer {
        stbi_uc *p;
        ~Freer() { stbi_image_free(p); }
    } freer{rgba};
    *out = make_image(w, h);
    store_rgba(out->u.image->pixels, rgba, (int64_t)w * h);
    return true;
}

bool decode_image(const uint8_t *bytes, int64_t length, Cell *out) {
    int64_t w = 0, h = 0;
    if (!bytes || length <= 0) return false;
    Format f = sniff_header(bytes, length, &w, &h);
    if (f == Format::None || !plausible(f, w, h, length)) return false;
    if (f == Format::Jpeg ? decode_jpeg(bytes, length, out) : decode_stb(bytes, length, out)) return true;
    *out = make_image(w, h);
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
