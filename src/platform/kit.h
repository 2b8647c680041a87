// The graphics kit: one window with a 32-bit drawing surface, text,
// images, input queues, frame pacing and a random generator. Declared here once;
// built on SDL2 in src/platform. Everything above the platform draws and reads
// input only through these operations. Pixel coordinates are ints; colours are
// 0xRRGGBB.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One mouse event as the kit delivers it.
struct MouseMessage {
    int x = 0;        // pointer column in window pixels
    int y = 0;        // pointer row in window pixels
    int kind = 0;     // 0x10 press, 0x20 release, 0x40 move (and any other), 0x80 wheel
    int buttons = 0;  // 1 left, 2 right, 4 middle (press/release only); 0x100 Shift, 0x200 Control
    int wheel = 0;    // wheel turn, 120 per notch, positive away from the player; 0 otherwise
};

constexpr int mouse_press = 0x10;
constexpr int mouse_release = 0x20;
constexpr int mouse_move = 0x40;
constexpr int mouse_wheel = 0x80;
constexpr int button_left = 1;
constexpr int button_right = 2;
constexpr int button_middle = 4;
constexpr int mod_shift = 0x100;
constexpr int mod_control = 0x200;

// Key codes as gfx_read_key delivers them.
constexpr int key_backspace = 8;
constexpr int key_tab = 9;
constexpr int key_enter = 13;
constexpr int key_escape = 27;
constexpr int key_space = 32;
constexpr int key_page_up = 289;
constexpr int key_page_down = 290;
constexpr int key_end = 291;
constexpr int key_home = 292;
constexpr int key_left = 293;
constexpr int key_up = 294;
constexpr int key_right = 295;
constexpr int key_down = 296;
constexpr int key_insert = 301;
constexpr int key_delete = 302;
constexpr int key_f1 = 368;

// Typed characters come among the keys, in the order typed: printable ASCII as
// its own code (32..126), and a character beyond ASCII that GBK holds as
// key_typed_gbk plus its GBK code (lead byte * 256 + trail byte, or the one
// byte 0x80 of the euro sign), whether a key typed it or an input method
// committed it. A character GBK cannot hold does not come at all. A screen
// that takes no text treats these codes as any other key.
constexpr int key_typed_gbk = 0x10000;
inline bool is_typed_gbk(int code) {
    const int gbk = code - key_typed_gbk;
    return gbk == 0x80 || (gbk >= 0x8140 && gbk <= 0xFEFE && (gbk & 0xFF) >= 0x40);
}
// The GBK bytes a typed key stands for: its one ASCII character, or the one or
// two bytes of its GBK character; empty for any other key.
inline std::string typed_key_text(int code) {
    if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
    if (!is_typed_gbk(code)) return {};
    const int gbk = code - key_typed_gbk;
    if (gbk < 0x100) return std::string(1, static_cast<char>(gbk));
    return {static_cast<char>(gbk >> 8), static_cast<char>(gbk & 0xFF)};
}

// An off-screen image of 32-bit pixels, owned by whoever created it.
struct KitImage;

// First call creates and shows a w x h window (not resizable), in the
// usable area of the screen; later calls resize it where it stands (never
// hidden on the way: no flash, the focus stays), moving it only as far as it
// must to stay on the screen, clear it to the background colour, drop queued
// input and show it if it was hidden. At the size the window has, a later
// call makes nothing anew: it only clears the surface and drops queued input.
// The window never grows beyond the room there is (gfx_window_room): a size
// that does not fit becomes the largest that does.
void gfx_open_window(int w, int h);
// The window's client size as the last gfx_open_window set it, in window
// units (0 x 0 before the first).
void gfx_window_size(int& w, int& h);
// The largest client size whose frame (title bar and borders) fits the
// usable area of the display the window is on (the first display before the
// window exists); INT_MAX where there is no screen to fit.
void gfx_window_room(int& w, int& h);
// The drawing surface's size in pixels, 0 x 0 before the window opens.
int gfx_surface_width();
int gfx_surface_height();
// True once after the window lost the picture drawn on it (the window system
// gave it new pixels, as when it chose a size of its own): the game draws all
// of it again. The lost picture is cleared to the background colour and shown.
bool gfx_picture_lost();
void gfx_hide_window();
// Releases everything the kit and the media commands hold: voices, decoded
// sounds and the audio device, fonts and cached texts, the drawing surface, the
// window, and the libraries under them. For a normal exit, after the last
// image is deleted; a later gfx_open_window starts afresh. (The close box ends
// the process at once, without it.) It waits on no thread of the kit's for
// more than about a second: one stuck longer is left with what it may use.
void gfx_shut_down();
void gfx_set_caption(const std::string& text);
void gfx_set_color(int colour);
void gfx_set_fill_color(int colour);
void gfx_set_background_color(int colour);
void gfx_set_background_mode(int mode);  // text is drawn without its background (mode 1)

