// The host: start-up, the module runner, the command line and the console.
#pragma once
#include "core/cell.h"
#include <cstddef>

#define ROVAZ_VERSION "2.7.8.3.1"
#define ROVAZ_CORE_VERSION "2.7.8"
#define ROVAZ_BUILD_DATE "1-Jan-2011/16:39:07-8:00"
#define ROVAZ_BUILD_NAME "rovo32-2026-11-28"

// Builds the global environment and evaluates the boot text and the modules.
void interp_startup();
// Evaluates blk as an error catcher; on an error prints "** module NAME stopped: ...".
bool run_module(const Cell &blk, const char *name);
// Text of an embedded script by name ("boot", "mezzanine", ...), or null.
const char *embedded_script(const char *name, size_t *size);
// Makes Ctrl-C halt the evaluation (start-up, scripts and --do end with
// status 130; the console replaces this with its own handler).
void install_interrupt_handler();
// Runs the command line (after start-up); answers the exit status.
int run_command_line(int argc, char **argv);
