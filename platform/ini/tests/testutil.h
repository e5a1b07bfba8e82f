/*
 * Gives the INI tests a folder that vanishes with its object, byte-exact reading and writing of
 * files, a file's identity and time, and a way to make writes fail. The two classes undo in their
 * destructors what they set up, so a test that stops early leaves nothing behind.
 */
#pragma once
// Scratch folders and whole-file helpers for the INI tests.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace initest {

class TempDir {
public:
    TempDir() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/kavro-ini-XXXXXX";
        // mkdtemp() replaces the six X in tmpl itself. On failure the path stays empty, and the
        // destructor then removes nothing.
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the program.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Rewrites an existing file in place instead of replacing it; binary mode keeps CR LF as given.
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Stamp {
    ino_t ino = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

inline Stamp stampOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Whole seconds times 10^9 plus the rest, so two changes within one second can still differ.
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace initest

#include <sys/resource.h>

#include <csignal>

namespace initest {

// Makes writes past `bytes` fail (EFBIG) for the life of the object; the
// limit binds root too, so a write can fail half-way on any machine.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process; once ignored, the write returns an error instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        // Only the soft limit drops. The hard one stays, so the destructor may raise the soft
        // limit again.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The handler comes back after the limit, so no write in between can raise the signal with
        // its default action.
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_ {};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace initest
