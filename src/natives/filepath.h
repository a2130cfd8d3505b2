// File names of the language as paths of the operating system, and the raw
// file access that the file natives, load and the file ports share.
//
// A file name is a file! or string! written with "/" between segments, the
// same separator Linux uses, so resolution never rewrites separators (and a
// backslash is an ordinary character of a name).  Relative names are taken
// relative to system/script/path, the directory the running script came
// from (what-dir and change-dir work on that field), never relative to the
// process's working directory.  The file natives, load and the file ports
// all resolve names through local_path, so they agree on what a name means.
#pragma once
#include "core/cell.h"
#include "core/series.h"
#include <string>
#include <string_view>
#include <cstdint>

// Text of a file!, string! (or, with any_string, any string-type value) from
// its index; false for every other value.
bool file_name_text(const Cell &v, std::string *out, bool any_string = false);

// The directory relative names resolve against: system/script/path when it
// is a non-empty file! or string!, otherwise "./".  Its text is used as it
// stands, so it normally ends in "/".
std::string base_directory();

// The OS path of a file name: a name starting with "/" as it stands; "",
// "." and "./" give the base directory; any other name is appended to the
// base directory.
std::string local_path_of(std::string_view name);
// The same for a value: a file! or string! by its text, anything else gives
// the base directory.
std::string local_path(const Cell &v);

// Whether a name that resolved to an existing directory asks for its
// listing: the name as written or its resolved path ends in "/", or is "."
// or "..".  A directory named without the slash is not read as a file and
// not listed either (the callers raise "cannot-open").
bool is_listing_request(const Cell &name, std::string_view path);

// An absolute path with its segments cleaned: empty and "." segments are
// dropped, ".." removes the last kept segment (nothing at the root); at most
// max_segments segments of at most max_length bytes each are kept.  The
// result is "/" followed by the segments joined with "/", or "/" alone.
std::string clean_absolute(std::string_view path, size_t max_segments = SIZE_MAX,
                           size_t max_length = SIZE_MAX);

// The absolute form of a path: a relative path is joined to the working
// directory, then empty and "." segments are dropped and ".." removes the
// segment before it.  The file system is not consulted; when the working
// directory cannot be read the path comes back unchanged.
std::string absolute_path(std::string_view path);

// ---- raw file access --------------------------------------------------------
// Paths are handed to the system whole: a path holding a zero byte names no
// file (it would otherwise name a shorter one).

// Reads the file at an OS path into a new series of kind SK_CHAR or SK_BYTE:
// at most limit bytes (everything when limit is negative).  Regular files
// and pipes are read to their end; a device, which may have none, only as
// far as a non-negative limit asks.  Null when the file cannot be opened or
// read, or memory runs out.
Series *read_file_series(const std::string &path, int64_t limit, int kind);

// Writes n bytes to the file at an OS path, created when missing and
// truncated first unless append.  True only when every byte was written and
// the file was closed without error.
bool write_file_bytes(const std::string &path, const uint8_t *bytes, int64_t n, bool append);

// True when the path names an existing directory (links followed).
bool is_directory(const std::string &path);

// The directory block of a listing: one file! per entry in the order the
// system gives them, "." and ".." left out, subdirectories (and links to
// them) with a trailing "/".  None when the directory cannot be read.
Cell directory_block(const std::string &path);
