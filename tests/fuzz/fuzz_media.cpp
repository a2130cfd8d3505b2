// Image and sound decoding of hostile bytes: load's binary path (image
// decoders, then the WAV reader) must answer or refuse, never read or write
// outside the bytes it was given or the buffers it made.
#include "../support/sandbox.h"
#include "eval/error.h"
#include "natives/image_codec.h"
#include "ports/port.h"
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_sandboxed_interpreter("3");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    run_caught([&] {
        Cell image;
        if (!decode_image(data, (int64_t)size, &image)) parse_wav(data, (int64_t)size);
    });
    return 0;
}
