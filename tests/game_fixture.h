// Helpers for setting up and reading boards in tests (rules/board_rows.h),
// and small stand-in pictures with known colours so painting can be checked
// pixel by pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/board.h"
#include "rules/board_rows.h"
#include "support.h"

namespace game_fixture {

using board_rows::get_rows;
using board_rows::put_ladder;
using board_rows::put_rows;

// Stand-in pictures. The play background's 40 x 40 block (bx, by) is one solid
// colour; ball picture L is solid ball_color(L) except a black (transparent)
// 8 x 8 square in its top-left corner.
inline int block_color(int bx, int by) { return 0x200000 + (bx << 12) + (by << 4) + 0x101; }
inline int ball_color(int level) { return 0x10E000 + level * 0x0A0A; }
constexpr int ball_hole = 8;

// A 24-bit bottom-up BMP of w x h pixels given as 0xRRGGBB, row by row from the top.
inline std::string bmp_bytes(int w, int h, const std::vector<int>& pixels) {
    int row_size = (w * 3 + 3) / 4 * 4;
    int data_size = row_size * h;
    std::string out;
    auto u16 = [&](int v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    out += "BM";
    u32(54 + data_size);
    u32(0);
    u32(54);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(24);
    u32(0);
    u32(data_size);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            int c = pixels[y * w + x];
            row += static_cast<char>(c & 0xFF);
            row += static_cast<char>((c >> 8) & 0xFF);
            row += static_cast<char>((c >> 16) & 0xFF);
        }
        row.resize(row_size, '\0');
        out += row;
    }
    return out;
}

// An 8-bit RGB PNG with the image data in stored (uncompressed) deflate blocks.
inline std::string png_bytes(int w, int h, const std::vector<int>& pixels) {
    auto crc32 = [](const std::string& data) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char byte : data) {
            crc ^= byte;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xFFFFFFFFu;
    };
    auto be32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
        return s;
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string body = type + data;
        return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc32(body));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < w; ++x) {
            int c = pixels[y * w + x];
            raw += static_cast<char>((c >> 16) & 0xFF);
            raw += static_cast<char>((c >> 8) & 0xFF);
            raw += static_cast<char>(c & 0xFF);
        }
    }
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    bool last = false;
    while (!last) {  // stored blocks of at most 65535 bytes
        size_t n = std::min<size_t>(65535, raw.size() - at);
        last = at + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
        at += n;
    }
    z += be32((b << 16) | a);
    std::string header = be32(w) + be32(h) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", z) +
           chunk("IEND", "");
}

// Writes image\play.bmp and image\ball.png (and plain menu and option
// pictures) into the folder.
inline void write_test_images(const TempDir& dir) {
    std::vector<int> play(400 * 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) play[y * 400 + x] = block_color(x / 40, y / 40);
    }
    std::string play_bmp = bmp_bytes(400, 400, play);
    dir.write("image\\play.bmp", play_bmp);
    dir.write("image\\menu.bmp", play_bmp);
    dir.write("image\\option.bmp", play_bmp);
    std::vector<int> balls(400 * 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 400; ++x) {
            bool hole = x % 40 < ball_hole && y < ball_hole;
            balls[y * 400 + x] = hole ? 0 : ball_color(x / 40 + 1);
        }
    }
    dir.write("image\\ball.png", png_bytes(400, 40, balls));
}

}  // namespace game_fixture
