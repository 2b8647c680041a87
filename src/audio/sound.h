// Sound effects on rotating channels snd1, snd2, ... and the one looping music
// channel bg, both at the volumes of the settings.
#pragma once

#include <string>

extern char media_command[256];  // every media command is formatted here, then sent
extern int effect_counter;        // effects started since program start
extern std::string current_music; // file of the last play_music that changed the music

// The game's effects by what they tell the player; several share a file.
enum class Effect {
    selection_moved,  // a menu's highlight or the high score list moved
    value_changed,    // a setting stepped
    screen_opened,    // the high scores, the options or the pause screen
    screen_left,      // back from a screen
    game_started,
    ball_fell,        // a drop or a merge let balls fall
    groups_cleared,   // merged groups leave the board
    balls_created,    // their new balls appear
    level_up,
    game_over,
    hidden_mode_on,   // a name code was typed
    leaving_game,     // the menu's Exit
};

// The looping music of each part of the game.
enum class Music {
    menu,
    early_levels,  // while max_level is at most 8
    late_levels,
    closing,       // after a game, through the name entry and the high scores
};

void play_sound(const std::string& file, const std::string& options);
void play_sound(Effect effect, const std::string& options = "");
void play_music(const std::string& file, const std::string& options);
// Loops the music; nothing restarts when it is the one playing.
void play_music(Music music);
// Sets the music's volume (0.0..1.0) as it plays.
void set_music_volume(double volume);
