// Molder and former: the text of each datatype, block layout, objects, the
// cycle and stack guards, and the console output natives.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "core/context.h"
#include "core/gc.h"
#include "eval/natives.h"
#include "front/mold.h"

namespace {

// Thin wrappers so each case reads as mold(x) and form(x): mold gives the loadable text with
// quotes, prefixes and escapes, and form gives the display text, as the paired expectations below
// show.
std::string mold(const Cell &v) { return mold_to_text(v); }
std::string form(const Cell &v) { return form_to_text(v); }

// The type argument lets one helper build every word kind (set-word, get-word and so on), and
// every string kind (file, url, tag and so on).
Cell word(const char *text, int type = T_WORD) { return make_word(type, text); }
Cell str(const std::string &s, int type = T_STRING) { return make_string_n(s.data(), (int64_t)s.size(), type); }

// A block of the items; `lines` lists the positions whose newline flag is set.
Cell block(std::vector<Cell> items, std::vector<int> lines = {}, bool tail_newline = false, int type = T_BLOCK) {
    Cell b = make_block();
    // The type is overwritten after make_block, so the same builder also makes parens and each
    // kind of path.
    b.type = (uint8_t)type;
    for (const Cell &c : items) series_append_value(b.u.ser.s, c);
    // Flags are set after all items are appended, and positions index the items, so lines {1}
    // marks the second item as starting a new line.
    for (int pos : lines) series_set_newline(b.u.ser.s, pos, true);
    // Asks for a break before the closing bracket, which is how "[a\n]" below is produced.
    b.u.ser.s->tail_newline = tail_newline;
    return b;
}

Cell bytes(const std::vector<uint8_t> &b) { return make_binary(b.data(), (int64_t)b.size()); }

// The context gets a "self" field holding the object itself before the given fields; the molded
// texts below never show it, while a field spelled "Self" is kept.
Cell object_with(std::vector<std::pair<const char *, Cell>> fields) {
    Context *ctx = context_new(nullptr);
    Cell obj = make_object(ctx);
    context_append(ctx, intern("self"), obj);
    for (auto &f : fields) context_append(ctx, intern(f.first), f.second);
    return obj;
}

struct Case {
    Cell value;
    const char *molded;
    // Lets most cases give only one text.
    const char *formed;  // null: same as molded
};

void check_cases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        EXPECT_EQ(mold(c.value), c.molded);
        // Tags a form failure with the molded text so the failing case can be found in the list.
        EXPECT_EQ(form(c.value), c.formed ? c.formed : c.molded) << "mold: " << c.molded;
    }
}

// Saves and restores the interpreter state the tests change.
class MoldState : public ::testing::Test {
protected:
    void SetUp() override {
        saved_global_ = vm.global;
        saved_current_ = vm.current;
        // Each test starts at nesting depth zero, and several tests check it is zero again
        // afterwards.
        vm.mold_depth = 0;
    }
    // set_binary_base and HelpTexts replace vm.global and vm.current with fresh contexts;
    // restoring them keeps later tests on the interpreter's own contexts.
    void TearDown() override {
        vm.global = saved_global_;
        vm.current = saved_current_;
    }
    // A global context whose system/options/binary-base is the given integer.
    void set_binary_base(int base) {
        // The old global context is unreachable from vm until TearDown, so only MoldState tests
        // may call this.
        vm.global = context_new(nullptr);
        Cell options = object_with({{"binary-base", make_integer(base)}});
        context_set_text(vm.global, "system", object_with({{"options", options}}));
    }

private:
    Context *saved_global_ = nullptr, *saved_current_ = nullptr;
};

