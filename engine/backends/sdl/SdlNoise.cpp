#include "engine/backends/sdl/SdlNoise.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

namespace eng {

namespace {

// ALSA's error handler, declared here so that the build needs no ALSA headers: SDL loads the
// library itself at run time, and so do we, only to hand it this handler.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    // Kept loaded: SDL's own dlopen then finds this same copy with the handler in place.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsa);
}

}  // namespace

void quietSdlNoise(bool verbose) {
    if (verbose) {
        SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
        return;
    }
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    quietAlsa();
}

}  // namespace eng
