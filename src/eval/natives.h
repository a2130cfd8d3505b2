// The native registry.
//
// The native table (eval/native_table.cpp) lists every row: its name and the
// spec its arguments are gathered by until the boot text gives a fuller one.
// Handlers live in the theme files under natives/ and front/; each exports a
// null-terminated NativeRow array that the table lists, so a grep for a word
// finds its handler.  A row without a handler raises "native-not-implemented".
//
// Handler convention: handler(out, args, count).  args holds the ordinary
// arguments in spec order, then for each refinement its flag (true or none)
// followed by its arguments.  A handler writes its answer into *out and
// reports failure only by raising an error.
#pragma once
#include "eval/eval.h"
#include "eval/error.h"

struct NativeRow {
    const char *name;
    NativeFn handler;
};

// Theme arrays, each terminated by {nullptr, nullptr}.
extern const NativeRow control_natives[];   // natives/control.cpp
extern const NativeRow word_natives[];      // natives/words.cpp
extern const NativeRow output_natives[];    // natives/output.cpp: print prin probe mold form help
extern const NativeRow eval_natives[];      // eval/eval_natives.cpp: do reduce compose func make ...
extern const NativeRow error_natives[];     // eval/error.cpp: try attempt catch throw disarm error
extern const NativeRow type_natives[];      // natives/types.cpp: type? and the type predicates
extern const NativeRow arithmetic_natives[];  // natives/arithmetic.cpp: add subtract ... power
extern const NativeRow compare_natives[];   // natives/compare.cpp: equal? lesser? same? maximum ...
extern const NativeRow math_natives[];      // natives/math.cpp: negate absolute round random sine ...
extern const NativeRow date_natives[];      // natives/dates.cpp: now
extern const NativeRow convert_natives[];   // natives/convert.cpp: to to-hex ...
extern const NativeRow make_natives[];      // natives/make.cpp: make
extern const NativeRow series_natives[];    // natives/series.cpp: first next pick append insert copy ...
extern const NativeRow search_natives[];    // natives/search.cpp: find select
extern const NativeRow sort_natives[];      // natives/sort.cpp: sort
extern const NativeRow set_natives[];       // natives/sets.cpp: unique union intersect ... maximum-of
extern const NativeRow string_natives[];    // natives/strings.cpp: trim uppercase split dehex ...
extern const NativeRow checksum_natives[];  // natives/checksum.cpp: enbase debase checksum compress ...
extern const NativeRow load_natives[];      // eval/load.cpp: load
extern const NativeRow os_natives[];        // natives/os.cpp: get-env quit halt ...
extern const NativeRow file_natives[];      // natives/files.cpp: read write save exists? ...
extern const NativeRow graphics_natives[];  // graphics/draw.cpp: draw
extern const NativeRow parse_natives[];     // natives/parse.cpp: parse
extern const NativeRow port_natives[];      // ports/port_natives.cpp: open close read-io write-io query ...
extern const NativeRow view_natives[];      // view/view_natives.cpp: show unview do-events size-text ...
extern const NativeRow dialog_natives[];    // view/dialogs.cpp: alert local-request-file request-file
extern const NativeRow library_natives[];   // natives/libraries.cpp: free

int find_native(const char *name);            // row number or -1
// Operators whose number-with-number cases the evaluator computes inline
// (the same answers as their handlers, without the call).
enum FastOp : uint8_t { FAST_NONE, FAST_ADD, FAST_SUBTRACT, FAST_MULTIPLY, FAST_DIVIDE, FAST_REMAINDER,
                        FAST_EQUAL, FAST_NOT_EQUAL, FAST_LESSER, FAST_GREATER, FAST_LESSER_OR_EQUAL,
                        FAST_GREATER_OR_EQUAL };
uint8_t fast_op_of_row(int row);
// Conditionals whose literal blocks the evaluator picks and runs itself (the
// same answers as their handlers, without gathering the blocks as arguments).
// `do` and `make` gather their arguments in their own way.
enum SpecialForm : uint8_t { SPECIAL_NONE, SPECIAL_IF, SPECIAL_EITHER, SPECIAL_UNLESS, SPECIAL_DO, SPECIAL_MAKE };
// The row's special form, when rec's spec gathers what that form expects
// (do and make: always).
uint8_t special_of_row(int row, const FuncRecord *rec);
const char *native_row_name(int row);
NativeFn native_row_handler(int row);
// A native! record for the row named name, its spec loaded from the row's spec text.
FuncRecord *make_native_from_row(const char *name);
// Registers every row in the global context, then the 15 table operators.
void register_natives();
// Re-installs the row's own native under its name in the global context.
void reinstall_native(const char *name);
// Makes every native! of that name (made from now on, so before start-up)
// raise "withheld" instead of running.  Sandboxes (fuzz targets, sweeps) use
// it for the natives that change files, start processes, open sockets or
// windows, or end the process.
void withhold_native(const char *name);

// ---- conversions (natives/convert.cpp) ----------------------------------------
// What `to integer!` makes of a string whose text is an optional sign and 1
// to 18 digits, followed by its end or by anything but a digit (a decimal
// text that cannot overflow); false, with *out untouched, for every other
// text, which goes the general way.
bool short_decimal_integer(const Cell &text, int64_t *out);

// ---- argument helpers -------------------------------------------------------
// Refinement names are string literals: answers are cached by their address.
// Flag of the refinement named name of the running native (false when absent).
bool refinement_set(Cell *args, int count, const char *name);
// Position of the refinement's flag in the argument layout of the running native, or -1.
int refinement_slot(const char *name);
// Argument i, or none when the caller gathered fewer.
inline Cell arg(Cell *args, int count, int i) { return i < count ? args[i] : cell_clear(); }
// The k-th argument of a refinement of the running native when its flag is
// set (and the argument was gathered); null otherwise.
const Cell *refinement_arg(Cell *args, int count, const char *name, int k = 0);
// Raises "expect-arg" naming the native, argument and expected types.
[[noreturn]] void raise_expect(const char *native, const char *arg, const char *types);
