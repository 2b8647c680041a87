// Media commands carried out on SDL2_mixer.
//
// Every alias is its own voice. Effects are decoded once per file (cached) and
// play as chunks, each alias on a mixer channel of its own, so they overlap.
// The music alias "bg" is streamed through Mix_Music instead: decoding a whole
// minute of MP3 at "open" would stall the frame, while streaming only reads the
// headers; the mixer has one music stream, and the game has one music alias.
// Looping is done by the mixer itself, without a gap.
//
// Failures are silent by design: a command that is malformed, names an unknown
// alias or a file that cannot be decoded does nothing, and when the audio
// device cannot be opened every command is a no-op.
#include "platform/media.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <unordered_map>

#include "platform/file_io.h"

namespace {

// ---- recording seam ---------------------------------------------------------

bool recording = false;
std::vector<std::string> recorded;

// ---- parsing ------------------------------------------------------------------

// Longest command looked at; anything longer is not a command the game sends
// and is ignored whole.
constexpr std::size_t max_command_length = 1024;
// At most this many aliases are open at once; further opens fail silently.
constexpr std::size_t max_voices = 1024;
// The volume scale of the commands.
constexpr int full_volume = 1000;

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Aliases, like the keywords, do not depend on letter case.
std::string alias_key(std::string_view alias) {
    std::string key(alias);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// "N" of a volume command as 0..1000; a number out of range is clamped, text
// that is not a number gives nothing.
bool parse_volume(std::string_view text, int& volume) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = text.front() == '-' ? 0 : full_volume;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    volume = static_cast<int>(std::clamp<long long>(value, 0, full_volume));
    return true;
}

// ---- the mixer ---------------------------------------------------------------

enum class Device { unopened, open, failed };

struct Voice {
    int channel = -1;              // chunk voices: their own mixer channel
    Mix_Chunk* chunk = nullptr;    // chunk voices: owned by the effect cache
    Mix_Music* music = nullptr;    // the streamed voice: owned here
};

Device device = Device::unopened;
int bytes_per_second = 44100 * 4;
std::map<std::string, Voice> voices;
std::vector<bool> channel_busy;
// Decoded effects by absolute file path; they live as long as the program.
std::unordered_map<std::string, Mix_Chunk*> effect_cache;
int decodes = 0;

// The music alias is streamed; every other alias is a decoded chunk.
bool is_streamed(const std::string& key) { return key == "bg"; }

bool device_ready() {
    if (device == Device::unopened) {
        device = Device::failed;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_MP3);  // without it WAV still plays; MP3 is then silent
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0)
            bytes_per_second = frequency * channels * SDL_AUDIO_BITSIZE(format) / 8;
        channel_busy.assign(static_cast<std::size_t>(Mix_AllocateChannels(-1)), false);
        device = Device::open;
    }
    return device == Device::open;
}

int take_free_channel() {
    auto free = std::find(channel_busy.begin(), channel_busy.end(), false);
    if (free == channel_busy.end()) {
        std::size_t grown = std::max<std::size_t>(16, channel_busy.size() * 2);
        if (static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(grown))) != grown)
            return -1;
        std::size_t old_size = channel_busy.size();
        channel_busy.resize(grown, false);
        free = channel_busy.begin() + static_cast<std::ptrdiff_t>(old_size);
    }
    *free = true;
    return static_cast<int>(free - channel_busy.begin());
}

