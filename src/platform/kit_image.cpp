// Off-screen images: creation, PNG and BMP loading, nearest-pixel stretching
// and the keyed copy to the window; also the PNG writer behind save_png.
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/kit_internal.h"
#include "platform/file_io.h"
#include "platform/kit.h"

namespace kit {

namespace {

struct MemoryReader {
    const std::string* bytes;
    std::size_t at;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->bytes->size() - reader->at) png_error(png, "truncated");
    std::memcpy(out, reader->bytes->data() + reader->at, count);
    reader->at += count;
}

// Quiet handlers: a broken file is not reported, only refused.
void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet_warning(png_structp, png_const_charp) {}

// The decoding proper. Everything that outlives a longjmp lives in the caller's
// objects (rgba, the reader), never in locals changed after setjmp.
// The header alone is read before the bounds are checked.
bool decode_png_into(png_structp png, png_infop info, MemoryReader* reader, png_uint_32 max_width,
                     png_uint_32 max_height, int* w, int* h, std::vector<std::uint8_t>* rgba,
                     std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, reader, read_from_memory);
    png_set_user_limits(png, max_width, max_height);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > max_width || height > max_height) return false;
    int type = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // Any colour type and depth becomes 8-bit RGBA.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;
    rgba->assign(static_cast<std::size_t>(width) * height * 4, 0);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = rgba->data() + std::size_t{y} * width * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

bool is_png(const std::string& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

bool is_bmp(const std::string& bytes) { return bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M'; }

// An unsigned little-endian field of `size` bytes.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// The picture's size from the BMP header, read as SDL reads it, checked before
// SDL allocates anything. Sizes are taken wide: a height of -2^31 (the sign
// marks a top-down picture) has no 32-bit magnitude.
bool bmp_size_acceptable(const std::string& bytes, int max_width, int max_height) {
    const std::uint32_t header = little_endian(bytes, 14, 4);
    std::int64_t w = 0, h = 0;
    if (header == 12) {
        // The oldest header: unsigned 16-bit sizes.
        w = little_endian(bytes, 18, 2);
        h = little_endian(bytes, 20, 2);
    } else if (header >= 40) {
        w = static_cast<std::int32_t>(little_endian(bytes, 18, 4));
        h = static_cast<std::int32_t>(little_endian(bytes, 22, 4));
    } else {
        return false;
    }
    if (h < 0) h = -h;
    return w > 0 && h > 0 && w <= max_width && h <= max_height;
}

SurfacePtr surface_from_png(const std::string& bytes, int max_width, int max_height) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!decode_png(bytes, w, h, rgba, max_width, max_height)) return nullptr;
    SurfacePtr s = new_surface(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* out = row(s.get(), y);
        const std::uint8_t* in = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, in += 4) {
            // A fully transparent pixel is 0, the key colour of sprites.
            out[x] = in[3] == 0 ? 0u : (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
        }
    }
    return s;
}

SurfacePtr surface_from_bmp(const std::string& bytes, int max_width, int max_height) {
    if (!bmp_size_acceptable(bytes, max_width, max_height)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    const SurfacePtr loaded(SDL_LoadBMP_RW(rw, 1));
    if (!loaded) return nullptr;
    SurfacePtr s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
    if (!s) return nullptr;
    for (int y = 0; y < s->h; ++y) {
        std::uint32_t* p = row(s.get(), y);
        for (int x = 0; x < s->w; ++x) p[x] &= 0xFFFFFF;
    }
    return s;
}

void write_to_file(png_structp png, png_bytep data, png_size_t count) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, count, file) != count) png_error(png, "write failed");
}

