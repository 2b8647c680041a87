// The effect limiter on its own: sums below its ceiling pass sample for sample
// (only delayed), sums far above it never leave it above the ceiling, and the
// gain comes back to exactly one once the loud part is over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/media_limiter.h"

namespace {

using media::PeakLimiter;

constexpr int rate = 44100;

// `frames` frames of a sine of that amplitude (in 16-bit units; above 32767 it
// is a sum no 16-bit sample can hold), the same on every channel.
std::vector<std::int32_t> tone(int frames, int channels, double amplitude, double hertz = 440) {
    std::vector<std::int32_t> samples;
    for (int f = 0; f < frames; ++f) {
        const auto v = static_cast<std::int32_t>(std::lround(amplitude * std::sin(2 * M_PI * hertz * f / rate)));
        for (int c = 0; c < channels; ++c) samples.push_back(v);
    }
    return samples;
}

// Runs the signal through a fresh limiter in buffers of `buffer` frames (1024,
// as the audio device asks for them).
std::vector<std::int16_t> limited(const std::vector<std::int32_t>& in, int channels, std::size_t buffer = 1024) {
    PeakLimiter limiter;
    limiter.start(channels);
    std::vector<std::int16_t> out(in.size());
    const std::size_t step = buffer * static_cast<std::size_t>(channels);
    for (std::size_t at = 0; at < in.size(); at += step) {
        const std::size_t n = std::min(step, in.size() - at);
        limiter.process(in.data() + at, out.data() + at, n / static_cast<std::size_t>(channels));
    }
    return out;
}

constexpr std::size_t delay = PeakLimiter::window - 1;  // frames

TEST(PeakLimiter, BelowTheCeilingTheOutputIsTheInputDelayed) {
    for (int channels : {1, 2}) {
        const std::vector<std::int32_t> in = tone(rate / 4, channels, PeakLimiter::ceiling);
        const std::vector<std::int16_t> out = limited(in, channels);
        const std::size_t shift = delay * static_cast<std::size_t>(channels);
        for (std::size_t i = 0; i < shift; ++i) ASSERT_EQ(out[i], 0) << channels << " channels, sample " << i;
        for (std::size_t i = shift; i < in.size(); ++i) {
            ASSERT_EQ(out[i], in[i - shift]) << channels << " channels, sample " << i;
        }
    }
}

TEST(PeakLimiter, SumsAboveFullScaleStayUnderTheCeiling) {
    // Sixteen full-scale effects in phase, then a sudden step from silence.
    std::vector<std::int32_t> in = tone(rate / 2, 2, 16 * 32767.0);
    const std::vector<std::int32_t> step(rate / 10 * 2, 16 * 32767);
    in.insert(in.end(), step.begin(), step.end());
    const std::vector<std::int16_t> out = limited(in, 2);
    int peak = 0;
    std::size_t at_ceiling = 0;  // a hard clamp would hold most of a loud sine there
    for (std::int16_t s : out) {
        peak = std::max(peak, std::abs(int(s)));
        if (std::abs(int(s)) == PeakLimiter::ceiling) ++at_ceiling;
    }
    EXPECT_LE(peak, PeakLimiter::ceiling);
    EXPECT_GE(peak, PeakLimiter::ceiling * 9 / 10) << "limited, not muted";
    EXPECT_LT(at_ceiling, out.size() / 100) << "the gain follows the peaks; the samples are not clipped";
}

TEST(PeakLimiter, AfterALoudPassageQuietSoundPassesUnchangedAgain) {
    std::vector<std::int32_t> in = tone(rate / 10, 2, 4 * 32767.0);
    const std::vector<std::int32_t> quiet = tone(rate / 2, 2, 8000, 660);
    in.insert(in.end(), quiet.begin(), quiet.end());
    const std::vector<std::int16_t> out = limited(in, 2);
    // The last tenth of a second: the gain is back to exactly one.
    const std::size_t shift = delay * 2;
    for (std::size_t i = in.size() - rate / 10 * 2; i < in.size(); ++i) ASSERT_EQ(out[i], in[i - shift]) << i;
}

// A buffer with a loud frame anywhere is limited frame by frame; a quiet one
// at rest only passes through the delay. Cut into other buffers, the same
// stream must come out the same, sample for sample.
TEST(PeakLimiter, TheOutputDoesNotDependOnTheBuffers) {
    std::vector<std::int32_t> in;
    for (int burst = 0; burst < 4; ++burst) {
        const std::vector<std::int32_t> quiet = tone(5000 + 700 * burst, 2, 12000, 660);
        const std::vector<std::int32_t> loud = tone(300 + 200 * burst, 2, 3 * 32767.0);
        in.insert(in.end(), quiet.begin(), quiet.end());
        in.insert(in.end(), loud.begin(), loud.end());
    }
    const std::vector<std::int16_t> reference = limited(in, 2, 1);
    for (std::size_t buffer : {7u, 64u, 1024u, 4096u}) EXPECT_EQ(limited(in, 2, buffer), reference) << buffer;
}

}  // namespace
