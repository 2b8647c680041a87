// Keeps ALSA's library from writing its own diagnostics to standard error.
// Without a sound device (a desktop without one, a remote session) SDL's ALSA
// backend makes the library print some eight "ALSA lib ... Unknown PCM
// default" lines on every start; the game is then simply silent, which the
// player needs no message for.
#include <dlfcn.h>

#include "platform/media_internal.h"

namespace media {

namespace {

// The signature of ALSA's snd_lib_error_handler_t.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // The library stays loaded for the rest of the run (no dlclose): the
    // handler lives in its state, which SDL's own dlopen of the same library
    // then shares. Without the library there is nothing to quieten.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignore_alsa_message);
}

}  // namespace media
