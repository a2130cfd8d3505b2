// Dynamic loading and foreign calls: a thin layer over dlopen/dlsym/dlclose
// and libffi, so that the native-library natives never see either API.
//
// A ForeignSignature describes one C function type (argument and result C
// types) and is prepared once, when a routine is made; every call then only
// fills the argument words and jumps.  Signatures are allocated with the
// collector and owned by the record that keeps them.
#pragma once
#include <cstdint>

// The C types arguments and results are passed as.
enum class CType : uint8_t { Void, Int32, Double, Pointer };

// One argument or result, in the C type its signature gives it.
union ForeignWord {
    int32_t i;
    double d;
    void *p;
    uint64_t raw;
};

struct ForeignSignature;

// A module handle, or null when the loader cannot open name.
void *dynlib_open(const char *name);
// Address of an exported symbol, or null.
void *dynlib_symbol(void *handle, const char *name);
void dynlib_close(void *handle);

// Prepares a signature of n arguments (n is at most 16); null when the
// platform cannot describe it.
ForeignSignature *foreign_signature(const CType *args, int n, CType result);
// Calls entry with args (one word per argument of sig) and answers the result word.
ForeignWord foreign_call(const ForeignSignature *sig, void *entry, ForeignWord *args);
