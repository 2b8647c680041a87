// The game's pictures: the three backgrounds, the ball sheet as read and the
// ball strip made from it at the window's size.
#pragma once

#include <functional>
#include <utility>

#include "platform/kit.h"

// An image made where it is first used (drawn or measured), by the maker it
// was last given: the menu never draws a ball, so the strip's pixels wait for
// the first screen that does.
class ImageMadeOnUse {
public:
    operator KitImage*() const {
        if (!image_ && make_) image_.reset(make_());
        return image_;
    }
    // The image if it was made, else null.
    KitImage* get() const { return image_.get(); }
    // Drops the image; the next use makes it anew with `make`.
    void make_on_use(std::function<KitImage*()> make) {
        image_.reset();
        make_ = std::move(make);
    }
    void reset() { make_on_use({}); }

private:
    mutable OwnedImage image_;
    std::function<KitImage*()> make_;
};

// Made by load_images and owned here; a later load_images releases and
// replaces all five, release_images releases them. The pictures are decoded
// where they are first used (see gfx_load_image), the strip made there.
extern OwnedImage menu_image;
extern OwnedImage option_image;
extern OwnedImage play_image;
extern OwnedImage ball_sheet;
extern ImageMadeOnUse ball_strip;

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
