// Shared fixtures for the unit and screen tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A fresh empty folder that is the working directory while the object lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Links image/ and sound/ and copies lg/ from the source tree's data folder.
    void seed_data() const;
    // Writes a file relative to the folder (game paths with backslashes work too).
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string old_cwd_;
};

// Everything in the folder and below, links not followed, but the lock files
// every save leaves in the folder it saves into.
std::set<std::string> listing(const std::string& folder);

// Every program-wide record back to its start-of-run value.
void reset_globals();

// A headless window of w x h with the virtual clock, images loaded from the
// working directory and the start-up drawing state, as start_up leaves it.
void open_test_window(int w = 400, int h = 400);

// Feeds the steps' input one step per frame the program paces, starting with
// the next frame. A waiting screen paces only when nothing is pending, so keys
// and mouse messages arrive in script order (a pending key is otherwise always
// served before a pending mouse message) and survive a re-created window.
void script_when_idle(std::vector<std::function<void()>> steps);

// From recorded media commands ("open F alias A"), the files opened, in order:
// on effect channels (snd1, snd2, ...) only, or on any channel, music included.
std::vector<std::string> effect_files(const std::vector<std::string>& commands);
std::vector<std::string> sound_files(const std::vector<std::string>& commands);

// How many times the item stands in the list.
int count_of(const std::vector<std::string>& items, const std::string& item);

// Whether any pixel of the box (window fractions; its right column and bottom
// row excluded) shows the colour on the drawing surface.
bool box_shows(double x1, double y1, double x2, double y2, int colour);

// The lines of a text, without their CR LF or LF ends.
std::vector<std::string> lines_of(const std::string& text);

// Writes a w x h RGBA picture (4 bytes a pixel, rows top down) as a PNG
// through libpng, independently of the kit's decoder.
void write_rgba_png(const std::string& file, int w, int h, const std::vector<std::uint8_t>& rgba);

// The bytes of a w x h PNG of one-bit black pixels, written row by row through
// libpng: a picture of any size costs only its compressed bytes to make.
std::string blank_png(int w, int h);

// The source tree's data folder.
std::string data_dir();

// Runs another test of this binary in a child process with extra environment
// variables: a scenario (a test of a suite named *Scenario, which only such a
// parent runs) that needs a fresh process (SDL's audio driver is chosen when
// the device first opens). start_child_test gives the process id, or -1 when it cannot start;
// child_test_status waits for it and gives 0 when the child test passed.
int start_child_test(const std::string& full_name, const std::map<std::string, std::string>& env);
int child_test_status(int pid);

// A stereo 44.1 kHz 16-bit sine tone made by sox at an amplitude of 0..1, in
// folders made as needed. An .mp3 is encoded with lame, as the game's own
// sounds are: its header lets the decoder drop the encoder's padding, which
// looping music needs to be gapless. A .wav also gets its raw samples beside
// it (name + ".raw") for exact comparisons.
void make_tone(const std::string& file, int hertz, double seconds, double amplitude = 0.3);

// One media command, carried out (or recorded) as the game's are.
void send_media(const std::string& command);

// Sleeps for that long on the real clock.
void pause_for(double seconds);

// 16-bit samples of a raw file in the machine's byte order, as SDL's disk audio
// driver writes them.
std::vector<std::int16_t> read_raw_samples(const std::string& file);

// The level while something sounds, in dBFS (a full-scale sine is -3 dBFS):
// the mean power of the 50 ms windows louder than -40 dBFS, 44.1 kHz samples
// with `channels` interleaved, so pauses between sounds do not count. The same
// measure as tools/sound_levels.py. -999 when nothing sounds.
double sounding_level(const std::vector<std::int16_t>& samples, int channels);

// sox's "RMS amplitude" (0..1) of its input (options and quoted file) after a
// filter, or of the raw output of the disk driver (16-bit stereo, 44.1 kHz);
// -1 when sox cannot read it.
double sox_rms(const std::string& input, const std::string& filter);
double raw_rms(const std::string& raw_file, const std::string& filter = "");