TEST(MoldScalar, NumbersLogicAndNone) {
    Cell tuple0 = make_tuple(1, 2, 3, 255);
    // With a length of zero the expected text shows three parts, the same as the four-argument
    // 255.0.10 case.
    tuple0.tuple_len = 0;
    // Money is in ten-thousandths of a unit and cut to cents: -12345 is -1.2345, shown as -$1.23,
    // and 12345000 is 1234.5, shown as $1234.50. The integer is beyond 2^53, so it must print
    // exactly and not through a double.
    check_cases({
        {cell_clear(), "none", nullptr},
        {cell_unset(), "unset", nullptr},
        {make_logic(true), "true", nullptr},
        {make_integer(-9007199254740993LL), "-9007199254740993", nullptr},
        {make_decimal(3), "3.0", nullptr},
        {make_decimal(0.1), "0.1", nullptr},
        {make_decimal(-2.5), "-2.5", nullptr},
        {make_decimal(1e300), "1e+300", nullptr},
        {make_decimal(1e20), "1e+20", nullptr},
        {make_decimal(HUGE_VAL), "inf", nullptr},
        {make_pair(3, -4), "3x-4", nullptr},
        {make_tuple(255, 0, 10, 255), "255.0.10", nullptr},
        {make_tuple(1, 2, 3, 4), "1.2.3.4", nullptr},
        {tuple0, "1.2.3", nullptr},
        {make_money(-12345), "-$1.23", nullptr},
        {make_money(500), "$0.05", nullptr},
        {make_money(12345000), "$1234.50", nullptr},
        {make_datatype(T_INTEGER), "integer!", "integer"},
        {make_datatype(T_PORT), "port!", "port"},
    });
}

TEST(MoldScalar, CharEscapes) {
    // Control characters use caret escapes, quote and caret are escaped, and 0xE9 passes through
    // as is.
    check_cases({
        {make_char('a'), "#\"a\"", "a"},
        {make_char('"'), "#\"^\"\"", "\""},
        {make_char('^'), "#\"^^\"", "^"},
        {make_char('\n'), "#\"^/\"", "\n"},
        {make_char('\t'), "#\"^-\"", "\t"},
        {make_char(27), "#\"^[\"", "\x1b"},
        {make_char(127), "#\"^~\"", "\x7f"},
        {make_char(0xE9), "#\"\xE9\"", "\xE9"},
    });
    // Kept out of the table because the formed text would be a NUL byte, which the C string in a
    // Case cannot hold.
    EXPECT_EQ(mold(make_char(0)), "#\"^@\"");
}

TEST(MoldScalar, Times) {
    // Seconds and nanoseconds: 5405 s and 250000000 ns give 1:30:05.25. Zero seconds are left out,
    // fractions lose trailing zeros, one nanosecond needs nine digits, and hours go past 24.
    check_cases({
        {make_time(5400, 0), "1:30", nullptr},
        {make_time(5405, 250000000), "1:30:05.25", nullptr},
        {make_time(-5400, 0), "-1:30", nullptr},
        {make_time(0, 0), "0:00", nullptr},
        {make_time(0, 500000000), "0:00:00.5", nullptr},
        {make_time(60, 1), "0:01:00.000000001", nullptr},
        {make_time(360001, 0), "100:00:01", nullptr},
    });
}

TEST(MoldScalar, DatesWithTimesAndZones) {
    int64_t day = days_from_civil(2000, 1, 1);
    // With a false second argument the time and zone are left out. Zone minutes 120 show as +2:00
    // and -330 as -5:30, and zone 0 shows none. Years pad to four digits, and day -1 is
    // 31-Dec-1969, so day 0 is 1-Jan-1970.
    check_cases({
        {make_date(day, false, 0, 0, 0), "1-Jan-2000", nullptr},
        {make_date(day, false, 3600, 0, 120), "1-Jan-2000", nullptr},
        {make_date(day, true, 37800, 0, 120), "1-Jan-2000/10:30+2:00", nullptr},
        {make_date(day, true, 37815, 500000000, -330), "1-Jan-2000/10:30:15.5-5:30", nullptr},
        {make_date(day, true, 37815, 0, 0), "1-Jan-2000/10:30:15", nullptr},
        {make_date(day, true, 0, 0, 0), "1-Jan-2000/0:00", nullptr},
        {make_date(days_from_civil(99, 12, 31), false, 0, 0, 0), "31-Dec-0099", nullptr},
        {make_date(-1, false, 0, 0, 0), "31-Dec-1969", nullptr},
    });
}

