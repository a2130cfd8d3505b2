// The Internet schemes behind read, write, load and dir? on a url!.
//
// read, write, load and dir? (natives/files.cpp, eval/load.cpp) choose a
// scheme by the URL's prefix and call one of these functions, which runs a
// whole exchange and answers one value.  They raise nothing: every failure
// (resolution, connection, a refused login or command, a broken or hostile
// peer, a text that would smuggle a second command into a command line)
// answers none, or false for ftp_is_dir.  Every socket or handle they open
// is closed before they return.
#pragma once
#include "core/cell.h"
#include <cstdint>
#include <string>

// HTTP and HTTPS (http.cpp): one GET, redirects followed; the whole body as
// a series of kind SK_CHAR (string!) or SK_BYTE (binary!); none for an
// empty body.  Error pages are bodies like any other.
Cell http_get(const std::string &url, bool binary);

// FTP (ftp.cpp).  ftp_read answers a file as string! (binary!: binary) or a
// directory as a block of file! names, directories ending in "/".
Cell ftp_read(const std::string &url, bool binary);
// Stores (or with append, appends to) the URL's file; true on success.
bool ftp_write(const std::string &url, const uint8_t *bytes, int64_t n, bool append);
bool ftp_is_dir(const std::string &url);
// The names of a directory listing (MLSD facts or Unix "ls -l" lines), as
// ftp_read answers them.
Cell ftp_listing_block(const std::string &data);

// POP and IMAP (mail.cpp): every message of the mailbox as a block of
// strings (POP: lines joined with LF; IMAP: the bytes of each literal);
// none when the login fails.  Messages are left on the server, unseen.
Cell pop_read(const std::string &url);
Cell imap_read(const std::string &url);
