// Placeholder so the program links until this module lands; replaced by its owner.
#include "game/name_code.h"

std::string typed_code;
const std::array<const char*, 17> name_codes = {};
void check_name_code() {}
