// Private to the kit: images (kit_image.cpp) and the PNG codec under them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"

// An off-screen image: one 32-bit surface whose pixels hold 0xRRGGBB (top
// byte 0). A decoded picture's surface is shared with the kit's cache of
// decoded pictures and copied before anything draws into it. A picture the
// game loaded is decoded where the image is first used (kit::decoded): most
// of the game's pictures wait for a screen the player may never open.
struct KitImage {
    std::shared_ptr<SDL_Surface> surface;
    // The picture's file, open and not yet decoded (-1: none), with the bounds
    // of its role and its key in the cache of decoded pictures.
    mutable int unread_file = -1;
    int max_width = 0, max_height = 0;
    std::string cache_key;
};

namespace kit {

// The image with its picture decoded, if one waits (null stays null).
const KitImage* decoded(const KitImage* image);
// Drops the decoded pictures kept by file (at shut-down).
void forget_pictures();

// Decodes PNG bytes into RGBA rows (4 bytes a pixel); false for anything broken
// and for a picture whose header gives a side beyond the bounds.
bool decode_png(const std::string& bytes, int& w, int& h, std::vector<std::uint8_t>& rgba,
                int max_width = gfx_max_image_side, int max_height = gfx_max_image_side);
// Writes the surface as an RGB PNG file (host path); false when that fails.
bool encode_png(const std::string& host_file, const SDL_Surface* surface);

}  // namespace kit