// Paints left <= x < right, top <= y < bottom in the fill colour.
void gfx_fill_rect(int left, int top, int right, int bottom);
// A one-pixel line in the current colour; the end pixel is not painted.
void gfx_line(int x1, int y1, int x2, int y2);

// Text is 8-bit GBK; its first cell's top-left corner goes at (x, y).
void gfx_text_out(int x, int y, const std::string& text);
int gfx_text_width(const std::string& text);
int gfx_text_height(const std::string& text);
// A font of that cell height in pixels (ascent + descent); width 0 = natural.
// Faces longer than 31 characters are cut.
void gfx_set_font(int height, int width, const std::string& face);

// Images exist only once the window does. A new image is 1 x 1 (or w x h, each
// at least 1) and black.
KitImage* gfx_new_image();
KitImage* gfx_new_image(int w, int h);
void gfx_delete_image(KitImage* image);

// Owns one image: it is deleted with the handle, or when the handle takes
// another. Reads as the image itself wherever a KitImage* is wanted.
class OwnedImage {
public:
    OwnedImage() = default;
    explicit OwnedImage(KitImage* image) : image_(image) {}
    operator KitImage*() const { return image_.get(); }
    KitImage* get() const { return image_.get(); }
    void reset(KitImage* image = nullptr) { image_.reset(image); }

private:
    struct Delete {
        void operator()(KitImage* image) const { gfx_delete_image(image); }
    };
    std::unique_ptr<KitImage, Delete> image_;
};

// The largest picture side the kit decodes.
constexpr int gfx_max_image_side = 8192;
// Loads a BMP or PNG (game path, backslashes allowed) and resizes the image to
// it; zero-alpha PNG pixels become 0. A picture wider than max_width or higher
// than max_height (bounds of its role), as its header says, is refused before
// anything is decoded. A failed load leaves the image as it was.
void gfx_load_image(KitImage* image, const std::string& path, int max_width = gfx_max_image_side,
                    int max_height = gfx_max_image_side);
int gfx_image_width(const KitImage* image);
int gfx_image_height(const KitImage* image);
// Nearest-pixel scaled copies, replacing what was there.
void gfx_stretch_image(KitImage* dst, int dx, int dy, int dw, int dh,
                       const KitImage* src, int sx, int sy, int sw, int sh);
void gfx_stretch_to_window(int dx, int dy, int dw, int dh,
                           const KitImage* src, int sx, int sy, int sw, int sh);
// Unscaled copy to the window leaving out every source pixel equal to key.
void gfx_blit_keyed(const KitImage* image, int dx, int dy, int key,
                    int sx, int sy, int sw, int sh);

// Returns at the next slot of a steady n-per-second schedule and shows what
// was drawn since the last show. n <= 0 never hangs.
void gfx_pace_frame(double n);
// Serves the window between frames, for a wait that is not a frame (a save
// waiting for its folder's lock): takes in its events (input is queued, the
// close box ends the game) and shows what needs showing, without pacing.
void gfx_serve_window();
// Frames shown per second over the latest span of at least half a second.
double gfx_frame_rate();
// How many drawing operations have reached the surface so far: a caller can
// tell that nothing was drawn since it last looked.
std::int64_t gfx_draw_count();

int gfx_key_pending();
int gfx_read_key();  // waits for a key; keys queued a second or more are dropped
int gfx_mouse_pending();
MouseMessage gfx_read_mouse();  // waits for a message
// The text an input method is composing in the window and has not committed
// yet, as GBK (characters GBK cannot hold left out); empty when there is none.
// It changes without a key: a screen that shows it looks again while it idles.
std::string gfx_composition();
// UTF-8 text from outside the window (the command line) as the GBK the kit
// draws; characters GBK cannot hold, control characters and broken sequences
// are left out.
std::string gfx_gbk_from_utf8(const std::string& utf8);

// Seeds MT19937 from the clock in seconds plus the number of earlier seedings.
void gfx_seed_random();
// floor(u * n) with u = one 32-bit MT19937 output / 2^32.
int gfx_random(int n);
