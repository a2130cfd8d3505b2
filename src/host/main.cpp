// Program entry: starts the collector and runs the interpreter on a thread
// with a large stack, so that deep recursion ends in a "stack-overflow"
// error long before the machine stack runs out.
#include "host/host.h"
#include "eval/error.h"
#include "eval/profile.h"
#include "core/gc.h"
#include <pthread.h>
#include <csignal>
#include <sys/mman.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <unistd.h>
#include <sys/syscall.h>

namespace {
struct Run {
    int argc;
    char **argv;
    int status;
};
}  // namespace

// The collector takes its heap from mmap, and so does everything else in the
// process: this definition replaces the C library's for all of them.
// Large anonymous private read-write requests (the collector's heap
// sections, among others) are placed on 2 MiB boundaries and marked for
// huge pages, where the kernel gives them on request: start-up fills a few
// megabytes of fresh heap, and as 4 KiB pages that is hundreds of page
// faults, which on a virtual machine cost more than the boot work itself.
// Every other request, and every request when V2_HUGE_PAGES=0 is set, goes
// to the kernel as it stands.
namespace {
constexpr size_t HUGE_PAGE = (size_t)2 << 20;

void *kernel_mmap(void *addr, size_t len, int prot, int flags, int fd, off_t off) {
    long r = syscall(SYS_mmap, addr, len, prot, flags, fd, off);
    if (r < 0 && r > -4096) {
        errno = (int)-r;
        return MAP_FAILED;
    }
    return (void *)r;
}

bool huge_pages_wanted(size_t len, int prot, int flags, int fd) {
    static const bool switched_off = [] {
        const char *v = std::getenv("V2_HUGE_PAGES");
        return v && !std::strcmp(v, "0");
    }();
    return !switched_off && len >= HUGE_PAGE && len <= SIZE_MAX - HUGE_PAGE && fd == -1 &&
           flags == (MAP_PRIVATE | MAP_ANONYMOUS) && prot == (PROT_READ | PROT_WRITE);
}

// len bytes on a huge-page boundary: len + one huge page is mapped (the
// caller checked that the sum cannot overflow) and the ends trimmed.
void *map_on_huge_pages(size_t len, int prot, int flags) {
    void *raw = kernel_mmap(nullptr, len + HUGE_PAGE, prot, flags, -1, 0);
    if (raw == MAP_FAILED) return kernel_mmap(nullptr, len, prot, flags, -1, 0);
    uintptr_t start = ((uintptr_t)raw + HUGE_PAGE - 1) & ~(uintptr_t)(HUGE_PAGE - 1);
    uintptr_t end = (uintptr_t)raw + len + HUGE_PAGE;
    if (start > (uintptr_t)raw) munmap(raw, start - (uintptr_t)raw);
    if (end > start + len) munmap((void *)(start + len), end - (start + len));
    madvise((void *)start, len, MADV_HUGEPAGE);
    return (void *)start;
}
}  // namespace

extern "C" void *mmap(void *addr, size_t len, int prot, int flags, int fd, off_t off) {
    // An address here is only a hint (MAP_FIXED never comes this way), so
    // the huge-page placement may ignore it.
    if (huge_pages_wanted(len, prot, flags, fd)) return map_on_huge_pages(len, prot, flags);
    return kernel_mmap(addr, len, prot, flags, fd, off);
}

namespace {
void *interpreter_thread(void *p) {
    Run *run = static_cast<Run *>(p);
    init_stack_guard();
    install_interrupt_handler();
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
    try {
        interp_startup();
        run->status = run_command_line(run->argc, run->argv);
    } catch (HaltSignal &) {
        run->status = 130;
    }
    std::fflush(stdout);
    return nullptr;
}
}  // namespace

// 256 MiB, or V2_STACK_MB mebibytes (at least 4): tests of deep recursion
// prove the same with a smaller stack and far less work.
static size_t interpreter_stack_bytes() {
    const char *mb = std::getenv("V2_STACK_MB");
    long n = mb ? std::atol(mb) : 256;
    if (n < 4) n = 4;
    return (size_t)n << 20;
}

int main(int argc, char **argv) {
    gc_start();
    Run run{argc, argv, 0};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, interpreter_stack_bytes());
    // Ctrl-C goes to the interpreter thread, where it interrupts a blocking
    // call (poll, read) and is noticed by the evaluation.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    pthread_t thread;
    if (pthread_create(&thread, &attr, interpreter_thread, &run) != 0) {
        std::fprintf(stderr, "cannot start the interpreter thread\n");
        return 1;
    }
    pthread_join(thread, nullptr);
    profile_report();
    return run.status;
}
