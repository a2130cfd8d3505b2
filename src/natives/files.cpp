// File natives: read, write, save, the file-system queries and changes
// (exists? size? dir? make-dir rename delete) and the file-name natives
// (to-local-file to-rovaz-file clean-path split-path dirize suffix?).
//
// Names go through local_path (natives/filepath.h) except save's, which is
// used as written.  Ports and port specs are handed to the port layer, URLs
// to their schemes.  Failures of the file system answer none or false (or
// are ignored where the native answers its argument); the one error is
// "cannot-open" for a directory read without its trailing slash.  Texts are
// read and written byte for byte, sizes and counts are 64-bit.
#include "eval/natives.h"
#include "natives/filepath.h"
#include "natives/image_codec.h"
#include "front/mold.h"
#include "ports/net_schemes.h"
#include "ports/port.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- argument helpers ----------------------------------------------------------------
// A /part count: integers as given, decimals truncated; -1 when the
// refinement is off or its argument is not a number.
static int64_t count_arg(Cell *args, int count, const char *refinement) {
    const Cell *v = refinement_arg(args, count, refinement);
    if (!v) return -1;
    if (v->type == T_INTEGER) return v->u.i;
    if (v->type == T_DECIMAL && v->u.d == v->u.d) return (int64_t)v->u.d;
    return -1;
}

static bool starts_with_nocase(const std::string &text, const char *prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Bytes of a string-type or binary! value from its index.
static bool value_bytes(const Cell &v, const uint8_t **bytes, int64_t *n) {
    if (!(is_any_string(v) || v.type == T_BINARY) || !v.u.ser.s || v.u.ser.s->kind == SK_VALUE) return false;
    *bytes = v.u.ser.s->bytes + cell_index(v);
    *n = cell_len(v);
    return true;
}

// ---- read --------------------------------------------------------------------------------
// Splits bytes into a block of strings at each line feed; a carriage return
// before a line feed is dropped; bytes after the last line feed make a line.
static Cell split_lines(const uint8_t *bytes, int64_t n) {
    Cell blk = make_block();
    int64_t start = 0;
    for (int64_t i = 0; i <= n; i++) {
        if (i < n && bytes[i] != '\n') continue;
        if (i == n && start == n) break;
        int64_t end = i;
        if (i < n && end > start && bytes[end - 1] == '\r') end--;
        series_append_value(blk.u.ser.s, make_string_n((const char *)bytes + start, end - start));
        start = i + 1;
    }
    return blk;
}

// A block! or object! spec read once through a port of the layer.
static Cell read_through_port(const Cell &spec, bool binary, bool lines) {
    OpenFlags flags{};
    flags.read = true;
    flags.binary = binary;
    flags.lines = lines;
    Cell port = open_port(spec, flags);
    if (is_none(port)) return port;
    Cell data = port_read(port, false, -1);
    port_close(port);
    return data;
}

static Cell read_local_file(const Cell &source, bool binary, bool lines, int64_t part) {
    std::string path = local_path(source);
    if (is_directory(path)) {
        if (is_listing_request(source, path)) return directory_block(path);
        raise_error("cannot-open", absolute_path(path).c_str());
    }
    Series *s = read_file_series(path, part, binary ? SK_BYTE : SK_CHAR);
    if (!s) return cell_clear();
    if (binary) return make_series(T_BINARY, s);
    if (lines) return split_lines(s->bytes, s->length);
    return make_series(T_STRING, s);
}

// read of a url!: the scheme is chosen by the URL's prefix; every URL
// without a prefix of its own goes to the HTTP getter.  /lines splits what
// comes as text.
static Cell read_url(const Cell &source, bool binary, bool lines) {
    std::string url;
    file_name_text(source, &url, true);
    if (starts_with_nocase(url, "dns://")) return dns_read(url.substr(6));
    if (starts_with_nocase(url, "pop://")) return pop_read(url);
    if (starts_with_nocase(url, "imap://")) return imap_read(url);
    bool as_binary = binary && !lines;
    Cell data = starts_with_nocase(url, "ftp://") ? ftp_read(url, as_binary) : http_get(url, as_binary);
    if (lines && data.type == T_STRING) return split_lines(data.u.ser.s->bytes, data.u.ser.s->length);
    return data;
}

static void n_read(Cell *out, Cell *args, int count) {
    Cell source = args[0];
    bool binary = refinement_set(args, count, "binary"), lines = refinement_set(args, count, "lines");
    int64_t part = count_arg(args, count, "part");
    if (is_port_object(source)) {
        *out = port_read(source, refinement_set(args, count, "part"), part);
        return;
    }
    if (source.type == T_BLOCK || source.type == T_OBJECT) {
        Cell named = form_spec_url(source);
        if (named.type != T_URL && named.type != T_FILE) {
            *out = read_through_port(source, binary, lines);
            return;
        }
        source = named;
    }
    *out = source.type == T_URL ? read_url(source, binary, lines) : read_local_file(source, binary, lines, part);
}

// ---- write -------------------------------------------------------------------------------
// The bytes write puts in a file for a value: a string! or binary! from its
// index (cut to a /part count), lines of formed values, or molded text.
static void bytes_to_write(const Cell &value, bool lines, int64_t part, const uint8_t **bytes, int64_t *n) {
    if (!lines && (value.type == T_STRING || value.type == T_BINARY) && value_bytes(value, bytes, n)) {
        if (part >= 0 && part < *n) *n = part;
        return;
    }
    Series *text = series_new(SK_CHAR, 64);
    if (!lines) {
        mold_value(value, MOLD, text);
    } else if (value.type == T_BLOCK) {
        for (int64_t i = cell_index(value); i < value.u.ser.s->length; i++) {
            mold_value(value.u.ser.s->cells[i], FORM, text);
            series_append_byte(text, '\n');
        }
    } else {
        mold_value(value, FORM, text);
        series_append_byte(text, '\n');
    }
    *bytes = text->bytes;
    *n = text->length;
}

// A block! or object! spec written once through a port of the layer.
static bool write_through_port(const Cell &spec, const Cell &value, bool lines) {
    OpenFlags flags{};
    flags.write = true;
    flags.lines = lines;
    Cell port = open_port(spec, flags);
    if (is_none(port)) return false;
    port_write(port, value);
    port_close(port);
    return true;
}

static void n_write(Cell *out, Cell *args, int count) {
    Cell dest = args[0], value = arg(args, count, 1);
    bool lines = refinement_set(args, count, "lines");
    if (is_port_object(dest)) {
        *out = port_write(dest, value);
        return;
    }
    if (dest.type == T_BLOCK || dest.type == T_OBJECT) {
        Cell named = form_spec_url(dest);
        if (named.type != T_URL && named.type != T_FILE) {
            *out = write_through_port(dest, value, lines) ? args[0] : cell_clear();
            return;
        }
        dest = named;
    }
    const uint8_t *bytes;
    int64_t n;
    if (dest.type == T_URL) {
        std::string url;
        file_name_text(dest, &url, true);
        bytes_to_write(value, false, -1, &bytes, &n);
        bool written = starts_with_nocase(url, "ftp://") && ftp_write(url, bytes, n, refinement_set(args, count, "append"));
        *out = written ? args[0] : cell_clear();
        return;
    }
    bytes_to_write(value, lines, count_arg(args, count, "part"), &bytes, &n);
    bool ok = write_file_bytes(local_path(dest), bytes, n, refinement_set(args, count, "append"));
    *out = ok ? args[0] : cell_clear();
}

// ---- save --------------------------------------------------------------------------------
static bool ends_with_png(const std::string &name) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".png") == 0;
}

