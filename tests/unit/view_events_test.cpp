// The Vezo window layer without a display: events are handed to
// handle_event directly, through a window system that only records what it
// is asked to do.  Covers hit-testing, key translation, the order of feels
// and actions, focus and typing in fields, timers, closing, and faces with
// bad facets or feels that raise.
#include <gtest/gtest.h>
#include <string>
#include "core/context.h"
#include "core/gc.h"
#include "eval/natives.h"
#include "front/mold.h"
#include "front/scan.h"
#include "host/host.h"
#include "view/facets.h"
#include "view/windows.h"
#include "headless_window_system.h"

namespace {

// Counters of what the headless window system was asked to do, read to check creations, hides and
// presents.
HeadlessRecord &rec = headless_record;


// Builds on HeadlessView, whose run and molded evaluate script text in the global context.
class ViewEvents : public HeadlessView {
protected:

    // Looks a face up by its global word; 0 means the face has no window, which the tests use to
    // check that a window is closed.
    static int window_id(const char *face_word) {
        WindowRecord *r = find_window(*context_get_text(vm.global, face_word));
        return r ? r->id : 0;
    }
    // Sends a zeroed PlatformEvent, with only the given fields filled, to the face's window
    // through handle_event.
    static void send(const char *face_word, int kind, int x = 0, int y = 0, uint32_t keyval = 0, int ch = 0, int mods = 0) {
        PlatformEvent ev{};
        ev.kind = kind, ev.window = window_id(face_word), ev.x = x, ev.y = y, ev.keyval = keyval, ev.ch = ch, ev.mods = mods;
        handle_event(ev);
    }
    static void type(const char *face_word, const char *text) {
        // Each byte is sent as one key event, with keyval and ch both set to it; the uint8_t cast
        // keeps bytes above 127 from turning negative.
        for (const char *p = text; *p; p++) send(face_word, PE_KEY, 0, 0, (uint8_t)*p, (uint8_t)*p);
    }
};

// Local coordinates are relative to the face that is hit: (27,27) minus b's 20x20 is (7,7), and
// minus inner's 5x5 gives (2,2). An iterated pane is called with a pair to get a row index and
// with that index to get the face. A pane that raises gives none and prints an error.
TEST_F(ViewEvents, HitTestFindsTheInnermostTopmostFace) {
    run("hit-a: make face [offset: 0x0 size: 50x50 text: {a}]"
        "hit-b: make face [offset: 20x20 size: 50x50 text: {b} pane: reduce [make face [offset: 5x5 size: 10x10 text: {inner}]]]"
        "hit-root: make face [size: 200x200 pane: reduce [hit-a hit-b]]"
        "rows: func [face id] [either pair? id [either id/y < 20 [1] [0]] [if id = 1 [make face [offset: 0x0 size: 100x20 text: {row}]]]]"
        "iter: make face [size: 100x100 pane: :rows]"
        "self-pane: make face [offset: 0x0 size: 100x100] self-pane/pane: reduce [self-pane]"
        "bad: make face [size: 100x100 pane: func [f id] [1 / 0]]");
    // At (40,40) both a and b cover the point, and the later face in the pane wins.
    struct Case { const char *face; int x, y; const char *text; int lx, ly; } cases[] = {
        {"hit-root", 10, 10, "a", 10, 10},       // only a
        {"hit-root", 40, 40, "b", 20, 20},       // overlap: the later face
        {"hit-root", 27, 27, "inner", 2, 2},     // nested in b
        {"hit-root", 150, 150, nullptr, 0, 0},   // nothing
        {"iter", 10, 5, "row", 10, 5},           // iterated pane, row 1
        {"iter", 10, 50, nullptr, 0, 0},         // iterated pane answers 0
        {"self-pane", 10, 10, "", 10, 10},       // stops at the depth limit
    };
    for (const Case &c : cases) {
        int64_t lx, ly;
        Cell hit = hit_test(*context_get_text(vm.global, c.face), c.x, c.y, &lx, &ly);
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        if (!c.text) {
            EXPECT_EQ(hit.type, T_NONE);
            continue;
        }
        ASSERT_EQ(hit.type, T_OBJECT);
        EXPECT_STREQ(face_text(hit), c.text);
        EXPECT_EQ(lx, c.lx);
        EXPECT_EQ(ly, c.ly);
    }
    // Captures stderr so the error printed for the raising pane can be compared exactly.
    testing::internal::CaptureStderr();
    int64_t lx, ly;
    EXPECT_EQ(hit_test(*context_get_text(vm.global, "bad"), 1, 1, &lx, &ly).type, T_NONE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "** Vezo event error: divide-by-zero \n");
}

TEST_F(ViewEvents, KeysTranslateToCharsWordsOrNone) {
    // A control letter gives the matching control char, so c and Z give ^C and ^Z. Named keys give
    // words, and control does not change them, as f5 shows. Return, backspace, tab and escape give
    // chars. A plain letter, or control with a digit, gives none.
    struct Case { uint32_t keysym; int mods; const char *molded; } cases[] = {
        {'c', MOD_CONTROL, "#\"^C\""}, {'Z', MOD_CONTROL, "#\"^Z\""}, {0xffc2, 0, "f5"}, {0xffc2, MOD_CONTROL, "f5"},
        {0xff0d, 0, "#\"^M\""},        {0xff08, 0, "#\"^H\""},         {0xff09, 0, "#\"^-\""}, {0xff1b, 0, "#\"^[\""},
        {0xff51, 0, "left"},           {0xff55, 0, "page-up"},         {0xffff, 0, "delete"},  {'a', 0, "none"},
        {'1', MOD_CONTROL, "none"},
    };
    for (const Case &c : cases) EXPECT_EQ(std::string(mold_to_text(key_value(c.keysym, c.mods))), c.molded) << c.keysym;
}

TEST_F(ViewEvents, TimerIntervalsComeFromRates) {
    // A numeric rate is ticks per second, so 10 gives 100 ms and 0.5 gives 2000. Zero or negative
    // gives 50. 2000 gives 0, as 1000/2000 truncates. A time gives its own milliseconds, and none
    // or a non-number gives 0.
    struct Case { const char *rate; int64_t ms; } cases[] = {
        {"10", 100}, {"4", 250}, {"0", 50}, {"-3", 50}, {"2000", 0}, {"0.5", 2000}, {"0:0:0.2", 200}, {"none", 0}, {"{x}", 0},
    };
    for (const Case &c : cases) {
        Cell face = run((std::string("make face [rate: ") + c.rate + "]").c_str());
        EXPECT_EQ(face_timer_ms(face), c.ms) << c.rate;
    }
    // One timer per window at the smallest interval; every face with a rate ticks.
    run("ticks: copy [] tick: make feel [engage: func [f a e] [append ticks reduce [f/text a e/type]]]"
        "timed: make face [size: 100x100 pane: reduce ["
        "  make face [text: {ten} rate: 10 feel: tick] make face [text: {four} rate: 4 feel: tick]]]"
        "append system/view/screen-face/pane timed show timed");
    WindowRecord *r = find_window(*context_get_text(vm.global, "timed"));
    ASSERT_TRUE(r);
    // The window takes the smaller interval, 100 ms from rate 10 rather than 250 from rate 4.
    EXPECT_EQ(r->timer_ms, 100);
    // At the due time both faces tick, each logging its text, the action time and the event type
    // time.
    run_due_timers(r->timer_due);
    EXPECT_EQ(molded("ticks"), "[\"ten\" time time \"four\" time time]");
    // Reset afterwards so later ticks run.
    view.modal_boxes = 1;  // an alert is up: no ticks
    run_due_timers(r->timer_due + 1000);
    view.modal_boxes = 0;
    EXPECT_EQ(molded("length? ticks"), "6");
    // Closes every window so the next test starts with none.
    run("unview/all");
}

TEST_F(ViewEvents, MouseEngagesCanvasFacesAndClicksRunActions) {
    run("log: copy [] "
        "feely: make face [text: {feely} offset: 10x10 size: 50x50 "
        "  feel: make feel [engage: func [f a e] [append log reduce [a e/offset e/face/text]]] action: [append log 'never]]"
        "plain: make face [text: {plain} offset: 100x10 size: 50x50 feel: none action: [append log 'clicked]]"
        "btn: make face [style: 'button text: {ok} offset: 10x100 size: 60x24 action: func [f v] [append log reduce ['button f/text v]]]"
        "mwin: make face [size: 300x200 pane: reduce [feely plain btn]]"
        "append system/view/screen-face/pane mwin show mwin");
    // Moving into feely gives over at local (10,15), its offset of (10,10) taken from (20,25).
    // Because feely has a feel, its action is not run.
    send("mwin", PE_MOVE, 20, 25);
    send("mwin", PE_DOWN, 20, 25);
    send("mwin", PE_UP, 21, 26);
    send("mwin", PE_MOVE, 110, 20);  // into plain: feely gets away
    send("mwin", PE_DOWN, 110, 20);
    send("mwin", PE_UP, 110, 20);
    // plain, with feel none, runs its action on release. The button's action gets the face and the
    // value none.
    send("mwin", PE_DOWN, 20, 110);  // a button clicks on release inside it
    send("mwin", PE_UP, 20, 110);
    send("mwin", PE_DOWN, 20, 110);  // released outside: no click
    send("mwin", PE_UP, 200, 190);
    EXPECT_EQ(molded("log"),
              "[over 10x15 \"feely\" down 10x15 \"feely\" up 11x16 \"feely\" away 100x10 \"feely\" clicked button \"ok\" none]");
    run("unview/all");
}

TEST_F(ViewEvents, FieldsTakeFocusTypingEnterAndTab) {
    run("said: none "
        "f1: make face [style: 'field offset: 0x0 size: 100x24 text: {ab} feel: none action: func [f v] [said: copy f/text]]"
        "f2: make face [style: 'area offset: 0x30 size: 100x50 text: {} feel: none]"
        "fwin: make face [size: 200x100 pane: reduce [f1 f2]]"
        "append system/view/screen-face/pane fwin show fwin");
    // Clicking near the right edge of the 100-wide field puts the caret after "ab".
    send("fwin", PE_DOWN, 95, 5);  // click at the end of the text
    send("fwin", PE_UP, 95, 5);
    EXPECT_EQ(molded("same? focal-face f1"), "true");
    // "cd" gives "abcd", backspace gives "abc", home moves the caret to 0, and "x" then gives
    // "xabc".
    type("fwin", "cd");
    send("fwin", PE_KEY, 0, 0, 0xff08);              // backspace
    send("fwin", PE_KEY, 0, 0, 0xff50);              // home
    type("fwin", "x");
    send("fwin", PE_KEY, 0, 0, 0xff0d);              // Enter runs the field's action
    EXPECT_EQ(molded("said"), "\"xabc\"");
    // Tab moves focus on to the next text face.
    send("fwin", PE_KEY, 0, 0, 0xff09);              // Tab: the area
    EXPECT_EQ(molded("same? focal-face f2"), "true");
    type("fwin", "1");
    send("fwin", PE_KEY, 0, 0, 0xff0d);              // Enter in an area is a new line
    type("fwin", "2");
    EXPECT_EQ(molded("f2/text"), "\"1^/2\"");
    run("unview/all");
}

// The window's detect feel sees every event first; answering none consumes it, and answering the
// event passes it on. With keep-open true, F5 and close are both consumed. Once it is false,
// control-s reaches the face whose keycode is #"^S", and close removes the window from the screen
// pane and ends the event loop.
TEST_F(ViewEvents, WindowDetectSeesKeysAndDecidesOnClose) {
    run("seen: copy [] keep-open: true "
        "dwin: make face [size: 100x100 keycode: none pane: reduce [make face [text: {k} keycode: #\"^S\" action: [append seen 'saved]]]"
        "  feel: make feel [detect: func [f e] [append seen e/type if e/key = 'f5 [append seen 'f5] either keep-open [none] [e]]]]"
        "append system/view/screen-face/pane dwin show dwin");
    send("dwin", PE_KEY, 0, 0, 0xffc2);  // F5: detect consumes it
    send("dwin", PE_CLOSE);              // detect answers none: the window stays
    EXPECT_NE(window_id("dwin"), 0);
    run("keep-open: false");
    send("dwin", PE_KEY, 0, 0, 's', 's', MOD_CONTROL);  // detect passes it on: the keycode face acts
    send("dwin", PE_CLOSE);
    EXPECT_EQ(molded("seen"), "[key f5 close key saved close]");
    EXPECT_EQ(window_id("dwin"), 0);
    EXPECT_EQ(molded("find system/view/screen-face/pane dwin"), "none");
    EXPECT_FALSE(vm.event_loop);
}

// Facets of the wrong types still produce a drawn window, and the expected width of 400 is used in
// place of the string size. Action errors go to stdout and event errors to stderr, and both are
// captured for the checks below.
TEST_F(ViewEvents, BadFacesAndFailingCallbacksLeaveWindowsUsable) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run("count: 0 other: make face [size: 50x50] "
        "bwin: make face [size: {big} offset: 'x color: 1 text: 12 effect: 7 pane: reduce ["
        "  make face [offset: 0x0 size: 50x50 feel: make feel [engage: func [f a e] [count: count + 1 1 / 0]]]"
        "  make face [style: 'button offset: 0x60 size: 40x20 action: [count: count + 1 no-such-word]]"
        "  make face [offset: 60x0 size: 0x0] make face [offset: 60x0 size: 100000x100000 color: 1.2.3 text: {x}"
        "    pane: func [f i] [make error! {never}]]"
        "  make face [style: 'field offset: 0x90 size: {s} feel: none]"
        "  make face [offset: 100x0 size: 20x20 feel: make feel [engage: func [f a e] [unview/only f/parent-face"
        "    append system/view/screen-face/pane other show other]]]]]"
        "append system/view/screen-face/pane bwin show bwin");
    EXPECT_EQ(rec.presents > 0, true);
    send("bwin", PE_DOWN, 10, 10);
    send("bwin", PE_DOWN, 10, 65);
    send("bwin", PE_UP, 10, 65);
    send("bwin", PE_DOWN, 10, 10);  // the window still answers
    // This feel hides its own window and shows another window in the middle of handling the event.
    send("bwin", PE_DOWN, 105, 5);  // a feel that hides its window and shows another
    // Draws pending repaints, which include faces with a zero size, a huge size and a pane that
    // makes an error.
    flush_repaints();
    std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(molded("count"), "5");  // two downs and two aways engage, one click
    EXPECT_NE(out.find("** Vezo action error: not-defined no-such-word"), std::string::npos) << out;
    EXPECT_NE(err.find("** Vezo event error: divide-by-zero"), std::string::npos) << err;
    EXPECT_NE(window_id("other"), 0);
    EXPECT_NE(window_id("bwin"), 0);  // hidden, not destroyed
    EXPECT_EQ(find_window(*context_get_text(vm.global, "bwin"))->width, 400);
    run("unview/all");
    EXPECT_EQ(window_id("other"), 0);
}

