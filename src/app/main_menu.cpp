// Placeholder so the program links until this module lands; replaced by its owner.
#include "app/main_menu.h"

void main_menu() {}
bool open_menu_item(int) { return true; }
