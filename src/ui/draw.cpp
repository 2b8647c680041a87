#include "ui/draw.h"

#include <algorithm>
#include <vector>

#include "records/ui_text.h"
#include "settings/gbk_text.h"
#include "settings/settings.h"

namespace {

// The layout's W and H: the drawing surface's pixels. That is the settings'
// size, less where the screen has no room for it (and before the window
// opens).
int W() {
    const int w = gfx_surface_width();
    return w > 0 ? w : settings.width;
}
int H() {
    const int h = gfx_surface_height();
    return h > 0 ? h : settings.height;
}

}  // namespace

int last_key = 0;
MouseMessage last_mouse;

OwnedImage menu_image;
OwnedImage option_image;
OwnedImage play_image;
OwnedImage ball_sheet;
OwnedImage ball_strip;

int window_width() { return W(); }
int window_height() { return H(); }

int shown_window_width() {
    int w = 0, h = 0, room_w = 0, room_h = 0;
    gfx_window_size(w, h);
    gfx_window_room(room_w, room_h);
    return std::min(w > 0 ? w : settings.width, room_w);
}

int shown_window_height() {
    int w = 0, h = 0, room_w = 0, room_h = 0;
    gfx_window_size(w, h);
    gfx_window_room(room_w, room_h);
    return std::min(h > 0 ? h : settings.height, room_h);
}

int px(double x) { return static_cast<int>(W() * x); }
int py(double y) { return static_cast<int>(H() * y); }

void draw_text(const std::string& text, double x, double y, int colour) {
    gfx_set_color(colour);
    int w = gfx_text_width(text);
    int h = gfx_text_height(text);
    int left = static_cast<int>(W() * x - w / 2);
    int top = static_cast<int>(H() * y - h / 2);
    gfx_text_out(left, top, text);
}

void draw_text_box(const std::string& text, double x1, double y1, double x2, double y2,
                   int colour, int fill) {
    if (fill == 0) {
        gfx_set_fill_color(0);
        gfx_fill_rect(px(x1), py(y1), px(x2), py(y2));
    }
    draw_text(text, (x1 + x2) / 2, (y1 + y2) / 2, colour);
}

void draw_number(int value, double x, double y, int colour) {
    draw_text(std::to_string(value), x, y, colour);
}

void draw_number_box(int value, double x1, double y1, double x2, double y2, int colour,
                     int fill) {
    draw_text_box(std::to_string(value), x1, y1, x2, y2, colour, fill);
}

std::string text_cut_to_width(const std::string& text, int max_width) {
    // Where each whole character ends. A visible character is at least a pixel
    // wide, so no more than max_width + 1 of them are worth measuring (a text of
    // any length costs no more than that).
    const std::size_t most = static_cast<std::size_t>(std::max(max_width, 0)) + 1;
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size() && ends.size() < most;) {
        at += gbk_character_length(text, at);
        ends.push_back(at);
    }
    if (ends.empty()) return text;
    if (ends.back() == text.size() && gfx_text_width(text) <= max_width) return text;
    // The longest start that fits, found by halving (widths grow with length).
    std::size_t fits = 0;  // characters known to fit
    std::size_t too_many = ends.size() + 1;
    while (too_many - fits > 1) {
        const std::size_t mid = (fits + too_many) / 2;
        if (gfx_text_width(text.substr(0, ends[mid - 1])) <= max_width) {
            fits = mid;
        } else {
            too_many = mid;
        }
    }
    return fits == 0 ? std::string{} : text.substr(0, ends[fits - 1]);
}

std::string text_end_cut_to_width(const std::string& text, int max_width) {
    const std::vector<std::size_t> starts = gbk_character_starts(text);
    // As above: more than max_width + 1 characters never fit.
    const std::size_t most = static_cast<std::size_t>(std::max(max_width, 0)) + 1;
    std::size_t fits = starts.size();  // index of the first character of an end known to fit (none: empty)
    std::size_t too_long = starts.size() > most ? starts.size() - most : 0;
    if (too_long == 0 && gfx_text_width(text) <= max_width) return text;
    // The longest end that fits, found by halving (widths shrink with the start).
    while (fits - too_long > 1) {
        const std::size_t mid = (fits + too_long) / 2;
        if (gfx_text_width(text.substr(starts[mid])) <= max_width) {
            fits = mid;
        } else {
            too_long = mid;
        }
    }
    return fits == starts.size() ? std::string{} : text.substr(starts[fits]);
}

void draw_image(const KitImage* image, double x, double y, int sx, int sy, int sw, int sh) {
    gfx_stretch_to_window(px(x), py(y), sw * W() / settings.base_width,
                          sh * H() / settings.base_height, image, sx, sy, sw, sh);
}

