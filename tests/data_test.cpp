// The shipped data: pictures, sounds and language files have the sizes,
// formats and limits the game relies on, and every shipped text can be drawn
// with the installed fonts. Reads the source tree's data/ folder; decodes with
// ImageMagick and sox where a file has to be looked inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Standard output of a command built from fixed arguments and our own paths.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 65536> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

std::uint32_t be32(const std::string& s, size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

std::int32_t le32(const std::string& s, size_t at) {
    return std::int32_t(std::uint32_t(std::uint8_t(s[at])) | (std::uint32_t(std::uint8_t(s[at + 1])) << 8) |
                        (std::uint32_t(std::uint8_t(s[at + 2])) << 16) |
                        (std::uint32_t(std::uint8_t(s[at + 3])) << 24));
}

int le16(const std::string& s, size_t at) {
    return int(std::uint8_t(s[at])) | (int(std::uint8_t(s[at + 1])) << 8);
}

struct PngHeader {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
};

PngHeader png_header(const std::string& path) {
    std::string s = read_file(path);
    PngHeader h;
    if (s.size() < 33 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || s.compare(12, 4, "IHDR") != 0) return h;
    h.ok = true;
    h.width = be32(s, 16);
    h.height = be32(s, 20);
    h.bit_depth = std::uint8_t(s[24]);
    h.colour_type = std::uint8_t(s[25]);
    return h;
}

// Figures from `sox FILE -n [effects] stat`.
struct SoxStat {
    double length = -1, max = 0, min = 0, rms = 0;
    double peak() const { return std::max(std::fabs(max), std::fabs(min)); }
};

SoxStat sox_stat(const std::string& path, const std::string& effects = "") {
    std::string out = run("sox " + quoted(path) + " -n " + effects + " stat 2>&1");
    SoxStat st;
    std::istringstream lines(out);
    std::string line;
    auto value = [&](const std::string& l) { return std::stod(l.substr(l.find(':') + 1)); };
    while (std::getline(lines, line)) {
        if (line.rfind("Length (seconds)", 0) == 0) st.length = value(line);
        if (line.rfind("Maximum amplitude", 0) == 0) st.max = value(line);
        if (line.rfind("Minimum amplitude", 0) == 0) st.min = value(line);
        if (line.rfind("RMS     amplitude", 0) == 0) st.rms = value(line);
    }
    return st;
}

double dbfs(double amplitude) { return 20 * std::log10(amplitude); }

// A sound file's level while sounding (dBFS), decoded to mono 16-bit by sox.
double sounding_level_of(const std::string& path) {
    TempDir dir;
    std::string command = "sox " + quoted(path) + " -t raw -r 44100 -e signed -b 16 -c 1 decoded.raw";
    if (std::system(command.c_str()) != 0) return -999;
    return sounding_level(read_raw_samples("decoded.raw"), 1);
}

std::string image(const std::string& name) { return data_dir() + "/image/" + name; }
std::string sound(const std::string& name) { return data_dir() + "/sound/" + name + ".mp3"; }

const char* const effects[] = {"down", "clear", "create", "levelup", "gameover"};
const char* const music[] = {"bg1", "bg2", "bg3"};

}  // namespace

// ------------------------------------------------------------------ pictures

TEST(DataImages, BackgroundsAre400Square24BitBmp) {
    for (const char* name : {"menu.bmp", "option.bmp", "play.bmp"}) {
        SCOPED_TRACE(name);
        std::string s = read_file(image(name));
        ASSERT_GE(s.size(), 54u);
        EXPECT_EQ(s.substr(0, 2), "BM");
        EXPECT_EQ(le32(s, 18), 400);
        EXPECT_EQ(std::abs(le32(s, 22)), 400);
        EXPECT_EQ(le16(s, 28), 24);
        EXPECT_EQ(le32(s, 30), 0) << "uncompressed";
        EXPECT_GE(s.size(), size_t(le32(s, 10)) + 400u * 1200u) << "pixel data complete";
    }
}

// The ball strip as the game uses it: black is the key colour of painted balls
// and the kit turns alpha-0 pixels into 0, so a ball must be opaque with no
// black inside and fully transparent around it.
class DataBallStrip : public ::testing::Test {
protected:
    static constexpr int w = 400, h = 40;
    std::string rgba;
    void SetUp() override {
        PngHeader hd = png_header(image("ball.png"));
        ASSERT_TRUE(hd.ok);
        ASSERT_EQ(hd.width, 400u);
        ASSERT_EQ(hd.height, 40u);
        ASSERT_EQ(hd.bit_depth, 8);
        ASSERT_EQ(hd.colour_type, 6) << "RGBA";
        rgba = run("convert " + quoted(image("ball.png")) + " -depth 8 rgba:-");
        ASSERT_EQ(rgba.size(), size_t(w * h * 4)) << "ImageMagick decodes the strip";
    }
    int channel(int x, int y, int c) const { return std::uint8_t(rgba[(y * w + x) * 4 + c]); }
    bool opaque(int x, int y) const { return channel(x, y, 3) == 255; }
};

