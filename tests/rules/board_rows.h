// Boards as pictures, for the rules' tests and the screens' alike: rows of the
// area columns 4..10, one string of seven characters per row: '.' empty,
// '1'..'9' a ball of that level, 'A' level 10.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "game/board.h"

namespace board_rows {

inline char level_char(int level) {
    return level == 0 ? '.' : level == 10 ? 'A' : static_cast<char>('0' + level);
}

inline int char_level(char c) { return c == '.' ? 0 : c == 'A' ? 10 : c - '0'; }

// Writes rows first_row, first_row + 1, ... of columns 4..10 into the board.
inline void put_rows(int first_row, const std::vector<std::string>& rows, Board& b = board) {
    for (size_t i = 0; i < rows.size(); ++i) {
        for (int x = 4; x <= 10; ++x) {
            b.cells[x][first_row + static_cast<int>(i)] = char_level(rows[i][x - 4]);
        }
    }
}

inline std::vector<std::string> get_rows(int first_row, int count, const Board& b = board) {
    std::vector<std::string> rows;
    for (int y = first_row; y < first_row + count; ++y) {
        std::string row;
        for (int x = 4; x <= 10; ++x) row += level_char(b.cells[x][y]);
        rows.push_back(row);
    }
    return rows;
}

// The ladder for the board's max_level, as a new game and level-ups leave it.
inline void put_ladder(Board& b = board) {
    for (int level = 1; level <= 10; ++level) {
        b.cells[1][11 - level] = level <= b.max_level ? level : 0;
    }
}

}  // namespace board_rows

// Cells and changes as test failures show them.
inline void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }
inline void PrintTo(const CellChange& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ") = " << c.level;
}
