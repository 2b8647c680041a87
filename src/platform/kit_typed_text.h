// Private to the kit: typed text (UTF-8 from the window system) turned into the
// game's key codes, and the text an input method is composing.
#pragma once

#include <string>
#include <vector>

namespace kit {

// The key codes of typed UTF-8 text, one per character, in order: printable
// ASCII as itself (32..126), a character GBK holds beyond ASCII as
// key_typed_gbk plus its GBK code. Control characters, characters GBK cannot
// hold and broken sequences give nothing.
std::vector<int> typed_text_keys(const std::string& utf8);

// What the input method now composes (its whole text, UTF-8); empty ends it.
void note_composition(const std::string& utf8);

}  // namespace kit