void draw_background(const KitImage* image) {
    draw_image(image, 0, 0, 0, 0, settings.base_width, settings.base_height);
}

void draw_sprite(const KitImage* image, double x, double y, int sx, int sy, int sw, int sh) {
    gfx_blit_keyed(image, px(x), py(y), 0, sx, sy, sw, sh);
}

void draw_line(double x1, double y1, double x2, double y2, int colour) {
    gfx_set_color(colour);
    gfx_line(px(x1), py(y1), px(x2), py(y2));
}

void set_title(const std::string& text) { gfx_set_caption(text); }

void show_caption(const std::string& caption) {
    ui_text.window_caption = caption;
    set_title(ui_text.window_caption);
}

// Text grows with the window's shorter side. A layout that fits a square
// window fits every window whose shorter side that is: the other side only
// gives its texts more room. (By the height alone, a narrow window's labels
// ran into their values and out of the window.)
void set_font_size(int size) {
    const int side = std::min(W(), H());
    int height = ui_text.font_face == "Arial" ? size * side / 400
                                              : size * side / 500;
    gfx_set_font(height, 0, ui_text.font_face);
}

// The window is resized where it stands, never hidden and shown again: under
// a window manager that would flash, lose the focus and stall each step.
void reopen_window() {
    gfx_open_window(settings.width, settings.height);
    set_title(ui_text.window_caption);
    set_font_size(settings.text_font_size);
}

// A fresh 1 x 1 image for each: a picture that is missing now leaves it blank,
// whatever an earlier load found.
void load_images() {
    release_images();
    const struct {
        OwnedImage& image;
        const char* file;
        int max_width, max_height;
    } files[] = {{menu_image, "image\\menu.bmp", background_max_side, background_max_side},
                 {option_image, "image\\option.bmp", background_max_side, background_max_side},
                 {play_image, "image\\play.bmp", background_max_side, background_max_side},
                 {ball_sheet, "image\\ball.png", ball_sheet_max_width, ball_sheet_max_height}};
    for (const auto& f : files) {
        f.image.reset(gfx_new_image());
        gfx_load_image(f.image, f.file, f.max_width, f.max_height);
    }
    ball_strip.reset(gfx_new_image(W(), H() / 10));
    // The sheet holds the ten balls at the reference window's scale: one row
    // of ten cells, each a tenth of the reference window. Each ball stays
    // round: a square of its board cell's shorter side, centred in the cell;
    // the rest of the cell stays black, which a ball's copy leaves out. In a
    // square window the squares fill the cells, as one stretch of the row did.
    const int cell_w = W() / 10, cell_h = H() / 10, side = std::min(cell_w, cell_h);
    const int sheet_cell_w = settings.base_width / 10, sheet_cell_h = settings.base_height / 10;
    for (int ball = 0; ball < 10; ++ball) {
        gfx_stretch_image(ball_strip, ball * cell_w + (cell_w - side) / 2, (cell_h - side) / 2, side, side,
                          ball_sheet, ball * sheet_cell_w, 0, sheet_cell_w, sheet_cell_h);
    }
}

void release_images() {
    for (OwnedImage* image : {&menu_image, &option_image, &play_image, &ball_sheet, &ball_strip}) image->reset();
}

// The idle loop comes here 240 times a second while the figure changes about
// twice a second: a figure that still stands untouched in its box (nothing was
// drawn since, same window size) is not drawn again. The text font is always
// left in force.
void draw_frame_rate() {
    static struct {
        int figure = -1;
        int width = 0;
        int height = 0;
        std::int64_t draws = -1;
    } standing;
    const int figure = static_cast<int>(gfx_frame_rate());
    const bool unchanged = figure == standing.figure && W() == standing.width &&
                           H() == standing.height &&
                           gfx_draw_count() == standing.draws;
    if (!unchanged) {
        set_font_size(settings.small_font_size / 2);
        draw_number_box(figure, 0.9, 0.0, 1.0, 0.05, 0xFCFCFC, 0);
        standing = {figure, W(), H(), gfx_draw_count()};
    }
    set_font_size(settings.text_font_size);
}

void wait_input(const std::function<void()>& each_frame) {
    while (!gfx_key_pending() && !gfx_mouse_pending()) {
        gfx_pace_frame(settings.frame_rate);
        draw_frame_rate();
        if (each_frame) each_frame();
    }
}

bool mouse_in(double x1, double y1, double x2, double y2) {
    double x = static_cast<double>(last_mouse.x) / W();
    double y = static_cast<double>(last_mouse.y) / H();
    return x1 < x && x < x2 && y1 < y && y < y2;
}

bool read_input() {
    if (gfx_key_pending()) {
        last_key = gfx_read_key();
        return true;
    }
    last_mouse = gfx_read_mouse();
    return false;
}
