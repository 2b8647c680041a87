#include "game/name_code.h"

#include <array>

std::string typed_code;

namespace rules {

namespace {

const std::array<const char*, 17> name_codes = {
    "kolmerand",   "tesvorin",   "pilodaruve", "fomap",       "rudekast", "sibelvor",
    "tormelikasp", "fendalupori", "lobeskaro", "meristokal",  "verdanipol", "kapilorbeth",
    "tirm5748",    "hobu",       "pelo",       "mintek",      "kalo58",
};

constexpr std::size_t typed_code_limit = 24;

// Whether the key is one the code collects: digits, letters and the signs among them.
bool collects(int key) { return key >= 48 && key <= 126; }

}  // namespace

// A 25th character empties the code and is dropped, as does any key outside
// 48..126; only the whole code can match.
bool check_name_code(Board& b, std::string& typed, int key) {
    if (collects(key) && typed.size() < typed_code_limit) {
        typed += static_cast<char>(key);
    } else {
        typed.clear();
    }
    if (b.hidden_mode) return false;
    for (const char* code : name_codes) {
        if (typed == code) {
            b.hidden_mode = true;
            return true;
        }
    }
    return false;
}

}  // namespace rules
