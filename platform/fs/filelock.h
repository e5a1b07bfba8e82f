#pragma once
// An advisory lock (flock) on a file, held for the life of the object.
#include <optional>
#include <string>

namespace kavro::fs {

class FileLock {
public:
    enum class Kind { Shared, Exclusive };
    // Opens `path` (created when missing) and locks it. With `wait` false an
    // incompatible lock held elsewhere gives nullopt at once; with `wait` it
    // blocks until the lock is free. Throws FsError when the file cannot be
    // opened. The descriptor is not inherited by started programs.
    static std::optional<FileLock> take(const std::string& path, Kind kind, bool wait);

    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace kavro::fs
