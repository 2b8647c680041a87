// Media commands carried out on SDL2_mixer.
//
// Every alias is its own voice. Effects are decoded once per file (cached) and
// play as chunks, each alias on a mixer channel of its own, so they overlap.
// The music alias "bg" is streamed through Mix_Music instead: decoding a whole
// minute of MP3 at "open" would stall the frame, while streaming only reads the
// headers; the mixer has one music stream, and the game has one music alias.
// Looping is done by the mixer itself, without a gap.
//
// Effects are summed by us, not by the mixer: SDL_mixer adds each channel into
// the 16-bit output with a hard clamp, so two loud effects over the music would
// clip. Each effect channel instead hands its samples, at its own volume, to a
// 32-bit sum and gives the mixer silence; once the mixer has written the music,
// the post-mix step adds the sum and passes the total through a look-ahead
// peak limiter. Below its ceiling (-1 dBFS) the output is the plain sum, sample
// for sample; no number of overlapping effects can reach full scale.
//
// Failures are silent by design: a command that is malformed, names an unknown
// alias or a file that cannot be decoded does nothing, and when the library or
// the audio device cannot be opened every command is a no-op.
//
// Everything here but media_send runs on the media thread (media_thread.cpp),
// through the library's entry points as loaded there (mix()).
#include "platform/media.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_io.h"
#include "platform/kit_hooks.h"
#include "platform/sdl_file_stream.h"
#include "platform/sdl_init_lock.h"
#include "platform/media_limiter.h"
#include "platform/media_internal.h"

namespace media {

namespace {

// ---- parsing ------------------------------------------------------------------

// Longest command looked at; anything longer is not a command the game sends
// and is ignored whole.
constexpr std::size_t max_command_length = 1024;
// At most this many aliases are open at once; further opens fail silently.
constexpr std::size_t max_voices = 1024;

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

// ---- the sum of the effects and the limiter ------------------------------------

// Mixer channels; one effect voice takes one, so this bounds the effect voices.
constexpr std::size_t max_channels = 1024;

// Volume 0..1000 of each channel's voice, set by the program's thread and
// read by the audio thread.
std::array<std::atomic<int>, max_channels> channel_volume{};
// Audio thread only: the effects of the buffer being mixed, and how many of its
// samples each channel has handed over so far (a channel that ends or loops
// within a buffer is handed over in pieces, in order). The device keeps mixing
// while the process exits, so what the audio thread uses is never destroyed.
std::vector<std::int32_t>& effect_sum = *new std::vector<std::int32_t>;
std::array<std::size_t, max_channels> channel_filled{};
std::size_t channels_used = 0;
PeakLimiter& limiter = *new PeakLimiter;
// Set once the device runs 16-bit audio; otherwise the mixer mixes alone.
bool limiter_on = false;

void grow_effect_sum(std::size_t samples) {
    if (effect_sum.size() < samples) effect_sum.resize(samples, 0);
}

// The channel effect: adds the channel's next samples to the sum at the
// channel's volume and leaves silence for the mixer to add.
void SDLCALL hand_over_effect(int channel, void* stream, int length, void*) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= max_channels) return;
    auto* samples = static_cast<std::int16_t*>(stream);
    std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    std::size_t& at = channel_filled[static_cast<std::size_t>(channel)];
    grow_effect_sum(at + count);
    std::int32_t volume = channel_volume[static_cast<std::size_t>(channel)].load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) effect_sum[at + i] += samples[i] * volume / full_volume;
    std::memset(stream, 0, static_cast<std::size_t>(length));
    at += count;
    channels_used = std::max(channels_used, static_cast<std::size_t>(channel) + 1);
}

// After the mixer: the buffer holds the music; add the effects and limit.
void SDLCALL finish_mix(void*, Uint8* stream, int length) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    std::size_t frames = static_cast<std::size_t>(length) / sizeof(std::int16_t) / limiter.channels();
    std::size_t count = frames * limiter.channels();
    grow_effect_sum(count);
    for (std::size_t i = 0; i < count; ++i) effect_sum[i] += out[i];
    limiter.process(effect_sum.data(), out, frames);
    std::fill_n(effect_sum.begin(), count, 0);
    std::fill(channel_filled.begin(), channel_filled.begin() + static_cast<std::ptrdiff_t>(channels_used), 0);
    channels_used = 0;
}

