// Every native survives every datatype in every argument: each native of the
// global context is called with one sample of each datatype in each argument
// position (the other positions holding a harmless value), with its
// refinements off and then all on.  An answer or a language error is fine;
// anything else (a crash, a C++ exception other than the language's own)
// fails the test.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "host/host.h"
#include "eval/natives.h"
#include "front/scan.h"
#include "core/gc.h"
#include "../support/sandbox.h"

namespace {

// One sample value of each datatype, including series at and past their tail.
// The URL names a loopback port where nothing listens: natives that fetch it
// (load) fail at once and never leave the machine.
const char *const SAMPLE_TEXT = R"(
    none true 0 -1 2 1.5 #"a" 1.2.3 3x4 "str" #{0102} [a 1] (paren) word set-word: :get-word 'lit /ref
    a/b a/b: :a/b 'a/b %file.txt http://127.0.0.1:9/ user@example.org #issue <tag> 10:30 1-Jan-2000/10:00+2:00 $1.25
)";

}  // namespace

// Keeps every sample reachable for the collector while the sample vector (in
// memory the collector does not scan) is in use.  External linkage, so the
// store to it is never optimised away.
Cell native_sweep_roots;

namespace {

std::vector<Cell> &samples() {
    static std::vector<Cell> *v = nullptr;  // cells kept reachable through native_sweep_roots
    if (!v) v = new std::vector<Cell>;
    return *v;
}

void build_samples() {
    Cell blk = load_text(SAMPLE_TEXT, nullptr);
    Series *s = blk.u.ser.s;
    Cell more = load_text(
        "reduce [() make object! [x: 1] func [a] [a] :add integer! try [1 / 0] make image! 2x2 "
        "make bitset! \"ab\" tail \"abc\" tail [1 2] (s: copy \"abc\" t: tail s clear s t) "
        "(b: copy [1 2] u: tail b clear b u) 1000000000000 -1e300]",
        nullptr);
    Cell extra;
    do_block(&extra, more.u.ser.s, 0, vm.global);
    for (int64_t i = 0; i < extra.u.ser.s->length; i++) series_append_value(s, extra.u.ser.s->cells[i]);
    native_sweep_roots = blk;
    for (int64_t i = 0; i < s->length; i++) samples().push_back(s->cells[i]);
}

// Calls the native with args; a language error, throw or unwind is an answer.
void call_quietly(FuncRecord *rec, std::vector<Cell> &args) {
    Cell out;
    run_caught([&] {
        try {
            call_function(&out, rec, args.data(), (int)args.size());
        } catch (ThrowSignal &) {
        }
    });
    vm.unwind = UNWIND_NONE;
    vm.current = vm.global;
}

class NativeSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        start_sandboxed_interpreter("3");
        build_samples();
    }
};

TEST_F(NativeSweep, EveryNativeSurvivesEveryDatatypeInEveryArgument) {
    // print, probe, help... write to standard output: send it to /dev/null meanwhile.
    std::fflush(stdout);
    int saved_stdout = dup(1);
    int null_fd = open("/dev/null", O_WRONLY);
    ASSERT_GE(null_fd, 0);
    dup2(null_fd, 1);
    int calls = 0;
    Context *g = vm.global;
    for (int32_t w = 0; w < g->count; w++) {
        const Cell v = g->values[w];
        if (v.type != T_NATIVE || !v.u.fn) continue;
        FuncRecord *rec = v.u.fn;
        // Skip by the row's name too: aliases such as q hold the same native.
        if (sandbox_withholds(sym_text(g->names[w])) || sandbox_withholds(native_row_name(rec->native_index)))
            continue;
        int n = rec->layout_count;
        for (int refinements_on = 0; refinements_on < 2; refinements_on++) {
            std::vector<Cell> base(n, make_integer(2));
            int p = rec->argc;
            for (int j = 0; j < rec->refc; j++) {
                base[p] = refinements_on ? make_logic(true) : cell_clear();
                p += 1 + rec->ref_argc[j];
            }
            for (int i = 0; i < n; i++) {
                bool is_flag = false;
                int q = rec->argc;
                for (int j = 0; j < rec->refc; j++) {
                    if (i == q) is_flag = true;
                    q += 1 + rec->ref_argc[j];
                }
                if (is_flag) continue;
                if (i >= rec->argc && !refinements_on) continue;
                for (const Cell &sample : samples()) {
                    std::vector<Cell> args = base;
                    args[i] = sample;
                    call_quietly(rec, args);
                    calls++;
                }
            }
            if (n == 0) call_quietly(rec, base), calls++;
        }
    }
    std::fflush(stdout);
    dup2(saved_stdout, 1);
    close(saved_stdout);
    close(null_fd);
    EXPECT_GT(calls, 10000) << calls << " calls";
    std::printf("%d native calls\n", calls);
}

}  // namespace
