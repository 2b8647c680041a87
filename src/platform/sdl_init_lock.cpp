#include "platform/sdl_init_lock.h"

namespace kit {

// Never destroyed: the process may end (the close box) while the media
// thread holds it.
std::mutex& sdl_init_lock() {
    static std::mutex& lock = *new std::mutex;
    return lock;
}

}  // namespace kit
