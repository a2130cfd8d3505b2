// Console line reading with editing and history when the console is a
// terminal; plain line reading otherwise.
#pragma once
#include <string>

// True when standard input and standard output are both terminals that can
// move the cursor (TERM is not dumb, cons25 or emacs).
bool console_is_terminal();

// Shows the prompt and reads one line into `line`, line feed included when
// the line ended with one.  A line longer than `limit` characters arrives in
// pieces of `limit` characters, the way a fixed-size line buffer returns it.
// On a terminal the line can be edited (arrows, Home/End, Backspace/Delete,
// Ctrl-A/E/B/F/K/U/W) and earlier lines recalled (Up/Down); Ctrl-C drops the
// line being typed and Ctrl-D on an empty line ends input.  Answers false at
// the end of input.
bool read_console_line(const char *prompt, std::string &line, size_t limit);
