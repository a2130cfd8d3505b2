// Image effects and face images: exact pixel results of each effect, the
// argument rules of the effect block, and faces rendered to images.
#include <gtest/gtest.h>
#include <cmath>
#include "core/context.h"
#include "core/gc.h"
#include "eval/natives.h"
#include "front/scan.h"
#include "graphics/effects.h"
#include "graphics/face_image.h"
#include "graphics/raster.h"
#include "host/host.h"
#include "graphics_png.h"

namespace {

// SetUpTestSuite runs once for the whole suite: the collector is started before any cell is made,
// and interp_startup runs only while vm.global is still unset, so the interpreter is not started a
// second time.
class GraphicsEffects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gc_start();
        if (!vm.global) interp_startup();
    }
};

// A w x h image whose pixel i holds (i * 10, i * 10 + 1, i * 10 + 2, transparency).
Cell numbered(int w, int h, uint8_t transparency = 0) {
    Cell img = make_image(w, h, transparency);
    // Only the three colour bytes are written; byte 3 keeps the transparency given to make_image.
    // For a 3x2 image the reds run 0 10 20 on the top row and 30 40 50 on the bottom row.
    for (int i = 0; i < w * h; i++)
        for (int c = 0; c < 3; c++) img.u.image->pixels[i * 4 + c] = (uint8_t)(i * 10 + c);
    return img;
}

// Collects byte 0 of every pixel in row-major order, so a whole image can be compared as one
// vector.
std::vector<int> reds(const Cell &img) {
    std::vector<int> out;
    const ImageRecord *r = img.u.image;
    for (int i = 0; i < r->width * r->height; i++) out.push_back(r->pixels[i * 4]);
    return out;
}

// Pixels are 4 bytes each and rows are width pixels long; callers keep x and y inside the image.
const uint8_t *pixel(const Cell &img, int x, int y) {
    return img.u.image->pixels + ((size_t)y * img.u.image->width + x) * 4;
}

// The block is parsed from source text, so the words, pairs and tuples in each case have the
// datatypes the language gives them.
Cell effect(const char *text) { return load_text(text); }

// ---- effects ---------------------------------------------------------------------
TEST_F(GraphicsEffects, NoPixelEffectAnswersNoImage) {
    Cell img = numbered(3, 2);
    // Every block here must give none, including flip written as a lit-word and blur written as a
    // string, which are not taken as effect words.
    for (const char *block : {"crop 10x10 fit", "", "tile emboss draw [pen 1.2.3] gradient", "'flip \"blur\""})
        EXPECT_EQ(apply_effects(img, effect(block)).type, T_NONE) << block;
    // A string in place of an effect block also gives none, and so does a pair in place of an
    // image.
    EXPECT_EQ(apply_effects(img, make_string("flip")).type, T_NONE);
    EXPECT_EQ(apply_effects(make_pair(2, 2), effect("flip")).type, T_NONE);
}

TEST_F(GraphicsEffects, FlipAndRotateMovePixels) {
    // Each case gives the expected size and the reds, row by row, of numbered(3, 2). flip mirrors
    // left to right (20 10 0 / 50 40 30), 0x1 mirrors top to bottom, and 1x1 does both, which
    // equals rotate 180. rotate 44 leaves the image as it is, while 45 and 89.6 give the same as
    // 90, and -90 turns the other way; both swap the size to 2x3.
    struct Case {
        const char *block;
        int w, h;
        std::vector<int> red;
    } cases[] = {
        {"flip", 3, 2, {20, 10, 0, 50, 40, 30}},
        {"FLIP 0x1", 3, 2, {30, 40, 50, 0, 10, 20}},
        {"flip 1x1", 3, 2, {50, 40, 30, 20, 10, 0}},
        {"rotate 90", 2, 3, {30, 0, 40, 10, 50, 20}},
        {"rotate 44", 3, 2, {0, 10, 20, 30, 40, 50}},
        {"rotate 45", 2, 3, {30, 0, 40, 10, 50, 20}},
        {"rotate 180", 3, 2, {50, 40, 30, 20, 10, 0}},
        {"rotate -90", 2, 3, {20, 50, 10, 40, 0, 30}},
        {"rotate 89.6", 2, 3, {30, 0, 40, 10, 50, 20}},
        {"rotate foo flip", 3, 2, {20, 10, 0, 50, 40, 30}},  // foo is consumed: nothing turns
        {"flip flip", 3, 2, {0, 10, 20, 30, 40, 50}},
    };
    Cell img = numbered(3, 2);
    for (const Case &c : cases) {
        Cell out = apply_effects(img, effect(c.block));
        ASSERT_EQ(out.type, T_IMAGE) << c.block;
        EXPECT_EQ(out.u.image->width, c.w) << c.block;
        EXPECT_EQ(out.u.image->height, c.h) << c.block;
        EXPECT_EQ(reds(out), c.red) << c.block;
    }
    EXPECT_EQ(reds(img), (std::vector<int>{0, 10, 20, 30, 40, 50})) << "the input is never changed";
}

