// Off-screen images: creation, PNG and BMP loading, nearest-pixel stretching
// and the keyed copy to the window; also the PNG writer behind save_png.
#include <SDL.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "platform/kit_image.h"

#include "platform/file_io.h"
#include "platform/kit.h"
#include "platform/kit_surface.h"
#include "platform/sdl_file_stream.h"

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

// Reads the BMP from the stream, which it closes.
SurfacePtr surface_from_bmp(SDL_RWops* rw) {
    const SurfacePtr loaded(SDL_LoadBMP_RW(rw, 1));
    if (!loaded) return nullptr;
    SurfacePtr s;
    const SDL_PixelFormat* format = loaded->format;
    if (!format->palette && format->Amask == 0) {
        // Plain colours (the game's own pictures): converted straight into a
        // surface of the kit's.
        s = new_surface(loaded->w, loaded->h);
        if (SDL_ConvertPixels(loaded->w, loaded->h, format->format, loaded->pixels, loaded->pitch,
                              SDL_PIXELFORMAT_RGB888, s->pixels, s->pitch) != 0) {
            s.reset();
        }
    }
    if (!s) s.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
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
    const auto bound = [](int side) { return static_cast<png_uint_32>(std::clamp(side, 1, gfx_max_image_side)); };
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
kit::Box stretch(SDL_Surface* dst, int dx, int dy, int dw, int dh, const SDL_Surface* src, int sx, int sy,
                 int sw, int sh) {
    if (!dst || !src || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return {0, 0, 0, 0};
    const kit::Box painted =
        kit::clipped({dx, dy, static_cast<long long>(dx) + dw, static_cast<long long>(dy) + dh}, dst->w, dst->h);
    if (painted.empty()) return painted;
    // The visible part of the destination box, in box coordinates.
    const auto i0 = static_cast<int>(painted.x0 - dx), i1 = static_cast<int>(painted.x1 - dx);
    const auto j0 = static_cast<int>(painted.y0 - dy), j1 = static_cast<int>(painted.y1 - dy);
    // Source column of each visible destination column; -1 outside the source.
    std::vector<int> column(static_cast<std::size_t>(i1 - i0));
    for (int i = i0; i < i1; ++i) {
        const long long x = sx + static_cast<long long>(i) * sw / dw;
        column[i - i0] = x < 0 || x >= src->w ? -1 : static_cast<int>(x);
    }
    const std::size_t row_bytes = static_cast<std::size_t>(i1 - i0) * sizeof(std::uint32_t);
    long long previous_y = -1;
    for (int j = j0; j < j1; ++j) {
        const long long source_y = sy + static_cast<long long>(j) * sh / dh;
        std::uint32_t* out = kit::row(dst, dy + j) + dx + i0;
        if (source_y < 0 || source_y >= src->h) {
            std::memset(out, 0, row_bytes);
            continue;
        }
        // Enlarged, a source row makes several rows alike: copy the one just
        // made (not when drawing into the source itself, which it may change).
        if (source_y == previous_y && dst != src) {
            std::memcpy(out, kit::row(dst, dy + j - 1) + dx + i0, row_bytes);
            continue;
        }
        previous_y = source_y;
        const std::uint32_t* in = kit::row(src, static_cast<int>(source_y));
        for (std::size_t i = 0; i < column.size(); ++i) {
            out[i] = column[i] < 0 ? 0u : (in[column[i]] & 0xFFFFFF);
        }
    }
    return painted;
}

}  // namespace

namespace kit {

namespace {

// ---- decoded pictures, kept by file
//
// The game loads its four pictures again whenever it repaints a screen whole
// (returning from a pause, leaving the options); a file that has not changed
// since it was decoded is not decoded again. A file is known by its path and
// by what the system says of it: device, inode, size, times of its last
// modification and change. Only a file whose last change lay at least two
// seconds in the past when it was read is kept: any later change then gives it
// another change time, even on file systems whose clocks tick coarsely.

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileIdentity identity_of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

bool settled(const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return S_ISREG(st.st_mode) && nanoseconds(st.st_ctim) + 2'000'000'000 <= nanoseconds(now);
}

struct DecodedPicture {
    FileIdentity identity;
    std::shared_ptr<SDL_Surface> surface;
};

// A handful of pictures: a game has four.
struct PictureCache {
    std::map<std::string, DecodedPicture> by_path;  // absolute host path
};

PictureCache& pictures() {
    static PictureCache& cache = *new PictureCache;
    return cache;
}

constexpr std::size_t most_pictures_kept = 16;

std::shared_ptr<SDL_Surface> cached_picture(const std::string& key, const struct stat& st) {
    PictureCache& cache = pictures();
    const auto found = cache.by_path.find(key);
    if (found == cache.by_path.end() || !(found->second.identity == identity_of(st))) return nullptr;
    return found->second.surface;
}

void keep_picture(const std::string& key, const struct stat& st, std::shared_ptr<SDL_Surface> surface) {
    PictureCache& cache = pictures();
    if (cache.by_path.size() >= most_pictures_kept && !cache.by_path.count(key)) cache.by_path.clear();
    cache.by_path[key] = {identity_of(st), std::move(surface)};
}

}  // namespace

namespace {

// No picture within its bounds needs more than 4 bytes a pixel plus its
// headers: a longer file is refused unread.
std::size_t file_limit(int max_width, int max_height) {
    return std::size_t{static_cast<unsigned>(max_width)} * static_cast<unsigned>(max_height) * 4 + (1u << 20);
}

// Decodes the open file, a PNG or BMP picture, and closes it. A BMP is read
// straight into its surface, its size checked from the header first; a PNG is
// read whole (at most limit + 1 bytes: one longer is refused).
SurfacePtr decode_file(int fd, std::size_t limit, int max_width, int max_height) {
    std::string head(26, '\0');
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (is_bmp(head)) {
        if (!bmp_size_acceptable(head, max_width, max_height)) {
            ::close(fd);
            return nullptr;
        }
        SDL_RWops* rw = stream_over(fd);
        return rw ? surface_from_bmp(rw) : nullptr;
    }
    const std::string bytes = read_up_to(fd, limit);
    ::close(fd);
    if (bytes.size() > limit || !is_png(bytes)) return nullptr;
    return surface_from_png(bytes, max_width, max_height);
}

// A copy of the image's surface when others share it, before it is drawn into.
SDL_Surface* writable(KitImage* image) {
    if (image->surface && image->surface.use_count() > 1) {
        const SDL_Surface* shared = image->surface.get();
        SurfacePtr copy = new_surface(shared->w, shared->h);
        for (int y = 0; y < shared->h; ++y) {
            std::memcpy(row(copy.get(), y), row(shared, y), static_cast<std::size_t>(shared->w) * 4);
        }
        image->surface = std::move(copy);
    }
    return image->surface.get();
}

}  // namespace

const KitImage* decoded(const KitImage* image) {
    if (!image || image->unread_file < 0) return image;
    const int fd = std::exchange(image->unread_file, -1);
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    std::shared_ptr<SDL_Surface> loaded =
        decode_file(fd, file_limit(image->max_width, image->max_height), image->max_width, image->max_height);
    if (!loaded) return image;  // a failed load leaves the image as it was
    if (known && !image->cache_key.empty() && settled(st)) keep_picture(image->cache_key, st, loaded);
    const_cast<KitImage*>(image)->surface = std::move(loaded);
    return image;
}

void forget_pictures() { pictures().by_path.clear(); }

}  // namespace kit

KitImage* gfx_new_image() { return gfx_new_image(1, 1); }

// The image owns its surface; whoever holds the image owns it (see OwnedImage).
KitImage* gfx_new_image(int w, int h) {
    auto* image = new KitImage;
    image->surface = kit::new_surface(std::clamp(w, 1, gfx_max_image_side), std::clamp(h, 1, gfx_max_image_side));
    return image;
}

void gfx_delete_image(KitImage* image) {
    if (image && image->unread_file >= 0) ::close(image->unread_file);
    delete image;
}

// The file is opened here (so a later change of the working folder changes
// nothing) and decoded where the image is first used, unless the same file
// was decoded before.
void gfx_load_image(KitImage* image, const std::string& path, int max_width, int max_height) {
    if (!image) return;
    kit::decoded(image);  // an earlier load is done first, as if it had been decoded at once
    max_width = std::clamp(max_width, 1, gfx_max_image_side);
    max_height = std::clamp(max_height, 1, gfx_max_image_side);
    const std::string host = host_path(path);
    const int fd = open_data_file(path);  // a plain file or nothing
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) > kit::file_limit(max_width, max_height)) {
        ::close(fd);
        return;
    }
    const std::string key = absolute_host_path(host);
    if (!key.empty()) {
        if (auto picture = kit::cached_picture(key, st);
            picture && picture->w <= max_width && picture->h <= max_height) {
            ::close(fd);
            image->surface = std::move(picture);
            return;
        }
    }
    image->unread_file = fd;
    image->max_width = max_width;
    image->max_height = max_height;
    image->cache_key = key;
}

