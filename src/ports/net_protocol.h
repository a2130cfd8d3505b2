// What the text protocols (FTP, POP, SMTP, IMAP) share: URL parsing, a
// connection with a receive buffer, line and reply reading, command
// sending, quoting, and the settings they read from the system object.
//
// Two rules hold for every exchange built on these helpers:
// - A command line is sent whole or not at all.  Text that would hold CR,
//   LF or NUL (and so reach the server as a second command), or a line
//   longer than the protocol's buffer, is refused before a byte is sent,
//   and the exchange fails.
// - Nothing received is cut.  A line, reply or transfer that outgrows its
//   memory guard fails the exchange instead of arriving shortened.
// Every wait for the peer is bounded by PROTOCOL_TIMEOUT_MS.
#pragma once
#include "core/cell.h"
#include "ports/socket.h"
#include <cstdint>
#include <string>

constexpr int PROTOCOL_TIMEOUT_MS = 12000;
// Memory guards: one line (message and listing lines included), one reply
// of several lines, and one transfer (a file or a listing).
constexpr size_t MAX_LINE_BYTES = (size_t)1 << 20;
constexpr size_t MAX_REPLY_BYTES = (size_t)1 << 20;
constexpr int64_t MAX_TRANSFER_BYTES = (int64_t)1 << 30;
// Command line sizes, CR LF included.
constexpr size_t FTP_POP_COMMAND_BYTES = 2300;
constexpr size_t SMTP_COMMAND_BYTES = 4096;

// A URL split for a protocol exchange.  user, pass and path are
// percent-decoded; the host of an IPv6 literal has no brackets.
struct ProtocolUrl {
    std::string scheme;  // lower-cased
    std::string user, pass, host, path;
    int port = 0;               // 0 when none was given
    bool has_userinfo = false;  // an "@" was present in the authority
};

// Splits text into url; true when a host was found.
bool parse_protocol_url(const std::string &text, ProtocolUrl &url);

// One side of an exchange: the socket and what was received but not yet read.
struct Connection {
    OwnedSocket socket;
    std::string buffer;
    size_t read_at = 0;
};

// Connects to host:port (1..65535); false when that fails.
bool connect_to(Connection &c, const std::string &host, int port);
// One line without its LF (a CR before the LF is dropped).  At the end of
// the stream the bytes read so far make the last line.  False when nothing
// was left, the wait timed out, or the line outgrew MAX_LINE_BYTES.
bool read_line(Connection &c, std::string &line);
// Exactly n bytes; false when the stream ended or timed out first.
bool read_bytes(Connection &c, size_t n, std::string &out);
// Everything until the peer closes; false on a timeout or past `limit`.
bool read_to_end(Connection &c, std::string &out, int64_t limit);

// A numbered reply: its code (the leading number of its first line) and text.
struct Reply {
    int code = 0;
    std::string text;
};
// An FTP-style reply (text: the first line); false when the stream ended or
// the reply grew past MAX_REPLY_BYTES before it was complete.
bool read_reply(Connection &c, Reply &reply);
// An SMTP-style reply (text: every line, each followed by LF).
bool read_reply_all(Connection &c, Reply &reply);

// True when text may travel as one command line of at most `size` bytes
// with its CR LF: no CR, LF or NUL inside, and short enough.
bool is_safe_command(const std::string &text, size_t size);
// Sends text and CR LF when is_safe_command allows it; false when it is
// refused or the send fails.
bool send_line(Connection &c, const std::string &text, size_t size);
// send_line, then read_reply or read_reply_all.
bool send_command(Connection &c, const std::string &text, size_t size, Reply &reply);
bool send_command_all(Connection &c, const std::string &text, size_t size, Reply &reply);

// Base64 of bytes, as text.
std::string base64_text(const std::string &bytes);
// An IMAP quoted string: double quotes around text, with every double quote
// and backslash escaped by a backslash.
std::string quote_imap(const std::string &text);

// A setting read by path from the system object ("schemes/esmtp/user"); none
// when a step is missing.
Cell system_setting(const char *path);
// The text of a string-like value (string!, file!, url!, email!, issue!,
// tag!) or the spelling of a word or lit-word; "" for anything else.
std::string setting_text(const Cell &v);
