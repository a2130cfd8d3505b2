// The platform's sound player: PCM samples played through SDL2's audio
// subsystem.
//
// SDL is opened at run time (dlopen) on the first sound played, so neither
// start-up nor scripts without sound ever load it.  One device plays one
// sound: starting a sound closes the device of the sound before (which stops
// it), opens a device in the new sound's own format, queues the samples and
// unpauses; SDL's audio thread plays them while the interpreter goes on.
// Without SDL or a usable audio driver nothing is played and nothing fails.
//
// Process-wide state: `player`, below, touched only by the interpreter thread.
#include "ports/port_record.h"
#include <SDL.h>
#include <dlfcn.h>

namespace {

struct Player {
    bool tried;    // SDL was looked for (once)
    bool ready;    // SDL is loaded and its audio subsystem started
    SDL_AudioDeviceID device;  // the device of the sound playing, or 0
    int (*init_subsystem)(Uint32);
    SDL_bool (*set_hint)(const char *, const char *);
    void (*set_log_output)(SDL_LogOutputFunction, void *);
    SDL_AudioDeviceID (*open_device)(const char *, int, const SDL_AudioSpec *, SDL_AudioSpec *, int);
    int (*queue)(SDL_AudioDeviceID, const void *, Uint32);
    void (*pause)(SDL_AudioDeviceID, int);
    void (*close_device)(SDL_AudioDeviceID);
};
Player player;

// ALSA reports a machine without a sound card on standard error, once for
// every device SDL tries to open; the sound port then just stays silent.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

void silence_alsa_reports() {
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) return;
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    if (auto set_handler = (int (*)(Handler))dlsym(alsa, "snd_lib_error_set_handler")) set_handler(quiet_alsa);
    dlclose(alsa);
}

template <class F> bool bind(void *lib, F &fn, const char *name) {
    fn = (F)dlsym(lib, name);
    return fn != nullptr;
}

bool sdl_ready() {
    if (player.tried) return player.ready;
    player.tried = true;
    void *lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    bool bound = bind(lib, player.init_subsystem, "SDL_InitSubSystem") && bind(lib, player.set_hint, "SDL_SetHint") &&
                 bind(lib, player.set_log_output, "SDL_LogSetOutputFunction") &&
                 bind(lib, player.open_device, "SDL_OpenAudioDevice") && bind(lib, player.queue, "SDL_QueueAudio") &&
                 bind(lib, player.pause, "SDL_PauseAudioDevice") &&
                 bind(lib, player.close_device, "SDL_CloseAudioDevice");
    if (!bound) return false;
    // The interpreter handles its own signals, and SDL's notes are not for
    // the script's user.
    player.set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    player.set_log_output([](void *, int, SDL_LogPriority, const char *) {}, nullptr);
    player.ready = player.init_subsystem(SDL_INIT_AUDIO) == 0;
    silence_alsa_reports();
    return player.ready;
}

SDL_AudioFormat format_of(int bits) {
    switch (bits) {
    case 8: return AUDIO_U8;
    case 16: return AUDIO_S16LSB;
    case 32: return AUDIO_S32LSB;
    default: return 0;
    }
}

}  // namespace

void sound_player_stop() {
    if (player.device) player.close_device(player.device);
    player.device = 0;
}

void sound_player_start(const uint8_t *samples, int64_t n, int rate, int channels, int bits) {
    sound_player_stop();
    SDL_AudioFormat format = format_of(bits);
    if (!format || rate <= 0 || channels < 1 || channels > 8 || !sdl_ready()) return;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = format;
    want.channels = (Uint8)channels;
    want.samples = 1024;
    // SDL converts to whatever the device plays.
    player.device = player.open_device(nullptr, 0, &want, nullptr, 0);
    if (!player.device) return;
    int64_t frame = (int64_t)channels * (bits / 8);
    n -= n % frame;
    for (int64_t at = 0; at < n;) {
        Uint32 part = (Uint32)(n - at < (1 << 30) ? n - at : (1 << 30));
        if (player.queue(player.device, samples + at, part) != 0) break;
        at += part;
    }
    player.pause(player.device, 0);
}
