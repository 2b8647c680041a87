// Private to the kit: text (kit_text.cpp).
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace kit {

// GBK text as UTF-8 for SDL; a byte sequence that is not GBK becomes '?'.
std::string gbk_to_utf8(const std::string& text);
// Starts fontconfig on a thread of its own (it reads its whole configuration
// and font list); the first face looked up waits for it.
void prepare_fonts();
// Ends that thread; false when it is stuck and was left after about a second.
bool stop_font_worker();
// The font gfx_set_font chose (null when its face was not found).
TTF_Font* text_font();
// Closes every font and the text converter; the next gfx_set_font starts afresh.
void release_text();

}  // namespace kit
