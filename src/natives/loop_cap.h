// The V2_LOOP_LIMIT cap shared by every loop native and by parse's repeat
// counts: a diagnostic switch that ends runaway loops (a body that grows the
// series it walks, a count of 2^63) after a set number of iterations.
#pragma once
#include "eval/state.h"
#include <cstdlib>

// The process-wide cap, read from V2_LOOP_LIMIT the first time a loop asks.
inline int64_t loop_cap() {
    if (vm.loop_cap == -2) {
        const char *text = std::getenv("V2_LOOP_LIMIT");
        vm.loop_cap = text ? std::atoi(text) : 0;
    }
    return vm.loop_cap;
}

// Counts body evaluations against the cap.  `uncapped` is the limit a loop
// keeps when no cap is set (0: none).
struct LoopCap {
    int64_t limit;
    int64_t done = 0;
    explicit LoopCap(int64_t uncapped = 0) : limit(loop_cap()) {
        if (limit == 0) limit = uncapped;
    }
    // True when one more body evaluation is allowed; counts it.
    bool allow() {
        if (limit < 0 || (limit > 0 && done >= limit)) return false;
        done++;
        return true;
    }
};
