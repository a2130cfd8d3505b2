// Inside the port layer: the native record behind a native port, the parsed
// port spec, and the table of operations by kind through which port.cpp
// reaches the file, console and (later) socket code.
//
// Each kind supplies one PortOps row (file_port.cpp, console_port.cpp; the
// socket kinds in their own files).  A kind whose row is not linked in has a
// null entry in the table: opening it raises "native-not-implemented".  An
// operation a row leaves null gets the neutral answer of port.cpp (none, 0,
// nothing written).  Kind code never touches the object's `state` flags or
// the closed flag: port.cpp does that for every kind alike.
//
// Process-wide state of the layer (in port.cpp): the table of native records
// indexed by the `__sys` handles, and the count of state objects made.
// Records are never freed; closing a port keeps its record, marked closed.
#pragma once
#include "ports/port.h"
#include <cstdio>
#include <string>

// The native record of one native port.  Zero-initialised except socket (-1)
// and timeout (3000).
struct PortRecord {
    int32_t kind;          // PortKind
    bool listening;        // a TCP listener
    bool connected;        // a connected TCP stream
    bool closed;           // set by close, and when a receive ends the stream
    bool binary;           // reads answer binary!
    bool lines;            // reads answer blocks of lines; writes end in CR LF
    bool direct;           // file ports: reads go straight to the file
    bool seek;             // file ports: preloaded content is read by position
    int socket;            // socket handle, -1 when there is none
    FILE *file;            // the open stream of a file port, or null
    int64_t position;      // file ports: offset of the next read or write
    int64_t size;          // file ports: the file size as the port knows it
    int64_t timeout_ms;    // refreshed from the `timeout` field before waits
    uint8_t *pending;      // bytes received or preloaded, not yet returned
    int64_t pending_len;
    int64_t pending_cap;
    char local_addr[64];   // dotted local address (TCP)
    char remote_addr[64];  // dotted remote address, or a UDP client's host text
    bool has_remote;       // the remote address fields are filled in
    uint8_t remote_sockaddr[128];  // UDP: destination of writes
    int32_t remote_sockaddr_len;   // 0 when there is none
};

// A port spec after parsing (URL, block or object).  Texts are cut at the
// lengths a spec may carry.
struct PortSpec {
    std::string scheme;  // at most 15 characters
    std::string host;    // at most 250 (255 when it came from a word)
    int32_t port = 0;
    std::string user, pass;  // at most 120 each
    std::string path;    // at most 2047 from a URL, 2040 from a block or object
    std::string target;  // at most 1023
    bool host_given = false, port_given = false;
    Cell source;         // what was given to open
};

// What one read of a kind produced, before port.cpp shapes it.
enum class ReadOutcome {
    None,         // the result is none
    EmptyString,  // the result is "" whatever the flags say
    Text,         // the bytes, shaped by the port's lines and binary flags
    Binary,       // the bytes, as binary! unless the lines flag asks for lines
};

struct PortOps {
    // Opens a port of this kind from a parsed spec; answers the port object.
    Cell (*open)(const PortSpec &spec, const OpenFlags &flags);
    // One read into bytes; part/size as port_read's.
    ReadOutcome (*read)(PortRecord *rec, const Cell &port, bool part, int64_t size, std::string &bytes);
    // Writes n bytes; answers how many went out.
    int64_t (*write)(PortRecord *rec, const Cell &port, const uint8_t *bytes, int64_t n);
    // Up to length bytes for read-io into bytes (length is above 0).
    void (*read_io)(PortRecord *rec, int64_t length, std::string &bytes);
    // Releases the kind's stream or socket.
    void (*close)(PortRecord *rec, const Cell &port);
    // first on the port (accept); null: "invalid-action".
    Cell (*first)(PortRecord *rec, const Cell &port);
    // length? on the port; null: 0.
    int64_t (*length)(PortRecord *rec);
    // Socket option by mode name: 1 or 0, or -1 when it cannot be read.
    int (*get_option)(PortRecord *rec, const char *mode);
    void (*set_option)(PortRecord *rec, const char *mode, bool on);
};

extern const PortOps file_port_ops;     // file_port.cpp
extern const PortOps console_port_ops;  // console_port.cpp
// The socket kinds come with the network layer; until then these are null.
extern const PortOps tcp_port_ops __attribute__((weak));
extern const PortOps udp_port_ops __attribute__((weak));

// The row of a kind, or null when the kind is unknown or not linked in.
const PortOps *port_ops(int kind);
// The kind a scheme or kind name stands for (case-insensitive), 0 for none.
int port_kind_of_name(const char *name);

// ---- port objects (port.cpp) -------------------------------------------------------
// A new native port object of a kind and its record.
Cell make_port(int kind);
// The record behind a value's `__sys` handle, or null.
PortRecord *port_record(const Cell &v);
// Builds the state object and stores it in the port's `state` field.
Cell make_port_state(const Cell &port, int64_t flags, int64_t func, const char *with, int64_t num);
// A new object (parent: the global context, with self) for the layer to fill.
Cell new_layer_object(int32_t capacity = 16);
// A field of any object value (none when missing or not an object); setting
// appends the field when the object lacks it.
Cell field_get(const Cell &obj, const char *name);
void field_set(const Cell &obj, const char *name, const Cell &v);
// Refreshes the record's timeout from the port's `timeout` field.
void refresh_timeout(PortRecord *rec, const Cell &port);
// Text of a string-type or binary value from its position; "" for anything else.
std::string text_of(const Cell &v);

// ---- file ports (file_port.cpp) --------------------------------------------------------
// Opens a file port for a file name; raises "cannot-open" with the OS path.
Cell open_file_port(const std::string &name, const OpenFlags &flags);
// The language's file notation of a path: empty and "." segments dropped,
// ".." resolved in an absolute path and kept in a relative one.
std::string normalise_path(const std::string &path);

// ---- script-level ports --------------------------------------------------------------
// The sound port (sound.cpp).
Cell make_sound_port(const Cell &url);
bool is_sound_port(const Cell &v);
Cell sound_port_insert(const Cell &port, const Cell &value);
void sound_port_close(const Cell &port);
// The platform's sound player, supplied by the audio layer; until it is
// linked in, sounds are measured and stored but not played.
void sound_player_start(const uint8_t *samples, int64_t n, int rate, int channels, int bits)
    __attribute__((weak));
void sound_player_stop() __attribute__((weak));

// The SMTP port (mail.cpp).  open makes it from a spec block whose scheme is
// smtp or esmtp; insert sends one message [from recipients text], opening
// the session on first use, and raises "invalid-arg" or "cannot-open"; close
// ends the session.
Cell make_smtp_port(const Cell &spec);
Cell smtp_port_insert(const Cell &port, const Cell &value);
void smtp_port_close(const Cell &port);
