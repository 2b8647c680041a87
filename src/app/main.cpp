// Glomix: start up, run the main menu until the player leaves, hide the window
// and release everything.
#include "screens/main_menu.h"
#include "app/start_up.h"
#include "platform/kit.h"

int main(int, char**) {
    start_up();
    main_menu();
    gfx_hide_window();
    shut_down();
    return 0;
}