TEST_F(GraphicsEffects, ColourEffects) {
    // Pixel i of numbered(3, 2, 7) holds (10i, 10i+1, 10i+2, 7), and each case checks the four
    // bytes of one pixel. Byte 3 stays 7 unless key matches, so the effects keep transparency.
    struct Case {
        const char *block;
        int pixel;
        uint8_t expected[4];
    } cases[] = {
        {"invert", 1, {245, 244, 243, 7}},
        {"luma 300", 0, {255, 255, 255, 7}},
        {"luma -15.6", 2, {4, 5, 6, 7}},
        {"luma none", 2, {20, 21, 22, 7}},
        {"multiply 128.128.128", 3, {30, 31, 32, 7}},
        {"multiply 255.0.0", 5, {99, 0, 0, 7}},
        {"multiply 255.255.255", 5, {99, 101, 103, 7}},
        {"invert multiply 200.255.0", 0, {255, 255, 0, 7}},  // products above 32767 give 255
        {"multiply 1x1 invert", 0, {255, 254, 253, 7}},
        {"grayscale", 4, {(30 * 40 + 59 * 41 + 11 * 42) / 100, 40, 40, 7}},
        {"key 30.31.32", 3, {30, 31, 32, 255}},
        {"key 30.31.33", 3, {30, 31, 32, 7}},
        {"colorize 255.0.0 255", 4, {255, 0, 0, 7}},
        {"colorize 255.0.0", 4, {40, 41, 42, 7}},
        {"colorize 0.0.0 flip", 0, {0, 0, 0, 7}},  // flip is consumed as the amount (128)
        {"colorize 0.0.0", 1, {10, 11, 12, 7}},
        {"colorize 0.0.0 1.5", 1, {9, 10, 11, 7}},  // amount 2
        {"colorize 1 2 invert", 0, {255, 254, 253, 7}},
        {"contrast 0", 4, {40, 41, 42, 7}},
        {"contrast 18", 0, {0, 0, 0, 7}},          // factor 2 around the mean 25
        {"contrast 18", 4, {55, 56, 57, 7}},
        {"contrast -500", 4, {26, 27, 28, 7}},     // clamped to -128: factor 18 / 153
    };
    // Worked numbers: multiply scales each channel by m / 128 and truncates, so 50 * 255 / 128 =
    // 99. luma -15.6 acts as -16, taking 20 to 4. In contrast 18, each channel's mean (25, 26, 27)
    // is the centre, so green 41 becomes 26 + 15 * 2 = 56.
    Cell img = numbered(3, 2, 7);
    for (const Case &c : cases) {
        // Every case starts from the same untouched img, so effects never chain from one case into
        // the next.
        Cell out = apply_effects(img, effect(c.block));
        ASSERT_EQ(out.type, T_IMAGE) << c.block;
        const uint8_t *p = out.u.image->pixels + c.pixel * 4;
        EXPECT_EQ(std::vector<int>(p, p + 4), std::vector<int>(c.expected, c.expected + 4)) << c.block;
    }
}

TEST_F(GraphicsEffects, BlurAndSharpenUseTheirKernels) {
    Cell img = make_image(3, 3, 0);
    img.u.image->pixels[4 * 4] = 100;  // a single bright centre
    // The centre's 100 is spread over a plus of five pixels, 20 each, leaving the corners 0, which
    // is a cross kernel divided by 5. sharpen instead doubles the centre to 200.
    Cell blurred = apply_effects(img, effect("blur"));
    EXPECT_EQ(reds(blurred), (std::vector<int>{0, 20, 0, 20, 20, 20, 0, 20, 0}));
    Cell sharp = apply_effects(img, effect("sharpen"));
    EXPECT_EQ(reds(sharp), (std::vector<int>{0, 0, 0, 0, 200, 0, 0, 0, 0}));  // neighbours -25 clamp to 0
}

