/*
 * Takes an flock lock by opening the file and locking the descriptor, which the object then owns;
 * closing that descriptor releases the lock. A move hands the descriptor over and leaves -1
 * behind, so it is closed once.
 */
#include "platform/fs/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/fs.h"

namespace kavro::fs {

std::optional<FileLock> FileLock::take(const std::string& path, Kind kind, bool wait) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A folder the user may not write still lets him lock a file that is there.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FsError("Nie można otworzyć pliku: " + path + " (" + SystemErrorText(errno) + ")");
    const int op = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
    while (::flock(fd, op) != 0) {
        if (errno == EINTR) continue;
        // close may change errno, so the flock error is kept first for the two tests below.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return std::nullopt;
        throw FsError("Nie można zablokować pliku: " + path + " (" + SystemErrorText(err) + ")");
    }
    return FileLock(fd);
}

// Releases the lock held so far before taking over the other one.
FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kavro::fs
