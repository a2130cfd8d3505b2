// Series storage at its edges: growth across every capacity boundary keeps
// values, newline flags and the terminator; inserting past the end appends;
// shrinking (clear) and removing keep the terminator, and slots freed at
// the tail come back clean when the series grows into them again.  Newline
// flags are had only once one is set; bytes appended from the series
// itself survive the growth that gives its old storage back.
#include <gtest/gtest.h>
#include <string>
#include "core/gc.h"
#include "core/series.h"

namespace {

TEST(Series, ValueGrowthKeepsValuesAndNewlineFlags) {
    Series *s = series_new(SK_VALUE, 1);
    for (int i = 0; i < 70; i++) {  // capacities 1, 2, 4, ... 128 are all crossed
        series_append_value(s, make_integer(i), i % 3 == 0);
        ASSERT_EQ(s->length, i + 1);
        ASSERT_GE(s->capacity, s->length);
    }
    for (int i = 0; i < 70; i++) {
        EXPECT_EQ(s->cells[i].u.i, i);
        EXPECT_EQ(series_newline(s, i), i % 3 == 0) << i;
    }
}

TEST(Series, CharGrowthKeepsTheTerminator) {
    Series *s = series_new(SK_CHAR, 1);
    std::string expected;
    for (int i = 0; i < 70; i++) {
        series_append_byte(s, (uint8_t)('a' + i % 26));
        expected += (char)('a' + i % 26);
        ASSERT_EQ(s->bytes[s->length], 0) << "after " << i + 1 << " bytes";
    }
    EXPECT_EQ(std::string(series_text(s)), expected);
    // A run that crosses a boundary in one step.
    series_append_bytes(s, "0123456789", 10);
    EXPECT_EQ(s->bytes[s->length], 0);
    EXPECT_EQ(s->length, 80);
}

TEST(Series, InsertPastTheEndAppends) {
    struct Case { int64_t pos; const char *after; };
    const Case cases[] = {{99, "abcX"}, {3, "abcX"}, {-5, "Xabc"}, {1, "aXbc"}};
    for (const Case &c : cases) {
        Series *s = series_new(SK_CHAR, 3);  // full: the insert must grow it
        series_append_text(s, "abc");
        series_insert_byte(s, c.pos, 'X');
        EXPECT_STREQ(series_text(s), c.after) << "at " << c.pos;
    }
    Series *v = series_new(SK_VALUE, 2);
    series_append_value(v, make_integer(1));
    series_insert_value(v, 50, make_integer(2));
    ASSERT_EQ(v->length, 2);
    EXPECT_EQ(v->cells[1].u.i, 2);
}

TEST(Series, ClearAndRemoveKeepTheTerminator) {
    Series *s = series_new(SK_CHAR, 8);
    series_append_text(s, "abcdefgh");
    series_set_length(s, 0);  // clear
    EXPECT_STREQ(series_text(s), "");
    series_append_text(s, "xy");
    EXPECT_STREQ(series_text(s), "xy");
    series_remove_range(s, 1, 100);
    EXPECT_STREQ(series_text(s), "x");
}

TEST(Series, SlotsFreedAtTheTailComeBackClean) {
    Series *s = series_new(SK_VALUE, 8);
    for (int i = 0; i < 8; i++) series_append_value(s, make_integer(i + 1), true);
    series_remove_range(s, 4, 4);
    series_set_length(s, 8);  // grows back into the freed slots
    for (int i = 4; i < 8; i++) {
        EXPECT_EQ(s->cells[i].type, T_NONE) << i;
        EXPECT_FALSE(series_newline(s, i)) << i;
    }
}

TEST(Series, NewlineFlagsAreHadOnlyOnceOneIsSet) {
    Series *s = series_new(SK_VALUE, 2);
    for (int i = 0; i < 20; i++) series_append_value(s, make_integer(i));  // out of the header's block
    series_insert_value(s, 3, make_integer(99));
    series_open_gap(s, 0, 2);
    series_remove_range(s, 1, 4);
    series_set_length(s, 40);
    series_set_newline(s, 5, false);
    EXPECT_EQ(s->newlines, nullptr);
    EXPECT_FALSE(series_newline(s, 5));
    series_set_newline(s, 5, true);
    ASSERT_NE(s->newlines, nullptr);
    series_open_gap(s, 0, 100);  // growth and a shift keep the flag with its value
    for (int64_t i = 0; i < s->length; i++) EXPECT_EQ(series_newline(s, i), i == 105) << i;
}

TEST(Series, BytesAppendedFromTheSeriesItselfSurviveGrowth) {
    for (int kind : {SK_CHAR, SK_BYTE}) {
        Series *s = series_new(kind, 1);
        series_append_bytes(s, "ab", 2);
        std::string expected = "ab";
        while (s->length <= (int64_t)(4 * RETIRED_PAGES_BYTES)) {
            series_append_bytes(s, s->bytes, s->length);
            expected += expected;
        }
        ASSERT_EQ(std::string((const char *)s->bytes, s->length), expected) << kind;
    }
}

}  // namespace
