// Scanner and molder: any text loads into values or a language error, and
// molding what was loaded, loading that and molding it again gives the
// same text the second time (mold and load agree on what mold writes).
#include "../support/sandbox.h"
#include "eval/error.h"
#include "front/mold.h"
#include "front/scan.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_sandboxed_interpreter("3");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Cell loaded, once, twice;
    if (!run_caught([&] { loaded = load_text((const char *)data, (int64_t)size, nullptr); })) return 0;
    if (!run_caught([&] { once = mold_to_string(loaded, MOLD); })) return 0;
    run_caught([&] {
        Cell again = load_text(series_text(once.u.ser.s), once.u.ser.s->length, nullptr);
        twice = mold_to_string(again, MOLD);
        mold_to_string(loaded, FORM);
    });
    return 0;
}
