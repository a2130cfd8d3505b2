// Scanner: the lexical form of every datatype, newline flags, stray closers,
// the ROVAZ header split, script headers, the stack guard, and robustness
// against random and truncated texts (read through a guard page, so a read
// past the end of the text faults).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "core/context.h"
#include "core/gc.h"
#include "eval/error.h"
#include "front/scan.h"

namespace {

// Registered once for the whole test binary, so the collector is started before any test loads
// text.
class GcEnvironment : public ::testing::Environment {
public:
    void SetUp() override { gc_start(); }
};
// The pointer is kept only so that registration runs during static initialization.
const auto *const gc_env = ::testing::AddGlobalTestEnvironment(new GcEnvironment);

// ---- a compact text for a loaded value --------------------------------------------

std::string bytes_text(const uint8_t *p, int64_t n) {
    std::string out;
    for (int64_t i = 0; i < n; i++) {
        char buf[8];
        // Printable ASCII 32..126 is kept as is, and other bytes become \xHH; a tab shows as \x09,
        // which is why the expected strings spell control bytes by their codes.
        if (p[i] >= 32 && p[i] < 127) out += (char)p[i];
        else std::snprintf(buf, sizeof buf, "\\x%02X", p[i]), out += buf;
    }
    return out;
}

// describe and describe_items call each other for nested blocks.
std::string describe(const Cell &v);

// Walks from the block's own index to the end, so an advanced block shows only its remaining
// items. Each item whose newline flag is set gets a "^" prefix.
std::string describe_items(const Cell &blk, const char *sep) {
    Series *s = blk.u.ser.s;
    std::string out;
    for (int64_t i = blk.u.ser.index; i < s->length; i++) {
        // The separator goes before every item except the one at the block's index.
        if (i > blk.u.ser.index) out += sep;
        if (series_newline(s, i)) out += "^";
        out += describe(s->cells[i]);
    }
    return out;
}

// Gives one short text per type, with numbers in their stored form, and falls back to the bare
// type name.
std::string describe(const Cell &v) {
    char buf[160];
    switch (v.type) {
    case T_NONE: return "none";
    case T_UNSET: return "unset";
    case T_LOGIC: return v.u.i ? "true" : "false";
    case T_INTEGER: return "int " + std::to_string(v.u.i);
    // %.17g prints enough digits to tell neighbouring doubles apart, so 1.5e-1 shows as
    // 0.14999999999999999.
    case T_DECIMAL: std::snprintf(buf, sizeof buf, "dec %.17g", v.u.d); return buf;
    case T_CHAR: return "char " + std::to_string(v.u.i);
    // Money shows as its raw integer; the cases show $1.25 stored as 12500.
    case T_MONEY: return "money " + std::to_string(v.u.i);
    case T_PAIR: return "pair " + std::to_string(v.u.pair.x) + "x" + std::to_string(v.u.pair.y);
    // Whole seconds and nanoseconds are shown apart, so 1:30:15.25 shows as 5415 250000000.
    case T_TIME: return "time " + std::to_string(v.u.time.secs) + " " + std::to_string(v.nanos);
    case T_TUPLE: {
        std::string out = "tuple ";
        // Only the first tuple_len bytes are shown, joined by dots.
        for (int i = 0; i < v.tuple_len; i++) out += (i ? "." : "") + std::to_string(v.u.tuple[i]);
        return out;
    }
    case T_DATE: {
        int64_t y;
        int m, d;
        // The date is stored as a day count and is turned into year, month and day for the text.
        civil_from_days(v.u.date.day, &y, &m, &d);
        std::snprintf(buf, sizeof buf, "date %lld-%d-%d", (long long)y, m, d);
        std::string out = buf;
        // The time, nanoseconds and zone are added only when CF_HAS_TIME is set. The cases show
        // the zone in minutes, so +2:00 becomes z120.
        if (v.flags & CF_HAS_TIME)
            out += " " + std::to_string(v.u.date.secs) + " " + std::to_string(v.nanos) + " z" +
                   std::to_string(v.u.date.zone);
        return out;
    }
    case T_BINARY: {
        std::string out = "binary ";
        for (int64_t i = 0; i < v.u.ser.s->length; i++)
            std::snprintf(buf, sizeof buf, "%02X", v.u.ser.s->bytes[i]), out += buf;
        return out;
    }
    // A set tail_newline shows as " ^" before the closing bracket.
    case T_BLOCK: return "[" + describe_items(v, ", ") + (v.u.ser.s->tail_newline ? " ^]" : "]");
    case T_PAREN: return "(" + describe_items(v, ", ") + (v.u.ser.s->tail_newline ? " ^)" : ")");
    case T_PATH: case T_SET_PATH: case T_GET_PATH: case T_LIT_PATH:
        // type_name keeps its trailing "!", giving texts such as "path!(word a, word b)".
        return std::string(type_name(v.type)) + "(" + describe_items(v, ", ") + ")";
    default: break;
    }
    // The last character of the type name, the "!", is dropped, so set-word! shows as "set-word
    // abc".
    if (is_any_word(v)) {
        std::string name = type_name(v.type);
        return name.substr(0, name.size() - 1) + " " + sym_text(v.u.word.sym);
    }
    // String types are shortened the same way, and their bytes go through bytes_text.
    if (is_any_string(v)) {
        std::string name = type_name(v.type);
        return name.substr(0, name.size() - 1) + " " + bytes_text(v.u.ser.s->bytes, v.u.ser.s->length);
    }
    return type_name(v.type);
}

// The header out-parameter is optional; scan passes none.
Cell load(const std::string &text, Cell *header = nullptr) {
    return load_text(text.data(), (int64_t)text.size(), header);
}

// The top-level values of a loaded text, separated by " | ".
std::string scan(const std::string &text) { return describe_items(load(text), " | "); }

// A source text and its expected describe_items output.
struct Case {
    const char *text;
    const char *expected;
};

void check(const std::vector<Case> &cases) {
    // The text is streamed into a failure so a broken case in a table can be found.
    for (const Case &c : cases) EXPECT_EQ(scan(c.text), c.expected) << "text: " << c.text;
}

// ---- numbers --------------------------------------------------------------------------

TEST(ScanNumbers, IntegersDecimalsAndPairs) {
    // Out-of-range integers saturate at the int64 limits in both directions. A comma or letters
    // right after the digits end the number and start a word, so 1,5 becomes int 1 and word ,5.
    check({
        {"0 -12 +7", "int 0 | int -12 | int 7"},
        {"9223372036854775807 99999999999999999999", "int 9223372036854775807 | int 9223372036854775807"},
        {"-99999999999999999999 -9223372036854775808", "int -9223372036854775808 | int -9223372036854775808"},
        {"-9223372036854775807 9223372036854775808", "int -9223372036854775807 | int 9223372036854775807"},
        {"1,5", "int 1 | word ,5"},
        {"12abc", "int 12 | word abc"},
        {"1.5 .5 -.5 1.", "dec 1.5 | dec 0.5 | dec -0.5 | dec 1"},
        {"1e3 1.5e-1 2E+2", "dec 1000 | dec 0.14999999999999999 | dec 200"},
        {"1e 1x", "int 1 | word e | int 1 | word x"},
        {"3x4.6 -3x-4.5 3x.5 10X20", "pair 3x5 | pair -3x-5 | pair 3x1 | pair 10x20"},
        {"2.5x1", "dec 2.5 | word x1"},
        {"- + -a", "word - | word + | word -a"},
    });
}

// The cases show components above 255 clamped to 255 and a leading minus giving 0. Eleven
// components keep the first ten, with the eleventh dropped. A six-digit hex issue reads as a
// three-byte tuple.
TEST(ScanNumbers, Tuples) {
    check({
        {"1.2.3 1.2.3.4", "tuple 1.2.3 | tuple 1.2.3.4"},
        {"300.1.1 -1.2.3", "tuple 255.1.1 | tuple 0.2.3"},
        {"1.2.3.4.5.6.7.8.9.10.11 x", "tuple 1.2.3.4.5.6.7.8.9.10 | word x"},
        {"1.2.3.255", "tuple 1.2.3.255"},
        {"#FF8000 #ff8000", "tuple 255.128.0 | tuple 255.128.0"},
    });
    // Three components keep 255 in the fourth byte; a written 255 counts as a component.
    EXPECT_EQ(load("1.2.3").u.ser.s->cells[0].u.tuple[3], 255);
    // A written fourth component of 255 still counts, so tuple_len is 4 and the unused fifth byte
    // stays 0.
    Cell four = load("1.2.3.255").u.ser.s->cells[0];
    EXPECT_EQ(four.tuple_len, 4);
    EXPECT_EQ(four.u.tuple[4], 0);
}

// Amounts are scaled by 10000 and rounded at the fifth decimal: $0.00005 gives 1, $0.00004 gives 0
// and $1.23456 gives 12346.
TEST(ScanNumbers, Money) {
    check({
        {"$1.25 $0.00005 $0.00004", "money 12500 | money 1 | money 0"},
        {"$-1.5 $1.23456 $1e2 $.5", "money -15000 | money 12346 | money 1000000 | money 5000"},
        // A sign before the $ (how negative amounts mold) reads as money too.
        {"-$1 +$2 -$ $ $abc", "money -10000 | money 20000 | word -$ | word $ | word $abc"},
    });
}

// A negative time negates both parts, so -0:00:01.5 gives -1 and -500000000. With AM/PM, 12:00AM
// is 0 and 1:00PM is 46800, thirteen hours. 1:30.5 reads as 1:30 plus half a second, and fractions
// keep nine digits.
TEST(ScanNumbers, Times) {
    check({
        {"10:30 1:30:15.25", "time 37800 0 | time 5415 250000000"},
        {"-1:30 -0:00:01.5", "time -5400 0 | time -1 -500000000"},
        {"12:00AM 12:30pm 1:00PM 11:59am", "time 0 0 | time 45000 0 | time 46800 0 | time 43140 0"},
        {"1:30.5 1:2:3.1234567899", "time 5400 500000000 | time 3723 123456789"},
        {"10:30abc", "time 37800 0 | word abc"},
    });
}

// Day, month and year are accepted in either order and with - or / as separators. Out-of-range
// days roll forward, so 32-Jan gives 1-Feb and 29-Feb-1900 gives 1-Mar. Two-digit years stay as
// written. A zone without a time is dropped, and 25:00 is kept as 90000 seconds. Only three
// letters of a month name are read, so 1-January-2000 leaves uary-2000 as a word.
TEST(ScanNumbers, Dates) {
    check({
        {"1-Jan-2000 1/jan/2000 2000-1-1 2000/1-1",
         "date 2000-1-1 | date 2000-1-1 | date 2000-1-1 | date 2000-1-1"},
        {"1-Jan 1-January-2000", "date 0-1-1 | date 0-1-1 | word uary-2000"},
        {"1-Jan-2000/10:30:15.5+2:00", "date 2000-1-1 37815 500000000 z120"},
        {"2000-01-01T10:00-5:30Z x", "date 2000-1-1 36000 0 z-330 | word x"},
        {"1-Dec-1999/25:00", "date 1999-12-1 90000 0 z0"},
        {"32-Jan-2000 29-Feb-1900 1-Jan-70", "date 2000-2-1 | date 1900-3-1 | date 70-1-1"},
        {"1-Jan-2000+2:00", "date 2000-1-1"},
        // Not dates: the leading number is read as a decimal.
        {"1-foo 2000-1 1/2", "dec 1 | word -foo | dec 2000 | int -1 | dec 1 | word /2"},
    });
}

// ---- strings, chars, binaries, hash forms -------------------------------------------------

TEST(ScanStrings, QuotedBracedAndEscapes) {
    // An unknown or over-long ^(...) escape drops its caret and keeps the rest as text. Fourteen
    // hex digits that fit are still read, giving J. A quoted string may hold a raw newline, and an
    // unclosed string or brace string runs to the end of the text.
    check({
        {"\"a^\"b\" \"\"", "string a\"b | string "},
        {"\"^(41)^(tab)^(Line)^/^-^^^{^}\"", "string A\\x09\\x0A\\x0A\\x09^{}"},
        {"\"^@^A^z^[^_^~^!\"", "string \\x00\\x01\\x1A\\x1B\\x1F\\x7F!"},
        {"\"^(zz)x^(41\" \"^(123456789abcdef)\"", "string (zz)x(41 | string (123456789abcdef)"},
        {"\"^(0000000000004A)\"", "string J"},
        {"\"a\nb\" \"abc", "string a\\x0Ab | string abc"},
        {"{a{b}c} {a^}b} {x\n} {open", "string a{b}c | string a}b | string x\\x0A | string open"},
    });
}

// An empty char literal is char 0. In binaries, spaces are skipped and a lone last digit becomes
// the high nibble, so ABC gives AB0C. Base-64 binaries may span lines. 2#{01} is not read as a
// base prefix. #[...] constructs other than none, true and false fall back to an issue of their
// inner text.
TEST(ScanStrings, CharsBinariesAndConstructs) {
    check({
        {"#\"a\" #\"\" #\"^-\" #\"^(41)\" #\"^\"\"", "char 97 | char 0 | char 9 | char 65 | char 34"},
        {"#{0A0b} #{A B} #{ABC} #{}", "binary 0A0B | binary 0A0B | binary AB0C | binary "},
        {"64#{SGVsbG8=} 64#\"AQI=\" 64#{AQ\nI=}", "binary 48656C6C6F | binary 0102 | binary 0102"},
        {"2#{01}", "int 2 | binary 01"},
        {"#[none] #[true] #[false] #[foo bar]", "none | true | false | issue foo bar"},
    });
}

// A ";" ends an issue, and a lone # or % gives an empty issue or file. %"x y" gives an empty file
// followed by a string. A < followed by a space, or an unclosed <a, reads as a word rather than a
// tag.
TEST(ScanStrings, IssuesFilesUrlsEmailsTags) {
    check({
        {"#FF80 #FF8000FF # #abc;c", "issue FF80 | issue FF8000FF | issue  | issue abc"},
        {"%a/b.txt % %\"x y\"", "file a/b.txt | file  | file  | string x y"},
        {"http://x.com/a?b=1 me@here.com", "url http://x.com/a?b=1 | email me@here.com"},
        {"<a href=\"x\"> < b <= <> <a", "tag a href=\"x\" | word < | word b | word <= | word <> | word <a"},
        {"<b>\n<i>", "tag b | tag i"},
    });
    // Issues are cut at 60 characters, the rest scanned on its own.
    EXPECT_EQ(scan("#" + std::string(61, 'a')), "issue " + std::string(60, 'a') + " | word a");
}

// ---- words and paths -------------------------------------------------------------------

TEST(ScanWords, Shapes) {
    // A lone / or // is a word. ': gives a lit-word named ":", while 'a: and :a: both give
    // set-word a. A stray } yields a none value between the words around it.
    check({
        {"abc abc: :abc 'abc /local /_x", "word abc | set-word abc | get-word abc | lit-word abc | refinement local | refinement _x"},
        {"/ // /1 ' ': 'a: :a: : ::a", "word / | word // | word /1 | word ' | lit-word : | set-word a | set-word a | word : | word ::a"},
        {"a:b /a: + ++", "word a:b | set-word /a | word + | word ++"},
        {"a } b", "word a | none | word b"},
    });
    // Long word tokens are cut to 510 characters, the cursor passing the whole token.
    EXPECT_EQ(scan(std::string(600, 'w') + " x"), "word " + std::string(510, 'w') + " | word x");
}

// Empty path segments are skipped, a decimal segment becomes a word and a negative integer stays
// an int. A leading slash gives one refinement holding the rest of the text.
TEST(ScanWords, Paths) {
    check({
        {"a/b/:c/'d/1", "path!(word a, word b, get-word c, lit-word d, int 1)"},
        {"'a/b :a/b a/b:", "lit-path!(word a, word b) | get-path!(word a, word b) | set-path!(word a, word b)"},
        {"a//b/ a/1.5 a/-2 a/'", "path!(word a, word b) | path!(word a, word 1.5) | path!(word a, int -2) | path!(word a, word ')"},
        {"/a/b", "refinement a/b"},
    });
}

// ---- blocks, newline flags, closers, header -------------------------------------------------

TEST(ScanBlocks, NewlineFlags) {
    // A flag marks the item after a line break, even when a comment comes before the break. Items
    // in a paren get no flags. A break just before the closing bracket sets tail_newline instead.
    check({
        {"[1\n0\n2]", "[int 1, int 0, ^int 2]"},
        {"[a\n]", "[word a ^]"},
        {"[a ;note\nb] (a\n1 x)", "[word a, ^word b] | (word a, int 1, word x)"},
        {"[\n[a]\n]", "[^[word a] ^]"},
    });
    // The loaded block itself always ends with a line break.
    EXPECT_EQ(load("a").u.ser.s->tail_newline, 1);
}

// A stray closer at top level ends the whole load, so 4 is lost in the first case. A mismatched
// closer inside a block closes that block. Unclosed blocks close at the end of the text. #[unset]
// inside a block ends the block as a closer does.
TEST(ScanBlocks, ClosersAndEnds) {
    check({
        {"[1 2] 3] 4", "[int 1, int 2] | int 3"},
        {"[a)] b", "[word a] | word b"},
        {"[a) b] c", "[word a] | word b"},
        {"(a] b) c", "(word a) | word b"},
        {"[a [b", "[word a, [word b]]"},
        {") a", ""},
        {"[a #[unset] b] c", "[word a] | word b"},
    });
}

// scan_value reads one value and moves p past it. A stray ] answers unset with p moved past it, to
// offset 6. At the end of the text it answers unset and leaves p at end.
TEST(ScanBlocks, ScanValueMovesTheCursor) {
    const std::string text = " [a] ] x";
    const char *p = text.data(), *end = p + text.size();
    EXPECT_EQ(describe(scan_value(p, end)), "[word a]");
    EXPECT_EQ(describe(scan_value(p, end)), "unset");
    EXPECT_EQ(p - text.data(), 6);
    EXPECT_EQ(describe(scan_value(p, end)), "word x");
    EXPECT_EQ(describe(scan_value(p, end)), "unset");
    EXPECT_EQ(p, end);
}

// A leading rovaz word, in any case, followed by a block splits off that block as the header, even
// when the block is empty.
TEST(ScanBlocks, HeaderSplit) {
    Cell header;
    Cell body = load("ROVAZ [title: \"T\"]\na b", &header);
    EXPECT_EQ(describe(header), "[set-word title, string T]");
    EXPECT_EQ(describe_items(body, " | "), "word a | word b");
    body = load("rovaz [] 1", &header);
    EXPECT_EQ(describe_items(body, " | "), "int 1");
    EXPECT_EQ(header.type, T_BLOCK);
    // Any other shape gives a none header and a body equal to the plain scan.
    for (const char *text : {"rovaz 1 []", "x rovaz []", "rovaz", "rovaz: []"}) {
        body = load(text, &header);
        EXPECT_EQ(header.type, T_NONE) << text;
        EXPECT_EQ(describe_items(body, " | "), scan(text)) << text;
    }
}

// 200 levels of nesting load fine, while a million raise stack-overflow. The guard is held across
// the load because the catch below expects the raise to arrive as an ErrorSignal.
TEST(ScanBlocks, DeepNestingRaisesStackOverflow) {
    EXPECT_EQ(describe(load(std::string(200, '[')).u.ser.s->cells[0]).substr(0, 4), "[[[[");
    std::string deep(1000000, '[');
    CatcherGuard guard(CatcherKind::Error);
    bool raised = false;
    try {
        load(deep);
    } catch (ErrorSignal &) {
        raised = true;
    }
    ASSERT_TRUE(raised);
    EXPECT_STREQ(vm.err_id, "stack-overflow");
}

// ---- files and the script header ----------------------------------------------------------

TEST(ScanFiles, LoadFile) {
    char path[] = "/tmp/scan_test_XXXXXX";
    // mkstemp rewrites the XXXXXX in place, so path names the created file afterwards.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Writing sizeof - 1 bytes drops the array's own terminator but keeps the embedded NUL. The
    // expected body shows loading stops there, so "ignored" does not appear.
    const char content[] = "ROVAZ [] a \"b\"\0 ignored";
    ASSERT_EQ(write(fd, content, sizeof content - 1), (ssize_t)(sizeof content - 1));
    close(fd);
    Cell header;
    EXPECT_EQ(describe_items(load_file(path, &header), " | "), "word a | string b");
    EXPECT_EQ(header.type, T_BLOCK);
    // Removing the file makes the second load fail with cannot-open, naming the path in err_arg1.
    unlink(path);

    CatcherGuard guard(CatcherKind::Error);
    bool raised = false;
    try {
        load_file(path, &header);
    } catch (ErrorSignal &) {
        raised = true;
    }
    ASSERT_TRUE(raised);
    EXPECT_STREQ(vm.err_id, "cannot-open");
    EXPECT_STREQ(vm.err_arg1, path);
}

// vm.global is swapped for a fresh context holding system/script and is restored at the end. The
// expected title is the file b.r, neither "A" nor 3.
TEST(ScanFiles, SetScriptHeader) {
    Context *saved = vm.global;
    vm.global = context_new(nullptr);
    Context *system = context_new(nullptr), *script = context_new(nullptr);
    context_set_text(vm.global, "system", make_object(system));
    context_set_text(system, "script", make_object(script));

    // Loaded without a header argument, so the whole text is the block handed to
    // set_script_header.
    Cell header = load("Title: \"A\" title: %b.r title: 3 x: 1");
    set_script_header(header);
    EXPECT_EQ(context_get_text(script, "header")->u.ser.s, header.u.ser.s);
    EXPECT_EQ(describe(*context_get_text(script, "title")), "file b.r");

    set_script_header(load("name: \"x\" title:"));
    // A title: with no value after it leaves the title as "Untitled".
    EXPECT_EQ(describe(*context_get_text(script, "title")), "string Untitled");

    // Without a script object nothing is set.
    context_set_text(system, "script", cell_clear());
    set_script_header(header);
    // The old script object keeps the string title from the previous call.
    EXPECT_EQ(context_get_text(script, "title")->type, T_STRING);
    vm.global = saved;
}

// ---- robustness ---------------------------------------------------------------------------

// Places a text so that it ends exactly at an inaccessible page.
class GuardedText {
public:
    // Maps two pages and makes the second inaccessible. Text is copied to the end of the first
    // page, so its last byte sits right before the guard and any read past it faults.
    GuardedText() {
        page_ = (size_t)sysconf(_SC_PAGESIZE);
        base_ = (char *)mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mprotect(base_ + page_, page_, PROT_NONE);
    }
    ~GuardedText() { munmap(base_, 2 * page_); }
    void load(const std::string &text) {
        // The text must fit in one page; a failed ASSERT returns from load early.
        ASSERT_LE(text.size(), page_);
        char *p = base_ + page_ - text.size();
        std::memcpy(p, text.data(), text.size());
        Cell header;
        // A header is requested so the header split is exercised too; the result is dropped, since
        // only the absence of a fault is checked.
        load_text(p, (int64_t)text.size(), &header);
    }
private:
    size_t page_;
    char *base_;
};

// Texts that mix many lexical forms, including malformed ones.
const char *const SAMPLES[] = {
    "ROVAZ [title: \"t\"] f: func [a /b c] [print [a \"x^(41)\" {b{c}^}}]]",
    "1-Jan-2000/10:30:15.5+2:00 2000-01-01T10:00Z 1/jan/2000 -12:30:05.5PM 12:00am",
    "3x4.6 $1.25 $-1e2 1.2.3.4.5.6.7.8.9.10.11 #FF8000 #{0A0B0} 64#{SGVsbG8=} 2#{01}",
    "#\"^(tab)\" #\"\" #[none] #[unset] #abc %a/b.txt http://x.y/z me@x.com <a b=\"c\">",
    "a/b/:c/'d/1 'a/b: :a/b /local ': ::x [1\n0\n2 ;c\n] (a]) }{\"^(123456789ABCDEF)\"",
    "1.5e+10 .5 -.5x+.5 1e 9999999999999999999999 1,5 +1:2:3.123456789123 -0:00:01",
};

TEST(ScanRobustness, EveryPrefixOfValidTexts) {
    GuardedText guard;
    for (const char *sample : SAMPLES) {
        std::string text(sample);
        // Every length from 0 to the full text is loaded, so the scanner meets a cut inside each
        // token.
        for (size_t n = 0; n <= text.size(); n++) guard.load(text.substr(0, n));
    }
}

TEST(ScanRobustness, RandomTexts) {
    GuardedText guard;
    // The fixed seed repeats the same texts on every run.
    std::mt19937 rng(12345);
    const std::string syntax = "[](){}\"#%$^:;/'@<>.-+xXeE0123456789aAmMpPtTzZ \n\t64!,";
    for (int i = 0; i < 4000; i++) {
        // Lengths run from 0 to 95 bytes. On average three of four bytes come from the syntax
        // characters, and the rest are any byte 0..255.
        std::string text(rng() % 96, ' ');
        for (char &ch : text) ch = (rng() % 4) ? syntax[rng() % syntax.size()] : (char)(rng() % 256);
        guard.load(text);
    }
}

}  // namespace
