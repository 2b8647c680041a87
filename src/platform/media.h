// Media commands: the one way the game makes a sound. Carried out on SDL2_mixer
// in src/platform. Understands exactly these forms (F a design path, A an alias):
//   open F alias A | play A | play A wait | play A repeat
//   setaudio A volume to N (0..1000) | close A
// Every alias is its own voice. Results are ignored by design: an unknown alias,
// a missing or broken file or no audio device is silent and never stalls.
#pragma once

#include <string>
#include <vector>

void media_send(const char* command);

namespace media_test {
// While recording, commands are kept in order and not carried out.
void record(bool on);
std::vector<std::string> take_recorded();
// What the mixer is doing with an alias: not open, open but silent, or sounding.
enum class VoiceState { closed, stopped, playing };
VoiceState voice_state(const std::string& alias);
// Effect files decoded so far; an effect opened again comes from the cache.
int decode_count();
}  // namespace media_test
