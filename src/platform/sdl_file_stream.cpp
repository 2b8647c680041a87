/*
 * Takes ownership of a descriptor and wraps it, by way of a stdio FILE, in an SDL stream.
 */
#include "platform/sdl_file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kit {

SDL_RWops* stream_over(int fd, std::uint64_t max_bytes) {
    if (fd < 0) return nullptr;
    struct stat st {};
    std::FILE* file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= max_bytes
                          ? ::fdopen(fd, "rb")
                          : nullptr;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    // No stream took the FILE over, so it is closed here, and fd with it.
    if (!stream) std::fclose(file);
    return stream;
}

}  // namespace kit