Mix_Chunk* cached_effect(const std::string& path) {
    std::error_code ec;
    std::string key = std::filesystem::absolute(path, ec).string();
    if (ec) key = path;
    auto found = effect_cache.find(key);
    if (found != effect_cache.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return nullptr;  // not cached: a file that appears later is found
    ++decodes;
    effect_cache.emplace(key, chunk);
    return chunk;
}

void open_voice(std::string_view file, std::string_view alias) {
    std::string key = alias_key(alias);
    if (voices.count(key) || voices.size() >= max_voices) return;  // alias in use
    std::string path = host_path(std::string(file));
    Voice voice;
    if (is_streamed(key)) {
        voice.music = Mix_LoadMUS(path.c_str());
        if (!voice.music) return;
        Mix_VolumeMusic(MIX_MAX_VOLUME);
    } else {
        voice.chunk = cached_effect(path);
        if (!voice.chunk) return;
        voice.channel = take_free_channel();
        if (voice.channel < 0) return;
        Mix_Volume(voice.channel, MIX_MAX_VOLUME);  // a new voice starts at full volume
    }
    voices.emplace(std::move(key), voice);
}

Voice* find_voice(std::string_view alias) {
    auto found = voices.find(alias_key(alias));
    return found == voices.end() ? nullptr : &found->second;
}

// Blocks while the voice plays, polling. The deadline guards against a device
// that stops consuming audio: the wait can never outlast the sound by much.
void wait_until_ended(const Voice& voice) {
    Uint64 start = SDL_GetTicks64();
    Uint64 limit = 10 * 60 * 1000;  // a streamed file's length is not known up front
    if (voice.chunk) limit = voice.chunk->alen * 1000ull / static_cast<Uint64>(bytes_per_second) + 1000;
    auto playing = [&] { return voice.music ? Mix_PlayingMusic() != 0 : Mix_Playing(voice.channel) != 0; };
    while (playing() && SDL_GetTicks64() - start < limit) SDL_Delay(5);
}

void play_voice(std::string_view alias, std::string_view option) {
    Voice* voice = find_voice(alias);
    if (!voice) return;
    bool wait = same_word(option, "wait");
    bool repeat = same_word(option, "repeat");
    if (!option.empty() && !wait && !repeat) return;
    int loops = repeat ? -1 : 0;
    bool started = voice->music ? Mix_PlayMusic(voice->music, loops) == 0
                                : Mix_PlayChannel(voice->channel, voice->chunk, loops) >= 0;
    if (started && wait) wait_until_ended(*voice);
}

void set_volume(std::string_view alias, int volume) {
    Voice* voice = find_voice(alias);
    if (!voice) return;
    int mixer_volume = (volume * MIX_MAX_VOLUME + full_volume / 2) / full_volume;
    if (voice->music) {
        Mix_VolumeMusic(mixer_volume);
    } else {
        Mix_Volume(voice->channel, mixer_volume);
    }
}

void close_voice(std::string_view alias) {
    auto found = voices.find(alias_key(alias));
    if (found == voices.end()) return;
    Voice& voice = found->second;
    if (voice.music) {
        Mix_HaltMusic();
        Mix_FreeMusic(voice.music);
    } else {
        Mix_HaltChannel(voice.channel);
        channel_busy[static_cast<std::size_t>(voice.channel)] = false;
    }
    voices.erase(found);
}

void carry_out(std::string_view command) {
    std::vector<std::string_view> w = split_words(command);
    std::size_t n = w.size();
    if (n == 0 || !device_ready()) return;
    if (same_word(w[0], "open") && n >= 4 && same_word(w[n - 2], "alias")) {
        // The file runs from the second word to the one before "alias", spaces kept.
        const char* first = w[1].data();
        const char* last = w[n - 3].data() + w[n - 3].size();
        open_voice(std::string_view(first, static_cast<std::size_t>(last - first)), w[n - 1]);
    } else if (same_word(w[0], "play") && (n == 2 || n == 3)) {
        play_voice(w[1], n == 3 ? w[2] : std::string_view());
    } else if (same_word(w[0], "setaudio") && n == 5 && same_word(w[2], "volume") &&
               same_word(w[3], "to")) {
        int volume = 0;
        if (parse_volume(w[4], volume)) set_volume(w[1], volume);
    } else if (same_word(w[0], "close") && n == 2) {
        close_voice(w[1]);
    }
}

}  // namespace

void media_send(const char* command) {
    if (!command) return;
    std::size_t length = strnlen(command, max_command_length + 1);
    std::string_view text(command, length);
    if (recording) {
        recorded.emplace_back(text);
        return;
    }
    if (length > max_command_length) return;
    carry_out(text);
}

namespace media_test {
void record(bool on) { recording = on; }
std::vector<std::string> take_recorded() {
    std::vector<std::string> out;
    out.swap(recorded);
    return out;
}

VoiceState voice_state(const std::string& alias) {
    const Voice* voice = find_voice(alias);
    if (!voice) return VoiceState::closed;
    bool playing = voice->music ? Mix_PlayingMusic() != 0 : Mix_Playing(voice->channel) != 0;
    return playing ? VoiceState::playing : VoiceState::stopped;
}

int decode_count() { return decodes; }
}  // namespace media_test
