// glomix.ini, whatever a player wrote into it: loading it, writing it back and
// loading that again gives the same settings, and the settings screens can show
// and step every value that was read and then bring it into its bounds.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "screens/clamps.h"
#include "screens/options_screen.h"
#include "screens/pause_screen.h"
#include "settings/settings.h"

namespace {

std::string settings_file;

// The eight stored fields, as the file can say them: volumes to the six
// significant digits the file keeps.
bool same_stored(const Settings& a, const Settings& b) {
    return a.language_file == b.language_file && a.player_name == b.player_name &&
           a.merge_count == b.merge_count && a.width == b.width && a.height == b.height &&
           format_volume(a.music_volume) == format_volume(b.music_volume) &&
           format_volume(a.sound_volume) == format_volume(b.sound_volume) && a.speed == b.speed;
}

void check_bounds(bool with_merge_count) {
    if (with_merge_count) {
        FUZZ_CHECK(settings.merge_count >= settings.merge_count_min &&
                   settings.merge_count <= settings.merge_count_max);
    }
    FUZZ_CHECK(settings.width >= settings.width_min && settings.width <= settings.width_max);
    FUZZ_CHECK(settings.height >= settings.height_min && settings.height <= settings.height_max);
    FUZZ_CHECK(settings.music_volume >= 0.0 && settings.music_volume <= 1.0);
    FUZZ_CHECK(settings.sound_volume >= 0.0 && settings.sound_volume <= 1.0);
    FUZZ_CHECK(settings.speed >= 1 && settings.speed <= 20);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    settings_file = fuzz::scratch_file("glomix.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    settings = Settings{};
    settings.config_file = settings_file;
    fuzz::lay_down(settings_file, data, size);
    load_settings();
    const Settings read = settings;

    // Written and read back: the same settings, and from then on the very same text.
    const std::string written = format_settings();
    settings = Settings{};
    parse_settings(written);
    FUZZ_CHECK(same_stored(read, settings));
    FUZZ_CHECK(format_settings() == written);

    // The settings screens show the values as read (no clamp has run yet), then
    // step each row either way from them, each step followed by its clamp.
    for (int row = 1; row <= 6; ++row) {
        settings = read;
        for (int shown = 1; shown <= 6; ++shown) shown_setting(shown);
        for (int direction : {-1, +1}) {
            settings = read;
            adjust_setting(row, direction);
            shown_setting(row);
            clamp_settings();
            check_bounds(true);
            settings = read;
            adjust_live_setting(row + 1, direction);  // the pause screen's rows 2..7
            clamp_live_settings();
            check_bounds(false);
            FUZZ_CHECK(settings.merge_count == read.merge_count);
        }
    }
    return 0;
}
