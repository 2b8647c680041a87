#include "records/high_scores.h"

#include <algorithm>
#include <limits>
#include <locale>
#include <sstream>
#include <utility>

#include "settings/data_file.h"
#include "settings/settings.h"

HighScoreTable high_scores;

namespace {

// A full table of typed names (24 characters at most) fits in well under
// 100 KiB; a bigger file is damaged or foreign, and only its head is read.
constexpr std::size_t high_score_read_limit = 1u << 20;

// Drops the rest of the current line and its line feed.
void skip_line(std::istream& in) {
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

void clear_table() {
    high_scores.count = 0;
    for (auto& entry : high_scores.entries) entry = HighScoreEntry{};
}

// Position of the entry a full table gives up first: the lowest score, and of
// equal lowest scores the latest in table order (the one ranked last).
int lowest_position() {
    int lowest = 1;
    for (int p = 2; p <= high_scores.count; ++p) {
        if (high_scores.entries[p].score <= high_scores.entries[lowest].score) lowest = p;
    }
    return lowest;
}

}  // namespace

std::string format_high_scores() {
    const int count = std::clamp(high_scores.count, 0, high_score_capacity);
    std::string text = std::to_string(count) + line_end;
    for (int p = 1; p <= count; ++p) {
        const HighScoreEntry& entry = high_scores.entries[p];
        text += entry.name + line_end;
        text += std::to_string(entry.score) + line_end;
        text += std::to_string(entry.stage) + line_end;
        text += std::to_string(entry.merge_count) + line_end;
    }
    return text;
}

void parse_high_scores(const std::string& text) {
    clear_table();
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int count = 0;
    take_number(in, count);
    // A negative count holds nothing; beyond the capacity the rest is ignored.
    high_scores.count = std::clamp(count, 0, high_score_capacity);
    for (int p = 1; p <= high_scores.count; ++p) {
        HighScoreEntry& entry = high_scores.entries[p];
        skip_line(in);
        entry.name = take_line(in);
        take_number(in, entry.score);
        take_number(in, entry.stage);
        take_number(in, entry.merge_count);
    }
}

namespace {

// A game put into the table. The table keeps at most its capacity: when full,
// the newcomer replaces the lowest entry only when it scores higher, and still
// goes last so table order stays order of adding.
void put_into_table(HighScoreEntry entry) {
    if (high_scores.count < high_score_capacity) {
        high_scores.count += 1;
        high_scores.entries[high_scores.count] = std::move(entry);
        return;
    }
    high_scores.count = high_score_capacity;
    const int lowest = lowest_position();
    if (entry.score <= high_scores.entries[lowest].score) return;
    for (int p = lowest; p < high_scores.count; ++p) {
        high_scores.entries[p] = std::move(high_scores.entries[p + 1]);
    }
    high_scores.entries[high_scores.count] = std::move(entry);
}

// The file as it is now with this run's unsaved games added, which becomes the
// table in memory as well; without a file, the table in memory.
std::string merged_high_scores(const std::optional<std::string>& current) {
    if (current) {
        parse_high_scores(*current);
        for (const HighScoreEntry& entry : high_scores.unsaved) put_into_table(entry);
    }
    return format_high_scores();
}

}  // namespace

SaveResult load_high_scores() {
    return load_or_write(settings.highscore_file, read_high_scores, save_high_scores);
}

void read_high_scores() {
    auto text = read_whole_file(settings.highscore_file, high_score_read_limit);
    parse_high_scores(text.value_or(std::string{}));
}

SaveResult save_high_scores() {
    // Atomic: a save that cannot complete leaves the previous file whole.
    const SaveResult result = update_file(settings.highscore_file, high_score_read_limit, merged_high_scores);
    if (result.saved) high_scores.unsaved.clear();
    return result;
}

void add_high_score(std::string name, double score, int stage) {
    HighScoreEntry entry{std::move(name), truncate_to_int(score), stage, settings.merge_count};
    high_scores.unsaved.push_back(entry);
    put_into_table(std::move(entry));
}

void sort_high_scores() {
    // Adjacent exchanges only on a strictly lower score above a higher one, so
    // equal scores never pass each other and keep their table order.
    const int count = std::clamp(high_scores.count, 0, high_score_capacity);
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int p = 1; p < count; ++p) {
            if (high_scores.entries[p].score < high_scores.entries[p + 1].score) {
                std::swap(high_scores.entries[p], high_scores.entries[p + 1]);
                exchanged = true;
            }
        }
    }
}
