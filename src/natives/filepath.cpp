// Local path resolution (see filepath.h).
#include "natives/filepath.h"
#include "core/series.h"
#include "core/context.h"
#include "eval/state.h"
#include "core/gc.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool file_name_text(const Cell &v, std::string *out, bool any_string) {
    bool accepted = any_string ? is_any_string(v) : (v.type == T_FILE || v.type == T_STRING);
    if (!accepted || !v.u.ser.s || v.u.ser.s->kind == SK_VALUE) return false;
    out->assign((const char *)v.u.ser.s->bytes + cell_index(v), (size_t)cell_len(v));
    return true;
}

// The field `name` of an object value, or null.
static Cell *object_field(const Cell *obj, const char *name) {
    return obj && obj->type == T_OBJECT ? context_get_text(obj->u.ctx, name) : nullptr;
}

std::string base_directory() {
    Cell *system = vm.global ? context_get_text(vm.global, "system") : nullptr;
    Cell *path = object_field(object_field(system, "script"), "path");
    std::string base;
    if (path && file_name_text(*path, &base) && !base.empty()) return base;
    return "./";
}

std::string local_path_of(std::string_view name) {
    if (!name.empty() && name[0] == '/') return std::string(name);
    std::string base = base_directory();
    if (name.empty() || name == "." || name == "./") return base;
    return base.append(name);
}

std::string local_path(const Cell &v) {
    std::string name;
    return file_name_text(v, &name) ? local_path_of(name) : base_directory();
}

static bool names_listing(std::string_view path) {
    return (!path.empty() && path.back() == '/') || path == "." || path == "..";
}

bool is_listing_request(const Cell &name, std::string_view path) {
    std::string written;
    return names_listing(path) || (file_name_text(name, &written) && names_listing(written));
}

std::string clean_absolute(std::string_view path, size_t max_segments, size_t max_length) {
    std::vector<std::string_view> kept;
    size_t i = 0;
    while (i <= path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(i, end - i);
        if (seg == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!seg.empty() && seg != ".") {
            kept.push_back(seg.substr(0, max_length));
        }
        i = end + 1;
    }
    if (kept.size() > max_segments) kept.resize(max_segments);
    if (kept.empty()) return "/";
    std::string out;
    for (std::string_view seg : kept) out.append("/").append(seg);
    return out;
}

std::string absolute_path(std::string_view path) {
    if (!path.empty() && path[0] == '/') return clean_absolute(path);
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE) return std::string(path);
        cwd.resize(cwd.size() * 2);
    }
    std::string joined(cwd.data());
    joined.append("/").append(path);
    return clean_absolute(joined);
}

// ---- raw file access ------------------------------------------------------------------
static bool names_no_file(const std::string &path) { return path.empty() || path.find('\0') != std::string::npos; }

// Large buffers are asked to be backed by huge pages: filling fresh memory
// a 4 KiB page fault at a time costs more than the reading itself.
constexpr uintptr_t HUGE_PAGE = (uintptr_t)2 << 20;

static void prefer_huge_pages(void *p, size_t n) {
    uintptr_t start = ((uintptr_t)p + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    uintptr_t end = ((uintptr_t)p + n) & ~(HUGE_PAGE - 1);
    if (end > start) madvise((void *)start, end - start, MADV_HUGEPAGE);  // only advice: failure is harmless
}

// A series of a kind whose storage has room for cap bytes and a terminator,
// left uninitialised (the reads fill it).
static Series *series_with_room(int kind, int64_t cap) {
    if (cap < 1) cap = 1;
    auto *bytes = (uint8_t *)gc_alloc_atomic(block_bytes(cap, 1, 1));
    if ((uintptr_t)cap >= 2 * HUGE_PAGE) prefer_huge_pages(bytes, (size_t)cap + 1);
    bytes[0] = 0;
    Series *s = series_new(kind, 1);
    s->bytes = bytes;
    s->capacity = cap;
    return s;
}

// One read() of at most n bytes, retried when a signal interrupts it.
static ssize_t read_some(int fd, uint8_t *to, int64_t n) {
    for (;;) {
        ssize_t got = read(fd, to, (size_t)std::min<int64_t>(n, 1 << 30));
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Reads from fd into s until want bytes are there or the file ends.
static bool read_into(int fd, Series *s, int64_t want) {
    while (s->length < want) {
        ssize_t got;
        if (s->length == s->capacity) {
            // Full: probe before growing, so a file of known size is read
            // into storage of exactly its size.
            uint8_t probe[65536];
            got = read_some(fd, probe, std::min<int64_t>((int64_t)sizeof probe, want - s->length));
            if (got > 0) series_append_bytes(s, probe, got);
        } else {
            got = read_some(fd, s->bytes + s->length, std::min(s->capacity, want) - s->length);
            if (got > 0) s->length += got;
        }
        if (got < 0) return false;
        if (got == 0) break;
    }
    return true;
}

Series *read_file_series(const std::string &path, int64_t limit, int kind) {
    if (names_no_file(path)) return nullptr;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Closed on every exit: growing the series may raise "out-of-memory".
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st;
    Series *s = nullptr;
    if (fstat(fd, &st) == 0) {
        bool has_end = S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
        int64_t want = limit >= 0 ? limit : (has_end ? INT64_MAX : 0);
        int64_t expected = S_ISREG(st.st_mode) ? (int64_t)st.st_size : 65536;
        s = series_with_room(kind, std::min(expected, want));
        if (!read_into(fd, s, want)) s = nullptr;
    }
    if (s && kind == SK_CHAR) s->bytes[s->length] = 0;
    return s;
}

bool write_file_bytes(const std::string &path, const uint8_t *bytes, int64_t n, bool append) {
    if (names_no_file(path)) return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && n > 0) {
        ssize_t put = write(fd, bytes, (size_t)std::min<int64_t>(n, 1 << 30));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) ok = false;
        else bytes += put, n -= put;
    }
    // close reports late write errors (quota, network file systems).
    if (close(fd) != 0 && errno != EINTR) ok = false;
    return ok;
}

bool is_directory(const std::string &path) {
    struct stat st;
    return !names_no_file(path) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Cell directory_block(const std::string &path) {
    DIR *dir = names_no_file(path) ? nullptr : opendir(path.c_str());
    if (!dir) return cell_clear();
    Cell blk = make_block();
    while (struct dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (is_directory(path + "/" + name)) name += '/';
        series_append_value(blk.u.ser.s, make_string_n(name.data(), (int64_t)name.size(), T_FILE));
    }
    closedir(dir);
    return blk;
}
