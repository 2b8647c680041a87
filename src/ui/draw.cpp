#include "ui/draw.h"

namespace {

LayerSource source{};

int W() { return *source.width; }
int H() { return *source.height; }

}  // namespace

void bind_draw_layer(const LayerSource& bound) { source = bound; }

int last_key = 0;
MouseMessage last_mouse;

KitImage* menu_image = nullptr;
KitImage* option_image = nullptr;
KitImage* play_image = nullptr;
KitImage* ball_sheet = nullptr;
KitImage* ball_strip = nullptr;

int window_width() { return W(); }
int window_height() { return H(); }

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

void draw_image(const KitImage* image, double x, double y, int sx, int sy, int sw, int sh) {
    gfx_stretch_to_window(px(x), py(y), sw * W() / *source.base_width,
                          sh * H() / *source.base_height, image, sx, sy, sw, sh);
}

void draw_background(const KitImage* image) {
    draw_image(image, 0, 0, 0, 0, *source.base_width, *source.base_height);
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
    *source.window_caption = caption;
    set_title(*source.window_caption);
}

void set_font_size(int size) {
    int height = *source.font_face == "Arial" ? size * H() / 400
                                              : size * H() / 500;
    gfx_set_font(height, 0, *source.font_face);
}

void reopen_window() {
    gfx_hide_window();
    gfx_open_window(W(), H());
    set_title(*source.window_caption);
    set_font_size(*source.text_font_size);
}

void load_images() {
    for (KitImage** image : {&menu_image, &option_image, &play_image, &ball_sheet, &ball_strip}) {
        if (*image) gfx_delete_image(*image);
        *image = nullptr;
    }
    const struct {
        KitImage** image;
        const char* file;
    } files[] = {{&menu_image, "image\\menu.bmp"},
                 {&option_image, "image\\option.bmp"},
                 {&play_image, "image\\play.bmp"},
                 {&ball_sheet, "image\\ball.png"}};
    for (const auto& f : files) {
        *f.image = gfx_new_image();
        gfx_load_image(*f.image, f.file);
    }
    ball_strip = gfx_new_image(W(), H() / 10);
    // The sheet holds the ten balls at the reference window's scale: one row
    // of ten cells, each a tenth of the reference window.
    gfx_stretch_image(ball_strip, 0, 0, W(), H() / 10, ball_sheet, 0, 0,
                      *source.base_width, *source.base_height / 10);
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
        set_font_size(*source.small_font_size / 2);
        draw_number_box(figure, 0.9, 0.0, 1.0, 0.05, 0xFCFCFC, 0);
        standing = {figure, W(), H(), gfx_draw_count()};
    }
    set_font_size(*source.text_font_size);
}

void wait_input() {
    while (!gfx_key_pending() && !gfx_mouse_pending()) {
        gfx_pace_frame(*source.frame_rate);
        draw_frame_rate();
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
