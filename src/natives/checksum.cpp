// Encodings, checksums and compression: enbase, debase, checksum, compress,
// decompress.
//
// Input bytes are read from a value's position to its tail (decompress reads
// its binary from the head).  MD5, SHA-1 and HMAC come from libcrypto, deflate
// and inflate from zlib; the 24-bit default checksum, the TCP checksum and the
// /hash hash are this program's own formulas and live here.
#include "natives/series_common.h"
#include "natives/encodings.h"
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>
#include <dlfcn.h>
#include <climits>
#include <strings.h>

namespace {

// libcrypto is loaded on first use: linked in, its loading and relocation
// would cost every run, scripts that never take a digest included, a few
// milliseconds at start-up.
struct Crypto {
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&HMAC) hmac = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
    decltype(&EVP_sha1) sha1 = nullptr;
};

const Crypto &crypto() {
    static const Crypto c = [] {
        Crypto k;
        void *lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libcrypto.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return k;
        k.digest = (decltype(&EVP_Digest))dlsym(lib, "EVP_Digest");
        k.hmac = (decltype(&HMAC))dlsym(lib, "HMAC");
        k.md5 = (decltype(&EVP_md5))dlsym(lib, "EVP_md5");
        k.sha1 = (decltype(&EVP_sha1))dlsym(lib, "EVP_sha1");
        if (!k.digest || !k.hmac || !k.md5 || !k.sha1) k = Crypto{};
        return k;
    }();
    if (!c.digest) raise_error("cannot-open", "libcrypto");
    return c;
}


struct Bytes {
    const uint8_t *p;
    int64_t n;
};

const uint8_t empty_bytes[1] = {0};

bool has_bytes(const Cell &v) { return v.u.ser.s && v.u.ser.s->kind != SK_VALUE; }

// Bytes of a string-like or binary value from its position to its tail.
Bytes bytes_of(const Cell &v) {
    if (!has_bytes(v)) return {empty_bytes, 0};
    int64_t i = cell_index(v);
    return {v.u.ser.s->bytes + i, v.u.ser.s->length - i};
}

Cell binary_of(const void *p, int64_t n) { return make_binary((const uint8_t *)p, n); }

// ---- enbase / debase --------------------------------------------------------------
// The base-value argument selects 16 or 2 when it is that integer; anything
// else means 64.  It counts even when /base was not given.
int base_of(Cell *args, int count) {
    int slot = refinement_slot("base");
    Cell b = slot < 0 ? cell_clear() : arg(args, count, slot + 1);
    if (b.type == T_INTEGER && (b.u.i == 16 || b.u.i == 2)) return (int)b.u.i;
    return 64;
}

const char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void n_enbase(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = make_string("");
    if (v.type != T_STRING && v.type != T_BINARY) return;
    Bytes b = bytes_of(v);
    Series *s = out->u.ser.s;
    int base = base_of(args, count);
    series_reserve(s, b.n * (base == 2 ? 8 : 2) + 4);
    if (base == 16) {
        static const char digits[] = "0123456789ABCDEF";
        for (int64_t i = 0; i < b.n; i++) {
            series_append_byte(s, digits[b.p[i] >> 4]);
            series_append_byte(s, digits[b.p[i] & 15]);
        }
    } else if (base == 2) {
        for (int64_t i = 0; i < b.n; i++)
            for (int bit = 7; bit >= 0; bit--) series_append_byte(s, (b.p[i] >> bit) & 1 ? '1' : '0');
    } else {
        encode_base64(b.p, b.n, s);
    }
}

int hex_nibble(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // any other character counts as a zero digit
}

int base64_value(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes characters of `bits` bits each (skipping those `value` rejects) and
// emits a byte whenever eight bits are gathered; leftover bits are dropped.
template <class F> void decode_bits(Bytes t, int bits, F value, Series *out) {
    uint32_t acc = 0;
    int have = 0;
    for (int64_t i = 0; i < t.n; i++) {
        int v = value(t.p[i]);
        if (v < 0) continue;
        acc = (acc << bits) | (uint32_t)v;
        have += bits;
        if (have >= 8) {
            have -= 8;
            series_append_byte(out, (uint8_t)(acc >> have));
            acc &= (1u << have) - 1;
        }
    }
}

void n_debase(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = binary_of(nullptr, 0);
    if (v.type != T_STRING) return;
    Bytes t = bytes_of(v);
    Series *s = out->u.ser.s;
    switch (base_of(args, count)) {
    case 16:
        for (int64_t i = 0; i + 1 < t.n; i += 2)
            series_append_byte(s, (uint8_t)(hex_nibble(t.p[i]) << 4 | hex_nibble(t.p[i + 1])));
        break;
    case 2:
        decode_bits(t, 1, [](uint8_t c) { return c == '0' ? 0 : c == '1' ? 1 : -1; }, s);
        break;
    default:
        decode_bits(t, 6, base64_value, s);
        break;
    }
}

// ---- checksum ---------------------------------------------------------------------
// The default checksum: a CRC over the OpenPGP CRC-24 generator whose register
// starts from the data length plus the first byte.
const uint32_t *crc24_table() {
    static uint32_t table[256];
    static bool built = false;
    if (!built) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i << 16;
            for (int k = 0; k < 8; k++) c = ((c & 0x800000) ? (c << 1) ^ 0x864CFB : c << 1) & 0xFFFFFF;
            table[i] = c;
        }
        built = true;
    }
    return table;
}

