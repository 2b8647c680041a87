// The media thread: media commands carried out in the order they were sent,
// off the program's thread, and SDL2_mixer loaded there once the first picture
// is shown.
#include <SDL.h>
#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/media_internal.h"
#include "platform/serial_worker.h"

namespace media {

namespace {

// Never destroyed: the process may end (the close box) while the thread waits
// on it or works.
kit::SerialWorker& media_thread() {
    static kit::SerialWorker& t = *new kit::SerialWorker;
    return t;
}

// Closed from the window's opening until its first picture is shown, or until
// someone waits on the thread (a command that blocks, settling, stopping).
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = true;
};

Gate& gate() {
    static Gate& g = *new Gate;
    return g;
}

void open_gate() {
    Gate& g = gate();
    {
        const std::lock_guard<std::mutex> hold(g.lock);
        if (g.open) return;
        g.open = true;
    }
    g.opened.notify_all();
}

void wait_at_gate() {
    Gate& g = gate();
    std::unique_lock<std::mutex> hold(g.lock);
    g.opened.wait(hold, [&] { return g.open; });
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
                     find(library, "Mix_LoadMUS_RW", m.LoadMUS_RW) &&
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

void load_after_first_picture() {
    {
        const std::lock_guard<std::mutex> hold(gate().lock);
        gate().open = false;
    }
    media_thread().give([] {
        wait_at_gate();
        load_mixer();
    });
}

void first_picture_shown() { open_gate(); }

void post(std::string_view command) {
    const kit::Ticket ticket = media_thread().give([command = std::string(command)] { carry_out(command); });
    if (waits_for_end(command)) {
        open_gate();
        media_thread().wait_for(ticket);
    }
}

void settle() {
    open_gate();
    media_thread().settle();
}

bool stop_thread() {
    open_gate();
    return media_thread().stop();
}

}  // namespace media