void flush_file(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

bool encode_png_into(png_structp png, png_infop info, std::FILE* file, const SDL_Surface* surface,
                     std::vector<std::uint8_t>* line) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, file, write_to_file, flush_file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w), static_cast<png_uint_32>(surface->h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    line->resize(static_cast<std::size_t>(surface->w) * 3);
    for (int y = 0; y < surface->h; ++y) {
        const std::uint32_t* in = row(surface, y);
        for (int x = 0; x < surface->w; ++x) {
            (*line)[x * 3] = static_cast<std::uint8_t>(in[x] >> 16);
            (*line)[x * 3 + 1] = static_cast<std::uint8_t>(in[x] >> 8);
            (*line)[x * 3 + 2] = static_cast<std::uint8_t>(in[x]);
        }
        png_write_row(png, line->data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool decode_png(const std::string& bytes, int& w, int& h, std::vector<std::uint8_t>& rgba, int max_width,
                int max_height) {
    if (!is_png(bytes)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{&bytes, 0};
    std::vector<png_bytep> rows;
    const auto bound = [](int side) { return static_cast<png_uint_32>(std::clamp(side, 1, max_image_side)); };
    bool ok = decode_png_into(png, info, &reader, bound(max_width), bound(max_height), &w, &h, &rgba, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool encode_png(const std::string& host_file, const SDL_Surface* surface) {
    std::FILE* file = std::fopen(host_file.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> line;
    bool ok = png && info && encode_png_into(png, info, file, surface, &line);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

}  // namespace kit

namespace {

// Copies src's rectangle (sx, sy, sw, sh) into dst's (dx, dy, dw, dh), scaled by
// nearest pixel: destination column i takes source column sx + i * sw / dw.
// Source pixels outside the source image count as 0. Returns the painted box.
SDL_Rect stretch(SDL_Surface* dst, int dx, int dy, int dw, int dh, const SDL_Surface* src, int sx, int sy,
                 int sw, int sh) {
    if (!dst || !src || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return {0, 0, 0, 0};
    // The visible part of the destination box, in box coordinates (wide, so
    // far-off boxes cannot overflow).
    const auto i0 = static_cast<int>(std::max<long long>(0, -static_cast<long long>(dx)));
    const auto i1 = static_cast<int>(std::min<long long>(dw, static_cast<long long>(dst->w) - dx));
    const auto j0 = static_cast<int>(std::max<long long>(0, -static_cast<long long>(dy)));
    const auto j1 = static_cast<int>(std::min<long long>(dh, static_cast<long long>(dst->h) - dy));
    if (i1 <= i0 || j1 <= j0) return {0, 0, 0, 0};
    std::vector<long long> column(static_cast<std::size_t>(i1 - i0));
    for (int i = i0; i < i1; ++i) column[i - i0] = sx + static_cast<long long>(i) * sw / dw;
    for (int j = j0; j < j1; ++j) {
        const long long source_y = sy + static_cast<long long>(j) * sh / dh;
        std::uint32_t* out = kit::row(dst, dy + j);
        if (source_y < 0 || source_y >= src->h) {
            for (int i = i0; i < i1; ++i) out[dx + i] = 0;
            continue;
        }
        const std::uint32_t* in = kit::row(src, static_cast<int>(source_y));
        for (int i = i0; i < i1; ++i) {
            const long long source_x = column[i - i0];
            out[dx + i] = (source_x < 0 || source_x >= src->w) ? 0u : (in[source_x] & 0xFFFFFF);
        }
    }
    return {dx + i0, dy + j0, i1 - i0, j1 - j0};
}

}  // namespace

KitImage* gfx_new_image() { return gfx_new_image(1, 1); }

// The image owns its surface; whoever holds the image owns it (see OwnedImage).
KitImage* gfx_new_image(int w, int h) {
    return new KitImage{kit::new_surface(std::clamp(w, 1, kit::max_image_side), std::clamp(h, 1, kit::max_image_side))};
}

void gfx_delete_image(KitImage* image) { delete image; }

void gfx_load_image(KitImage* image, const std::string& path) {
    gfx_load_image(image, path, kit::max_image_side, kit::max_image_side);
}

void gfx_load_image(KitImage* image, const std::string& path, int max_width, int max_height) {
    if (!image) return;
    max_width = std::clamp(max_width, 1, kit::max_image_side);
    max_height = std::clamp(max_height, 1, kit::max_image_side);
    // No picture within the bounds needs more than 4 bytes a pixel plus its
    // headers; a longer file is refused unread.
    const std::size_t limit = std::size_t{static_cast<unsigned>(max_width)} * static_cast<unsigned>(max_height) * 4 +
                              (1u << 20);
    auto bytes = read_whole_file(path, limit + 1);
    if (!bytes || bytes->size() > limit) return;
    kit::SurfacePtr loaded;
    if (kit::is_png(*bytes)) {
        loaded = kit::surface_from_png(*bytes, max_width, max_height);
    } else if (kit::is_bmp(*bytes)) {
        loaded = kit::surface_from_bmp(*bytes, max_width, max_height);
    }
    if (loaded) image->surface = std::move(loaded);
}

int gfx_image_width(const KitImage* image) { return image && image->surface ? image->surface->w : 0; }
int gfx_image_height(const KitImage* image) { return image && image->surface ? image->surface->h : 0; }

void gfx_stretch_image(KitImage* dst, int dx, int dy, int dw, int dh, const KitImage* src, int sx, int sy,
                       int sw, int sh) {
    if (!dst || !src) return;
    stretch(dst->surface.get(), dx, dy, dw, dh, src->surface.get(), sx, sy, sw, sh);
}

void gfx_stretch_to_window(int dx, int dy, int dw, int dh, const KitImage* src, int sx, int sy, int sw,
                           int sh) {
    if (!src) return;
    SDL_Rect r = stretch(kit::state().surface.get(), dx, dy, dw, dh, src->surface.get(), sx, sy, sw, sh);
    kit::mark_dirty(r.x, r.y, r.x + r.w, r.y + r.h);
}

void gfx_blit_keyed(const KitImage* image, int dx, int dy, int key, int sx, int sy, int sw, int sh) {
    SDL_Surface* dst = kit::state().surface.get();
    if (!image || !image->surface || !dst) return;
    const SDL_Surface* src = image->surface.get();
    long long x = dx, y = dy, from_x = sx, from_y = sy, w = sw, h = sh;
    // Clip the source rectangle to the image, moving the destination along.
    if (from_x < 0) { w += from_x; x -= from_x; from_x = 0; }
    if (from_y < 0) { h += from_y; y -= from_y; from_y = 0; }
    w = std::min<long long>(w, src->w - from_x);
    h = std::min<long long>(h, src->h - from_y);
    // Then to the window.
    if (x < 0) { w += x; from_x -= x; x = 0; }
    if (y < 0) { h += y; from_y -= y; y = 0; }
    w = std::min<long long>(w, dst->w - x);
    h = std::min<long long>(h, dst->h - y);
    if (w <= 0 || h <= 0) return;
    dx = static_cast<int>(x);
    dy = static_cast<int>(y);
    sx = static_cast<int>(from_x);
    sy = static_cast<int>(from_y);
    sw = static_cast<int>(w);
    sh = static_cast<int>(h);
    const std::uint32_t skip = static_cast<std::uint32_t>(key) & 0xFFFFFF;
    for (int j = 0; j < sh; ++j) {
        const std::uint32_t* in = kit::row(src, sy + j) + sx;
        std::uint32_t* out = kit::row(dst, dy + j) + dx;
        for (int i = 0; i < sw; ++i) {
            const std::uint32_t p = in[i] & 0xFFFFFF;
            if (p != skip) out[i] = p;
        }
    }
    kit::mark_dirty(dx, dy, dx + sw, dy + sh);
}