TEST_F(DataBallStrip, TenRoundOpaqueBallsOnTransparentGroundWithoutBlack) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        int x0 = (level - 1) * 40;
        int opaque_count = 0, partial = 0, black = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = x0; x < x0 + 40; ++x) {
                int a = channel(x, y, 3);
                if (a != 0 && a != 255) ++partial;
                if (a == 255) {
                    ++opaque_count;
                    if (channel(x, y, 0) == 0 && channel(x, y, 1) == 0 && channel(x, y, 2) == 0) ++black;
                }
            }
        }
        EXPECT_EQ(partial, 0) << "alpha is 0 or 255 only";
        EXPECT_EQ(black, 0) << "no pure black inside a ball";
        // a disc filling its cell: between a disc of radius 18 and the whole circle of 20
        EXPECT_GT(opaque_count, int(3.14159 * 18 * 18));
        EXPECT_LE(opaque_count, int(3.14159 * 20 * 20));
        for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}}) {
            EXPECT_FALSE(opaque(x0 + x, y)) << "corner " << x << "," << y;
        }
        for (auto [x, y] : {std::pair{20, 2}, {20, 37}, {2, 20}, {37, 20}, {20, 20}}) {
            EXPECT_TRUE(opaque(x0 + x, y)) << "inside " << x << "," << y;
        }
    }
}

// Compared on a ring of the ball's body, clear of the level number in the middle.
TEST_F(DataBallStrip, LevelsDifferInColour) {
    std::vector<std::array<double, 3>> mean(11);
    for (int level = 1; level <= 10; ++level) {
        int n = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = (level - 1) * 40; x < level * 40; ++x) {
                double r = std::hypot(x - (level - 1) * 40 - 19.5, y - 19.5);
                if (!opaque(x, y) || r < 14 || r > 17) continue;
                for (int c = 0; c < 3; ++c) mean[level][c] += channel(x, y, c);
                ++n;
            }
        }
        ASSERT_GT(n, 0);
        for (double& c : mean[level]) c /= n;
    }
    for (int a = 1; a <= 10; ++a) {
        for (int b = a + 1; b <= 10; ++b) {
            double d = std::hypot(mean[a][0] - mean[b][0], mean[a][1] - mean[b][1], mean[a][2] - mean[b][2]);
            EXPECT_GT(d, 30.0) << "levels " << a << " and " << b << " look alike";
        }
    }
}

TEST(DataImages, IconIsShippedInEveryDesktopSize) {
    PngHeader window_icon = png_header(image("icon.png"));
    ASSERT_TRUE(window_icon.ok);
    EXPECT_EQ(window_icon.width, 256u);
    EXPECT_EQ(window_icon.height, 256u);
    EXPECT_EQ(window_icon.colour_type, 6);
    for (int n : {16, 24, 32, 48, 64, 128, 256}) {
        std::string size = std::to_string(n) + "x" + std::to_string(n);
        SCOPED_TRACE(size);
        PngHeader hd = png_header(std::string(GLOMIX_SOURCE_DIR) + "/packaging/icons/hicolor/" + size +
                                  "/apps/glomix.png");
        ASSERT_TRUE(hd.ok);
        EXPECT_EQ(hd.width, unsigned(n));
        EXPECT_EQ(hd.height, unsigned(n));
        EXPECT_EQ(hd.colour_type, 6) << "RGBA";
    }
}

// -------------------------------------------------------------------- sounds

TEST(DataSounds, EveryFileIsMp3At44100Hz) {
    std::vector<std::string> names(std::begin(effects), std::end(effects));
    names.insert(names.end(), std::begin(music), std::end(music));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(sound(name)));
        EXPECT_EQ(run("soxi -t " + quoted(sound(name))), "mp3\n");
        EXPECT_EQ(run("soxi -r " + quoted(sound(name))), "44100\n");
    }
}

// Effects are levelled by their loudness while sounding, all alike, and leave
// room under full scale: one effect with the music never needs the mixer's
// limiter, only stacked effects do.
TEST(DataSounds, EffectsAreShortEquallyLoudAndLeaveHeadroom) {
    std::vector<double> levels;
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        SoxStat st = sox_stat(sound(name));
        ASSERT_GT(st.length, 0.05);
        EXPECT_LE(st.length, std::string(name) == "gameover" ? 2.5 : 1.5);
        EXPECT_LT(dbfs(st.peak()), -3.0) << "no room for overlaps";
        levels.push_back(sounding_level_of(sound(name)));
    }
    auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*loudest - *quietest, 1.0) << "effects of unequal loudness";
    EXPECT_GT(*quietest, -24.0) << "audible";
}

