// Private to the kit: images (kit_image.cpp) and the PNG codec under them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/serial_worker.h"

// An off-screen image: one 32-bit surface whose pixels hold 0xRRGGBB (top
// byte 0). A decoded picture's surface is shared with the kit's cache of
// decoded pictures and copied before anything draws into it. While `pending`
// is set, a background job may still work on the image: every use waits for
// it first (kit::wait_for_image).
struct KitImage {
    std::shared_ptr<SDL_Surface> surface;
    mutable kit::Ticket pending = 0;
};

namespace kit {

// The image, once every background job on it is done (null stays null).
const KitImage* wait_for_image(const KitImage* image);
// Drops the decoded pictures kept by file (at shut-down).
void forget_pictures();

// Decodes PNG bytes into RGBA rows (4 bytes a pixel); false for anything broken
// and for a picture whose header gives a side beyond the bounds.
bool decode_png(const std::string& bytes, int& w, int& h, std::vector<std::uint8_t>& rgba,
                int max_width = gfx_max_image_side, int max_height = gfx_max_image_side);
// Writes the surface as an RGB PNG file (host path); false when that fails.
bool encode_png(const std::string& host_file, const SDL_Surface* surface);

}  // namespace kit
