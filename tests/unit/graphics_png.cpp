// PNG helper for the graphics tests (see graphics_png.h).
#include "graphics_png.h"
#include <zlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Every PNG file opens with these eight bytes; read_png rejects data that lacks them.
const uint8_t SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Writes the value most significant byte first, the byte order PNG uses for all its integers.
void put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(v >> shift));
}

// The reverse of put32: reads four bytes as a big-endian value.
uint32_t get32(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// A chunk is a 4-byte length of the data alone, the 4-byte type, the data, then a CRC-32 over type
// and data only. That is why start is taken after the length has been written.
void put_chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
    put32(out, (uint32_t)data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, (uint32_t)crc32(0, out.data() + start, (uInt)(out.size() - start)));
}

std::string golden_path(const std::string &name) {
    std::string here = __FILE__;
    // The golden directory is found next to this source file through __FILE__, so the path does
    // not depend on the working directory; it is split at the last '/'.
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name + ".png";
}

}  // namespace

TestImage test_image_of(const ImageRecord *img) {
    TestImage t;
    t.width = img->width, t.height = img->height;
    t.rgba.assign(img->pixels, img->pixels + (size_t)img->width * img->height * 4);
    // Turns transparency into PNG alpha: transparency 0 becomes alpha 255, so pixels the engine
    // treats as opaque show as opaque in a viewer.
    for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = (uint8_t)(255 - t.rgba[i]);
    return t;
}

bool write_png(const std::string &path, const TestImage &img) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.height; y++) {
        // Each scanline starts with filter byte 0, the only one read_png accepts.
        raw.push_back(0);
        raw.insert(raw.end(), img.rgba.begin() + (size_t)y * img.width * 4, img.rgba.begin() + (size_t)(y + 1) * img.width * 4);
    }
    // compressBound gives the worst-case size; compress2 then lowers packed_size to the real
    // length, and the resize trims the vector to it.
    uLongf packed_size = compressBound((uLong)raw.size());
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), (uLong)raw.size(), 6) != Z_OK) return false;
    packed.resize(packed_size);
    std::vector<uint8_t> out(SIGNATURE, SIGNATURE + 8), header;
    put32(header, (uint32_t)img.width);
    put32(header, (uint32_t)img.height);
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace method 0.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write((const char *)out.data(), (std::streamsize)out.size());
    // Answers false if the file could not be opened or written.
    return (bool)f;
}

bool read_png(const std::string &path, TestImage *img) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (data.size() < 8 || std::memcmp(data.data(), SIGNATURE, 8) != 0) return false;
    std::vector<uint8_t> packed;
    // Each chunk takes 12 bytes plus its data. The CRC is skipped unchecked, and the walk stops
    // once fewer than 12 bytes remain.
    for (size_t pos = 8; pos + 12 <= data.size();) {
        uint32_t len = get32(&data[pos]);
        // A length that runs past the end of the file fails the whole read.
        if (pos + 12 + len > data.size()) return false;
        const uint8_t *type = &data[pos + 4], *body = &data[pos + 8];
        if (!std::memcmp(type, "IHDR", 4)) {
            img->width = (int)get32(body), img->height = (int)get32(body + 4);
            // Only 8-bit RGBA is accepted; the other IHDR fields are not looked at.
            if (body[8] != 8 || body[9] != 6) return false;
        } else if (!std::memcmp(type, "IDAT", 4)) {
            // The bodies of all IDAT chunks are joined, because the zlib stream may be split
            // across several chunks.
            packed.insert(packed.end(), body, body + len);
        }
        pos += 12 + len;
    }
    // The expected size comes from IHDR: each row is width * 4 bytes plus one filter byte, and the
    // decompressed data must fill that size exactly.
    size_t row = (size_t)img->width * 4;
    std::vector<uint8_t> raw((row + 1) * img->height);
    uLongf raw_size = (uLongf)raw.size();
    if (uncompress(raw.data(), &raw_size, packed.data(), (uLong)packed.size()) != Z_OK || raw_size != raw.size())
        return false;
    img->rgba.clear();
    for (int y = 0; y < img->height; y++) {
        if (raw[y * (row + 1)] != 0) return false;  // only the filter these tests write
        img->rgba.insert(img->rgba.end(), raw.begin() + y * (row + 1) + 1, raw.begin() + (y + 1) * (row + 1));
    }
    return true;
}

std::string check_golden(const ImageRecord *img, const std::string &name, int tolerance) {
    TestImage actual = test_image_of(img);
    std::string path = golden_path(name);
    // With the variable set, the golden file is written and nothing is compared.
    if (std::getenv("V2_UPDATE_GOLDEN")) return write_png(path, actual) ? "" : "cannot write " + path;
    TestImage expected;
    if (!read_png(path, &expected)) return "cannot read " + path + " (set V2_UPDATE_GOLDEN to create it)";
    if (expected.width != actual.width || expected.height != actual.height) return name + ": size differs";
    int64_t bad = 0, first = -1;
    // Every byte counts, alpha included: each difference beyond tolerance is counted, and the
    // index of the first one is kept.
    for (size_t i = 0; i < actual.rgba.size(); i++)
        if (std::abs(actual.rgba[i] - expected.rgba[i]) > tolerance) {
            if (first < 0) first = (int64_t)i;
            bad++;
        }
    if (!bad) return "";
    char buf[200];
    // first / 4 turns a byte index into a pixel index, and the column and row follow from the
    // width: byte 41 of a 10-wide image is pixel 10, which is (0, 1).
    std::snprintf(buf, sizeof buf, "%s: %lld bytes differ, first at pixel (%lld, %lld)", name.c_str(), (long long)bad,
                  (long long)(first / 4 % actual.width), (long long)(first / 4 / actual.width));
    // The rendered image is saved for inspection, and the message mentions it only when that write
    // succeeded.
    return write_png("/tmp/" + name + ".actual.png", actual) ? std::string(buf) + " (actual in /tmp)" : buf;
}