// ---- the mixer ---------------------------------------------------------------

// The music alias is streamed; every other alias is a decoded chunk.
bool is_streamed(const std::string& key) { return key == "bg"; }

bool device_ready() {
    Mixer& m = mixer();
    if (m.device == Device::unopened) {
        m.device = Device::failed;
        if (!load_mixer()) return false;
        quiet_alsa();
        {
            const std::lock_guard<std::mutex> hold(kit::sdl_init_lock());
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        }
        mix().Init(MIX_INIT_MP3);  // without it WAV still plays; MP3 is then silent
        if (mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            const std::lock_guard<std::mutex> hold(kit::sdl_init_lock());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (mix().QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0)
            m.bytes_per_second = frequency * channels * SDL_AUDIO_BITSIZE(format) / 8;
        m.channel_busy.assign(static_cast<std::size_t>(mix().AllocateChannels(-1)), false);
        if (format == AUDIO_S16SYS) {
            effect_sum.assign(16384, 0);  // grows in the audio thread if a buffer is larger
            limiter.start(channels);
            mix().SetPostMix(finish_mix, nullptr);
            limiter_on = true;
        }
        m.device = Device::open;
    }
    return m.device == Device::open;
}

// A command's 0..1000 on the mixer's scale.
int mixer_volume(int volume) { return (volume * MIX_MAX_VOLUME + full_volume / 2) / full_volume; }

int take_free_channel() {
    std::vector<bool>& channel_busy = mixer().channel_busy;
    auto free = std::find(channel_busy.begin(), channel_busy.end(), false);
    if (free == channel_busy.end()) {
        std::size_t grown = std::min(max_channels, std::max<std::size_t>(16, channel_busy.size() * 2));
        if (grown <= channel_busy.size()) return -1;
        if (static_cast<std::size_t>(mix().AllocateChannels(static_cast<int>(grown))) != grown)
            return -1;
        std::size_t old_size = channel_busy.size();
        channel_busy.resize(grown, false);
        free = channel_busy.begin() + static_cast<std::ptrdiff_t>(old_size);
    }
    *free = true;
    return static_cast<int>(free - channel_busy.begin());
}

// Sound files are read only when they are plain files within a bound: an
// effect is decoded whole into memory, music is streamed from its file. A
// FIFO, a device or a longer file is missing (and costs nothing).
constexpr std::uint64_t effect_max_bytes = 8u << 20;
constexpr std::uint64_t music_max_bytes = 64u << 20;

// The file as a stream the mixer reads and closes, or nothing.
SDL_RWops* open_sound_file(const std::string& path, std::uint64_t max_bytes) {
    return kit::stream_over(open_data_file(path), max_bytes);
}

Mix_Chunk* cached_effect(const std::string& path) {
    std::string key = absolute_host_path(path);
    if (key.empty()) key = path;
    Mixer& m = mixer();
    auto found = m.effect_cache.find(key);
    if (found != m.effect_cache.end()) return found->second.get();
    SDL_RWops* stream = open_sound_file(path, effect_max_bytes);
    if (!stream) return nullptr;
    ChunkPtr chunk(mix().LoadWAV_RW(stream, 1));
    if (!chunk) return nullptr;  // not cached: a file that appears later is found
    return m.effect_cache.emplace(key, std::move(chunk)).first->second.get();
}

void open_voice(std::string_view file, std::string_view alias) {
    Mixer& m = mixer();
    std::string key = alias_key(alias);
    if (m.voices.count(key) || m.voices.size() >= max_voices) return;  // alias in use
    std::string path = host_path(std::string(file));
    Voice voice;
    if (is_streamed(key)) {
        SDL_RWops* stream = open_sound_file(path, music_max_bytes);
        if (!stream) return;
        voice.music.reset(mix().LoadMUS_RW(stream, 1));
        if (!voice.music) return;
        mix().VolumeMusic(mixer_volume(m.last_music_volume));
    } else {
        voice.chunk = cached_effect(path);
        if (!voice.chunk) return;
        voice.channel = take_free_channel();
        if (voice.channel < 0) return;
        mix().Volume(voice.channel, mixer_volume(m.last_effect_volume));
        channel_volume[static_cast<std::size_t>(voice.channel)] = m.last_effect_volume;
    }
    m.voices.emplace(std::move(key), std::move(voice));
}

Voice* find_voice(std::string_view alias) {
    auto& voices = mixer().voices;
    auto found = voices.find(alias_key(alias));
    return found == voices.end() ? nullptr : &found->second;
}

// Blocks while the voice plays, polling. The deadline guards against a device
// that stops consuming audio: the wait can never outlast the sound by much.
void wait_until_ended(const Voice& voice) {
    Uint64 start = SDL_GetTicks64();
    Uint64 limit = 10 * 60 * 1000;  // a streamed file's length is not known up front
    if (voice.chunk) limit = voice.chunk->alen * 1000ull / static_cast<Uint64>(mixer().bytes_per_second) + 1000;
    while (sounding(voice) && SDL_GetTicks64() - start < limit) SDL_Delay(5);
}

void play_voice(std::string_view alias, std::string_view option) {
    Voice* voice = find_voice(alias);
    if (!voice) return;
    bool wait = same_word(option, "wait");
    bool repeat = same_word(option, "repeat");
    if (!option.empty() && !wait && !repeat) return;
    int loops = repeat ? -1 : 0;
    if (voice->chunk && limiter_on) {
        // The mixer drops a channel's effects when its sound ends or restarts,
        // so they are set again for every play, before it starts: stop the
        // channel first, or starting it would drop them at once.
        mix().HaltChannel(voice->channel);
        mix().UnregisterAllEffects(voice->channel);
        mix().RegisterEffect(voice->channel, hand_over_effect, nullptr, nullptr);
    }
    bool started = voice->music ? mix().PlayMusic(voice->music.get(), loops) == 0
                                : mix().PlayChannelTimed(voice->channel, voice->chunk, loops, -1) >= 0;
    if (started && wait) wait_until_ended(*voice);
}

void set_volume(std::string_view alias, int volume) {
    Mixer& m = mixer();
    (is_streamed(alias_key(alias)) ? m.last_music_volume : m.last_effect_volume) = volume;
    Voice* voice = find_voice(alias);
    if (!voice) return;
    if (voice->music) {
        mix().VolumeMusic(mixer_volume(volume));
    } else {
        mix().Volume(voice->channel, mixer_volume(volume));
        channel_volume[static_cast<std::size_t>(voice->channel)] = volume;
    }
}

void close_voice(std::string_view alias) {
    Mixer& m = mixer();
    auto found = m.voices.find(alias_key(alias));
    if (found == m.voices.end()) return;
    Voice& voice = found->second;
    if (voice.music) {
        mix().HaltMusic();
    } else {
        mix().HaltChannel(voice.channel);
        m.channel_busy[static_cast<std::size_t>(voice.channel)] = false;
    }
    m.voices.erase(found);  // frees a streamed voice's music
}

void carry_out_words(std::string_view command) {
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

// Never destroyed: the process may end while the media thread works on it.
Mixer& mixer() {
    static Mixer& m = *new Mixer;
    return m;
}

std::string alias_key(std::string_view alias) {
    std::string key(alias);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool sounding(const Voice& voice) {
    return voice.music ? mix().PlayingMusic() != 0 : mix().Playing(voice.channel) != 0;
}

void carry_out(std::string_view command) {
    if (command.size() > max_command_length) return;
    carry_out_words(command);
}

bool waits_for_end(std::string_view command) {
    if (command.size() > max_command_length) return false;
    std::vector<std::string_view> w = split_words(command);
    return w.size() == 3 && same_word(w[0], "play") && same_word(w[2], "wait");
}

}  // namespace media

// What is longer than any command is cut one byte past the longest, so the
// command hook can tell it apart and leave it out.
void media_send(const char* command) {
    if (!command) return;
    kit_hooks.media_command(std::string_view(command, strnlen(command, media::max_command_length + 1)));
}

bool media_shut_down() {
    if (!media::stop_thread()) return false;
    media::Mixer& m = media::mixer();
    if (m.device == media::Device::open) {
        media::mix().HaltChannel(-1);
        media::mix().HaltMusic();
        media::mix().SetPostMix(nullptr, nullptr);
        media::limiter_on = false;
        m.voices.clear();
        m.effect_cache.clear();
        media::mix().CloseAudio();
        media::mix().Quit();
        const std::lock_guard<std::mutex> hold(kit::sdl_init_lock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (m.device == media::Device::failed && media::load_mixer()) {
        media::mix().Quit();
    }
    m = media::Mixer{};
    return true;
}
