// Minimal PNG writing and reading for the graphics tests (8-bit RGBA,
// filter 0, one IDAT chunk), so that rendered images can be kept as golden
// files and looked at with any image viewer.
#pragma once
#include "core/cell.h"
#include <cstdint>
#include <string>
#include <vector>

struct TestImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // red, green, blue, alpha (alpha = 255 - transparency)
};

TestImage test_image_of(const ImageRecord *img);
bool write_png(const std::string &path, const TestImage &img);
bool read_png(const std::string &path, TestImage *img);

// Compares the image with tests/unit/golden/<name>.png, allowing each byte to
// differ by `tolerance`; with V2_UPDATE_GOLDEN set, (re)writes the golden
// file instead.  Answers an empty string on success, else what differs.
std::string check_golden(const ImageRecord *img, const std::string &name, int tolerance = 1);
