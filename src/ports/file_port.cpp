// File ports: opening a file by name, reading it (preloaded, by position,
// or straight from the stream), writing at the port's position, and closing.
//
// Names resolve like every other file name of the system (natives/filepath.h):
// relative to system/script/path.  Positions and sizes are 64-bit, so files
// beyond 2 GiB work.  A port opened for reading (without /new) or with /seek
// reads the whole file into its pending buffer at open time; with /seek the
// reads then walk that copy by position, otherwise every read answers all
// of it.  Writes always go to the stream, never to the preloaded copy.
#include "ports/port_record.h"
#include "natives/filepath.h"
#include "eval/natives.h"
#include "core/gc.h"
#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

// Reads n bytes at pos from the stream; answers how many arrived.
int64_t read_at(FILE *f, int64_t pos, int64_t n, std::string &bytes) {
    if (n <= 0 || fseeko(f, (off_t)pos, SEEK_SET) != 0) return 0;
    bytes.resize((size_t)n);
    size_t got = std::fread(bytes.data(), 1, (size_t)n, f);
    bytes.resize(got);
    return (int64_t)got;
}

Cell file_open(const PortSpec &spec, const OpenFlags &flags) {
    std::string name;
    if (spec.target.empty()) name = spec.path;
    else if (!spec.path.empty() && spec.target[0] != '/') name = spec.path + spec.target;
    else name = spec.target;
    if (name.empty() && spec.source.type == T_URL) name = text_of(spec.source);
    return open_file_port(name, flags);
}

ReadOutcome file_read(PortRecord *rec, const Cell &, bool part, int64_t size, std::string &bytes) {
    int64_t n = rec->pending_len;
    if (n > 0) {
        if (rec->seek && part) {
            int64_t avail = rec->position < n ? n - rec->position : 0;
            int64_t count = size >= 0 && size < avail ? size : avail;
            if (count > 0) bytes.assign((const char *)rec->pending + rec->position, (size_t)count);
            rec->position += count;
            return ReadOutcome::Binary;
        }
        if (rec->seek) {
            bytes.assign((const char *)rec->pending, (size_t)n);
            return ReadOutcome::Binary;
        }
        int64_t count = part && size >= 0 && size < n ? size : n;
        bytes.assign((const char *)rec->pending, (size_t)count);
        return ReadOutcome::Text;
    }
    if (!rec->direct || !rec->file || rec->position >= rec->size) return ReadOutcome::EmptyString;
    int64_t avail = rec->size - rec->position;
    int64_t count = part && size > 0 && size < avail ? size : avail;
    int64_t got = read_at(rec->file, rec->position, count, bytes);
    rec->position += got;
    return got ? ReadOutcome::Text : ReadOutcome::EmptyString;
}

int64_t file_write(PortRecord *rec, const Cell &port, const uint8_t *bytes, int64_t n) {
    if (!rec->file || fseeko(rec->file, (off_t)rec->position, SEEK_SET) != 0) return 0;
    int64_t written = (int64_t)std::fwrite(bytes, 1, (size_t)n, rec->file);
    std::fflush(rec->file);
    rec->position += written;
    if (rec->position > rec->size) rec->size = rec->position;
    field_set(port, "size", make_integer(rec->size));
    return written;
}

void file_read_io(PortRecord *rec, int64_t length, std::string &bytes) {
    if (!rec->file || rec->position >= rec->size) return;
    rec->position += read_at(rec->file, rec->position, std::min(length, rec->size - rec->position), bytes);
}

// The size is taken from the file itself before the stream goes away.
void file_close(PortRecord *rec, const Cell &port) {
    if (!rec->file) return;
    std::fflush(rec->file);
    struct stat st;
    rec->size = fstat(fileno(rec->file), &st) == 0 ? (int64_t)st.st_size : 0;
    std::fclose(rec->file);
    rec->file = nullptr;
    field_set(port, "size", make_integer(rec->size));
}

int64_t file_length(PortRecord *rec) { return rec->direct && !rec->seek ? 0 : rec->size; }

