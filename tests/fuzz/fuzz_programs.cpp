// Random programs over the safe natives: any text is loaded and evaluated
// in the sandbox (no files, processes, sockets or windows; loops capped).
#include "../support/sandbox.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "front/scan.h"
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // load would fetch a url! a program makes; the other targets cover it.
    start_sandboxed_interpreter("50", {"load"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    run_sandboxed([&] { run_program(load_text((const char *)data, (int64_t)size, nullptr)); });
    return 0;
}