int64_t crc24(Bytes b) {
    if (b.n == 0) return 0;
    const uint32_t *table = crc24_table();
    uint32_t reg = (uint32_t)(b.n + b.p[0]) & 0xFFFFFF;
    for (int64_t i = 0; i < b.n; i++) reg = ((reg << 8) & 0xFFFFFF) ^ table[((reg >> 16) ^ b.p[i]) & 0xFF];
    return reg & 0xFFFFFF;
}

// Internet checksum over big-endian 16-bit words; an odd last byte is the low
// byte of a final word.
int64_t tcp_checksum(Bytes b) {
    uint64_t sum = 0;
    int64_t i = 0;
    for (; i + 1 < b.n; i += 2) sum += (uint32_t)b.p[i] << 8 | b.p[i + 1];
    if (i < b.n) sum += b.p[i];
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return ~sum & 0xFFFF;
}

// Windows-1252 upper case, applied to every byte before hashing.
uint8_t upper_1252(uint8_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 224 && c <= 254 && c != 247) return c - 32;
    if (c == 154 || c == 156 || c == 158) return c - 16;
    if (c == 255) return 159;
    return c;
}

// The mixing step of lookup2.
inline void mix(uint32_t &a, uint32_t &b, uint32_t &c) {
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

// Jenkins' lookup2 over the upper-cased bytes, every accumulator seeded with
// the golden ratio; the last 0..11 bytes enter in reverse order.
uint32_t lookup2_hash(Bytes b) {
    uint32_t a = 0x9E3779B9, bb = 0x9E3779B9, c = 0x9E3779B9;
    auto at = [&](int64_t i) { return (uint32_t)upper_1252(b.p[i]); };
    auto word = [&](int64_t i) { return at(i) | at(i + 1) << 8 | at(i + 2) << 16 | at(i + 3) << 24; };
    int64_t i = 0;
    for (; b.n - i >= 12; i += 12) {
        a += word(i);
        bb += word(i + 4);
        c += word(i + 8);
        mix(a, bb, c);
    }
    c += (uint32_t)b.n;
    // Byte k of the remainder is the k-th byte from the end of the data.
    static const uint8_t target[11] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    static const uint8_t shift[11] = {0, 8, 16, 24, 0, 8, 16, 24, 8, 16, 24};
    uint32_t *acc[3] = {&a, &bb, &c};
    for (int64_t k = 0; k < b.n - i; k++) *acc[target[k]] += at(b.n - 1 - k) << shift[k];
    mix(a, bb, c);
    return c;
}

Cell digest(const EVP_MD *md, Bytes b) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!crypto().digest(b.p, (size_t)b.n, out, &len, md, nullptr)) return cell_clear();
    return binary_of(out, len);
}

Cell hmac(const EVP_MD *md, Bytes key, Bytes data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    int key_len = key.n > INT_MAX ? INT_MAX : (int)key.n;
    if (!crypto().hmac(md, key.p, key_len, data.p, (size_t)data.n, out, &len)) return cell_clear();
    return binary_of(out, len);
}

bool checksummable(const Cell &v) { return is_any_string(v) || v.type == T_BINARY; }

// The digest named by /method: MD5 or SHA-1 (null when /method is absent).
const EVP_MD *method_digest(Cell *args, int count) {
    if (!refinement_set(args, count, "method")) return nullptr;
    const Cell *w = refinement_arg(args, count, "method");
    if (!w || (w->type != T_WORD && w->type != T_LIT_WORD)) raise_expect("checksum", "word", "word!");
    const char *name = sym_text(w->u.word.sym);
    if (!strcasecmp(name, "md5")) return crypto().md5();
    if (!strcasecmp(name, "sha1")) return crypto().sha1();
    raise_error("invalid-arg", name);
}

