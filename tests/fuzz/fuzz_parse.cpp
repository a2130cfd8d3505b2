// parse with random rules: the input's first line is the data (a string),
// the rest is loaded as the rules block; both are also tried with the data
// loaded as a block.
#include "../support/sandbox.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "front/scan.h"
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // load would fetch a url! a program makes; the other targets cover it.
    start_sandboxed_interpreter("50", {"load"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = (const char *)data;
    const char *nl = (const char *)std::memchr(text, '\n', size);
    int64_t split = nl ? nl - text : (int64_t)size;
    run_sandboxed([&] {
        Cell input = make_string_n(text, split);
        Cell rules = load_text(text + split, (int64_t)size - split, nullptr);
        Cell program = load_text("parse input rules parse/all input rules parse values rules");
        context_set(vm.global, intern("input"), input);
        context_set(vm.global, intern("values"), load_text(text, split, nullptr));
        context_set(vm.global, intern("rules"), rules);
        run_program(program);
    });
    return 0;
}
