// The parsers and encoders the Internet schemes share: protocol URLs,
// FTP listings, command-line checks, IMAP quoting and Base64.
#include <gtest/gtest.h>
#include <string>
#include "core/gc.h"
#include "core/series.h"
#include "ports/net_protocol.h"
#include "ports/net_schemes.h"

namespace {

// The parsed fields as one text, or "fails".
std::string parsed(const std::string &text) {
    ProtocolUrl u;
    if (!parse_protocol_url(text, u)) return "fails";
    return u.scheme + "|" + u.user + "|" + u.pass + "|" + u.host + "|" + std::to_string(u.port) + "|" + u.path +
           (u.has_userinfo ? "|@" : "");
}

// The names of a listing joined by spaces.
std::string names(const std::string &listing) {
    // The collector is started before ftp_listing_block builds its collected block.
    GC_INIT();
    Cell blk = ftp_listing_block(listing);
    std::string out;
    for (int64_t i = 0; i < blk.u.ser.s->length; i++) {
        Series *s = blk.u.ser.s->cells[i].u.ser.s;
        // Each cell is a string series whose bytes are copied by length, and names are joined by
        // commas.
        out += (out.empty() ? "" : ",") + std::string((const char *)s->bytes, (size_t)s->length);
    }
    return out;
}

}  // namespace

TEST(net_protocol, ParsesProtocolUrls) {
    struct Case {
        // The scheme is lowercased, and a missing port gives 0. The user may hold @ and the
        // password may hold a colon. Brackets are stripped from the IPv6 host, and an unclosed
        // bracket fails. An empty host, a 16-character scheme or a missing "://" fails. Bad
        // percent escapes stay literal, and a port past 65535 gives -1.
        const char *url, *expected;
    } cases[] = {
        {"FTP://host/pub/a.txt", "ftp|||host|0|/pub/a.txt"},
        {"pop://me:pw@mail:1100", "pop|me|pw|mail|1100||@"},
        {"imap://a@b:p:w@host/Box", "imap|a@b|p:w|host|0|/Box|@"},
        {"ftp://@host/", "ftp|||host|0|/|@"},
        {"ftp://[::1]:21/x", "ftp|||::1|21|/x"},
        {"ftp://[::1/x", "fails"},
        {"ftp:///path", "fails"},
        {"abcdefghijklmnop://host/", "fails"},
        {"abcdefghijklmno://host/", "abcdefghijklmno|||host|0|/"},
        {"ftp://u%41:p%2f@h/%41%4%zz%", "ftp|uA|p/|h|0|/A%4%zz%|@"},
        {"ftp://h:99999/x", "ftp|||h|-1|/x"},
        {"no-scheme", "fails"},
    };
    for (const Case &c : cases) EXPECT_EQ(parsed(c.url), c.expected) << c.url;
}

TEST(net_protocol, ReadsFtpListings) {
    // Machine listings, Unix listings with a link (a file, its arrow kept),
    // names with runs of spaces, and the lines that are skipped.
    EXPECT_EQ(names("type=file;size=3; a.txt\r\ntype=DIR;modify=1; sub\r\ntype=cdir; .\r\nno-space;x\r\n"),
              "a.txt,sub/");
    // The total line, "..", the character device, the short line and the blank line are skipped.
    // Runs of spaces in a name become one, and the last line is read without a newline.
    EXPECT_EQ(names("total 12\n"
                    "drwxr-xr-x  2 u g 4096 Jan 1 10:00 docs\n"
                    "lrwxrwxrwx  1 u g    3 Jan 1 10:00 link -> docs\n"
                    "-rw-r--r--  1 u g    3 Jan 1 10:00 my  file.txt\n"
                    "-rw-r--r--  1 u g    3 Jan 1 10:00 ..\n"
                    "crw-r--r--  1 u g    3 Jan 1 10:00 device\n"
                    "-rw-r--r-- short line\n"
                    "\n"
                    "-rw-r--r--  1 u g    3 Jan 1 10:00 last"),
              "docs/,link -> docs,my file.txt,last");
}

TEST(net_protocol, RefusesCommandLinesThatWouldSplitOrOverflow) {
    EXPECT_TRUE(is_safe_command("RETR /a b", 2300));
    EXPECT_FALSE(is_safe_command("RETR a\r\nDELE b", 2300));
    EXPECT_FALSE(is_safe_command("RETR a\nDELE b", 2300));
    EXPECT_FALSE(is_safe_command(std::string("RETR a\0b", 8), 2300));
    // With a limit of 2300, 2298 characters plus the CR LF terminator fit exactly, and 2299 do
    // not.
    EXPECT_TRUE(is_safe_command(std::string(2298, 'a'), 2300));
    EXPECT_FALSE(is_safe_command(std::string(2299, 'a'), 2300));
}

TEST(net_protocol, QuotesAndEncodes) {
    GC_INIT();
    EXPECT_EQ(quote_imap("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(base64_text("abc"), "YWJj");
    // The length argument keeps the NUL bytes; four bytes leave two over, hence the "==" padding.
    EXPECT_EQ(base64_text(std::string("\0u\0p", 4)), "AHUAcA==");
}
