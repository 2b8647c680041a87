// Seams of the media commands for tests and benchmarks (glomix_test_seams).
#pragma once

#include <string>
#include <vector>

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
