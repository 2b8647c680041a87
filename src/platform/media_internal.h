// Private to the media commands on SDL2_mixer: the mixer's record on the
// program's thread, for media_sdl.cpp and the test seams' read-back.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace media {

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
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
    int decodes = 0;
};

Mixer& mixer();

// Aliases, like the keywords, do not depend on letter case.
std::string alias_key(std::string_view alias);
// Whether the voice sounds now.
bool sounding(const Voice& voice);
// Carries out one command: the real behaviour behind the media hook.
void carry_out(std::string_view command);

}  // namespace media
