// load: values from strings, binaries, files, directories and URLs.
//
// Source text becomes values through the scanner (a script header is
// dropped).  Bytes that are not given as text are tried in turn as an image
// file (natives/image_codec.h), as WAV data (a sound object, ports/port.h),
// and finally as source text.  A directory named with a trailing slash loads
// as its listing.  The /library refinement opens a native library; the other
// refinements are accepted and change nothing.
#include "eval/natives.h"
#include "front/scan.h"
#include "natives/filepath.h"
#include "natives/image_codec.h"
#include "ports/net_schemes.h"
#include "natives/libraries.h"
#include "ports/port.h"
#include <cstring>

// WAV files larger than this are not taken for sounds.
constexpr int64_t MAX_WAV_BYTES = (int64_t)64 << 20;

// The single value of a loaded block, or the block itself.
static Cell single_or_block(const Cell &blk) {
    return cell_len(blk) == 1 ? blk.u.ser.s->cells[cell_index(blk)] : blk;
}

static Cell load_source(const uint8_t *bytes, int64_t n) {
    return single_or_block(load_text((const char *)bytes, n, nullptr));
}

// A string! or binary! whose storage holds bytes (not cells).
static bool has_bytes(const Cell &v) { return v.u.ser.s && v.u.ser.s->kind != SK_VALUE; }

static bool is_sound(const Cell &v) { return v.type == T_OBJECT; }

// Bytes of unknown kind: an image, else a sound, else source text.
static Cell load_bytes(const uint8_t *bytes, int64_t n) {
    Cell image;
    if (decode_image(bytes, n, &image)) return image;
    Cell sound = parse_wav(bytes, n);
    if (is_sound(sound)) return sound;
    return load_source(bytes, n);
}

static bool looks_like_wav(const uint8_t *bytes, int64_t n) {
    return n >= 12 && n <= MAX_WAV_BYTES && !std::memcmp(bytes, "RIFF", 4) && !std::memcmp(bytes + 8, "WAVE", 4);
}

static Cell load_file_value(const Cell &name) {
    std::string path = local_path(name);
    if (is_directory(path)) {
        if (is_listing_request(name, path)) return directory_block(path);
        raise_error("cannot-open", absolute_path(path).c_str());
    }
    Series *s = read_file_series(path, -1, SK_BYTE);
    if (!s) raise_error("cannot-open", path.c_str());
    Cell image;
    if (decode_image(s->bytes, s->length, &image)) return image;
    if (looks_like_wav(s->bytes, s->length)) {
        Cell sound = parse_wav(s->bytes, s->length);
        if (is_sound(sound)) return sound;
    }
    // A script file's text ends at its first zero byte, as the scanner reads files.
    const void *zero = std::memchr(s->bytes, 0, (size_t)s->length);
    return load_source(s->bytes, zero ? (const uint8_t *)zero - s->bytes : s->length);
}

// A URL's resource, loaded like the bytes of a file; none when it cannot be read.
static Cell load_url(const Cell &url) {
    std::string text;
    file_name_text(url, &text, true);
    Cell body = http_get(text, true);
    return body.type == T_BINARY ? load_bytes(body.u.ser.s->bytes, body.u.ser.s->length) : body;
}

static void n_load(Cell *out, Cell *args, int count) {
    const Cell &src = args[0];
    if ((src.type == T_STRING || src.type == T_FILE) && refinement_set(args, count, "library")) {
        *out = load_library(src);
        return;
    }
    switch (src.type) {
    case T_STRING:
        *out = has_bytes(src) ? load_source(src.u.ser.s->bytes + cell_index(src), cell_len(src)) : src;
        return;
    case T_BINARY:
        *out = has_bytes(src) ? load_bytes(src.u.ser.s->bytes, src.u.ser.s->length) : src;
        return;
    case T_FILE:
        *out = load_file_value(src);
        return;
    case T_URL:
        *out = load_url(src);
        return;
    default:
        *out = src;
    }
}

extern const NativeRow load_natives[] = {{"load", n_load}, {nullptr, nullptr}};