// Heard under the effects, never drowning them nor drowned.
TEST(DataSounds, MusicLoopsLast30To90SecondsSixToTenDecibelsUnderTheEffects) {
    std::vector<double> effect_levels;
    for (const char* name : effects) effect_levels.push_back(sounding_level_of(sound(name)));
    for (const char* name : music) {
        SCOPED_TRACE(name);
        SoxStat st = sox_stat(sound(name));
        EXPECT_GE(st.length, 30.0);
        EXPECT_LE(st.length, 90.0);
        EXPECT_LT(dbfs(st.peak()), -3.0);
        double level = sounding_level_of(sound(name));
        for (double effect : effect_levels) {
            EXPECT_GE(effect - level, 6.0) << "the music drowns an effect";
            EXPECT_LE(effect - level, 10.0) << "an effect drowns the music";
        }
    }
}

// A decoder that keeps the encoder's lead-in silence joins the loop's end to
// silence; that is click-free only if the end itself has died down.
TEST(DataSounds, MusicLoopEndsQuietlyWhereItJoinsItsStart) {
    for (const char* name : music) {
        SCOPED_TRACE(name);
        SoxStat tail = sox_stat(sound(name), "reverse trim 0 0.02");
        ASSERT_GE(tail.length, 0.019);
        EXPECT_LT(tail.peak(), 0.03);
    }
}

TEST(DataFolder, StaysUnderSixMegabytes) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data_dir())) {
        if (entry.is_regular_file()) total += entry.file_size();
    }
    EXPECT_LT(total, 6u * 1024 * 1024);
}

// ------------------------------------------------------------ language files

namespace {

// Splits a language file into its lines; false when a line end is not CR LF.
bool crlf_lines(const std::string& s, std::vector<std::string>& lines) {
    size_t at = 0;
    while (at < s.size()) {
        size_t lf = s.find('\n', at);
        if (lf == std::string::npos || lf == at || s[lf - 1] != '\r') return false;
        std::string line = s.substr(at, lf - 1 - at);
        if (line.find('\r') != std::string::npos) return false;
        lines.push_back(line);
        at = lf + 1;
    }
    return true;
}

// The characters of a GBK line: single ASCII bytes and two-byte codes (lead
// 0x81..0xFE, trail 0x40..0xFE but not 0x7F). Returns false on any other byte.
bool gbk_characters(const std::string& line, std::vector<std::string>& out) {
    for (size_t i = 0; i < line.size();) {
        auto b = std::uint8_t(line[i]);
        if (b < 0x80) {
            if (b < 0x20 && b != '\t') return false;
            out.push_back(line.substr(i, 1));
            ++i;
            continue;
        }
        if (b == 0x80 || b == 0xFF || i + 1 >= line.size()) return false;
        auto t = std::uint8_t(line[i + 1]);
        if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
        out.push_back(line.substr(i, 2));
        i += 2;
    }
    return true;
}

std::vector<std::string> shipped_language_files() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(data_dir() + "/lg")) {
        if (entry.path().extension() == ".lg") files.push_back(entry.path().string());
    }
    return files;
}

// Code points of a GBK text, as the game's converter (iconv) reads it.
std::vector<char32_t> gbk_code_points(const std::string& path) {
    std::string utf32 = run("iconv -f GBK -t UTF-32LE " + quoted(path) + " 2>/dev/null");
    std::vector<char32_t> points;
    for (size_t i = 0; i + 4 <= utf32.size(); i += 4) points.push_back(char32_t(le32(utf32, i)));
    return points;
}

struct ShippedLanguage {
    const char* file;
    const char* font;  // the face on line 1, which the package depends on
};

const ShippedLanguage shipped_languages[] = {
    {"zh_hans.lg", "WenQuanYi Micro Hei"},
    {"zh_hant.lg", "WenQuanYi Micro Hei"},
    {"ja.lg", "VL PGothic"},
    {"ru.lg", "Liberation Sans"},
};

void check_language_file_form(const ShippedLanguage& lang) {
    std::string s = read_file(data_dir() + "/lg/" + lang.file);
    std::vector<std::string> lines;
    ASSERT_TRUE(crlf_lines(s, lines));
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], lang.font);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> chars;
        EXPECT_TRUE(gbk_characters(lines[i], chars)) << "line " << i + 1;
        EXPECT_FALSE(lines[i].empty()) << "line " << i + 1 << " is translated";
    }
    // The captions keep the game's name in front, as the English ones do.
    for (size_t caption : {2, 3, 9, 12, 14, 15}) {
        EXPECT_EQ(lines[caption - 1].rfind("Glomix", 0), 0u) << "line " << caption;
    }
    // Every character means the same after GBK -> Unicode -> GBK.
    std::string back = run("iconv -f GBK -t UTF-8 " + quoted(data_dir() + "/lg/" + lang.file) +
                           " | iconv -f UTF-8 -t GBK");
    EXPECT_EQ(back, s) << "does not round-trip through GBK";
}

