#include "ui/images.h"

#include <algorithm>

#include "settings/settings.h"
#include "ui/draw.h"

OwnedImage menu_image;
OwnedImage option_image;
OwnedImage play_image;
OwnedImage ball_sheet;
ImageMadeOnUse ball_strip;

namespace {

// The sheet holds the ten balls at the reference window's scale: one row of
// ten cells, each a tenth of the reference window. Each ball stays round: a
// square of its board cell's shorter side, centred in the cell; the rest of
// the cell stays black, which a ball's copy leaves out. In a square window the
// squares fill the cells, as one stretch of the row did.
KitImage* make_ball_strip(int window_w, int window_h) {
    KitImage* strip = gfx_new_image(window_w, window_h / 10);
    const int cell_w = window_w / 10, cell_h = window_h / 10, side = std::min(cell_w, cell_h);
    const int sheet_cell_w = settings.base_width / 10, sheet_cell_h = settings.base_height / 10;
    for (int ball = 0; ball < 10; ++ball) {
        gfx_stretch_image(strip, ball * cell_w + (cell_w - side) / 2, (cell_h - side) / 2, side, side, ball_sheet,
                          ball * sheet_cell_w, 0, sheet_cell_w, sheet_cell_h);
    }
    return strip;
}

}  // namespace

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
    // At the window's size now, whenever it is made.
    ball_strip.make_on_use([w = window_width(), h = window_height()] { return make_ball_strip(w, h); });
}

void release_images() {
    ball_strip.reset();
    for (OwnedImage* image : {&menu_image, &option_image, &play_image, &ball_sheet}) image->reset();
}
