// Scanner: source text to values.
//
// scan_value reads one value at a cursor and recurses for blocks and parens;
// load_text reads a whole text into a block and splits off a ROVAZ header.
// The scanner never raises for bad text (anything it cannot classify becomes a
// word, an issue or none) except "stack-overflow" for absurdly deep nesting.
// Words come out unbound.
#pragma once
#include "core/cell.h"
#include "core/series.h"

// Reads one value at *cursor (moved past it).  At the end of the text, or at a
// ) or ] (consumed), answers unset!.  `end` bounds the text (the byte at end is
// not read); the text need not be zero-terminated.
Cell scan_value(const char *&cursor, const char *end);
// Whole text into a block (tail newline set); a leading ROVAZ word and block are
// removed and the block is stored in *header (none! otherwise; header may be null).
// Values remember their source line (cell `line`), counted from first_line;
// the blocks made remember the name `source` (may be null), for error reports.
Cell load_source(const char *text, int64_t length, Cell *header, const char *source, int32_t first_line);
inline Cell load_text(const char *text, int64_t length, Cell *header) {
    return load_source(text, length, header, nullptr, 1);
}
inline Cell load_text(const char *text, Cell *header = nullptr) {
    int64_t n = 0; while (text[n]) n++;
    return load_text(text, n, header);
}
// Reads the file and loads it with its path as the source name; raises "cannot-open" with the path when it cannot be read.
Cell load_file(const char *path, Cell *header);
// Stores a script header and its title in system/script.
void set_script_header(const Cell &header);
