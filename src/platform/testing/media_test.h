// Seams of the media commands for tests and benchmarks (glomix_test_seams).
#pragma once

#include <string>
#include <vector>

namespace media_test {
// While recording, commands are kept in order and not carried out.
void record(bool on);
std::vector<std::string> take_recorded();
// What the mixer is doing with an alias: not open, open but silent, or
// sounding, once every command sent so far is carried out (so are the others).
enum class VoiceState { closed, stopped, playing };
VoiceState voice_state(const std::string& alias);
// Effect files decoded so far; an effect opened again comes from the cache.
int decode_count();
// Returns once every command sent so far is carried out (the media thread
// opens files from the working folder: settle before changing it).
void settle();
}  // namespace media_test