TEST(MoldText, StringQuotingRules) {
    std::string fifty(50, 'x'), fifty_one(51, 'x');
    // Fifty characters stay in quotes and fifty-one switch to braces. A quote inside forces
    // braces, where a lone { is escaped as ^{ and a balanced {} is not, and a caret doubles.
    // Without a quote, "a{b" stays quoted.
    check_cases({
        {str("abc"), "\"abc\"", "abc"},
        {str(""), "\"\"", ""},
        {str(fifty), ("\"" + fifty + "\"").c_str(), fifty.c_str()},
        {str(fifty_one), ("{" + fifty_one + "}").c_str(), fifty_one.c_str()},
        {str("a\nb\nc"), "\"a^/b^/c\"", "a\nb\nc"},
        {str("a\nb\nc\n"), "{a\nb\nc\n}", "a\nb\nc\n"},
        {str("say \"hi\""), "{say \"hi\"}", "say \"hi\""},
        {str("x\"{"), "{x\"^{}", "x\"{"},
        {str("x\"{}"), "{x\"{}}", "x\"{}"},
        {str("x\"^\t"), "{x\"^^\t}", "x\"^\t"},
        {str("a{b"), "\"a{b\"", "a{b"},
    });
    // The length argument keeps the trailing NUL byte, which the literal alone would end at.
    EXPECT_EQ(mold(str(std::string("\x01^\x7f\0", 4))), "\"^A^^^~^@\"");
    Cell tail = str("hello");
    // Moving the index to 2 makes both texts start there, at "llo".
    tail.u.ser.index = 2;
    EXPECT_EQ(mold(tail), "\"llo\"");
    EXPECT_EQ(form(tail), "llo");
}

TEST(MoldText, FileUrlEmailIssueTag) {
    // Files get % and double the caret but keep the space. Urls and tags escape the tab as ^-.
    // Form keeps a tag's angle brackets but drops the issue's #.
    check_cases({
        {str("dir/a b^", T_FILE), "%dir/a b^^", "dir/a b^"},
        {str("http://x.org/\t", T_URL), "http://x.org/^-", "http://x.org/\t"},
        {str("me@x.org", T_EMAIL), "me@x.org", nullptr},
        {str("abc", T_ISSUE), "#abc", "abc"},
        {str("a\tb", T_TAG), "<a^-b>", "<a\tb>"},
    });
}

TEST(MoldText, WordTypes) {
    // Form drops the colon, quote and slash decoration from every word kind.
    check_cases({
        {word("abc"), "abc", nullptr},
        {word("abc", T_SET_WORD), "abc:", "abc"},
        {word("abc", T_GET_WORD), ":abc", "abc"},
        {word("abc", T_LIT_WORD), "'abc", "abc"},
        {word("abc", T_REFINEMENT), "/abc", "abc"},
    });
}

TEST_F(MoldState, BinariesInBase16) {
    std::vector<uint8_t> b32(32), b33(33), b64(64);
    for (int i = 0; i < 64; i++) {
        if (i < 32) b32[i] = (uint8_t)i;
        if (i < 33) b33[i] = (uint8_t)i;
        // Odd bytes are 0xAB and even ones 0x01, so each row of 32 bytes reads "01AB" sixteen
        // times.
        b64[i] = (uint8_t)(i & 1 ? 0xAB : 0x01);
    }
    std::string hex32;
    for (int i = 0; i < 32; i++) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02X", i);
        hex32 += buf;
    }
    std::string row64;
    for (int i = 0; i < 16; i++) row64 += "01AB";
    Cell tail = bytes({1, 2, 3});
    tail.u.ser.index = 1;
    // Three bytes fit on one line, while 32 bytes already take the block layout with one row of 64
    // hex digits; byte 33 (value 32) starts a second row, "20".
    check_cases({
        {bytes({}), "#{}", nullptr},
        {bytes({0x00, 0xFF, 0x1a}), "#{00FF1A}", nullptr},
        {tail, "#{0203}", nullptr},
        {bytes(b32), ("#{\n" + hex32 + "\n}").c_str(), nullptr},
        {bytes(b33), ("#{\n" + hex32 + "\n20\n}").c_str(), nullptr},
        {bytes(b64), ("#{\n" + row64 + "\n" + row64 + "\n}").c_str(), nullptr},
    });
}

