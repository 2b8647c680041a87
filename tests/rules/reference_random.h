// The random generator the game draws from, for tests: MT19937 as published,
// and the kit's draw of a whole number below n on it.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "game/falling_pair.h"

namespace reference_random {

// The first outputs of MT19937 seeded with 5489, as published with the
// generator's reference implementation.
inline constexpr std::uint32_t mt19937_5489[] = {3499211612u, 581869302u, 3890346734u, 3586334585u,
                                                 545404204u,  4161255391u, 3922919429u, 949333985u,
                                                 2715962298u, 1323567403u};

// output x n / 2^32, rounded down: the kit's draw from one output.
inline int draw(std::uint32_t output, int n) {
    return n <= 0 ? 0 : static_cast<int>((std::uint64_t{output} * static_cast<std::uint64_t>(n)) >> 32);
}

// The draws gfx_random makes after the kit is seeded with `seed`, from a
// generator of the source's own.
inline RandomSource seeded(std::uint32_t seed) {
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator](int n) { return draw((*generator)(), n); };
}

}  // namespace reference_random
