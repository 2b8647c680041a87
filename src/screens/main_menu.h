#pragma once
void main_menu();
bool open_menu_item(int item);
