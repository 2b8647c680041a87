// Placeholder so the program links until the SDL2 kit lands; replaced by its owner.
#include "ui/kit.h"
#include "ui/kit_test.h"
void gfx_open_window(int, int) {}
void gfx_hide_window() {}
void gfx_set_caption(const std::string&) {}
void gfx_set_color(int) {}
void gfx_set_fill_color(int) {}
void gfx_set_background_color(int) {}
void gfx_set_background_mode(int) {}
void gfx_fill_rect(int, int, int, int) {}
void gfx_line(int, int, int, int) {}
void gfx_text_out(int, int, const std::string&) {}
int gfx_text_width(const std::string&) { return 0; }
int gfx_text_height(const std::string&) { return 0; }
void gfx_set_font(int, int, const std::string&) {}
KitImage* gfx_new_image() { return nullptr; }
KitImage* gfx_new_image(int, int) { return nullptr; }
void gfx_delete_image(KitImage*) {}
void gfx_load_image(KitImage*, const std::string&) {}
int gfx_image_width(const KitImage*) { return 1; }
int gfx_image_height(const KitImage*) { return 1; }
void gfx_stretch_image(KitImage*, int, int, int, int, const KitImage*, int, int, int, int) {}
void gfx_stretch_to_window(int, int, int, int, const KitImage*, int, int, int, int) {}
void gfx_blit_keyed(const KitImage*, int, int, int, int, int, int, int) {}
void gfx_pace_frame(double) {}
double gfx_frame_rate() { return 0; }
int gfx_key_pending() { return 1; }
int gfx_read_key() { return 27; }
int gfx_mouse_pending() { return 0; }
MouseMessage gfx_read_mouse() { return {}; }
void gfx_seed_random() {}
int gfx_random(int) { return 0; }
namespace kit_test {
void use_virtual_clock(bool) {}
std::int64_t now_ms() { return 0; }
void advance_clock(int) {}
void set_idle_limit(long) {}
void seed_random(std::uint32_t) {}
void press_key(int) {}
void press_shift() {}
void type_text(const std::string&) {}
void move_mouse(int, int) {}
void mouse_button(int, int, int, bool) {}
void click(int, int, int) {}
void wheel(int, int, int) {}
void close_window() {}
int pixel(int, int) { return 0; }
bool save_png(const std::string&) { return false; }
int surface_width() { return 0; }
int surface_height() { return 0; }
int window_width() { return 0; }
int window_height() { return 0; }
std::string caption() { return {}; }
bool window_shown() { return false; }
std::string font_file() { return {}; }
int font_height() { return 0; }
std::int64_t shown_pixels() { return 0; }
std::int64_t frames_shown() { return 0; }
void reset() {}
}
