// Media commands. This first cut only records them (the test seam); the mixer
// that carries them out follows.
#include "audio/media.h"

#include <cstring>

namespace {

bool recording = false;
std::vector<std::string> recorded;

// Longest command looked at; anything longer is not a command we send.
constexpr std::size_t max_command_length = 1024;

}  // namespace

void media_send(const char* command) {
    if (!command) return;
    std::string text(command, strnlen(command, max_command_length + 1));
    if (recording) recorded.push_back(text);
}

namespace media_test {
void record(bool on) { recording = on; }
std::vector<std::string> take_recorded() {
    std::vector<std::string> out;
    out.swap(recorded);
    return out;
}
}  // namespace media_test