int gfx_image_width(const KitImage* image) {
    return kit::decoded(image) && image->surface ? image->surface->w : 0;
}
int gfx_image_height(const KitImage* image) {
    return kit::decoded(image) && image->surface ? image->surface->h : 0;
}

// While either image waits for the background, the copy is made there too,
// after what it waits for.
void gfx_stretch_image(KitImage* dst, int dx, int dy, int dw, int dh, const KitImage* src, int sx, int sy,
                       int sw, int sh) {
    if (!kit::decoded(dst) || !kit::decoded(src)) return;
    stretch(kit::writable(dst), dx, dy, dw, dh, src->surface.get(), sx, sy, sw, sh);
}

void gfx_stretch_to_window(int dx, int dy, int dw, int dh, const KitImage* src, int sx, int sy, int sw,
                           int sh) {
    if (!kit::decoded(src)) return;
    kit::mark_changed(stretch(kit::drawing_surface(), dx, dy, dw, dh, src->surface.get(), sx, sy, sw, sh));
}

void gfx_blit_keyed(const KitImage* image, int dx, int dy, int key, int sx, int sy, int sw, int sh) {
    SDL_Surface* dst = kit::drawing_surface();
    if (!kit::decoded(image) || !image->surface || !dst) return;
    const SDL_Surface* src = image->surface.get();
    // The source rectangle clipped to the image, then its place clipped to the
    // window; each cut moves the other along.
    const kit::Box from = kit::clipped({sx, sy, static_cast<long long>(sx) + sw, static_cast<long long>(sy) + sh},
                                       src->w, src->h);
    const long long shift_x = static_cast<long long>(dx) - sx, shift_y = static_cast<long long>(dy) - sy;
    const kit::Box to = kit::clipped({from.x0 + shift_x, from.y0 + shift_y, from.x1 + shift_x, from.y1 + shift_y},
                                     dst->w, dst->h);
    if (from.empty() || to.empty()) return;
    const std::uint32_t skip = static_cast<std::uint32_t>(key) & 0xFFFFFF;
    for (long long y = to.y0; y < to.y1; ++y) {
        const std::uint32_t* in = kit::row(src, static_cast<int>(y - shift_y));
        std::uint32_t* out = kit::row(dst, static_cast<int>(y));
        for (long long x = to.x0; x < to.x1; ++x) {
            const std::uint32_t p = in[x - shift_x] & 0xFFFFFF;
            if (p != skip) out[x] = p;
        }
    }
    kit::mark_changed(to);
}
