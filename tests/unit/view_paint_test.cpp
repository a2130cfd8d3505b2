// Face painting without a display: windows are painted into their pixel
// buffers through a window system that shows nothing, and pixels are read
// back from the buffer.
#include <gtest/gtest.h>
#include <string>
#include "core/context.h"
#include "core/gc.h"
#include "eval/natives.h"
#include "front/mold.h"
#include "front/scan.h"
#include "host/host.h"
#include "view/paint.h"
#include "view/windows.h"
#include "headless_window_system.h"

namespace {

class ViewPaint : public HeadlessView {
protected:
    // Shows the window face named word and paints it.
    static ImageRecord *painted(const char *word) {
        Cell face = *context_get_text(vm.global, word);
        run((std::string("append system/view/screen-face/pane ") + word + " show " + word).c_str());
        WindowRecord *rec = find_window(face);
        Cell img = paint_window(rec);
        return img.u.image;
    }
    static std::string rgb(ImageRecord *img, int x, int y) {
        const uint8_t *p = img->pixels + ((size_t)y * img->width + x) * 4;
        return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]);
    }
};

TEST_F(ViewPaint, BackgroundsCanvasesEdgesAndNestedFaces) {
    run("hidden-redraws: 0 shown-redraws: 0 "
        "hidden: make face [offset: 0x0 size: 10x10 color: 0.255.0 visible?: false"
        "  feel: make feel [redraw: func [f a n] [hidden-redraws: hidden-redraws + 1]]]"
        "shown: make face [offset: 10x10 size: 10x10 color: 0.0.255 feel: make feel [redraw: func [f a n] [shown-redraws: shown-redraws + 1]]]"
        "pw: make face [size: 100x101 effect: [gradient 0x1 255.0.0 0.0.255] pane: reduce ["
        "  make face [offset: 40x0 size: 60x40 color: 10.20.30 edge: make object! [size: 1x1 color: 1.2.3]"
        "    pane: reduce [hidden shown make face [offset: 70x0 size: 5x5 color: 9.9.9]]]"
        "  make face [offset: 40x50 size: 40x40 color: 255.255.255 effect: [arrow]]"
        "  make face [offset: 0x60 size: 20x20 color: none effect: [gradient 1x0 0.0.0 255.255.255]]]]");
    ImageRecord *img = painted("pw");
    struct Case { int x, y; const char *rgb; } cases[] = {
        {5, 0, "255.0.0"},     // window gradient: red at the top,
        {5, 100, "0.0.255"},   // blue at the bottom
        {45, 5, "10.20.30"},   // canvas colour
        {41, 1, "1.2.3"},      // its edge, one pixel in
        {40, 0, "10.20.30"},   // (the outermost pixel is not edge)
        {42, 2, "10.20.30"},   // where the hidden face would be
        {55, 15, "0.0.255"},   // the shown nested face
        {60, 70, "0.0.0"},     // the arrow, just above the centre
        {42, 52, "255.255.255"},
        {0, 70, "0.0.0"},      // horizontal gradient: black at the left
    };
    for (const Case &c : cases) EXPECT_EQ(rgb(img, c.x, c.y), c.rgb) << c.x << "," << c.y;
    EXPECT_EQ(std::string(mold_to_text(run("reduce [hidden-redraws shown-redraws]"))), "[0 2]");  // painted twice
    run("unview/all");
}

TEST_F(ViewPaint, ButtonsAndIteratedPanes) {
    run("calls: 0 "
        "rows: func [f i] [calls: calls + 1 either i < 3 [make face [offset: as-pair 0 i * 10 size: 10x10 color: 0.200.0]] [none]]"
        "many: func [f i] [calls: calls + 1 make face [offset: 0x0 size: 1x1 color: 1.1.1]]"
        "bw: make face [size: 200x100 pane: reduce ["
        "  b1: make face [style: 'button offset: 0x0 size: 40x20 color: 200.100.0]"
        "  make face [offset: 100x0 size: 20x40 pane: :rows] make face [offset: 150x0 size: 5x5 pane: :many]]]"
        // A pane that holds its own face four times: painting ends at the
        // depth limit and the window's face budget.
        "loop-face: make face [offset: 0x30 size: 30x30 color: 5.5.5] loop-face/pane: reduce [loop-face loop-face loop-face loop-face]"
        "append bw/pane loop-face");
    ImageRecord *img = painted("bw");
    EXPECT_EQ(rgb(img, 20, 10), "200.100.0");
    EXPECT_EQ(rgb(img, 0, 0), "110.120.130");  // the bevel's frame
    EXPECT_EQ(rgb(img, 105, 15), "0.200.0");   // row 1 of the iterated pane
    EXPECT_EQ(rgb(img, 20, 40), "5.5.5");
    EXPECT_EQ(std::string(mold_to_text(run("calls"))), "1206");  // two paints: 3 calls end at none, 600 at most
    // Pressed: the face colour times three quarters.
    WindowRecord *rec = find_window(*context_get_text(vm.global, "bw"));
    PlatformEvent down{};
    down.kind = PE_DOWN, down.window = rec->id, down.x = 5, down.y = 5;
    handle_event(down);
    EXPECT_EQ(rgb(paint_window(rec).u.image, 20, 10), "150.75.0");
    run("unview/all");
}

}  // namespace
