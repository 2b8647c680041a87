// Glomix: start up, run the main menu until the player leaves, hide the window
// and release everything. The command line is ignored, but for the launcher's
// one message: `glomix --tell-player TEXT` shows TEXT in the game's window (why
// the game cannot start), reading and writing no file, until the player
// presses a key or a button.
#include <cstring>

#include "app/start_up.h"
#include "platform/kit.h"
#include "screens/main_menu.h"
#include "screens/message_screen.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--tell-player") == 0) {
        open_message_window();
        message_screen(argv[2]);
    } else {
        start_up();
        main_menu();
    }
    gfx_hide_window();
    shut_down();
    return 0;
}