TEST_F(GraphicsEffects, FindCropTakesTheFirstCropWithAPair) {
    PointI at{0, 0};
    // crop 3 is passed over because no pair follows it; the first crop with a pair wins, so 4x5 is
    // answered and 6x7 is ignored.
    EXPECT_TRUE(find_crop(effect("fit crop 3 crop 4x5 crop 6x7"), &at));
    EXPECT_EQ(at.x, 4);
    EXPECT_EQ(at.y, 5);
    // A crop with no pair after it answers false, and so does a value that is not a block.
    EXPECT_FALSE(find_crop(effect("crop fit crop"), &at));
    EXPECT_FALSE(find_crop(make_pair(1, 1), &at));
}

// ---- faces -----------------------------------------------------------------------------
// A face made by the language itself, so facets have their real datatypes.
Cell face(const char *spec) {
    // do_block evaluates the make face expression in the global context and leaves its last value,
    // the new face, in out.
    Cell code = load_text((std::string("make face [") + spec + "]").c_str());
    Cell out;
    do_block(&out, code.u.ser.s, 0, vm.global);
    return out;
}

TEST_F(GraphicsEffects, FaceSizeColourAndTransparency) {
    Cell blue = face_to_image(face("size: 20x10 color: 0.0.255"));
    ASSERT_EQ(blue.type, T_IMAGE);
    EXPECT_EQ(blue.u.image->width, 20);
    EXPECT_EQ(blue.u.image->height, 10);
    // One assert checks two bytes at once: blue * 256 + transparency equals 255 * 256 only when
    // blue is 255 and transparency is 0.
    for (int i = 0; i < 200; i++) ASSERT_EQ(blue.u.image->pixels[i * 4 + 2] * 256 + blue.u.image->pixels[i * 4 + 3], 255 * 256);

    // With color none and text none, nothing is painted and all six pixels keep transparency 255.
    Cell clear = face_to_image(face("size: 3x2 color: none text: none"));
    for (int i = 0; i < 6; i++) ASSERT_EQ(clear.u.image->pixels[i * 4 + 3], 255);

    // A zero dimension with an image set makes the face take the image's 4x3 size.
    Cell from_image = face_to_image(face("size: 0x5 color: none image: make image! 4x3"));
    EXPECT_EQ(from_image.u.image->width, 4);
    EXPECT_EQ(from_image.u.image->height, 3);

    // size none still yields an image, of a single pixel.
    Cell unsized = face_to_image(face("size: none"));
    EXPECT_EQ(unsized.u.image->width * unsized.u.image->height, 1);

    // A value that is not a face answers none, and so does a size of 1e8 x 1e8 pixels.
    EXPECT_EQ(face_to_image(make_integer(5)).type, T_NONE);
    EXPECT_EQ(face_to_image(face("size: 100000000x100000000")).type, T_NONE);
}

TEST_F(GraphicsEffects, FaceTextIsCentred) {
    Cell img = face_to_image(face("size: 40x20 color: 255.255.255 text: \"AAA\" font: make object! [size: 12]"));
    // (40 - 18) / 2 = 11 across, (20 - 8) / 2 = 6 down
    int first_x = 99, first_y = 99;
    // On the white face the text pixels are the only ones with red 0. first_x and first_y start at
    // 99, so any hit lowers them to the top-left corner of the text.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 40; x++)
            if (pixel(img, x, y)[0] == 0) first_x = std::min(first_x, x), first_y = std::min(first_y, y);
    EXPECT_EQ(first_x, 11);
    EXPECT_EQ(first_y, 6);
    // a block draws one line per value, strings or not
    Cell lines = face_to_image(face("size: 12x40 color: 255.255.255 text: [\"I\" 5 \"I\"]"));
    EXPECT_EQ(pixel(lines, 5, 16)[0], 0);
    EXPECT_EQ(pixel(lines, 5, 25)[0], 255);
    EXPECT_EQ(pixel(lines, 5, 34)[0], 0);
}

