// Native libraries: library! (a loaded module), routine! (one exported C
// function with a typed argument list) and struct! (a block of native memory
// laid out from a field spec).
//
// Every record is allocated with the collector and lives as long as a value
// refers to it.  A library record outlives `free`: it is only marked unloaded
// (handle null), so routines made from it raise an error instead of calling
// into unmapped memory.  A struct's text copies and the structs its pointer
// fields refer to are kept reachable from its `owned` slots, so the C memory
// the data points to stays valid while the struct does.
//
// Layout on 64-bit Linux: fields are packed in spec order without alignment
// gaps (integer and logic 4 bytes, char 1, decimal 8, pair 8 as two 32-bit
// numbers); string and struct-pointer fields hold 8-byte pointers.
#pragma once
#include "core/cell.h"

struct ForeignSignature;

struct LibraryRecord {
    void *handle;      // loader handle; null once the library was freed
    const char *name;  // the name it was loaded by
};

enum FieldType : uint8_t { F_INTEGER, F_CHAR, F_LOGIC, F_STRING, F_STRUCT_POINTER, F_DECIMAL, F_PAIR };

struct FieldDesc {
    const char *name;       // as the routine's spec block writes it
    int32_t canon;          // case-folded spelling id: what path lookup compares
    const char *type_text;  // the type name its class came from ("integer!" when none)
    uint8_t type;           // FieldType (an inline nested struct is an integer field)
    int32_t offset, size;   // place in the data bytes
};

struct StructRecord {
    int32_t count;       // fields
    FieldDesc *fields;   // shared by structs made from the same layout
    int64_t size;        // data bytes
    uint8_t *data;       // at least one byte, zero-filled at creation
    void **owned;        // per field: the text copy of a string field, the
                         // StructRecord of a struct-pointer field, or null
};

struct RoutineRecord {
    LibraryRecord *library;
    void *entry;
    const char *name;
    int32_t argc;                 // at most 16
    uint8_t arg_class[16];        // type class of each argument
    uint8_t result_class;         // type class of the result; NO_RESULT when none was declared
    StructRecord *result_layout;  // layout of a struct result, or null
    ForeignSignature *signature;
};

// ---- the datatypes ---------------------------------------------------------------
Cell load_library(const Cell &name);
// make routine! spec library name
Cell make_routine(const Cell &spec, const Cell &library, const Cell &name);
// make struct! spec init (has_init false when no init argument was gathered)
Cell make_struct(const Cell &spec, const Cell &init, bool has_init);
// Calls the routine of a function record marked as one.
void call_routine(Cell *out, FuncRecord *fn, Cell *args, int count);

// ---- struct access ---------------------------------------------------------------
inline StructRecord *struct_of(const Cell &v) { return (StructRecord *)v.u.rec; }
// The field whose name has the canonical spelling id, or -1.
int struct_field_index(const StructRecord *s, int32_t canon);
Cell struct_field_get(const StructRecord *s, int field);
void struct_field_set(StructRecord *s, int field, const Cell &v);
// second: a new block of the field values; third: a binary copy of the data.
Cell struct_values(const Cell &v);
Cell struct_bytes(const Cell &v);
