#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/message_screen.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "platform/testing/kit_test.h"

namespace {

std::vector<int> window_pixels() {
    std::vector<int> pixels;
    for (int y = 0; y < window_height(); ++y) {
        for (int x = 0; x < window_width(); ++x) pixels.push_back(kit_test::pixel(x, y));
    }
    return pixels;
}

struct MessageCase {
    const char* label;
    std::string given;  // UTF-8, as the command line has it
    std::string drawn;  // GBK, as the kit draws it
};

// The launcher's message comes in the player's UTF-8 (a path with accents or
// Chinese): it shows as those characters, line by line as the same GBK text
// would; what GBK lacks is left out.
TEST(MessageScreen, ShowsUtf8TextAsItsCharacters) {
    const MessageCase cases[] = {
        {"ASCII", "cannot make your game folder /home/ann", "cannot make your game folder /home/ann"},
        {"accents and Chinese", "/home/Jos\xC3\xA9/\xE4\xB8\xAD\xE6\x96\x87", "/home/Jos\xA8\xA6/\xD6\xD0\xCE\xC4"},
        {"a character GBK lacks, a line break", "ok\xF0\x9F\x98\x80\nfine", "ok fine"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.label);
        reset_globals();
        TempDir dir;
        open_test_window();
        std::vector<int> shown;
        script_when_idle({[&] {
            shown = window_pixels();
            kit_test::press_key(key_enter);
        }});
        message_screen(c.given);

        gfx_set_fill_color(settings.fill_color);
        gfx_fill_rect(0, 0, window_width(), window_height());
        set_font_size(settings.text_font_size / 2);
        draw_text(c.drawn, 0.5, 0.15, settings.item_color);
        EXPECT_TRUE(shown == window_pixels()) << "the message is not drawn as \"" << c.drawn << "\"";
    }
}

}  // namespace