static void n_save(Cell *out, Cell *args, int count) {
    *out = args[0];
    const Cell &value = arg(args, count, 1);
    const uint8_t *name_bytes;
    int64_t name_len;
    if (!value_bytes(args[0], &name_bytes, &name_len)) return;
    std::string name((const char *)name_bytes, (size_t)name_len);
    if (value.type == T_IMAGE && value.u.image && value.u.image->pixels &&
        (ends_with_png(name) || refinement_set(args, count, "png"))) {
        std::string png = encode_png(value.u.image);
        if (!png.empty()) write_file_bytes(name, (const uint8_t *)png.data(), (int64_t)png.size(), false);
        return;
    }
    Series *text = series_new(SK_CHAR, 64);
    const uint8_t *bytes;
    int64_t n;
    if (value.type == T_STRING && value_bytes(value, &bytes, &n)) {
        series_append_bytes(text, bytes, n);
    } else if (value.type == T_BLOCK) {
        for (int64_t i = cell_index(value); i < value.u.ser.s->length; i++) {
            if (i > cell_index(value)) series_append_byte(text, ' ');
            mold_value(value.u.ser.s->cells[i], MOLD, text);
        }
    } else {
        mold_value(value, MOLD, text);
    }
    write_file_bytes(name, text->bytes, text->length, false);
}

// ---- file-system queries and changes -------------------------------------------------------
static void n_exists_q(Cell *out, Cell *args, int) {
    struct stat st;
    std::string path = local_path(args[0]);
    *out = make_logic(path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0);
}

static void n_size_q(Cell *out, Cell *args, int) {
    struct stat st;
    std::string path = local_path(args[0]);
    bool ok = path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0;
    *out = ok ? make_integer((int64_t)st.st_size) : cell_clear();
}

