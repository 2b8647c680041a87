// Private to the media commands on SDL2_mixer: the library's entry points, the
// media thread, and the mixer's record, for media_sdl.cpp, media_thread.cpp
// and the test seams' read-back.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace media {

// SDL2_mixer is loaded by the media thread when it starts, not with the game:
// it brings some thirty libraries of its own (decoders, sound servers), whose
// loading would otherwise sit before the first picture. Each entry is the
// library's function of that name; all are null when it could not be loaded,
// and then every command is silent, as without an audio device.
struct MixerLibrary {
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_SetPostMix) SetPostMix = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_RegisterEffect) RegisterEffect = nullptr;
    decltype(&Mix_UnregisterAllEffects) UnregisterAllEffects = nullptr;
};

// Loads the library once (later calls return at once); whether it is there.
bool load_mixer();
// Silences ALSA's own messages (media_quiet_alsa.cpp); called before the device opens.
void quiet_alsa();
// The entry points; only valid once load_mixer returned true.
const MixerLibrary& mix();

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { mix().FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

struct MusicDeleter {
    void operator()(Mix_Music* music) const { mix().FreeMusic(music); }
};
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// The volume scale of the commands.
constexpr int full_volume = 1000;

enum class Device { unopened, open, failed };

struct Voice {
    int channel = -1;            // chunk voices: their own mixer channel
    Mix_Chunk* chunk = nullptr;  // chunk voices: owned by the effect cache
    MusicPtr music;              // the streamed voice
};

struct Mixer {
    Device device = Device::unopened;
    int bytes_per_second = 44100 * 4;
    // The game sends a voice's volume after its play command, and after the end
    // of a play that waits: a new voice starts at the volume last asked for a
    // voice of its kind, so a muted game stays silent meanwhile (the exit sound
    // included).
    int last_effect_volume = full_volume;
    int last_music_volume = full_volume;
    std::map<std::string, Voice> voices;  // by alias_key
    std::vector<bool> channel_busy;
    // Decoded effects by absolute file path; they live until the shut-down.
    std::unordered_map<std::string, ChunkPtr> effect_cache;
};

Mixer& mixer();

// Aliases, like the keywords, do not depend on letter case.
std::string alias_key(std::string_view alias);
// Whether the voice sounds now.
bool sounding(const Voice& voice);
// Carries out one command on the mixer (the media thread's work).
void carry_out(std::string_view command);
// Whether the command is "play A wait", whose sender waits for its end.
bool waits_for_end(std::string_view command);

// The media thread: the commands are carried out on it, one by one in the
// order they were sent, so that loading the library and opening the audio
// device (tens of milliseconds with a slow sound server) never hold up the
// program's thread. What is sent never returns a result, so the caller cannot
// tell, except for "play A wait", which returns only once its sound has ended.
//
// Commands sent from now on are held until let_held_commands_go (the kit's
// start-up holds them from the window's opening to its first picture). A
// command that waits for its sound's end lets them go at once.
void hold_until_first_picture();
void let_held_commands_go();
// The real behaviour behind the media hook: hands the command to the thread
// (or holds it), and for "play A wait" waits until it is carried out.
void post(std::string_view command);
// Returns once every command sent so far has been carried out, held ones
// included: afterwards the mixer's record may be read on the calling thread.
void wait_until_carried_out();
// Carries out what was sent and ends the thread (restarted by the next
// command); false when it is stuck and was left running after about a second.
bool stop_thread();

}  // namespace media