// show on a face that is not in the screen pane creates no window.
TEST_F(ViewEvents, ShowUnviewAndResize) {
    int before = rec.created;
    run("stray: make face [size: 50x50] show stray");  // not in the screen pane: no window
    EXPECT_EQ(rec.created, before);
    run("sizes: copy [] rw: make face [size: 100x100 options: [resize] pane: reduce [make face [size: 10x10]]"
        "  feel: make feel [detect: func [f e] [append sizes e/offset e]]]"
        "fixed: make face [size: 100x100]"
        "append system/view/screen-face/pane rw show rw");
    PlatformEvent ev{};
    // With the resize option, a resize sets the face's size, and detect sees the new size as the
    // event offset.
    ev.kind = PE_RESIZE, ev.window = window_id("rw"), ev.width = 300, ev.height = 200;
    handle_event(ev);
    EXPECT_EQ(molded("reduce [rw/size sizes]"), "[300x200 [300x200]]");
    // With a single window, unview leaves it open and in the pane.
    run("unview");  // a single window: nothing happens
    EXPECT_EQ(molded("length? system/view/screen-face/pane"), "1");
    run("append system/view/screen-face/pane fixed show fixed");
    ev.window = window_id("fixed");
    handle_event(ev);  // without the resize option the face keeps its size
    EXPECT_EQ(molded("fixed/size"), "100x100");
    int hidden = rec.hidden;
    // With two windows, unview hides the last one and keeps it open.
    run("unview");  // the last of two: hidden, still open
    EXPECT_EQ(rec.hidden, hidden + 1);
    EXPECT_NE(window_id("fixed"), 0);
    // Showing the screen face closes windows whose faces have left its pane.
    run("show system/view/screen-face");  // its face left the pane: now it goes
    EXPECT_EQ(window_id("fixed"), 0);
    EXPECT_NE(window_id("rw"), 0);
    run("unview/all");
    EXPECT_EQ(window_id("rw"), 0);
}

}  // namespace
