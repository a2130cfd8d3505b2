// Sound: WAV data turned into sound objects, and the sound port that plays
// them.  The sound port is a script-level port (no native record): insert
// measures a sound, keeps its samples in `data` and its length in
// milliseconds in `state` (which wait sleeps for), and hands the samples to
// the platform's sound player when one is linked in; close stops it.
#include "ports/port_record.h"
#include "eval/natives.h"
#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

uint32_t le16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
uint32_t le32(const uint8_t *p) { return le16(p) | le16(p + 2) << 16; }

int64_t integer_field(const Cell &obj, const char *name, int64_t fallback) {
    Cell v = field_get(obj, name);
    return v.type == T_INTEGER ? v.u.i : fallback;
}

// Length in milliseconds of n sample bytes; 0 when nothing can be measured.
// The fields may come from a script, so the product is taken in 128 bits.
int64_t sound_length_ms(int64_t n, int64_t rate, int64_t channels, int64_t bits) {
    __int128 bytes_per_second = (__int128)channels * rate * (bits / 8);
    return n > 0 && bytes_per_second > 0 ? (int64_t)((__int128)n * 1000 / bytes_per_second) : 0;
}

}  // namespace

Cell parse_wav(const uint8_t *bytes, int64_t length) {
    if (length < 20 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return cell_clear();
    int64_t channels = 0, rate = 0, bits = 16, data_at = -1, data_len = 0;
    for (int64_t at = 12; length - at >= 8;) {
        const uint8_t *id = bytes + at;
        int64_t size = std::min<int64_t>(le32(bytes + at + 4), length - at - 8);
        at += 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
            channels = le16(bytes + at + 2);
            rate = le32(bytes + at + 4);
            bits = le16(bytes + at + 14);
        } else if (std::memcmp(id, "data", 4) == 0) {
            data_at = at;
            data_len = size;
        }
        at += size + (size & 1);
    }
    if (data_at < 0 || rate <= 0 || channels == 0) return cell_clear();
    Cell sound = new_layer_object();
    Context *ctx = sound.u.ctx;
    context_set_text(ctx, "type", make_word(T_WORD, "sound"));
    context_set_text(ctx, "rate", make_integer(rate));
    context_set_text(ctx, "channels", make_integer(channels));
    context_set_text(ctx, "bits", make_integer(bits));
    context_set_text(ctx, "volume", make_decimal(0.5));
    context_set_text(ctx, "data", make_binary(bytes + data_at, data_len));
    return sound;
}

Cell make_sound_port(const Cell &url) {
    Cell port = new_layer_object();
    Context *ctx = port.u.ctx;
    context_set_text(ctx, "scheme", make_word(T_WORD, "sound"));
    for (const char *name : {"host", "port-id", "user", "pass", "target", "path"})
        context_set_text(ctx, name, cell_clear());
    context_set_text(ctx, "url", url);
    for (const char *name : {"data", "state", "size", "status"}) context_set_text(ctx, name, cell_clear());
    context_set_text(ctx, "__port", make_logic(true));
    context_set_text(ctx, "locals", cell_clear());
    return port;
}

bool is_sound_port(const Cell &v) {
    if (!is_port_object(v) || port_kind(v)) return false;
    Cell scheme = field_get(v, "scheme");
    return scheme.type == T_WORD && !strcasecmp(sym_text(scheme.u.word.sym), "sound");
}

Cell sound_port_insert(const Cell &port, const Cell &value) {
    Cell sound = value;
    if (value.type == T_BINARY) {
        std::string bytes = text_of(value);
        sound = parse_wav((const uint8_t *)bytes.data(), (int64_t)bytes.size());
    }
    if (sound.type != T_OBJECT) return port;
    int64_t rate = integer_field(sound, "rate", 0), channels = integer_field(sound, "channels", 1);
    int64_t bits = integer_field(sound, "bits", 16);
    Cell data = field_get(sound, "data");
    int64_t n = data.type == T_BINARY ? (int64_t)text_of(data).size() : 0;
    field_set(port, "data", data);
    field_set(port, "state", make_integer(sound_length_ms(n, rate, channels, bits)));
    if (n > 0 && sound_player_start) {
        std::string samples = text_of(data);
        sound_player_start((const uint8_t *)samples.data(), n, (int)rate, (int)channels, (int)bits);
    }
    return port;
}

void sound_port_close(const Cell &port) {
    if (sound_player_stop) sound_player_stop();
    field_set(port, "state", cell_clear());
}
