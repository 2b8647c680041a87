// Private to the platform: an open file handed to SDL as a stream.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <limits>

namespace kit {

// A stream over the open file that SDL reads and closes with the stream; null
// (and the file closed) for anything but a regular file of at most max_bytes.
SDL_RWops* stream_over(int fd, std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace kit