TEST_F(MoldState, BinariesInBase2And64) {
    set_binary_base(2);
    // Base 2 writes eight bits per byte: 0xA5 is 10100101.
    EXPECT_EQ(mold(bytes({0xA5, 0x01})), "2#{1010010100000001}");
    set_binary_base(64);
    EXPECT_EQ(mold(bytes({'M', 'a', 'n'})), "64#{TWFu}");
    // Two bytes pad with one =, one byte with two, and form writes the same text as mold.
    EXPECT_EQ(form(bytes({'M', 'a'})), "64#{TWE=}");
    EXPECT_EQ(mold(bytes({'M'})), "64#{TQ==}");
    // Zero bytes encode as A: 48 bytes give exactly 64 characters, one line.
    std::vector<uint8_t> zeros48(48), zeros49(49), zeros96(96);
    std::string line(64, 'A');
    EXPECT_EQ(mold(bytes(zeros48)), "64#{" + line + "}");
    // The 49th byte needs a second line, "AA==", so the block layout with newlines is used.
    EXPECT_EQ(mold(bytes(zeros49)), "64#{\n" + line + "\nAA==\n}");
    EXPECT_EQ(mold(bytes(zeros96)), "64#{\n" + line + "\n" + line + "\n}");
    set_binary_base(16);
    EXPECT_EQ(mold(bytes({0xA5})), "#{A5}");
    set_binary_base(8);
    // Base 8 falls back to the plain hexadecimal text without a prefix, like base 16.
    EXPECT_EQ(mold(bytes({0xA5})), "#{A5}");
}

TEST(MoldBlock, NewlineLayout) {
    Cell a = word("a"), b = word("b"), c = word("c");
    // A flagged item starts a new line indented four spaces per depth, the space after the
    // previous item stays, and the closing bracket then gets its own line. Form ignores all
    // layout, and only parens keep their brackets.
    check_cases({
        {block({}), "[]", ""},
        {block({a, b}), "[a b]", "a b"},
        {block({a, b}, {1}), "[a \n    b\n]", "a b"},
        {block({a}, {0}), "[\n    a\n]", "a"},
        {block({a}, {}, true), "[a\n]", "a"},
        {block({a, block({b, c}, {1})}), "[a [b \n        c\n    ]]", "a b c"},
        {block({a, block({b}, {}, true)}, {1}), "[a \n    [b\n    ]\n]", "a b"},
        {block({a, b}, {1}, false, T_PAREN), "(a \n    b\n)", "(a b)"},
    });
    Cell tail = block({a, b, c}, {2});
    tail.u.ser.index = 1;
    // The flag stays with item c at position 2, so molding from index 1 still breaks before c.
    EXPECT_EQ(mold(tail), "[b \n    c\n]");
    // Molding must leave the depth counter where it found it.
    EXPECT_EQ(vm.mold_depth, 0);
}

TEST(MoldBlock, FormFlattensBlocksAndKeepsParens) {
    Cell nested = block({word("a"), block({word("b"), block({make_integer(1)})}),
                         block({word("d"), block({word("e")}), str("s")}, {}, false, T_PAREN), str("t"),
                         make_char('c')});
    // Form flattens nested blocks at any depth but keeps a paren's parentheses, flattening blocks
    // inside it.
    EXPECT_EQ(form(nested), "a b 1 (d e s) t c");
    EXPECT_EQ(mold(nested), "[a [b [1]] (d [e] \"s\") \"t\" #\"c\"]");
}

