// Glomix: start up, run the main menu until the player leaves, save what is
// still waiting, hide the window and release everything. The command line
// holds no options for the game, but for the launcher's one message: `glomix
// --tell-player TEXT` shows TEXT in the game's window (why the game cannot
// start), reading and writing no file, until the player presses a key or a
// button. Anything else on it is refused with a usage line, before any file is
// touched.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/start_up.h"
#include "platform/kit.h"
#include "screens/main_menu.h"
#include "screens/message_screen.h"
#include "ui/saves.h"

namespace {

constexpr const char* usage = "usage: glomix [--tell-player TEXT]\n";

// What the command line asks for.
enum class Asked { game, message, help, nothing_known };

Asked read_command_line(int argc, char** argv, std::string& message) {
    if (argc == 1) return Asked::game;
    const std::string first = argv[1];
    if (argc == 2 && (first == "--help" || first == "-h")) return Asked::help;
    if (argc == 3 && first == "--tell-player") {
        message = argv[2];
        return Asked::message;
    }
    if (argc == 2 && first.rfind("--tell-player=", 0) == 0) {
        message = first.substr(14);
        return Asked::message;
    }
    return Asked::nothing_known;
}

// The games a failed save left are saved once more; what is lost all the same
// is told before the window goes.
void save_before_leaving() {
    const std::string lost = save_before_exit();
    if (lost.empty()) return;
    std::fprintf(stderr, "glomix: %s\n", lost.c_str());
    message_screen(lost);
}

}  // namespace

int main(int argc, char** argv) {
    std::string message;
    const Asked asked = read_command_line(argc, argv, message);
    if (asked == Asked::help || asked == Asked::nothing_known) {
        std::fputs(usage, asked == Asked::help ? stdout : stderr);
        return asked == Asked::help ? 0 : 2;
    }
    if (asked == Asked::message) {
        open_message_window();
        message_screen(message);
    } else {
        start_up();
        main_menu();
        save_before_leaving();
    }
    gfx_hide_window();
    shut_down();
    return 0;
}
