// What every screen draws with: positions, text, pictures, lines, the caption
// and the text font. Positions are fractions of the window (x of its width W,
// y of its height H), turned into pixels by truncation toward zero. Image
// rectangles are in pixels of the 400 x 400 reference window
// (settings.base_width x settings.base_height). Drawing follows the live
// values of the settings record and the text table.
#pragma once

#include <string>

#include "platform/kit.h"

int window_width();   // W
int window_height();  // H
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
// The frames-per-second figure in the top-right corner, drawn while a screen
// idles; the text font is left in force.
void draw_frame_rate();
