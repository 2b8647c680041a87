#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string host_path(const std::string& design_path) {
    std::string path = design_path;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

bool can_open_for_reading(const std::string& design_path) {
    std::FILE* f = std::fopen(host_path(design_path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::optional<std::string> read_whole_file(const std::string& design_path, std::size_t max_bytes) {
    std::FILE* f = std::fopen(host_path(design_path).c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buffer[65536];
    while (text.size() < max_bytes) {
        std::size_t want = std::min(sizeof buffer, max_bytes - text.size());
        std::size_t got = std::fread(buffer, 1, want, f);
        text.append(buffer, got);
        if (got < want) break;
    }
    std::fclose(f);
    return text;
}

namespace {

bool write_all(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool write_file_atomically(const std::string& design_path, const std::string& content) {
    const std::string path = host_path(design_path);
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(name.data(), path.c_str()) == 0;
    if (!ok) ::unlink(name.data());
    return ok;
}