TEST(MoldBlock, Paths) {
    Cell path = block({word("a"), make_integer(1), word("b", T_GET_WORD), word("c", T_LIT_WORD),
                       word("d", T_SET_WORD), str("x")},
                      {}, false, T_PATH);
    path.u.ser.index = 2;  // paths always show every element
    // Each word kind keeps its own decoration inside the path, and the string element molds as
    // "?".
    EXPECT_EQ(mold(path), "a/1/:b/'c/d:/?");
    EXPECT_EQ(form(path), "a/1/:b/'c/d:/?");
    Cell ab = block({word("a"), word("b")}, {}, false, T_PATH);
    // Only the cell type changes, so one series shows every path prefix and suffix.
    ab.type = T_GET_PATH;
    EXPECT_EQ(mold(ab), ":a/b");
    ab.type = T_LIT_PATH;
    EXPECT_EQ(mold(ab), "'a/b");
    ab.type = T_SET_PATH;
    EXPECT_EQ(mold(ab), "a/b:");
    // An empty set-path is just its colon.
    EXPECT_EQ(mold(block({}, {}, false, T_SET_PATH)), ":");
}

TEST(MoldObject, FieldsSelfAndWords) {
    Cell obj = object_with({{"a", make_integer(1)}, {"w", word("x")}, {"Self", str("kept")},
                            {"b", block({word("p"), word("q")}, {1})}});
    // Each field goes on its own line as a set-word. The word value molds as 'x so loading gives a
    // word back, and the nested block indents one level deeper.
    EXPECT_EQ(mold(obj),
              "make object! [\n    a: 1\n    w: 'x\n    Self: \"kept\"\n    b: [p \n        q\n    ]\n]");
    // Form drops the quotes and the lit-word mark, and flattens the block.
    EXPECT_EQ(form(obj), "make object! [\n    a: 1\n    w: x\n    Self: kept\n    b: p q\n]");
    EXPECT_EQ(mold(object_with({})), "make object! [\n]");
}

TEST(MoldObject, NestedInBlockIndentsByDepth) {
    Cell obj = object_with({{"a", make_integer(1)}});
    // The object inside a flagged block is at depth 1, so its fields indent eight spaces.
    EXPECT_EQ(mold(block({obj}, {0})), "[\n    make object! [\n        a: 1\n    ]\n]");
}

TEST(MoldObject, SelfContainingObjectStopsAtInnerReference) {
    Cell obj = object_with({{"n", make_integer(1)}});
    // Appending the object to its own context makes it contain itself.
    context_append(obj.u.ctx, intern("me"), obj);
    const char *expected = "make object! [\n    n: 1\n    me: make object! [...]\n]";
    EXPECT_EQ(mold(obj), expected);
    EXPECT_EQ(mold(obj), expected);  // the stack is clear again for the next top-level mold
    // Two references to one (non-recursive) object both mold in full.
    Cell inner = object_with({{"v", make_integer(2)}});
    Cell pair = block({inner, inner});
    // The guard only covers objects being molded on the current path, so a second visit to an
    // object that is already finished prints it in full again.
    EXPECT_EQ(mold(pair), "[make object! [\n        v: 2\n    ] make object! [\n        v: 2\n    ]]");
    // Both counters return to zero once the outermost mold ends.
    EXPECT_EQ(vm.mold_stack_count, 0);
    EXPECT_EQ(vm.mold_depth, 0);
}

