// The port layer as the rest of the system sees it.
//
// A port is an object! whose hidden field `__port` is true.  Native ports
// (kinds tcp, udp, file, console) also carry `__kind` (the kind word) and
// `__sys` (a handle to the native record that holds the stream or socket,
// the position, the pending bytes and the flags); every operation here finds
// the record through that handle, so a script that copies a port object gets
// a second view of the same port.  Script-level ports (the sound port, the
// SMTP port) are plain objects with `__port` and no record.
//
// The natives open, close, read-io, write-io, query, get-modes and set-modes
// live in the layer itself (port_natives[]); read, write, copy, insert,
// first and length? call the operations below when their argument is a port.
// Sizes and positions are 64-bit.  Failures are silent (none, 0 or the empty
// string) except where an operation says it raises.
#pragma once
#include "core/cell.h"
#include <cstdint>
#include <string>
#include <vector>

enum PortKind { PK_NONE = 0, PK_TCP = 1, PK_UDP = 2, PK_FILE = 3, PK_CONSOLE = 4 };

// The refinements of open that reach the port layer.
struct OpenFlags {
    bool binary, string, direct, seek, is_new, read, write, no_wait, lines;
};

// 1..4 for a native port (an object whose `__kind` is tcp, udp, file or
// console), 0 for anything else.
int port_kind(const Cell &v);

// ---- opening ----------------------------------------------------------------
// Opens a native port from a url!, block!, object!, file! or string! spec; a
// spec that is already a native port is answered unchanged.  Answers none
// when the scheme is not one of the native kinds.  Raises "cannot-open" when
// a file cannot be opened.
Cell open_port(const Cell &spec, const OpenFlags &flags);
// The url! (or, for the file scheme, the file!) that a block! or object!
// spec names, for read and write; none for tcp, udp and console specs and
// for specs that name nothing.
Cell form_spec_url(const Cell &spec);

// ---- operations on ports ----------------------------------------------------
// One read: string!, binary! or (with /lines) a block of lines; none when
// the port is closed or has no record.  part/size are copy's /part count
// (size -1 when absent).
Cell port_read(const Cell &port, bool part, int64_t size);
// copy on a port: port_read with the /part count.
Cell port_copy(const Cell &port, bool part, int64_t size);
// Writes a value's bytes (text and binary from their position, a char as one
// byte, anything else molded); answers the port.
Cell port_write(const Cell &port, const Cell &value);
// insert on a port: port_write on a native port, playback on the sound port,
// a message on the SMTP port; answers what insert answers.
Cell port_insert(const Cell &port, const Cell &value);
// first on a port: accepts a connection on a TCP listener; raises
// "invalid-action" ("first") on every other port.
Cell port_first(const Cell &port);
// length? on a port: a file port's size (0 for a direct port without /seek
// and for the other kinds).
int64_t port_length(const Cell &port);
// close on a port: releases the stream or socket and marks the port closed
// (the object stays valid); stops the sound port.  Answers none.
Cell port_close(const Cell &port);
// read-io / write-io: bytes appended to (taken from) a string! or binary!
// buffer; the number of bytes moved, 0 on any failure.
int64_t port_read_io(const Cell &port, const Cell &buffer, const Cell &length);
int64_t port_write_io(const Cell &port, const Cell &buffer, const Cell &length);

// ---- waiting (wait.cpp) --------------------------------------------------------
// wait value /all: a duration, a port, the sound port, a block of ports and
// durations, or none; answers none, the first ready port, or (all) a block of
// the ready ports.  Every port that comes ready has its `awake` called first.
Cell wait_for(const Cell &value, bool all);
// Indexes of the ports that are ready (file and console ports, ports without
// a socket and ports with pending bytes at once; the others when their socket
// becomes readable within ms milliseconds), in the order of ports.  Any
// number of ports is served.  A window message arriving ends the test early,
// with nothing ready.
std::vector<int> select_ready_ports(const std::vector<Cell> &ports, int64_t ms);
// Calls the port's `awake` function (or native), when it has one, with the
// port; errors travel out.
void call_awake(const Cell &port);

// ---- the dns scheme ----------------------------------------------------------
// read of dns://name, given the text after "dns://": an empty name answers
// the machine's host name, an address the name it is registered under (the
// address itself when it has none), any other name its first address (IPv4
// before IPv6) as text; none when nothing resolves.
Cell dns_read(const std::string &name);

// ---- the field list the molder writes ---------------------------------------
int port_field_count();                             // always 45
const char *port_field_name(int i);                 // "" outside 0..44
Cell port_field_value(const Cell &port, int i);     // none when missing

// ---- sound ------------------------------------------------------------------
// A sound object (type rate channels bits volume data) from RIFF/WAVE bytes,
// or none when the data is not understood.
Cell parse_wav(const uint8_t *bytes, int64_t length);
