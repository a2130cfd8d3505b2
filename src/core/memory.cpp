// Starting the collector and its out-of-memory handler (see gc.h).
#include "core/gc.h"
#include <gc/gc_inline.h>
#include <cstdlib>
#include <sys/mman.h>
#if defined(ROVAZ_SANITIZE)
#include <sanitizer/asan_interface.h>

void *fence_block(void *p, size_t n) {
    size_t size = GC_size(p);
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    ASAN_POISON_MEMORY_REGION((char *)p + n, size - n);
    return p;
}
#endif

#if defined(ROVAZ_SANITIZE)
void *gc_alloc(size_t n) {
    if (n > MAX_BLOCK_BYTES) [[unlikely]] out_of_memory();
    return fence_block(GC_MALLOC((n ? n : 1) + FENCE_BYTES), n);
}
void *gc_alloc_atomic(size_t n) {
    if (n > MAX_BLOCK_BYTES) [[unlikely]] out_of_memory();
    return fence_block(GC_MALLOC_ATOMIC((n ? n : 1) + FENCE_BYTES), n);
}
#else
// Small scanned blocks come from free lists of our own, one per size in
// granules, that the collector fills a page's worth at a time: taking one
// costs a few instructions where the collector's own entry point costs some
// fifty.  The list heads are in static storage and each block's first word
// links the next, so the collector sees every block on a list as reachable
// and never hands it out again.  (Pointer-free blocks are not scanned, so a
// list of them would not hold together: they come from the collector.)
// Only one thread allocates at a time (the interpreter's).  A block is one
// byte longer than asked for, as the collector makes its own, so that a
// pointer just past the end still keeps it.
static void *small_blocks[GC_TINY_FREELISTS];
constexpr size_t SMALL_BYTES = (GC_TINY_FREELISTS - 1) * GC_GRANULE_BYTES - 1;

// Fills the empty list with blocks of this size (the collector may collect
// first); raises "out-of-memory" when it cannot.
[[gnu::noinline]] static void *refill_small(void **list, size_t granules) {
    GC_generic_malloc_many(granules * GC_GRANULE_BYTES, GC_I_NORMAL, list);
    if (!*list) out_of_memory();
    return *list;
}

void *gc_alloc(size_t n) {
    if (n <= SMALL_BYTES) [[likely]] {
        size_t granules = n / GC_GRANULE_BYTES + 1;  // n + 1 bytes, rounded up
        void **list = &small_blocks[granules];
        void *p = *list;
        if (!p) [[unlikely]] p = refill_small(list, granules);
        *list = *(void **)p;
        *(void **)p = nullptr;  // the link; the rest of the block is clear
        return p;
    }
    if (n > MAX_BLOCK_BYTES) [[unlikely]] out_of_memory();
    return GC_MALLOC(n);
}

void *gc_alloc_atomic(size_t n) {
    if (n > MAX_BLOCK_BYTES) [[unlikely]] out_of_memory();
    return GC_MALLOC_ATOMIC(n ? n : 1);
}
#endif

void retire_block(void *p, size_t n) {
    if (n >= RETIRED_PAGES_BYTES) {
        const uintptr_t page = 4096;
        uintptr_t start = ((uintptr_t)p + page - 1) & ~(page - 1), end = ((uintptr_t)p + n) & ~(page - 1);
        madvise((void *)start, end - start, MADV_DONTNEED);  // only advice: failure is harmless
    }
#if defined(ROVAZ_SANITIZE)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

// The collector calls this, outside its lock, when it can neither find nor
// map the memory asked for.  Raising here unwinds through the collector's
// allocation routine, which holds no lock and no state at that point.
static void *refuse_allocation(size_t) { out_of_memory(); }

void gc_start() {
    // One marker thread: parallel marking costs more to start than it saves
    // on this interpreter's heaps (GC_MARKERS in the environment overrides).
    setenv("GC_MARKERS", "1", 0);
    GC_INIT();
    // Large reads allocate large blocks on purpose; the collector's warnings
    // about them are noise for script authors.
    GC_set_warn_proc(GC_ignore_warn_proc);
    GC_set_oom_fn(refuse_allocation);
    GC_allow_register_threads();
}
