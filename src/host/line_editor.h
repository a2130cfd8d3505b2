// Console line reading with editing and history when the console is a
// terminal; plain line reading otherwise.
#pragma once
#include <string>

// Shows the prompt and reads one line into `line`, line feed included when
// the line ended with one.  A line longer than `limit` characters arrives in
// pieces of `limit` characters, the way a fixed-size line buffer returns it.
// On a terminal that can move the cursor (standard input and output both
// terminals, TERM not dumb, cons25 or emacs) the line can be edited (arrows,
// Home/End, Backspace/Delete, Ctrl-A/E/B/F/K/U/W) and earlier lines recalled
// (Up/Down); Ctrl-C drops the line being typed and Ctrl-D on an empty line
// ends input.  Answers false at the end of input.
bool read_console_line(const char *prompt, std::string &line, size_t limit);
