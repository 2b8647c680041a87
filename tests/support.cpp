/*
 * Gives the tests a private folder, a clean set of globals, scripted input, and readers for the
 * pictures, commands and sounds the game produces. A TempDir makes its folder the current one, so
 * the game's relative file names land there, and reset_globals then puts the shared state back
 * before a test builds its own. Further down are helpers that write PNG files, run a single test
 * in a child process, and create and measure sound through external tools.
 */
#include "support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/start_up.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/name_code.h"
#include "platform/file_io.h"
#include "platform/media.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"
#include "records/high_scores.h"
#include "records/ui_text.h"
#include "screens/play_screen.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/told_lines.h"

extern char** environ;

namespace fs = std::filesystem;

// Creates a folder with a unique name and makes it current. Media work still under way is finished
// first, because it may depend on the folder it was started in.
TempDir::TempDir() {
    media_test::settle();  // what an earlier test sent is done in its own folder
    old_cwd_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "glomix-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself and returns a pointer to it, or null on
    // failure. Going on without a folder would let the test write into the old current one, so the
    // run ends here.
    char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    path_ = made;
    fs::current_path(path_);
}

// Undoes the constructor: media work ends first, then the old folder becomes current again, then
// the temporary one is deleted. Every file call takes an error_code, so a failure is not thrown
// out of the destructor.
TempDir::~TempDir() {
    media_test::settle();
    std::error_code ec;
    fs::current_path(old_cwd_, ec);
    // A folder without write permission for its owner could not be emptied.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string data_dir() { return std::string(GLOMIX_SOURCE_DIR) + "/data"; }

// Images and sounds are linked, which saves copying them; remove_all deletes such a link without
// following it. The language files are copied, so a test that changes them changes its own copy.
void TempDir::seed_data() const {
    for (const char* d : {"image", "sound"}) {
        fs::create_directory_symlink(data_dir() + "/" + d, fs::path(path_) / d);
    }
    fs::copy(data_dir() + "/lg", fs::path(path_) / "lg", fs::copy_options::recursive);
}

// Creates missing parent folders, so writing one file is enough to make a folder exist. An
// existing file is replaced.
void TempDir::write(const std::string& name, const std::string& content) const {
    fs::path p = fs::path(path_) / host_path(name);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
}

// A file that cannot be opened reads as an empty string; use exists to tell it from an empty file.
std::string TempDir::read(const std::string& name) const {
    std::ifstream in(fs::path(path_) / host_path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& name) const {
    return fs::exists(fs::path(path_) / host_path(name));
}

// Relative names of everything below the folder, subfolders included. Links to folders are listed
// but not entered, so a seeded image folder appears as one name.
std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.path().filename() == lock_file_name) continue;
        names.insert(item.path().lexically_relative(folder).string());
    }
    return names;
}

// Puts the game's shared state back to its starting values, with effect numbering from snd1 again.
// The window and the loaded pictures are not touched.
void reset_globals() {
    settings = Settings{};
    settings_as_saved = Settings{};
    ui_text = UiText{};
    board = Board{};
    high_scores.count = 0;
    for (auto& e : high_scores.entries) e = HighScoreEntry{};
    high_scores.unsaved.clear();
    high_scores.file_text.reset();
    told_lines.clear();
    last_key = 0;
    last_mouse = MouseMessage{};
    effect_counter = 0;
    current_music.clear();
    media_command[0] = '\0';
    typed_code.clear();
    entered_name.clear();
    // Media commands are carried out again (a fixture that records them turns
    // recording on after this) and none is left over from an earlier test.
    media_test::record(false);
    media_test::take_recorded();
}

// open_game_window takes no arguments, so the size has to be in settings before the call.
void open_test_window(int w, int h) {
    settings.width = w;
    settings.height = h;
    kit_test::use_virtual_clock(true);
    kit_test::reset();
    open_game_window();
}

namespace {

// Runs step number next one frame from now and then queues the one after it. A step is queued only
// once the previous one has returned, so steps never overlap. The shared pointer keeps the list
// alive after script_when_idle has returned.
void feed_from(std::shared_ptr<std::vector<std::function<void()>>> steps, std::size_t next) {
    if (next >= steps->size()) return;
    kit_test::after_frames(1, [steps, next] {
        (*steps)[next]();
        feed_from(steps, next + 1);
    });
}

}  // namespace

void script_when_idle(std::vector<std::function<void()>> steps) {
    feed_from(std::make_shared<std::vector<std::function<void()>>>(std::move(steps)), 0);
}

namespace {

// For "open sound\down.mp3 alias snd1" the alias part starts at 19, so the 14 characters from
// position 5 are the file name. A command without an alias part is skipped, and an empty prefix
// matches any alias.
std::vector<std::string> files_opened(const std::vector<std::string>& commands,
                                      const std::string& alias_prefix) {
    std::vector<std::string> files;
    for (const auto& c : commands) {
        auto alias = c.find(" alias " + alias_prefix);
        if (c.rfind("open ", 0) == 0 && alias != std::string::npos) {
            files.push_back(c.substr(5, alias - 5));
        }
    }
    return files;
}

}  // namespace

std::vector<std::string> effect_files(const std::vector<std::string>& commands) {
    return files_opened(commands, "snd");
}

std::vector<std::string> sound_files(const std::vector<std::string>& commands) {
    return files_opened(commands, "");
}

