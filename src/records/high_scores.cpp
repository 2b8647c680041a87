#include "records/high_scores.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "settings/data_file.h"
#include "settings/gbk_text.h"
#include "settings/settings.h"
#include "settings/truncate_to_int.h"

HighScoreTable high_scores;

namespace {

// A full table of typed names (24 characters at most) fits in well under
// 100 KiB; a bigger file is damaged or foreign, and only its head is read.
constexpr std::size_t high_score_read_limit = 1u << 20;

// The text's lines without their line ends (LF, or CR LF). A text that does
// not end in a line end has its last line all the same.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// The number a line holds when it holds one whole decimal int (a sign, blanks
// around it); nothing for a word, a fraction, a number beyond an int.
std::optional<int> number_line(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return std::nullopt;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    if (line.size() > 1 && line.front() == '+' && line[1] != '-') line.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc{} || end != line.data() + line.size()) return std::nullopt;
    return value;
}

// A file longer than the bound was read only up to it: its last line may be
// cut, so it is left out rather than taken for a whole one.
std::string without_cut_line(std::string text) {
    if (text.size() <= high_score_read_limit) return text;
    text.resize(high_score_read_limit);
    text.erase(text.rfind('\n') + 1);  // npos + 1 == 0: no whole line at all
    return text;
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
    const std::vector<std::string_view> lines = lines_of(text);
    std::vector<std::optional<int>> numbers(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) numbers[i] = number_line(lines[i]);
    // Whether the entry whose name stands at line `at` is whole.
    auto whole = [&](std::size_t at) {
        return at + 3 < lines.size() && numbers[at + 1] && numbers[at + 2] && numbers[at + 3];
    };
    // Line 0 is the count.
    for (std::size_t at = 1; at < lines.size() && high_scores.count < high_score_capacity;) {
        if (!whole(at)) {
            // Damage: the next entry stands four lines on in a file the game
            // wrote; otherwise (a line break in a name, a line lost) at the
            // next line that starts a whole entry.
            std::size_t next = at + 4;
            if (!whole(next)) {
                next = at + 1;
                while (next < lines.size() && !whole(next)) ++next;
            }
            at = next;
            continue;
        }
        high_scores.count += 1;
        high_scores.entries[high_scores.count] = {name_from_file(std::string(lines[at])), *numbers[at + 1],
                                                  *numbers[at + 2], *numbers[at + 3]};
        at += 4;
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
        const std::string now = without_cut_line(*current);
        if (now != high_scores.file_text) {
            parse_high_scores(now);
            for (const HighScoreEntry& entry : high_scores.unsaved) put_into_table(entry);
        }
    }
    return format_high_scores();
}

}  // namespace

SaveResult load_high_scores() {
    return load_or_write(settings.highscore_file, read_high_scores, save_high_scores);
}

void read_high_scores() {
    // One byte past the bound tells a file cut there from one that ends there.
    auto text = read_whole_file(settings.highscore_file, high_score_read_limit + 1);
    high_scores.file_text = without_cut_line(text.value_or(std::string{}));
    parse_high_scores(*high_scores.file_text);
}

SaveResult save_high_scores() {
    // Atomic: a save that cannot complete leaves the previous file whole.
    std::string written;
    const SaveResult result = update_file(settings.highscore_file, high_score_read_limit + 1,
                                          [&written](const std::optional<std::string>& current) {
                                              written = merged_high_scores(current);
                                              return written;
                                          });
    if (result.saved) {
        high_scores.unsaved.clear();
        high_scores.file_text = written;
    }
    return result;
}

int unsaved_game_count() { return static_cast<int>(high_scores.unsaved.size()); }

void add_high_score(std::string name, double score, int stage) {
    // As the file will give it back.
    HighScoreEntry entry{name_from_file(name), truncate_to_int(score), stage, settings.merge_count};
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
