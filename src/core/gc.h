// The garbage collector (Boehm-Demers-Weiser).  Everything that holds cells or
// pointers to collected objects is allocated with gc_alloc (scanned); plain
// bytes with gc_alloc_atomic.  Memory the collector does not scan (malloc,
// std containers) must never hold the only reference to a collected object.
#pragma once
#define GC_THREADS
#include <gc/gc.h>
#include <cstddef>
#include <cstring>

inline void *gc_alloc(size_t n) { return GC_MALLOC(n ? n : 1); }
inline void *gc_alloc_atomic(size_t n) {
    void *p = GC_MALLOC_ATOMIC(n ? n : 1);
    return p;
}
inline char *gc_strdup(const char *s) {
    size_t n = std::strlen(s);
    char *p = (char *)gc_alloc_atomic(n + 1);
    std::memcpy(p, s, n + 1);
    return p;
}
template <class T> T *gc_new() { return (T *)gc_alloc(sizeof(T)); }