// The state object's flags: bit 0 read, bit 1 write, 8 new, 0x80000 by position.
int64_t state_flags(const OpenFlags &flags) {
    int64_t bits = flags.read && !flags.write ? 0x201 : flags.write && !flags.read ? 0x202 : 0x203;
    if (flags.is_new) bits += 8;
    if (flags.seek || flags.direct) bits += 0x80000;
    return bits;
}

// Reads the whole file into the pending buffer; a short read leaves none.
void preload(PortRecord *rec, Cell state, bool by_position) {
    uint8_t *content = (uint8_t *)gc_alloc_atomic((size_t)rec->size);
    if (!content || fseeko(rec->file, 0, SEEK_SET) != 0 ||
        (int64_t)std::fread(content, 1, (size_t)rec->size, rec->file) != rec->size)
        return;
    rec->pending = content;
    rec->pending_len = rec->pending_cap = rec->size;
    rec->position = by_position ? 0 : rec->size;
    context_set_text(state.u.ctx, "inBuffer", make_string_n((const char *)content, rec->size));
    context_set_text(state.u.ctx, "num", make_integer(1));
    context_set_text(state.u.ctx, "tail", make_integer(1));
}

Cell file_value(const std::string &text) { return make_string_n(text.data(), (int64_t)text.size(), T_FILE); }

}  // namespace

extern const PortOps file_port_ops = {
    file_open, file_read, file_write, file_read_io, file_close, nullptr, file_length, nullptr, nullptr,
};

std::string normalise_path(const std::string &path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> kept;
    size_t i = 0;
    while (i <= path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string seg = path.substr(i, std::min<size_t>(end - i, 1023));
        if (absolute && seg == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!seg.empty() && seg != ".") {
            kept.push_back(seg);
        }
        i = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < kept.size(); k++) out += (k ? "/" : "") + kept[k];
    return out.empty() ? "." : out;
}

Cell open_file_port(const std::string &name, const OpenFlags &flags) {
    std::string os = local_path_of(name);
    struct stat st;
    bool exists = stat(os.c_str(), &st) == 0;
    // A directory is no file to open, whatever the stream library would allow.
    if (exists && S_ISDIR(st.st_mode)) raise_error("cannot-open", os.c_str());
    const char *mode = flags.is_new || !exists ? "w+b" : flags.read && !flags.write ? "rb" : "r+b";
    FILE *f = os.find('\0') == std::string::npos ? std::fopen(os.c_str(), mode) : nullptr;
    if (!f) raise_error("cannot-open", os.c_str());

    Cell port = make_port(PK_FILE);
    PortRecord *rec = port_record(port);
    rec->file = f;
    rec->binary = flags.seek || flags.binary;
    rec->lines = flags.lines;
    rec->direct = flags.seek || flags.direct;
    rec->seek = flags.seek;
    rec->size = fstat(fileno(f), &st) == 0 ? (int64_t)st.st_size : 0;

    std::string full = normalise_path(absolute_path(os));
    size_t last_slash = full.rfind('/');
    field_set(port, "target", file_value(normalise_path(name.substr(0, 4000))));
    field_set(port, "path", file_value(last_slash == std::string::npos ? "./" : full.substr(0, last_slash + 1)));
    field_set(port, "status", make_word(T_WORD, "file"));
    field_set(port, "size", make_integer(rec->size));
    field_set(port, "date", cell_clear());

    int64_t bits = state_flags(flags);
    Cell state = make_port_state(port, bits, 1, "\r\n", 2048);
    Series *misc = field_get(state, "misc").u.ser.s;
    misc->cells[1] = make_integer(bits & 15);
    misc->cells[2] = make_string_n(full.data(), (int64_t)full.size());
    context_set_text(state.u.ctx, "inBuffer", make_string(""));

    bool wants_content = flags.read ? flags.seek || !flags.is_new : flags.seek;
    if (wants_content && rec->size > 0) preload(rec, state, flags.seek);
    return port;
}
