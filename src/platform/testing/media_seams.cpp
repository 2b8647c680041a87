// The media commands' test seams: commands recorded instead of carried out,
// and read-back of the mixer's voices and effect cache.
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit_hooks.h"
#include "platform/media_internal.h"
#include "platform/testing/media_test.h"

namespace {

// One list shared by record_command, which appends to it, and take_recorded, which empties it.
std::vector<std::string>& recorded() {
    static std::vector<std::string> commands;
    return commands;
}

void record_command(std::string_view command) { recorded().emplace_back(command); }

}  // namespace

namespace media_test {

// Turning recording off puts the real hook back but leaves the list alone, so commands not yet
// taken turn up in the next take_recorded.
void record(bool on) { kit_hooks.media_command = on ? record_command : real_kit_hooks.media_command; }

std::vector<std::string> take_recorded() {
    std::vector<std::string> out;
    // The swap leaves the shared list empty, so a second call returns only what was recorded
    // since.
    out.swap(recorded());
    return out;
}

VoiceState voice_state(const std::string& alias) {
    // Waits first, so the lookup sees the effect of commands already given.
    media::wait_until_carried_out();
    const auto& voices = media::mixer().voices;
    const auto found = voices.find(media::alias_key(alias));
    if (found == voices.end()) return VoiceState::closed;
    return media::sounding(found->second) ? VoiceState::playing : VoiceState::stopped;
}

int decode_count() {
    media::wait_until_carried_out();
    // This is the cache's present size, not a running counter.
    return static_cast<int>(media::mixer().effect_cache.size());
}

void settle() { media::wait_until_carried_out(); }

}  // namespace media_test
