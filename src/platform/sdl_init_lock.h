// Private to the platform: SDL's subsystems start and stop under one lock,
// because they share SDL's start-up state: video and controllers on the
// program's thread, audio on the media thread.
#pragma once

#include <mutex>

namespace kit {

std::mutex& sdl_init_lock();

}  // namespace kit
