// The game's pictures: the three backgrounds, the ball sheet as read and the
// ball strip made from it at the window's size.
#pragma once

#include "platform/kit.h"

// Made by load_images and owned here; a later load_images releases and
// replaces all five, release_images releases them.
extern OwnedImage menu_image;
extern OwnedImage option_image;
extern OwnedImage play_image;
extern OwnedImage ball_sheet;
extern OwnedImage ball_strip;

// Bounds of each picture by its role, checked from the file's header before
// anything is decoded; a picture beyond them is treated as missing. Only the
// top-left 400 x 400 of a background and 400 x 40 of the ball sheet are ever
// drawn, so these leave about five times that room for hand-made pictures while
// one decode stays within about 16 MB.
constexpr int background_max_side = 2048;
constexpr int ball_sheet_max_width = 2048;
constexpr int ball_sheet_max_height = 256;
void load_images();
// Deletes the five images (before the kit shuts down at a normal exit).
void release_images();