void n_checksum(Cell *out, Cell *args, int count) {
    Cell data = arg(args, count, 0);
    if (!checksummable(data)) raise_expect("checksum", "data", "any-string!");
    Bytes b = bytes_of(data);
    const EVP_MD *method = method_digest(args, count);
    bool secure = refinement_set(args, count, "secure");
    if (refinement_set(args, count, "key")) {
        const Cell *key = refinement_arg(args, count, "key");
        if (!key || !checksummable(*key)) raise_expect("checksum", "key-value", "any-string!");
        const Crypto &k = crypto();
        *out = hmac(method == k.md5() && !secure ? k.md5() : k.sha1(), bytes_of(*key), b);
    } else if (method || secure) {
        *out = digest(method ? method : crypto().sha1(), b);
    } else if (refinement_set(args, count, "tcp")) {
        *out = make_integer(tcp_checksum(b));
    } else if (refinement_set(args, count, "hash")) {
        const Cell *size = refinement_arg(args, count, "hash");
        if (!size || size->type != T_INTEGER) raise_expect("checksum", "size", "integer!");
        *out = make_integer(size->u.i <= 1 ? 0 : (int64_t)(lookup2_hash(b) % (uint64_t)size->u.i));
    } else {
        *out = make_integer(crc24(b));
    }
}

// ---- compress / decompress ----------------------------------------------------------
// A zlib stream (level 6) followed by the input length, 32-bit little-endian.
void n_compress(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v;
    if (v.type != T_STRING && v.type != T_BINARY) return;
    Bytes b = bytes_of(v);
    uLong bound = compressBound((uLong)b.n);
    Series *s = series_new(SK_BYTE, (int64_t)bound + 4);
    uLongf len = bound;
    if (compress2(s->bytes, &len, b.p, (uLong)b.n, 6) != Z_OK) {
        *out = cell_clear();
        return;
    }
    s->length = (int64_t)len;
    for (int k = 0; k < 4; k++) series_append_byte(s, (uint8_t)((uint64_t)b.n >> (8 * k)));
    *out = make_series(T_BINARY, s);
}

// Largest output decompress produces; a stream that inflates beyond it is
// treated as malformed rather than exhausting memory.
constexpr int64_t max_inflated = int64_t(1) << 30;

// Inflates the raw deflate data after the two header bytes.  The header's
// second byte, the Adler-32 and the length trailer are not examined, and bytes
// after the final block are ignored.  Any malformed or truncated stream gives
// none.
Cell inflate_stream(const uint8_t *p, int64_t n) {
    if (n < 2 || p[0] != 120) return cell_clear();
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return cell_clear();
    Series *s = series_new(SK_CHAR, 1024);
    const uint8_t *in = p + 2;
    int64_t in_left = n - 2;
    bool ok = false;
    for (;;) {
        if (z.avail_in == 0 && in_left > 0) {
            uInt chunk = in_left > (1 << 30) ? (1u << 30) : (uInt)in_left;
            z.next_in = const_cast<Bytef *>(in);
            z.avail_in = chunk;
            in += chunk;
            in_left -= chunk;
        }
        if (s->length == s->capacity) {
            if (s->capacity >= max_inflated) break;
            series_reserve(s, s->capacity * 2);
        }
        z.next_out = s->bytes + s->length;
        z.avail_out = (uInt)(s->capacity - s->length);
        int rc = inflate(&z, Z_NO_FLUSH);
        s->length = s->capacity - z.avail_out;
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        bool starved = z.avail_in == 0 && in_left == 0 && z.avail_out > 0;
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || starved) break;
    }
    inflateEnd(&z);
    if (!ok) return cell_clear();
    s->bytes[s->length] = 0;
    return make_series(T_STRING, s);
}

void n_decompress(Cell *out, Cell *args, int count) {
    Cell v = arg(args, count, 0);
    *out = v;
    if (v.type != T_BINARY || !has_bytes(v)) return;
    *out = inflate_stream(v.u.ser.s->bytes, v.u.ser.s->length);
}

}  // namespace

void encode_base64(const uint8_t *bytes, int64_t n, Series *out) {
    for (int64_t i = 0; i < n; i += 3) {
        int64_t left = n - i;
        uint32_t v = (uint32_t)bytes[i] << 16;
        if (left > 1) v |= (uint32_t)bytes[i + 1] << 8;
        if (left > 2) v |= bytes[i + 2];
        series_append_byte(out, base64_alphabet[(v >> 18) & 63]);
        series_append_byte(out, base64_alphabet[(v >> 12) & 63]);
        series_append_byte(out, left > 1 ? base64_alphabet[(v >> 6) & 63] : '=');
        series_append_byte(out, left > 2 ? base64_alphabet[v & 63] : '=');
    }
}

extern const NativeRow checksum_natives[] = {
    {"enbase", n_enbase},
    {"debase", n_debase},
    {"checksum", n_checksum},
    {"compress", n_compress},
    {"decompress", n_decompress},
    {nullptr, nullptr},
};