TEST_F(GraphicsEffects, FacePanesNestAtTheirOffsets) {
    // The red face at 2x3 holds a green face at its own 1x1, which lands at 3x4 in the image. The
    // integer 7 in the pane block is not a face, and the test expects it to be passed over. The
    // last face has offset none, is drawn at 0x0, and makes (0,0) blue. (6,7) lies just past the
    // red face's span of 2..5 by 3..6.
    Cell img = face_to_image(face(
        "size: 10x10 color: 0.0.0 pane: reduce [make face [offset: 2x3 size: 4x4 color: 255.0.0 "
        "pane: make face [offset: 1x1 size: 1x1 color: 0.255.0]] 7 make face [size: 2x2 offset: none color: 0.0.255]]"));
    EXPECT_EQ(pixel(img, 0, 0)[2], 255);
    EXPECT_EQ(pixel(img, 2, 3)[0], 255);
    EXPECT_EQ(pixel(img, 3, 4)[1], 255);
    EXPECT_EQ(pixel(img, 5, 6)[0], 255);
    EXPECT_EQ(pixel(img, 6, 7)[0], 0);

    // Nine levels are drawn, the tenth is not; a pane holding itself many
    // times stops at the face budget.
    Cell deep = face("size: 1x1 color: 1.1.1");
    // Each pass wraps deep in a new transparent face through its pane. At level l the coloured
    // face sits l faces down: it is still drawn at level 8 and no longer at level 9, where it
    // would be the tenth face.
    for (int level = 1; level <= 9; level++) {
        Cell outer = face("size: 1x1 color: none");
        context_set_text(outer.u.ctx, "pane", deep);
        deep = outer;
        EXPECT_EQ(pixel(face_to_image(deep), 0, 0)[3], level < 9 ? 0 : 255) << level;
    }
    // The pane holds 50 references to the face itself. face_to_image must still return, and the
    // top face's own colour 9 still fills pixel 0.
    Cell loop = face("size: 2x2 color: 9.9.9");
    Cell many = make_block();
    for (int i = 0; i < 50; i++) series_append_value(many.u.ser.s, loop);
    context_set_text(loop.u.ctx, "pane", many);
    EXPECT_EQ(face_to_image(loop).u.image->pixels[0], 9);
}

TEST_F(GraphicsEffects, FaceEdgeNeedsAnEffectWordOrImage) {
    // With effect 'bevel, the 4x4 black face gets red on its outer ring of 12 pixels and keeps its
    // 2x2 centre black. With effect none, no edge is drawn even though color and size are set.
    Cell framed = face_to_image(face("size: 4x4 color: 0.0.0 edge: make object! [color: 255.0.0 size: 3x0 effect: 'bevel]"));
    Cell plain = face_to_image(face("size: 4x4 color: 0.0.0 edge: make object! [color: 255.0.0 size: 3x0 effect: none]"));
    EXPECT_EQ(reds(framed), (std::vector<int>{255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}));
    EXPECT_EQ(reds(plain), std::vector<int>(16, 0));
}

TEST_F(GraphicsEffects, FaceImageIsCroppedOrFitted) {
    // crop 1x1 takes the 4x4 image from its 1x1 corner, so pixel (1,1) of the 2x2 face is covered
    // by the image and opaque, even though the face colour is none.
    Cell cropped = face_to_image(face("size: 2x2 color: none image: make image! [4x4 0.0.0] effect: [crop 1x1]"));
    EXPECT_EQ(pixel(cropped, 1, 1)[3], 0);
    // fit stretches the 2x1 image over the whole 4x2 face, so all eight reds are 200; on a single
    // colour the flip changes nothing visible.
    Cell small = face("size: 4x2 image: make image! [2x1 200.0.0] effect: [fit flip]");
    Cell fitted = face_to_image(small);
    for (int i = 0; i < 8; i++) ASSERT_EQ(fitted.u.image->pixels[i * 4], 200);
    // Without fit, the image is drawn at its own size in the top-left corner. The rest keeps the
    // face colour none, so (3,1) stays fully transparent.
    Cell own = face_to_image(face("size: 4x2 color: none image: make image! [2x1 200.0.0]"));
    EXPECT_EQ(reds(own), (std::vector<int>{200, 200, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pixel(own, 3, 1)[3], 255);
}

TEST_F(GraphicsEffects, FaceGolden) {
    Cell img = face_to_image(face(R"(
        size: 64x48 color: 40.40.40
        edge: make object! [color: 255.255.255 size: 1x1 effect: 'bevel]
        effect: [gradient 1x1 0.0.80 80.160.255 draw [pen 255.200.0 line-width 2 circle 48x16 10]]
        text: "Face" font: make object! [size: 12 color: 255.255.255]
        pane: reduce [
            make face [offset: 4x4 size: 16x12 color: none
                image: make image! [8x6 255.0.0] effect: [fit grayscale]]
            make face [offset: 36x32 size: 24x12 color: 0.120.0 text: "ok"]
        ]
    )"));
    // One image combines the edge, a gradient, a draw block, text and nested panes; an empty
    // answer means every byte matched the golden file within a tolerance of 1.
    EXPECT_EQ(check_golden(img.u.image, "face_image"), "");
}

}  // namespace
