/*
 * Streams a file into a temporary beside its target and puts it in place at commit. The
 * constructor makes the temporary, write appends to it, and commit sets the mode, syncs, closes
 * and renames. done_ marks the end of a writer's life, by commit or by failure; later calls to
 * write or commit throw EINVAL, and the destructor then has nothing to remove.
 */
#include "platform/fs/streamwrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fs/fs.h"

namespace kavro::fs {
namespace {

[[noreturn]] void raise(const std::string& path, int err) {
    throw FsError("Nie można zapisać pliku: " + path + " (" + SystemErrorText(err) + ")");
}

std::string folderOf(const std::string& path) {
    const std::string dir = parentPath(path);
    return dir.empty() ? std::string(".") : dir;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path, mode_t mode) : path_(path), mode_(mode) {
    std::string tmpl = folderOf(path) + "/." + fileName(path) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) raise(path, errno);
    tmp_ = name.data();
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!done_) discard();
}

// Shared by the destructor and the failure paths; fd_ may already be -1 when commit has closed it.
void AtomicFileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    done_ = true;
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (done_) raise(path_, EINVAL);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved because the close and unlink in discard may change errno.
            const int err = errno;
            discard();
            raise(path_, err);
        }
        written += static_cast<std::size_t>(n);
    }
}

void AtomicFileWriter::commit() {
    if (done_) raise(path_, EINVAL);
    auto fail = [this](int err) {
        discard();
        raise(path_, err);
    };
    if (::fchmod(fd_, mode_) != 0) fail(errno);
    if (::fsync(fd_) != 0) fail(errno);
    // fd_ is cleared before the close so that discard, run when close fails, does not close the
    // same number again.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) fail(errno);
    // The temporary's name is gone after the rename; without this the destructor would try to
    // unlink it.
    done_ = true;
    const int dfd = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

int removeLeftoverTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = "." + fileName(path) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // Names are gathered first and removed after the scan, so the folder does not change under
    // readdir.
    std::vector<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // mkstemp's six characters after the prefix, nothing else.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) found.push_back(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : found) {
        const std::string p = folder + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a matching name stays, as does a
        // folder.
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace kavro::fs
