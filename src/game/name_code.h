// The hidden name code typed during play.
#pragma once

#include <array>
#include <string>

extern std::string typed_code;
extern const std::array<const char*, 17> name_codes;
void check_name_code();