int count_of(const std::vector<std::string>& items, const std::string& item) {
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

// True as soon as one pixel has exactly this colour; blended shades at the edges of text do not
// count. The right and lower borders are outside the box.
bool box_shows(double x1, double y1, double x2, double y2, int colour) {
    for (int y = py(y1); y < py(y2); ++y) {
        for (int x = px(x1); x < px(x2); ++x) {
            if (kit_test::pixel(x, y) == colour) return true;
        }
    }
    return false;
}

// Accepts both kinds of line end. A final line end adds no empty line, but empty lines in between
// are kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Expects w * h * 4 bytes, row after row from the top. It returns nothing because the ASSERT
// macros can only leave a void function.
void write_rgba_png(const std::string& file, int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a non-zero value, which then
    // fails the test.
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgba.data() + y * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

namespace {

void append_to_string(png_structp png, png_bytep data, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), count);
}

}  // namespace

// Returns a PNG in memory, with one bit per pixel and all bits zero, so that even large dimensions
// need little data. On an error it records a failure and returns an empty string.
std::string blank_png(int w, int h) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused a " << w << " x " << h << " picture";
        return {};
    }
    png_set_write_fn(png, &bytes, append_to_string, nullptr);
    png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One byte holds eight pixels, rounded up: a width of 10 needs 2 bytes.
    std::vector<std::uint8_t> row((w + 7) / 8, 0);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Starts this same program again for one test and returns at once with its process id, or -1 if it
// could not be started. The child gets the parent's environment, with the entries of env replacing
// those of the same name. Pass the id to child_test_status to collect the result.
int start_child_test(const std::string& full_name, const std::map<std::string, std::string>& env) {
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // The child runs its one test whichever shard of the list its parent runs.
        if (name.rfind("GTEST_SHARD", 0) == 0 || name == "GTEST_TOTAL_SHARDS") continue;
        if (!env.count(name)) variables.push_back(entry);
    }
    for (const auto& [name, value] : env) variables.push_back(name + "=" + value);
    variables.push_back("GLOMIX_SCENARIO=1");
    std::vector<char*> envp;
    // The pointers lead into the strings of variables, so that list must be complete first: adding
    // to it could move them.
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    std::string filter = "--gtest_filter=" + full_name;
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

// Waits for the child to end. Returns its exit code, or 128 plus the signal number if a signal
// ended it, such as 134 for SIGABRT (6).
int child_test_status(int pid) {
    int status = 0;
    // waitpid takes -1 as any child, so a failed start must not reach it.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Writes a sine tone as 16-bit stereo at 44100 Hz. An mp3 is encoded from a temporary wav that is
// then deleted; for other files a headerless copy named file.raw is made as well, in the format
// raw_rms expects. The commands are joined with &&, so any failing step fails the test.
void make_tone(const std::string& file, int hertz, double seconds, double amplitude) {
    const fs::path path(file);
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    const bool mp3 = path.extension() == ".mp3";
    const std::string wav = mp3 ? file + ".wav" : file;
    std::string command = "sox -q -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(seconds) +
                          " sine " + std::to_string(hertz) + " vol " + std::to_string(amplitude);
    if (mp3) {
        command += " && lame --quiet '" + wav + "' '" + file + "' && rm '" + wav + "'";
    } else {
        command += " && sox '" + file + "' -t raw '" + file + ".raw'";
    }
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void send_media(const std::string& command) { media_send(command.c_str()); }

// Really sleeps; the virtual clock does not shorten it.
void pause_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Reads samples in the machine's own byte order. An incomplete one at the end is dropped, and a
// file that cannot be opened gives an empty list.
std::vector<std::int16_t> read_raw_samples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
}

// Loudness in decibels relative to full scale, averaged over the windows that are not silent, so
// pauses do not lower it. Samples of constant value 16384 have a power of 0.25 and give about -6.
// An incomplete last window is ignored, and -999 means that no window was loud enough.
double sounding_level(const std::vector<std::int16_t>& samples, int channels) {
    const std::size_t window = 2205 * static_cast<std::size_t>(channels);  // 50 ms
    // -40 dB as a ratio of powers, which is 0.0001.
    const double gate = std::pow(10.0, -40 / 10.0);
    double sum = 0;
    int counted = 0;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double power = 0;
        for (std::size_t i = at; i < at + window; ++i) power += double(samples[i]) * samples[i];
        power /= window * 32768.0 * 32768.0;
        if (power >= gate) {
            sum += power;
            ++counted;
        }
    }
    return counted ? 10 * std::log10(sum / counted) : -999;
}

// The input goes into the command unquoted so that it can carry format options, as in raw_rms. sox
// prints its statistics on the error stream, hence the redirection. The result stays -1 if no line
// with the RMS amplitude appears.
double sox_rms(const std::string& input, const std::string& filter) {
    std::string command = "sox " + input + " -n " + filter + " stat 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double rms = -1;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::strncmp(line, "RMS     amplitude:", 18) == 0) rms = std::atof(line + 18);
    }
    pclose(pipe);
    return rms;
}

double raw_rms(const std::string& raw_file, const std::string& filter) {
    // Raw data has no header, so rate, sample type and channels must be spelled out.
    return sox_rms("-t raw -r 44100 -e signed -b 16 -c 2 '" + raw_file + "'", filter);
}
