// The media thread: media commands carried out in the order they were sent,
// off the program's thread; SDL2_mixer is loaded there by the first command.
#include <dlfcn.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/kit.h"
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

// Commands sent from the window's opening until its first picture is shown:
// kept here, on the program's thread, in the order sent, so that loading the
// library and opening the audio device never compete with that picture.
struct Held {
    bool on = false;
    std::vector<std::string> commands;
};

Held& held() {
    static Held h;
    return h;
}

kit::Ticket give(std::string command) {
    return media_thread().give([command = std::move(command)] { carry_out(command); });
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

void hold_until_first_picture() { held().on = true; }

void let_held_commands_go() {
    Held& h = held();
    if (!h.on) return;
    h.on = false;
    for (std::string& command : h.commands) give(std::move(command));
    h.commands.clear();
}

void post(std::string_view command) {
    // A sound the sender waits for cannot wait for a picture that may never come.
    const bool waits = waits_for_end(command);
    if (held().on && !waits) {
        held().commands.emplace_back(command);
        return;
    }
    let_held_commands_go();
    const kit::Ticket ticket = give(std::string(command));
    if (!waits) return;
    // The window is served while the sound plays to its end, so its close box
    // still ends the game at once.
    while (!media_thread().wait_until_done(ticket, std::chrono::milliseconds(10))) gfx_serve_window();
}

void wait_until_carried_out() {
    let_held_commands_go();
    media_thread().wait_until_idle();
}

bool stop_thread() {
    let_held_commands_go();
    return media_thread().stop();
}

}  // namespace media
