// The drawing and input layer every screen uses. Positions are fractions of the
// window (x of its width W, y of its height H), turned into pixels by
// truncation toward zero. Image rectangles are in pixels of the 400 x 400
// reference window (settings.base_width x settings.base_height). The layer
// draws by the live values of the settings record and the text table.
#pragma once

#include <functional>
#include <string>

#include "platform/kit.h"

// Input state shared by all screens: what the screen in front read last.
extern int last_key;
extern MouseMessage last_mouse;

// Images made by load_images and owned by the layer; a later load_images
// releases and replaces all five, release_images releases them.
extern OwnedImage menu_image;
extern OwnedImage option_image;
extern OwnedImage play_image;
extern OwnedImage ball_sheet;
extern OwnedImage ball_strip;

int window_width();   // W
int window_height();  // H
// The window's size as the settings screens show it, in the settings' units:
// the stored size, or less where the screen had no room for it.
int shown_window_width();
int shown_window_height();
int px(double x);  // W * x truncated toward zero
int py(double y);  // H * y truncated toward zero

void draw_text(const std::string& text, double x, double y, int colour);
// fill 0 paints the box black first (right column and bottom row excluded).
void draw_text_box(const std::string& text, double x1, double y1, double x2, double y2,
                   int colour, int fill);
void draw_number(int value, double x, double y, int colour);
void draw_number_box(int value, double x1, double y1, double x2, double y2, int colour,
                     int fill);
// The longest start of a GBK text, in whole characters (a two-byte character
// is never split), whose width in the current font is at most max_width pixels.
std::string text_cut_to_width(const std::string& text, int max_width);
// The longest end of a GBK text, in whole characters, whose width is at most
// max_width pixels: what a text field shows of a text too long for it.
std::string text_end_cut_to_width(const std::string& text, int max_width);
void draw_image(const KitImage* image, double x, double y, int sx, int sy, int sw, int sh);
// The whole picture of the reference window (base_width x base_height from its
// top-left corner), scaled over the whole window: a screen's background.
void draw_background(const KitImage* image);
void draw_sprite(const KitImage* image, double x, double y, int sx, int sy, int sw, int sh);
void draw_line(double x1, double y1, double x2, double y2, int colour);
void set_title(const std::string& text);
// A screen's caption: it becomes window_caption (which a re-opened window puts
// back) and the window's caption.
void show_caption(const std::string& caption);
// "Arial" (exactly) scales size by H/400, any other face by H/500.
void set_font_size(int size);
void reopen_window();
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
void draw_frame_rate();
// Idles until a key or mouse message is pending, keeping the fps figure fresh;
// `each_frame` (if any) runs after every idle frame, for what changes without
// an input.
void wait_input(const std::function<void()>& each_frame = {});
// Whether last_mouse lies strictly inside the box.
bool mouse_in(double x1, double y1, double x2, double y2);

// One screen pass's read: a pending key into last_key (returns true), else the
// mouse message into last_mouse (returns false).
bool read_input();
