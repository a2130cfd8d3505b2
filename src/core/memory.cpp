// Starting the collector and its out-of-memory handler (see gc.h).
#include "core/gc.h"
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