TEST(MoldOther, FunctionsNativesErrorsAndUnknowns) {
    FuncRecord *rec = gc_new<FuncRecord>();
    rec->spec = block({word("a")});
    rec->body = block({word("print"), word("a")});
    ErrorRecord *err = gc_new<ErrorRecord>();
    err->code = 400;
    err->id = "zero-divide";
    Cell error = cell_of(T_ERROR);
    error.u.err = err;
    check_cases({
        {make_function_value(rec), "func [a][print a]", nullptr},
        {make_function_value(nullptr), "?function", nullptr},
        {make_native(rec), "?native", nullptr},
        {error, "make error! \"zero-divide\"", nullptr},
        {cell_of(T_ERROR), "make error! \"\"", nullptr},
        {cell_of(T_LIBRARY), "library", nullptr},
        {cell_of(T_ROUTINE), "routine", nullptr},
        {cell_of(T_OP), "?", nullptr},
        {cell_of(T_VECTOR), "?", nullptr},
    });
}

TEST(MoldOther, Images) {
    Cell img = make_image(11, 1);
    for (int i = 0; i < 11; i++) {
        // Pixels take four bytes each; the test sets the first three and leaves the fourth
        // untouched.
        uint8_t *px = img.u.image->pixels + i * 4;
        px[0] = (uint8_t)(i * 16);
        px[1] = 0xAB;
        px[2] = 0x0c;
    }
    std::string rgb = "\n";
    for (int i = 0; i < 11; i++) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02XAB0C", i * 16);
        // Colour rows hold ten pixels (30 bytes), so the 11th pixel starts a new row.
        if (i == 10) rgb += "\n";
        rgb += buf;
    }
    EXPECT_EQ(mold(img), "make image! [11x1 #{" + rgb + "\n}]");
    // After the first pixel's fourth byte is set, form adds a second binary of every pixel's
    // fourth byte, also ten to a row.
    img.u.image->pixels[3] = 0x80;
    EXPECT_EQ(form(img), "make image! [11x1 #{" + rgb + "\n} #{\n80000000000000000000\n00\n}]");
    Cell empty = cell_of(T_IMAGE);
    // An image cell with no pixel data molds with an empty body.
    EXPECT_EQ(mold(empty), "make image! []");
}

TEST(MoldOther, Bitsets) {
    Series *full = series_new(SK_BYTE, 32);
    for (int i = 0; i < 32; i++) series_append_byte(full, i == 0 ? 0x0F : 0);
    std::string hex = "0F" + std::string(62, '0');
    // Thirty-two bytes make one row of 64 hex digits, laid out between newlines.
    EXPECT_EQ(mold(make_series(T_BITSET, full)), "make bitset! #{\n" + hex + "\n}");
    Series *part = series_new(SK_BYTE, 2);
    series_append_byte(part, 0xFF);
    series_append_byte(part, 0x01);
    // Two bytes keep the opening newline but no closing one.
    EXPECT_EQ(form(make_series(T_BITSET, part)), "make bitset! #{\nFF01}");
}

TEST(MoldGuard, SelfContainingBlockIsWrittenOnce) {
    Cell loop = block({word("a")});
    // Appending the block's own cell makes it contain itself.
    series_append_value(loop.u.ser.s, loop);
    Cell twice = block({loop, loop});
    EXPECT_EQ(mold(loop), "[a [...]]");
    EXPECT_EQ(form(loop), "a ...");
    // Each top-level appearance molds in full again, and only the inner self-reference becomes
    // [...].
    EXPECT_EQ(mold(twice), "[[a [...]] [a [...]]]");
    // The block's walk counter returns to zero, so a later mold is not taken for a cycle.
    EXPECT_EQ(loop.u.ser.s->walks, 0);
}

TEST(MoldGuard, DeepNestingRaisesStackOverflow) {
    Cell nest = block({});
    // Each step wraps the previous block, for 200001 levels.
    for (int i = 0; i < 200000; i++) nest = block({nest});
    for (MoldMode mode : {MOLD, FORM}) {
        EXPECT_FALSE(run_caught([&] { mold_to_string(nest, mode); }));
        EXPECT_STREQ(vm.err_id, "stack-overflow");
        // Even after the error unwinds out of deep recursion, the depth, the stack and the
        // outermost walk counter are all back at zero, for both modes.
        EXPECT_EQ(vm.mold_depth, 0);
        EXPECT_EQ(vm.mold_stack_count, 0);
        EXPECT_EQ(nest.u.ser.s->walks, 0);
    }
}

