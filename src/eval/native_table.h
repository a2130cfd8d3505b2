// The static native table (see natives.h for how rows meet handlers).
#pragma once

struct NativeTableRow {
    const char *name;  // unique except bitset?, listed twice
    const char *spec;  // body of the default spec block, e.g. "value /only"
};

extern const NativeTableRow native_table[];
extern const int native_table_count;
