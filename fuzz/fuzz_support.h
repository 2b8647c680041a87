// What the fuzz targets share: a private working folder, and the input laid
// down as the file the game reads, so each target goes through the game's own
// loaders from a real file.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// A fresh folder (below $TMPDIR, else on a memory file system where there is
// one) for the files the game reads, with the game's data folders inside, made
// once per run and removed at its end. The working directory stays as it was:
// libFuzzer reads and writes its corpus folders by the paths it was given.
// Also points SDL at its windowless and silent drivers.
inline const std::string& scratch_folder() {
    // Never destroyed: the handler that removes the folder runs at exit, after
    // the destructors of statics made before it was registered.
    static const std::string* folder = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const char* tmpdir = std::getenv("TMPDIR");
        std::string base = tmpdir && *tmpdir                           ? tmpdir
                           : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                       : "/tmp";
        auto* made = new std::string(std::filesystem::absolute(base + "/glomix-fuzz-XXXXXX"));
        if (!mkdtemp(made->data())) {
            std::perror("glomix fuzz: scratch folder");
            std::abort();
        }
        for (const char* sub : {"lg", "image", "sound"}) std::filesystem::create_directory(*made + "/" + sub);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(scratch_folder(), e);
        });
        return made;
    }();
    return *folder;
}

// The full path of a file in the scratch folder ("lg/x.lg").
inline std::string scratch_file(const std::string& name) { return scratch_folder() + "/" + name; }

// Writes the bytes as the file the game reads (a path relative to the folder).
inline void lay_down(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// A property the target checks: a broken one is a finding, reported as a crash.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

}  // namespace fuzz
