/*
 * Saves the settings and high score files and carries failures forward: settings_waiting remembers
 * a failed settings save, unsaved_game_count() the games, and save_before_exit tries again for
 * whichever is left.
 */
#include "ui/saves.h"

#include "platform/file_io.h"
#include "records/high_scores.h"
#include "settings/settings.h"
#include "ui/told_lines.h"

namespace {

// Whether the last settings save failed: its changes wait for the next one.
bool settings_waiting = false;

SaveResult save_settings_noted() {
    const SaveResult result = save_settings();
    settings_waiting = !result.saved;
    return result;
}

}  // namespace

void save_settings_and_waiting_games() {
    const SavesTogether together;
    tell_if_not_saved(settings.config_file, save_settings_noted());
    if (unsaved_game_count() > 0) tell_if_not_saved(settings.highscore_file, save_high_scores());
}

void save_recorded_game() {
    const SavesTogether together;
    tell_if_not_saved(settings.highscore_file, save_high_scores());
    tell_if_not_saved(settings.config_file, save_settings_noted());
}

std::string save_before_exit() {
    const SavesTogether together;
    // A settings save that fails again goes untold here; the returned text speaks of games alone.
    if (settings_waiting) save_settings_noted();
    if (unsaved_game_count() == 0) return {};
    const SaveResult result = save_high_scores();
    // Counted anew after the save, so the text gives the games still waiting, not those before it.
    const int games = unsaved_game_count();
    if (result.saved || games == 0) return {};
    return (games == 1 ? std::string("1 recorded game was") : std::to_string(games) + " recorded games were") +
           " not saved in " + host_path(settings.highscore_file) + ": " + result.reason;
}
