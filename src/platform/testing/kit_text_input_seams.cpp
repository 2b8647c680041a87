// Injected text input as an input method makes it: the text it composes and
// the text it commits, with no key pressed, taken in by the kit's own
// translation.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/kit_input.h"
#include "platform/kit_window.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/seams.h"

namespace kit_test {

namespace {

Uint32 window_id() { return kit::window() ? SDL_GetWindowID(kit::window()) : 0; }

// The longest start of the text that fits SDL's event buffer (with its
// terminating zero) and ends between two UTF-8 characters.
std::size_t chunk_length(const std::string& utf8, std::size_t at, std::size_t room) {
    std::size_t end = std::min(utf8.size(), at + room - 1);
    while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return end - at;
}

}  // namespace

// A long commit comes as several events, each cut between two characters, as
// SDL hands over what an input method commits.
void commit_text(const std::string& utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = window_id();
        const std::size_t n = chunk_length(utf8, at, sizeof ev.text.text);
        utf8.copy(ev.text.text, n, at);
        take_in_text(ev);
        at += n;
    }
}

void compose_text(const std::string& utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTEDITING;
    ev.edit.windowID = window_id();
    const std::size_t n = chunk_length(utf8, 0, sizeof ev.edit.text);
    utf8.copy(ev.edit.text, n);
    ev.edit.start = 0;
    ev.edit.length = 0;
    take_in_text(ev);
}

}  // namespace kit_test
