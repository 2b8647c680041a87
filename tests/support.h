// Shared fixtures for the unit and screen tests.
#pragma once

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
    // Writes a file relative to the folder (design paths with backslashes work too).
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string old_cwd_;
};

// Every program-wide record back to its start-of-run value.
void reset_globals();

// A headless window of w x h with the virtual clock, images loaded from the
// working directory and the start-up drawing state, as start_up leaves it.
void open_test_window(int w = 400, int h = 400);

// The source tree's data folder.
std::string data_dir();
