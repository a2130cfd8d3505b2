// Draw dialect: anti-aliased scenes against golden images, and a sweep of
// every command over wrong, missing and extreme arguments (which must leave
// a well-formed image and never crash or hang).
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "core/context.h"
#include "core/gc.h"
#include "eval/natives.h"
#include "front/scan.h"
#include "graphics/draw.h"
#include "graphics/raster.h"
#include "host/host.h"
#include "graphics_png.h"

namespace {

class GraphicsDraw : public ::testing::Test {
protected:
    // Runs once per suite; the interpreter is started only if no earlier suite in the same binary
    // has already started it.
    static void SetUpTestSuite() {
        gc_start();
        if (!vm.global) interp_startup();
    }

    // Runs the draw block (source text) on a new opaque black image.
    static Cell drawn(int w, int h, const char *commands) {
        Cell img = make_image(w, h, 0);
        run_draw(img, load_text(commands));
        return img;
    }
};

// The draw module gives the native its argument list (image commands).
TEST_F(GraphicsDraw, DrawModuleGivesTheSpec) {
    // The native is looked up by its global word, and its record must name exactly two arguments,
    // image and commands, in that order.
    Cell *draw = context_get_text(vm.global, "draw");
    ASSERT_TRUE(draw && draw->type == T_NATIVE);
    FuncRecord *rec = draw->u.fn;
    EXPECT_EQ(rec->native_index, find_native("draw"));
    ASSERT_EQ(rec->argc, 2);
    EXPECT_STREQ(sym_text(rec->arg_names[0]), "image");
    EXPECT_STREQ(sym_text(rec->arg_names[1]), "commands");
}

// ---- golden scenes ---------------------------------------------------------------
TEST_F(GraphicsDraw, StrokesGolden) {
    Cell img = drawn(96, 64, R"(
        pen 255.255.255 line-width 5
        line 8x8 40x8
        line-cap square line 8x20 40x20
        line-cap round line 8x32 40x32
        line-cap butt line-width 1 line 50x4 90x14 52x24
        line-width 3 line 50x30 70x30 60x40 50x30
        pen 255.0.0 0.0.255 line-pattern 6 3 line-width 2 line 4x44 60x60 92x44
        pen 0.255.0 line-pattern 4 4 line-width 4 line 70x20 90x40
        pen 255.255.0 line-pattern none line-width 2 spline 4x62 20x48 36x62 52x48
    )");
    // check_golden answers an empty string when the image matches its golden image, and a
    // description of the difference otherwise.
    EXPECT_EQ(check_golden(img.u.image, "draw_strokes"), "");
}

TEST_F(GraphicsDraw, FillsGolden) {
    Cell img = drawn(96, 64, R"(
        fill-pen 0.128.255 pen 255.255.255 circle 16x16 12
        fill-pen 255.128.0 ellipse 48x16 14x8
        pen none fill-pen 200.0.200 polygon 64x4 92x28 64x20 92x4 76x30
        pen 255.255.255 fill-pen 0.200.0 arc 16x46 14 200 120 closed
        fill-pen 128.128.128 arc 48x46 14x10 0 180
        fill-pen 255.255.0 curve closed 66x36 92x40 88x60 70x56
        fill-pen none triangle 2x62 10x54 18x62
    )");
    EXPECT_EQ(check_golden(img.u.image, "draw_fills"), "");
}

TEST_F(GraphicsDraw, TransformsAndClipGolden) {
    Cell img = drawn(96, 64, R"(
        pen 255.255.255
        push translate 20x20 rotate 30 box -8x-8 8x8 line 0x0 12x0 pop
        push translate 48x20 scale 2 circle 0x0 6 pop
        push translate 74x20 rotate 45 scale 2x1 fill-pen 255.0.0 polygon -6x-6 6x-6 6x6 -6x6 pop
        clip 4x36 40x20 fill-pen 0.0.255 circle 22x50 16
        reset anti-alias off line-width 3 line 50x40 90x60 pen 0.255.0 circle 70x50 10
        font 14 fill-pen 255.255.0 text 48x36 "Ab"
    )");
    EXPECT_EQ(check_golden(img.u.image, "draw_transforms"), "");
}

// ---- bad arguments ---------------------------------------------------------------
const char *const COMMANDS[] = {
    "pen",   "fill-pen", "line-width", "color",     "flood",     "emboss", "line",      "box",
    "polygon", "triangle", "circle",   "ellipse",   "arc",       "curve",  "spline",    "image",
    "gradient", "text",    "font",     "translate", "scale",     "rotate", "skew",      "clip",
    "push",  "pop",      "reset",      "anti-alias", "line-cap", "line-join", "line-pattern",
};

// Values of every kind, including the extremes of each numeric type.
std::vector<Cell> argument_pool() {
    // The font object's size is INT64_MAX, so font commands meet an absurd size through an object
    // and not only through a plain number.
    Cell small = make_image(2, 2, 0), font = make_object(context_new(nullptr));
    context_set_text(font.u.ctx, "size", make_integer(INT64_MAX));
    return {
        cell_clear(), make_logic(false), make_logic(true), make_integer(0), make_integer(-1),
        make_integer(INT64_MAX), make_integer(INT64_MIN), make_integer(2000000000), make_decimal(NAN),
        make_decimal(INFINITY), make_decimal(-1e300), make_decimal(0.5), make_pair(0, 0),
        make_pair(-1, -1), make_pair(INT64_MAX, INT64_MIN), make_pair(2000000000, -2000000000),
        make_pair(3, 4), make_tuple(1, 2, 3, 255), make_tuple(0, 0, 0, 0), make_string("text\nline"),
        make_string(""), make_block(), load_text("size: 99999999"), small, font,
        make_word(T_WORD, "closed"), make_word(T_WORD, "none"), make_word(T_WORD, "off"),
        make_word(T_WORD, "round"), make_word(T_WORD, "center"), make_word(T_WORD, "no-such-word"),
        make_word(T_LIT_WORD, "pen"), make_word(T_SET_WORD, "size"), make_string("%file"),
    };
}

bool image_intact(const Cell &img, int w, int h) {
    // A command may fail or do nothing, but the image must keep its size and its pixel buffer.
    return img.type == T_IMAGE && img.u.image->width == w && img.u.image->height == h && img.u.image->pixels;
}

TEST_F(GraphicsDraw, EveryCommandSurvivesBadArguments) {
    std::vector<Cell> pool = argument_pool();
    // A fixed seed makes the random trials the same on every run, so a failure can be reproduced.
    std::mt19937 rng(11);
    for (const char *name : COMMANDS) {
        // The command alone, with each value, with two values, and then
        // followed by random runs of values and commands.
        for (size_t i = 0; i <= pool.size(); i++)
            for (size_t j = 0; j <= pool.size(); j += (i == pool.size() ? 1 : 7)) {
                Cell blk = make_block();
                series_append_value(blk.u.ser.s, make_word(T_WORD, name));
                if (i < pool.size()) series_append_value(blk.u.ser.s, pool[i]);
                if (j < pool.size()) series_append_value(blk.u.ser.s, pool[j]);
                Cell img = make_image(16, 12, 0);
                run_draw(img, blk);
                ASSERT_TRUE(image_intact(img, 16, 12)) << name;
            }
        // Each trial is 12 items, about a third of them random commands and the rest pool values;
        // the command being swept serves only as the failure label.
        for (int trial = 0; trial < 40; trial++) {
            Cell blk = make_block();
            for (int k = 0; k < 12; k++) {
                bool command = rng() % 3 == 0;
                series_append_value(blk.u.ser.s, command ? make_word(T_WORD, COMMANDS[rng() % std::size(COMMANDS)])
                                                         : pool[rng() % pool.size()]);
            }
            Cell img = make_image(16, 12, 0);
            run_draw(img, blk);
            ASSERT_TRUE(image_intact(img, 16, 12)) << name;
        }
    }
}

TEST_F(GraphicsDraw, ExtremeGeometryStaysInsideTheImage) {
    // Coordinates, widths, angles and font sizes at the limits of a 32-bit int and beyond must be
    // clipped to a 12x10 image without overflowing or hanging.
    const char *scenes[] = {
        "line-width 2147483647 line 0x0 10x10 circle 5x5 3 polygon 0x0 9x0 5x9 curve 0x0 4x9 9x0",
        "anti-alias off line-width 2147483647 line -2147483648x0 2147483647x11 circle 5x5 2147483647",
        "scale 2147483647 circle 0x0 2147483647 box 0x0 1x1 text \"far\"",
        "translate -2147483648x2147483647 line 0x0 1x1 image 2147483647x2147483647",
        "arc 0x0 2147483647 -2147483648 2147483647 closed fill-pen 1.2.3 arc 5x5 3 0 1e300",
        "clip -2147483648x-2147483648 2147483647x2147483647 flood",
        "pen 1.1.1 2.2.2 line-pattern 0 0 0 line -2147483648x5 2147483647x5",
        "pen 1.1.1 2.2.2 line-pattern 1 line-width 2147483647 line 0x0 2147483647x2147483647",
        "font 2147483647 text \"big\" font -5 text \"small\"",
    };
    for (const char *scene : scenes) {
        Cell img = drawn(12, 10, scene);
        ASSERT_TRUE(image_intact(img, 12, 10)) << scene;
    }
}

}  // namespace