static void n_dir_q(Cell *out, Cell *args, int) {
    if (args[0].type == T_URL) {
        std::string url;
        file_name_text(args[0], &url, true);
        *out = make_logic(starts_with_nocase(url, "ftp://") && ftp_is_dir(url));
        return;
    }
    *out = make_logic(is_directory(local_path(args[0])));
}

// Failures (an existing directory among them) are ignored.
static void n_make_dir(Cell *out, Cell *args, int count) {
    *out = args[0];
    std::string name;
    if (!file_name_text(args[0], &name)) return;
    std::string path = local_path_of(name);
    if (path.find('\0') != std::string::npos) return;
    if (refinement_set(args, count, "deep"))
        for (size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1))
            mkdir(path.substr(0, i).c_str(), 0777);
    mkdir(path.c_str(), 0777);
}

static void n_rename(Cell *out, Cell *args, int count) {
    *out = args[0];
    const Cell &target = arg(args, count, 1);
    if (args[0].type != T_FILE || target.type != T_FILE) return;
    std::string from = local_path(args[0]), to = local_path(target);
    if (from.find('\0') == std::string::npos && to.find('\0') == std::string::npos) std::rename(from.c_str(), to.c_str());
}

// remove() deletes a file or an empty directory.
static void n_delete(Cell *out, Cell *args, int) {
    *out = args[0];
    if (args[0].type != T_FILE) return;
    std::string path = local_path(args[0]);
    if (path.find('\0') == std::string::npos) std::remove(path.c_str());
}

// ---- file names ----------------------------------------------------------------------------
static Cell text_value(const std::string &text, int type) {
    return make_string_n(text.data(), (int64_t)text.size(), type);
}

// The language's file names and Linux's share the "/" separator, so the text
// passes unchanged.
static void n_to_local_file(Cell *out, Cell *args, int) {
    std::string text;
    *out = file_name_text(args[0], &text) ? text_value(text, T_STRING) : args[0];
}

static void n_to_rovaz_file(Cell *out, Cell *args, int) {
    std::string text;
    if (!file_name_text(args[0], &text)) {
        *out = args[0];
        return;
    }
    for (char &c : text)
        if (c == '\\') c = '/';
    *out = text_value(text, T_FILE);
}

static void n_clean_path(Cell *out, Cell *args, int) {
    std::string text;
    *out = args[0];
    if (!file_name_text(args[0], &text)) return;
    if (text.empty() || text[0] != '/') {
        std::vector<char> cwd(4096);
        while (!getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE) return;
            cwd.resize(cwd.size() * 2);
        }
        text = std::string(cwd.data()) + "/" + text;
    }
    *out = text_value(clean_absolute(text, 256, 255), T_FILE);
}

static void n_split_path(Cell *out, Cell *args, int) {
    std::string text;
    *out = make_block();
    if (!file_name_text(args[0], &text)) return;
    size_t slash = text.rfind('/');
    std::string dir = slash == std::string::npos ? "./" : text.substr(0, std::min<size_t>(slash + 1, 4095));
    std::string rest = slash == std::string::npos ? text : text.substr(slash + 1);
    series_append_value(out->u.ser.s, text_value(dir, T_FILE));
    series_append_value(out->u.ser.s, text_value(rest, T_FILE));
}

static void n_dirize(Cell *out, Cell *args, int) {
    const Cell &v = args[0];
    std::string text;
    if (!(v.type == T_FILE || v.type == T_URL || v.type == T_STRING) || !file_name_text(v, &text, true)) {
        *out = v;
        return;
    }
    if (text.empty() || text.back() != '/') {
        if (text.size() > 4090) text.resize(4090);
        text += '/';
    }
    *out = text_value(text, v.type == T_URL || v.type == T_STRING ? (int)v.type : (int)T_FILE);
}

static void n_suffix_q(Cell *out, Cell *args, int) {
    const Cell &v = args[0];
    std::string text;
    *out = cell_clear();
    if (!(v.type == T_FILE || v.type == T_URL || v.type == T_STRING) || !file_name_text(v, &text, true)) return;
    size_t at = text.find_last_of("./");
    if (at != std::string::npos && text[at] == '.') *out = text_value(text.substr(at), T_FILE);
}

extern const NativeRow file_natives[] = {
    {"read", n_read},
    {"write", n_write},
    {"save", n_save},
    {"exists?", n_exists_q},
    {"size?", n_size_q},
    {"dir?", n_dir_q},
    {"make-dir", n_make_dir},
    {"rename", n_rename},
    {"delete", n_delete},
    {"to-local-file", n_to_local_file},
    {"to-rovaz-file", n_to_rovaz_file},
    {"clean-path", n_clean_path},
    {"split-path", n_split_path},
    {"dirize", n_dirize},
    {"suffix?", n_suffix_q},
    {nullptr, nullptr},
};
