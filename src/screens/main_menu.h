// The main menu: Play, HighScore, Option, Exit. Returns when the player leaves.
#pragma once

void main_menu();
