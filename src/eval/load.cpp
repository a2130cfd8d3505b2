// load: values from strings, binaries and files.
#include "eval/natives.h"
#include "front/scan.h"

// The single value of a loaded block, or the block itself.
static Cell single_or_block(const Cell &blk) {
    return cell_len(blk) == 1 ? blk.u.ser.s->cells[cell_index(blk)] : blk;
}

static void n_load(Cell *out, Cell *args, int) {
    const Cell &src = args[0];
    switch (src.type) {
    case T_STRING:
        *out = single_or_block(load_text((const char *)src.u.ser.s->bytes + cell_index(src), cell_len(src), nullptr));
        return;
    case T_BINARY:
        *out = single_or_block(load_text((const char *)src.u.ser.s->bytes, src.u.ser.s->length, nullptr));
        return;
    case T_FILE:
        *out = single_or_block(load_file(series_text(src.u.ser.s, cell_index(src)), nullptr));
        return;
    case T_URL:
        *out = cell_clear();
        return;
    default:
        *out = src;
    }
}

extern const NativeRow load_natives[] = {{"load", n_load}, {nullptr, nullptr}};
