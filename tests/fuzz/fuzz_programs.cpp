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
    // A throw that no catch takes ends the program as an error would.
    try {
        run_caught([&] {
            Cell program = load_text((const char *)data, (int64_t)size, nullptr);
            bind_block(program.u.ser.s, vm.global);
            Cell out;
            do_block(&out, program.u.ser.s, 0, vm.global);
        });
    } catch (ThrowSignal &) {
    }
    vm.unwind = UNWIND_NONE;
    return 0;
}
