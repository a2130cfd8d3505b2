// Memory: the one allocation path of the interpreter, over the garbage
// collector (Boehm-Demers-Weiser).
//
// Everything that holds cells or pointers to collected objects is allocated
// with gc_alloc (scanned); plain bytes with gc_alloc_atomic.  Memory the
// collector does not scan (malloc, std containers) must never hold the only
// reference to a collected object.
//
// Sizes are computed with block_bytes, which checks the multiplication and
// the ceiling MAX_BLOCK_BYTES (the storage of one series, the pixels of one
// image).  A request past the ceiling, or one the collector cannot deliver,
// raises "out-of-memory": the collector's out-of-memory handler raises it,
// so no caller ever sees a null pointer.
#pragma once
#define GC_THREADS
#include <gc/gc.h>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The largest single block: one series' storage or one image's pixels.
// Requests above it are refused at once, before the collector asks the
// kernel (which may promise memory it cannot give).
constexpr size_t MAX_BLOCK_BYTES = (size_t)1 << 30;

// Raises "out-of-memory" (defined with the other errors).
[[noreturn]] void out_of_memory();

// Bytes for `count` elements of `unit` bytes plus `extra`; raises
// "out-of-memory" when the total overflows or passes MAX_BLOCK_BYTES.
inline size_t block_bytes(int64_t count, size_t unit, size_t extra = 0) {
    if (count < 0 || (uint64_t)count > (MAX_BLOCK_BYTES - extra) / unit) [[unlikely]]
        out_of_memory();
    return (size_t)count * unit + extra;
}

#if defined(ROVAZ_SANITIZE)
// Sanitizer builds (make test-asan, make fuzz): AddressSanitizer does not
// see the collector's heap, so every block gets FENCE_BYTES more and all of
// it past the n bytes asked for is poisoned; a write one byte past a
// string's terminator is then reported.  The whole block is unpoisoned
// first, since the collector hands out blocks that were fenced before.
constexpr size_t FENCE_BYTES = 16;
void *fence_block(void *p, size_t n);
#else
constexpr size_t FENCE_BYTES = 0;
inline void *fence_block(void *p, size_t) { return p; }
#endif

// A block of n bytes: scanned and cleared, or pointer-free and not cleared.
void *gc_alloc(size_t n);
void *gc_alloc_atomic(size_t n);
inline char *gc_strdup(const char *s) {
    size_t n = std::strlen(s);
    char *p = (char *)gc_alloc_atomic(n + 1);
    std::memcpy(p, s, n + 1);
    return p;
}
template <class T> T *gc_new() { return (T *)gc_alloc(sizeof(T)); }

// Storage that growth has copied elsewhere and that nothing reads again.
// From RETIRED_PAGES_BYTES up, its whole pages go back to the system at
// once instead of staying resident until the collector reuses the block
// (it reads as zeros if touched again).  Sanitizer builds poison every
// retired block, so a late read of one is reported; the collector's next
// hand-out of the block unpoisons it.
constexpr size_t RETIRED_PAGES_BYTES = (size_t)1 << 20;
void retire_block(void *p, size_t n);

// Starts the collector for this process: one marker thread, no warnings,
// and the out-of-memory handler.  Called once, before any allocation, by the
// program and by every test or fuzzing harness.
void gc_start();
