// A picture file in place of the game's own, whatever it holds: PNG in any of
// its colour types and depths, BMP with any header, depth or compression (RLE
// included). The kit's loader, given the bounds of each role the game loads a
// picture for, either refuses it (the image stays as it was) or gives a picture
// within those bounds, which is then stretched as the game stretches its own.
#include <cstdint>

#include "fuzz_support.h"
#include "platform/kit.h"
#include "ui/images.h"

namespace {

struct Role {
    int max_width, max_height;
};
std::string picture_file;
constexpr Role roles[] = {{background_max_side, background_max_side},
                          {ball_sheet_max_width, ball_sheet_max_height}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    picture_file = fuzz::scratch_file("image/picture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::lay_down(picture_file, data, size);
    KitImage* strip = gfx_new_image(400, 40);
    for (const Role& role : roles) {
        KitImage* image = gfx_new_image();
        gfx_load_image(image, picture_file, role.max_width, role.max_height);
        const int w = gfx_image_width(image);
        const int h = gfx_image_height(image);
        FUZZ_CHECK(w >= 1 && w <= role.max_width);
        FUZZ_CHECK(h >= 1 && h <= role.max_height);
        // As load_images and the screens use their pictures: the reference
        // rectangles scaled, and the whole picture at its own size.
        gfx_stretch_image(strip, 0, 0, 400, 40, image, 0, 0, 400, 40);
        gfx_stretch_image(strip, 0, 0, 150, 15, image, 0, 0, w, h);
        gfx_delete_image(image);
    }
    gfx_delete_image(strip);
    return 0;
}
