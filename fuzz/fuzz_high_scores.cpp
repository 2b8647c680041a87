// highscore.db, whatever it holds: loading it, writing it back and loading
// that again gives the same table; then games are added (one per line of the
// input: the line is the name, and the number it starts with the score, so any
// score a double can hold comes in) and the table sorted, and it stays within
// 999 entries, in order, with equal scores in the order they were added.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "records/high_scores.h"
#include "settings/settings.h"

namespace {

// Games added per input at most: a full table read from the file (999
// entries) runs over with them, and each addition to it costs a pass over it.
constexpr std::size_t most_added = 64;

std::vector<HighScoreEntry> entries() {
    return {high_scores.entries + 1, high_scores.entries + 1 + high_scores.count};
}

bool same(const std::vector<HighScoreEntry>& a, const std::vector<HighScoreEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const HighScoreEntry& x, const HighScoreEntry& y) {
        return x.name == y.name && x.score == y.score && x.stage == y.stage && x.merge_count == y.merge_count;
    });
}

// Writing the table and reading it back changes nothing.
void check_round_trip() {
    const std::vector<HighScoreEntry> before = entries();
    const std::string written = format_high_scores();
    parse_high_scores(written);
    FUZZ_CHECK(same(before, entries()));
    FUZZ_CHECK(format_high_scores() == written);
}

std::vector<std::string> lines_of(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size && lines.size() <= most_added; ++i) {
        if (data[i] == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    settings.highscore_file = fuzz::scratch_file("highscore.db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::lay_down(settings.highscore_file, data, size);
    high_scores.unsaved.clear();  // games added by earlier inputs, never saved: each input starts afresh
    load_high_scores();
    FUZZ_CHECK(high_scores.count >= 0 && high_scores.count <= high_score_capacity);
    check_round_trip();

    int stage = 0;
    for (const std::string& line : lines_of(data, size)) {
        const int count = high_scores.count;
        const double score = std::strtod(line.c_str(), nullptr);
        settings.merge_count = static_cast<int>(line.size() % 7);
        add_high_score(line, score, ++stage % 12);
        FUZZ_CHECK(high_scores.count == std::min(count + 1, high_score_capacity));
    }
    settings.merge_count = Settings{}.merge_count;
    check_round_trip();

    std::vector<HighScoreEntry> expected = entries();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
    sort_high_scores();
    FUZZ_CHECK(same(expected, entries()));
    check_round_trip();
    return 0;
}
