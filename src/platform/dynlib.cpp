// Dynamic loading with the system loader and calls through libffi.
#include "platform/dynlib.h"
#include "core/gc.h"
#include <dlfcn.h>
#include <ffi.h>

struct ForeignSignature {
    ffi_cif cif;
    ffi_type *types[16];
    int n;
};

void *dynlib_open(const char *name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void *dynlib_symbol(void *handle, const char *name) { return dlsym(handle, name); }

void dynlib_close(void *handle) { dlclose(handle); }

static ffi_type *ffi_type_of(CType t) {
    switch (t) {
    case CType::Void: return &ffi_type_void;
    case CType::Int32: return &ffi_type_sint32;
    case CType::Double: return &ffi_type_double;
    case CType::Pointer: return &ffi_type_pointer;
    }
    // A CType that matches no case is treated as void.
    return &ffi_type_void;
}

// Returns null when n is outside 0 to 16 or when ffi_prep_cif rejects the description. The type
// array lives in the same allocation as the cif, which keeps pointing at it, so the signature must
// outlive every call made with it.
ForeignSignature *foreign_signature(const CType *args, int n, CType result) {
    if (n < 0 || n > 16) return nullptr;
    auto *sig = (ForeignSignature *)gc_alloc(sizeof(ForeignSignature));
    sig->n = n;
    for (int i = 0; i < n; i++) sig->types[i] = ffi_type_of(args[i]);
    if (ffi_prep_cif(&sig->cif, FFI_DEFAULT_ABI, (unsigned)n, ffi_type_of(result), sig->types) != FFI_OK)
        return nullptr;
    return sig;
}

ForeignWord foreign_call(const ForeignSignature *sig, void *entry, ForeignWord *args) {
    void *values[16];
    // Each argument is passed as a pointer to its ForeignWord slot, and libffi reads the type
    // declared for it from the start of that slot.
    for (int i = 0; i < sig->n; i++) values[i] = &args[i];
    // Integer results come back widened to a full register (ffi_arg).
    union {
        ffi_arg widened;
        double d;
        void *p;
    } result;
    result.widened = 0;
    ffi_call(const_cast<ffi_cif *>(&sig->cif), FFI_FN(entry), &result, values);
    ForeignWord w;
    w.raw = 0;
    switch (sig->cif.rtype->type) {
    case FFI_TYPE_DOUBLE: w.d = result.d; break;
    case FFI_TYPE_POINTER: w.p = result.p; break;
    case FFI_TYPE_VOID: break;
    // Only Int32 reaches this branch, so the widened register is cut to 32 bits: a widened
    // 0xFFFFFFFF comes back as -1.
    default: w.i = (int32_t)result.widened; break;
    }
    return w;
}
