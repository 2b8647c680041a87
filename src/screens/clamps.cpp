// Bounds of the editable settings, applied after every change the settings
// screens make, and the music volume pushed to the playing music each time.
#include "screens/clamps.h"

#include "audio/sound.h"
#include "settings/settings.h"

namespace {

// Below lo becomes lo; then above hi becomes hi (so hi wins if lo > hi).
template <typename T>
void clamp_field(T& value, T lo, T hi) {
    if (value < lo) value = lo;
    if (value > hi) value = hi;
}

// Everything but merge_count, then the music volume command. Values inside
// their range are left exactly as they are (volumes are not rounded).
void clamp_shared_fields() {
    clamp_field(settings.width, settings.width_min, settings.width_max);
    clamp_field(settings.height, settings.height_min, settings.height_max);
    clamp_field(settings.music_volume, 0.0, 1.0);
    clamp_field(settings.sound_volume, 0.0, 1.0);
    clamp_field(settings.speed, 1, 20);
    set_music_volume(settings.music_volume);
}

}  // namespace

void clamp_settings() {
    clamp_field(settings.merge_count, settings.merge_count_min, settings.merge_count_max);
    clamp_shared_fields();
}

// The pause screen's clamp: merge_count is left alone so a running game keeps
// its rule, and the level-up effect sounds on every call.
void clamp_live_settings() {
    clamp_shared_fields();
    play_sound(Effect::value_changed);
}
