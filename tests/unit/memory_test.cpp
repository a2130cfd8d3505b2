// The allocation path: sizes that overflow or pass the ceiling raise
// "out-of-memory" and leave the series as it was; in sanitizer builds the
// bytes past a block's end are poisoned, so an overrun is reported.
#include <gtest/gtest.h>
#include <climits>
#include "core/gc.h"
#include "core/series.h"
#include "eval/error.h"
#if defined(ROVAZ_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

namespace {
class Memory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gc_start(); }
};
}  // namespace

TEST_F(Memory, OversizedRequestsRaiseAndLeaveTheSeriesWhole) {
    struct Case {
        int64_t count;
        size_t unit;
    } cases[] = {{INT64_MAX, 32}, {-1, 1}, {(int64_t)MAX_BLOCK_BYTES + 1, 1}, {(int64_t)1 << 62, 4}};
    for (const Case &c : cases) {
        vm.err_id = nullptr;
        EXPECT_FALSE(run_caught([&] { block_bytes(c.count, c.unit); })) << c.count;
        EXPECT_STREQ(vm.err_id, "out-of-memory");
    }
    Series *s = series_new(SK_CHAR, 4);
    series_append_text(s, "abc");
    for (int64_t n : {INT64_MAX, (int64_t)MAX_BLOCK_BYTES + 1})
        EXPECT_FALSE(run_caught([&] { series_reserve(s, n); }));
    EXPECT_EQ(s->length, 3);
    EXPECT_STREQ((const char *)s->bytes, "abc");
}

TEST_F(Memory, BytesPastAStringsTerminatorArePoisonedInSanitizerBuilds) {
    Series *s = series_new(SK_CHAR, 3);
    series_append_text(s, "abc");
#if defined(ROVAZ_SANITIZE)
    EXPECT_FALSE(__asan_address_is_poisoned(s->bytes + s->capacity));  // the terminator
    EXPECT_TRUE(__asan_address_is_poisoned(s->bytes + s->capacity + 1));
#else
    GTEST_SKIP() << "only a sanitizer build fences blocks";
#endif
}
