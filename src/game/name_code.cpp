#include "game/name_code.h"

#include "audio/sound.h"
#include "game/board.h"
#include "settings/settings.h"
#include "ui/draw.h"

std::string typed_code;

const std::array<const char*, 17> name_codes = {
    "kolmerand",   "tesvorin",   "pilodaruve", "fomap",       "rudekast", "sibelvor",
    "tormelikasp", "fendalupori", "lobeskaro", "meristokal",  "verdanipol", "kapilorbeth",
    "tirm5748",    "hobu",       "pelo",       "mintek",      "kalo58",
};

namespace {

constexpr std::size_t typed_code_limit = 24;
// The greeting is drawn as GBK text like every other string of the game.
const std::string greeting = "\xBF\xC9\xB0\xAE\xB5\xC4";

// Whether the key is one the code collects: digits, letters and the signs among them.
bool collects(int key) { return key >= 48 && key <= 126; }

void draw_greeting(int colour) {
    draw_text_box(greeting, 0.4, 0.4, 0.9, 0.5, colour, settings.fill_color);
    draw_text_box(typed_code, 0.4, 0.5, 0.9, 0.6, colour, settings.fill_color);
}

// Five rounds through level_colors[2..11] at 20 frames per second, then the
// greeting rests in the stage's colour.
void flash_greeting() {
    for (int round = 0; round < 5; ++round) {
        for (int k = 1; k <= 10; ++k) {
            gfx_pace_frame(20);
            draw_greeting(level_colors[k + 1]);
        }
    }
    draw_greeting(level_colors[board.stage]);
}

void enter_hidden_mode() {
    board.hidden_mode = true;
    settings.merge_count_max = 50;
    settings.merge_count_min = 1;
    play_sound("sound\\gameover.mp3", "");
    flash_greeting();
}

}  // namespace

// Runs after every key of the play loop. A 25th character empties the code and
// is dropped, as does any key outside 48..126; only the whole code can match.
void check_name_code() {
    if (collects(last_key) && typed_code.size() < typed_code_limit) {
        typed_code += static_cast<char>(last_key);
    } else {
        typed_code.clear();
    }
    for (const char* code : name_codes) {
        if (typed_code == code && !board.hidden_mode) enter_hidden_mode();
    }
}