// The face on line 1 is installed under that very name (not a stand-in that
// fontconfig picks for an unknown one) and has every character of the file
// itself, so no text leans on the fallback face.
void check_language_file_font(const std::string& path) {
    std::vector<std::string> lines;
    ASSERT_TRUE(crlf_lines(read_file(path), lines));
    ASSERT_FALSE(lines.empty());
    const std::string& font = lines[0];
    ASSERT_EQ(font.find_first_of("':\\"), std::string::npos) << "a plain family name";
    std::string families = run("fc-match -f '%{family}' '" + font + "'");
    std::set<std::string> names;
    std::istringstream split(families);
    for (std::string name; std::getline(split, name, ',');) names.insert(name);
    ASSERT_TRUE(names.count(font)) << "fontconfig gives " << families << " for " << font;
    std::string charset;
    char hex[16];
    for (char32_t c : gbk_code_points(path)) {
        if (c == '\r' || c == '\n') continue;
        std::snprintf(hex, sizeof hex, " %x", unsigned(c));
        charset += hex;
    }
    ASSERT_FALSE(charset.empty());
    std::string covering = run("fc-list ':family=" + font + ":charset=" + charset + "' family");
    EXPECT_FALSE(covering.empty()) << font << " lacks some of" << charset;
}

}  // namespace

TEST(DataLanguage, ShippedFilesHave21GbkLinesEndingInCrLf) {
    std::set<std::string> listed;
    for (const ShippedLanguage& lang : shipped_languages) {
        SCOPED_TRACE(lang.file);
        listed.insert(lang.file);
        check_language_file_form(lang);
    }
    for (const std::string& file : shipped_language_files()) {
        EXPECT_TRUE(listed.count(fs::path(file).filename().string())) << file << " is not checked here";
    }
    // the game writes the default path from its built-in texts on first start
    EXPECT_FALSE(fs::exists(data_dir() + "/lg/zh_cn.lg"));
}

TEST(DataLanguage, FontOnLineOneIsInstalledAndCoversTheFile) {
    std::vector<std::string> files = shipped_language_files();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        check_language_file_font(file);
    }
}

// Draws one character white on black at the top-left and returns that corner.
static std::vector<int> render_character(const std::string& ch) {
    gfx_set_fill_color(0x000000);
    gfx_fill_rect(0, 0, 100, 100);
    gfx_set_color(0xFFFFFF);
    gfx_text_out(10, 10, ch);
    std::vector<int> px;
    px.reserve(100 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) px.push_back(kit_test::pixel(x, y));
    return px;
}

static bool blank(const std::vector<int>& px) {
    for (int p : px)
        if (p != 0) return false;
    return true;
}

// Every character of every shipped language file reaches the screen as a
// glyph of its own: not nothing, not the box of a missing glyph, and no two
// Chinese characters alike (which a font without them would draw as one box).
TEST(DataLanguage, EveryCharacterOfEveryShippedFileIsDrawn) {
    reset_globals();
    TempDir dir;
    open_test_window(400, 400);
    gfx_set_background_mode(1);
    std::vector<std::string> files = shipped_language_files();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::vector<std::string> lines;
        ASSERT_TRUE(crlf_lines(read_file(file), lines));
        ASSERT_FALSE(lines.empty());
        gfx_set_font(40, 0, lines[0]);
        const std::vector<int> missing = render_character("\xaa\xa1");  // a user-defined code: no font has it
        std::set<std::string> chars;
        for (const std::string& line : lines) {
            std::vector<std::string> cs;
            ASSERT_TRUE(gbk_characters(line, cs)) << line;
            chars.insert(cs.begin(), cs.end());
        }
        std::map<std::vector<int>, std::string> chinese;
        for (const std::string& ch : chars) {
            if (ch == " " || ch == "\t") continue;
            char hex[16];
            std::snprintf(hex, sizeof hex, "%02X%02X", std::uint8_t(ch[0]),
                          ch.size() > 1 ? std::uint8_t(ch[1]) : 0);
            std::vector<int> px = render_character(ch);
            EXPECT_FALSE(blank(px)) << "nothing drawn for " << hex;
            if (ch.size() == 2) {
                EXPECT_NE(px, missing) << "missing-glyph box for " << hex;
                auto [it, fresh] = chinese.emplace(px, ch);
                EXPECT_TRUE(fresh) << hex << " is drawn like " << it->second;
            }
        }
    }
}
