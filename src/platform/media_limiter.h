// The effect limiter of the media commands' mix: the effects and the music are
// summed in 32 bits and limited here into 16-bit output, so that no number of
// overlapping effects can reach full scale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

// A look-ahead peak limiter on whole frames (one sample per output channel).
// Each frame's gain that keeps it under the ceiling is taken at once and eased
// back afterwards (release); the lowest gain of the last `window` frames,
// averaged over `window` frames, is applied to the input delayed by
// window - 1 frames. So the gain is already down, smoothly, when a peak
// arrives, and no output sample passes the ceiling. Where nothing comes near
// the ceiling the gain is exactly 1: the output is the input, 1.4 ms later.
class PeakLimiter {
public:
    static constexpr std::size_t window = 64;        // frames: 1.45 ms at 44.1 kHz
    static constexpr std::int32_t ceiling = 29200;   // -1 dBFS
    static constexpr std::int64_t unity = 1 << 16;   // gains are fixed point, 16 bits
    static constexpr int release_shift = 11;         // 2048 frames: about 46 ms

    // Starts afresh for `channels` samples a frame (at least one).
    void start(int channels);
    // `in` holds `frames` frames of sums, `out` receives them limited.
    void process(const std::int32_t* in, std::int16_t* out, std::size_t frames);
    std::size_t channels() const { return channels_; }

private:
    // Whether the gain has been exactly one for a whole window and no sample
    // of these frames is above the ceiling: then every step keeps the gain at
    // one and the output is the input delayed. That is the mix almost all the
    // time (music alone, quiet effects), which `delay` carries out at a tenth
    // of the full step's cost, leaving the same state behind.
    bool passes_unchanged(const std::int32_t* in, std::size_t frames) const;
    void delay(const std::int32_t* in, std::int16_t* out, std::size_t frames);

    std::size_t channels_ = 2;
    std::vector<std::int32_t> delay_;
    std::size_t delay_at_ = 0;
    std::int64_t held_ = unity;
    std::array<std::int64_t, window> low_gain_{};
    std::array<std::int64_t, window> low_frame_{};
    std::size_t low_first_ = 0;
    std::size_t low_count_ = 0;
    std::array<std::int64_t, window> recent_{};
    std::int64_t recent_sum_ = 0;
    std::size_t recent_at_ = 0;
    std::int64_t frame_ = 0;
};

}  // namespace media
