/*
 * Turns 32-bit sums into 16-bit samples, lowering the gain ahead of peaks. start must set the
 * channel count and fill the gain history before process runs. process takes the cheap path
 * through delay when the gain is settled at one, else works frame by frame; both move the same
 * delay line and histories on, so calls may alternate freely.
 */
#include "platform/media_limiter.h"

#include <algorithm>
#include <cstdlib>

namespace media {

void PeakLimiter::start(int channels) {
    *this = PeakLimiter();
    channels_ = static_cast<std::size_t>(std::max(channels, 1));
    delay_.assign((window - 1) * channels_, 0);
    recent_.fill(unity);
    recent_sum_ = static_cast<std::int64_t>(window) * unity;
}

bool PeakLimiter::passes_unchanged(const std::int32_t* in, std::size_t frames) const {
    // No stored gain exceeds unity, so the sum reaches 64 * 65536 only when all 64 are exactly
    // one.
    if (held_ != unity || recent_sum_ != static_cast<std::int64_t>(window) * unity) return false;
    const std::size_t samples = frames * channels_;
    for (std::size_t i = 0; i < samples; ++i) {
        if (in[i] > ceiling || in[i] < -ceiling) return false;
    }
    return true;
}

void PeakLimiter::delay(const std::int32_t* in, std::int16_t* out, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        std::int32_t* delayed = delay_.data() + delay_at_ * channels_;
        for (std::size_t c = 0; c < channels_; ++c) {
            // The cast needs no clamp: a whole window at gain one means the frames still waiting
            // here were within the ceiling.
            out[f * channels_ + c] = static_cast<std::int16_t>(delayed[c]);
            delayed[c] = in[f * channels_ + c];
        }
        delay_at_ = (delay_at_ + 1) % (window - 1);
    }
    // What the full step leaves behind at a gain of one: the queue of lows
    // holds the last frame alone, and the recent gains (all one) move on.
    frame_ += static_cast<std::int64_t>(frames);
    // Equal gains displace each other in the full step's queue, so a run of ones leaves just the
    // newest.
    low_first_ = 0;
    low_count_ = 1;
    low_gain_[0] = unity;
    low_frame_[0] = frame_ - 1;
    recent_at_ = (recent_at_ + frames) % window;
}

void PeakLimiter::process(const std::int32_t* in, std::int16_t* out, std::size_t frames) {
    if (passes_unchanged(in, frames)) {
        delay(in, out, frames);
        return;
    }
    for (std::size_t f = 0; f < frames; ++f, ++frame_) {
        const std::int32_t* x = in + f * channels_;
        std::int64_t peak = 0;
        // Widened first, since the lowest 32-bit value has no positive counterpart in 32 bits.
        for (std::size_t c = 0; c < channels_; ++c) peak = std::max<std::int64_t>(peak, std::abs(std::int64_t{x[c]}));
        std::int64_t needed = peak <= ceiling ? unity : ceiling * unity / peak;
        // A peak of 58400 needs 32768, half gain; the next quiet frame eases back by 32768 >> 11 =
        // 16. The minimum step of 1 lets the gain reach unity exactly once the gap is below 2048.
        held_ = std::min(needed, held_ + std::max<std::int64_t>(1, (unity - held_) >> release_shift));

        // The lowest held gain of the last `window` frames: a queue of
        // rising gains, each with its frame number, never over `window` long.
        if (low_count_ > 0 && low_frame_[low_first_] + static_cast<std::int64_t>(window) <= frame_) {
            low_first_ = (low_first_ + 1) % window;
            --low_count_;
        }
        while (low_count_ > 0 && low_gain_[(low_first_ + low_count_ - 1) % window] >= held_) --low_count_;
        std::size_t back = (low_first_ + low_count_) % window;
        low_gain_[back] = held_;
        low_frame_[back] = frame_;
        ++low_count_;
        std::int64_t lowest = low_gain_[low_first_];

        recent_sum_ += lowest - recent_[recent_at_];
        recent_[recent_at_] = lowest;
        recent_at_ = (recent_at_ + 1) % window;
        // All 64 averaged minima cover the frame now leaving the delay, so their mean cannot
        // exceed the gain it needs.
        std::int64_t gain = recent_sum_ / static_cast<std::int64_t>(window);

        std::int32_t* delayed = delay_.data() + delay_at_ * channels_;
        for (std::size_t c = 0; c < channels_; ++c) {
            std::int64_t y = delayed[c] * gain / unity;
            out[f * channels_ + c] = static_cast<std::int16_t>(std::clamp<std::int64_t>(y, -ceiling, ceiling));
            delayed[c] = x[c];
        }
        delay_at_ = (delay_at_ + 1) % (window - 1);
    }
}

}  // namespace media
