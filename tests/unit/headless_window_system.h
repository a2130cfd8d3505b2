// Tests of the Vezo layer without a display: a window system whose windows
// get ids, show nothing and count what the layer asks for, and a fixture
// that starts the interpreter with it.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "core/gc.h"
#include "eval/eval.h"
#include "front/mold.h"
#include "front/scan.h"
#include "host/host.h"
#include "platform/window_system.h"

struct HeadlessRecord {
    int created = 0, destroyed = 0, presents = 0, hidden = 0;
};
inline HeadlessRecord headless_record;

inline const WindowSystem headless_window_system = {
    [](char *, size_t) { return true; },
    [] { return -1; },
    [] { return -1; },
    [](int *w, int *h) { *w = 1024, *h = 768; },
    [](const char *, int, int, int, int, bool) { return ++headless_record.created; },
    [](int) { headless_record.destroyed++; },
    [](int, const char *) {},
    [](int, bool visible) { headless_record.hidden += !visible; },
    [](int, int, int) {},
    [](int, int *w, int *h) { *w = *h = 0; },
    [](int, const uint8_t *, int, int) { headless_record.presents++; },
    [](int) {},
    [](PlatformEvent *) { return false; },
    [](int, int *x, int *y, int *m) { *x = *y = *m = 0; },
    nullptr,
    [](const char *, const char *) {},
    [](const FileDialogRequest *, char ***) { return 0; },
};

class HeadlessView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GC_INIT();
        setenv("V2_SKIP_VIEW", "1", 1);
        if (!vm.global) interp_startup();
        use_window_system(&headless_window_system);
    }
    // Evaluates source text in the global context; answers the result.
    static Cell run(const char *source) {
        Cell blk = load_text(source, nullptr), out;
        do_block(&out, blk.u.ser.s, 0, vm.global);
        return out;
    }
    static std::string molded(const char *source) { return mold_to_text(run(source)); }
};
