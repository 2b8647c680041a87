// The media thread: media commands carried out in the order they were sent,
// off the program's thread, and SDL2_mixer loaded there when the thread starts.
#include <SDL.h>
#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/media_internal.h"

namespace media {

namespace {

struct Thread {
    std::mutex lock;
    std::condition_variable work;   // a command came, or the thread is to end
    std::condition_variable done;   // a command was carried out
    std::deque<std::string> queue;
    std::uint64_t sent = 0;         // commands handed over so far
    std::uint64_t carried_out = 0;  // of which carried out
    bool ending = false;
    bool running = false;
    std::thread thread;
};

// Never destroyed: the process may end (the close box) while the thread waits
// on it or works.
Thread& media_thread() {
    static Thread& t = *new Thread;
    return t;
}

void run() {
    load_mixer();
    Thread& t = media_thread();
    for (;;) {
        std::string command;
        {
            std::unique_lock<std::mutex> hold(t.lock);
            t.work.wait(hold, [&] { return !t.queue.empty() || t.ending; });
            if (t.queue.empty()) break;
            command = std::move(t.queue.front());
            t.queue.pop_front();
        }
        carry_out(command);
        {
            std::lock_guard<std::mutex> hold(t.lock);
            ++t.carried_out;
        }
        t.done.notify_all();
    }
    SDL_TLSCleanup();  // SDL's record for this thread (see kit_worker.cpp)
}

// Waits (holding the lock) until the command numbered `number` is carried out.
void wait_for(std::unique_lock<std::mutex>& hold, std::uint64_t number) {
    Thread& t = media_thread();
    t.done.wait(hold, [&] { return t.carried_out >= number; });
}

void start_locked(Thread& t) {
    if (t.running) return;
    t.ending = false;
    t.running = true;
    t.thread = std::thread(run);
}

// Names of the library, newest first.
constexpr const char* library_names[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

MixerLibrary loaded;
bool load_tried = false;
bool load_succeeded = false;

template <typename F>
bool find(void* library, const char* name, F& entry) {
    entry = reinterpret_cast<F>(dlsym(library, name));
    return entry != nullptr;
}

}  // namespace

bool load_mixer() {
    if (load_tried) return load_succeeded;
    load_tried = true;
    void* library = nullptr;
    for (const char* name : library_names) {
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (!library) return false;
    // Kept loaded to the end of the process: the audio device's thread may run
    // the library's mixing code until then.
    MixerLibrary m;
    const bool all = find(library, "Mix_Init", m.Init) && find(library, "Mix_Quit", m.Quit) &&
                     find(library, "Mix_OpenAudio", m.OpenAudio) &&
                     find(library, "Mix_CloseAudio", m.CloseAudio) &&
                     find(library, "Mix_QuerySpec", m.QuerySpec) &&
                     find(library, "Mix_AllocateChannels", m.AllocateChannels) &&
                     find(library, "Mix_SetPostMix", m.SetPostMix) &&
                     find(library, "Mix_LoadWAV_RW", m.LoadWAV_RW) &&
                     find(library, "Mix_LoadMUS", m.LoadMUS) &&
                     find(library, "Mix_FreeChunk", m.FreeChunk) &&
                     find(library, "Mix_FreeMusic", m.FreeMusic) &&
                     find(library, "Mix_Volume", m.Volume) &&
                     find(library, "Mix_VolumeMusic", m.VolumeMusic) &&
                     find(library, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
                     find(library, "Mix_PlayMusic", m.PlayMusic) &&
                     find(library, "Mix_HaltChannel", m.HaltChannel) &&
                     find(library, "Mix_HaltMusic", m.HaltMusic) &&
                     find(library, "Mix_Playing", m.Playing) &&
                     find(library, "Mix_PlayingMusic", m.PlayingMusic) &&
                     find(library, "Mix_RegisterEffect", m.RegisterEffect) &&
                     find(library, "Mix_UnregisterAllEffects", m.UnregisterAllEffects);
    if (!all) return false;
    loaded = m;
    load_succeeded = true;
    return true;
}

const MixerLibrary& mix() { return loaded; }

void start_thread() {
    Thread& t = media_thread();
    std::lock_guard<std::mutex> hold(t.lock);
    start_locked(t);
}

void post(std::string_view command) {
    Thread& t = media_thread();
    const bool waits = waits_for_end(command);
    std::unique_lock<std::mutex> hold(t.lock);
    start_locked(t);
    t.queue.emplace_back(command);
    const std::uint64_t number = ++t.sent;
    t.work.notify_one();
    if (waits) wait_for(hold, number);
}

void settle() {
    Thread& t = media_thread();
    std::unique_lock<std::mutex> hold(t.lock);
    wait_for(hold, t.sent);
}

void stop_thread() {
    Thread& t = media_thread();
    {
        std::lock_guard<std::mutex> hold(t.lock);
        if (!t.running) return;
        t.ending = true;
    }
    t.work.notify_one();
    t.thread.join();  // the thread carries out what is queued before it ends
    std::lock_guard<std::mutex> hold(t.lock);
    t.running = false;
}

}  // namespace media