// ---- output natives -----------------------------------------------------------

NativeFn output_native(const char *name) {
    // A linear scan of the table, which ends at the row whose name is null; an unknown name
    // answers nullptr.
    for (const NativeRow *row = output_natives; row->name; row++)
        if (std::strcmp(row->name, name) == 0) return row->handler;
    return nullptr;
}

// Runs the named native on the arguments; answers what it wrote to standard output.
std::string run_native(const char *name, std::vector<Cell> args, Cell *result = nullptr) {
    NativeFn fn = output_native(name);
    EXPECT_NE(fn, nullptr) << name;
    Cell out = cell_clear();
    // Standard output is captured only around the call, so the text holds just what the native
    // wrote.
    testing::internal::CaptureStdout();
    fn(&out, args.data(), (int)args.size());
    std::string text = testing::internal::GetCapturedStdout();
    if (result) *result = out;
    return text;
}

TEST_F(MoldState, PrintPrinProbeAndForm) {
    Cell result;
    EXPECT_EQ(run_native("print", {str("hi\"")}, &result), "hi\"\n");
    // Print writes the formed text and a newline, and answers none.
    EXPECT_EQ(result.type, T_NONE);
    EXPECT_EQ(run_native("prin", {make_decimal(2)}), "2.0");
    Cell s = str("x");
    EXPECT_EQ(run_native("probe", {s}, &result), "\"x\"\n");
    // Probe writes the molded text and answers its argument, the same series.
    EXPECT_EQ(result.u.ser.s, s.u.ser.s);
    EXPECT_EQ(run_native("form", {make_datatype(T_BLOCK)}, &result), "");
    // Form writes nothing and answers the formed string.
    EXPECT_STREQ(series_text(result.u.ser.s), "block");
}

TEST_F(MoldState, HelpTexts) {
    // Help looks words up in vm.current, which TearDown restores.
    vm.current = context_new(nullptr);
    FuncRecord *native = gc_new<FuncRecord>();
    native->is_native = 1;
    native->argc = 1;
    native->arg_names = new Sym[1]{intern("series")};
    // Two refinements: /only takes no argument and /part takes one, so refarg_names holds one
    // name. The usage line lists the arguments first, then each refinement followed by its own
    // arguments.
    native->refc = 2;
    native->ref_names = new Sym[2]{intern("only"), intern("part")};
    native->ref_argc = new int32_t[2]{0, 1};
    native->refarg_names = new Sym[1]{intern("range")};
    context_set_text(vm.current, "copy", make_native(native));
    context_set_text(vm.current, "f", make_function_value(gc_new<FuncRecord>()));
    context_set_text(vm.current, "n", make_integer(5));

    EXPECT_EQ(run_native("help", {cell_unset()}),
              "ROVAZ 2 clone -- help\n"
              "  help word        how to call a function or native, or what a word holds\n"
              "  what             every function and native, with its description\n"
              "  help             this message\n"
              "  Type  help print  to try it; q, quit or Ctrl-D leaves.\n");
    // "COPY" finds the native stored as "copy", and the usage echoes the word as written.
    EXPECT_EQ(run_native("help", {word("COPY")}),
              "USAGE:\n\tCOPY series /only /part range\nDESCRIPTION:\n\tCOPY is a native value.\n");
    EXPECT_EQ(run_native("help", {word("f")}), "f is a function value.\n");
    EXPECT_EQ(run_native("help", {word("n")}), "n is a integer! value: 5\n");
    EXPECT_EQ(run_native("help", {word("nowhere")}), "nowhere: undefined\n");
    // A non-word argument is not looked up; its molded text is written.
    EXPECT_EQ(run_native("help", {str("s")}), "\"s\"\n");
}

}  // namespace
