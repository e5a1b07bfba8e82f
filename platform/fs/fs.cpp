/*
 * Resolves paths without regard to case, reads whole files and replaces files atomically. Failures
 * become FsError with a Polish message that errnoText builds from errno, so code that cleans up
 * before throwing saves errno and puts it back. A replacement is written to a temporary in the
 * target's folder, synced, closed and renamed, in that order, and then the folder is synced.
 */
#include "platform/fs/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/text/codepage.h"

namespace kavro::fs {
namespace {

std::string errnoText(const std::string& what, const std::string& path) {
    // Read before the strings below are built, since an allocation may change errno.
    const int err = errno;
    return what + ": " + path + " (" + SystemErrorText(err) + ")";
}

// One step of resolveNoCase: tries the exact spelling with stat, then scans the folder for an
// entry equal without case. When several entries match, the first that readdir returns wins. An
// empty folder stands for the current one and adds no "./" to the result. A folder that cannot be
// opened gives the exact spelling back.
std::string matchInFolder(const std::string& folder, const std::string& part) {
    const std::string exact = folder.empty() ? part : folder + "/" + part;
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0) return exact;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return exact;
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        if (text::equalsNoCase(e->d_name, part)) {
            found = folder.empty() ? std::string(e->d_name) : folder + "/" + e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found.empty() ? exact : found;
}

}  // namespace

std::string SystemErrorText(int err) {
    switch (err) {
        case ENOENT: return "nie ma takiego pliku ani folderu";
        case EISDIR: return "to jest folder";
        case ENOTDIR: return "część ścieżki nie jest folderem";
        case EACCES:
        case EPERM: return "brak uprawnień";
        case ENOSPC: return "brak miejsca na dysku";
        case EDQUOT: return "przekroczony przydział miejsca na dysku";
        case EROFS: return "system plików tylko do odczytu";
        case EEXIST: return "plik już istnieje";
        case ENOTEMPTY: return "folder nie jest pusty";
        case EBUSY: return "plik jest zajęty";
        case ETXTBSY: return "plik jest używany";
        case ENAMETOOLONG: return "za długa nazwa";
        case ELOOP: return "za dużo dowiązań symbolicznych";
        case EMFILE:
        case ENFILE: return "za dużo otwartych plików";
        case EIO: return "błąd wejścia-wyjścia";
        case EFBIG: return "plik jest za duży";
        case ENOMEM: return "brak pamięci";
        case EXDEV: return "nie można przenieść między systemami plików";
        case EINVAL: return "nieprawidłowy argument";
        case ENODEV:
        case ENXIO: return "nie ma takiego urządzenia";
        default: return "błąd systemu nr " + std::to_string(err);
    }
}

std::string resolveNoCase(const std::string& folder, const std::string& name) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::size_t start = 0;
    // The path found so far is the folder for the next part. In "bin//init.INI" the middle part is
    // empty and skipped; a trailing '/' leaves start equal to the size, which gives one more empty
    // part and ends the loop.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) path = matchInFolder(path, part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return path;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer; other errors, such as a path that runs through a
        // plain file (ENOTDIR), throw.
        if (errno == ENOENT) return std::nullopt;
        throw FsError(errnoText("Nie można odczytać pliku", path));
    }
    // A folder or a device (a link to /dev/zero) is no file to read whole.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so after a failed fstat this is false and the message says "not a
        // regular file".
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        throw FsError("Nie można odczytać pliku: " + path + " (" +
                      (folder ? SystemErrorText(EISDIR) : std::string("to nie jest zwykły plik")) + ")");
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            throw FsError(errnoText("Nie można odczytać pliku", path));
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

void writeFileAtomic(const std::string& path, std::string_view bytes) {
    std::string dir = parentPath(path);
    // rename works within one file system, so the temporary sits beside its target: "/etc/a.ini"
    // gives "/etc/.a.ini.XXXXXX".
    std::string tmpl = (dir.empty() ? std::string(".") : dir) + "/." + fileName(path) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw FsError(errnoText("Nie można zapisać pliku", path));
    std::string tmp(name.data());
    auto fail = [&](const char* what) {
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        throw FsError(errnoText(what, path));
    };
    struct stat st {};
    // mkstemp makes the file with mode 0600, so the mode has to be set: that of the old file, or
    // for a new one what open with 0666 would give, for example 0644 under umask 022. The umask
    // can be read only by setting it, hence the second call that restores it.
    if (::stat(path.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from done.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Nie można zapisać pliku");
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(fd) != 0) fail("Nie można zapisać pliku");
    // fail() would close the descriptor a second time, so from here on the cleanup is the unlink
    // alone.
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        throw FsError(errnoText("Nie można zapisać pliku", path));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        throw FsError(errnoText("Nie można zapisać pliku", path));
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void makeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !isDirectory(path)) throw FsError("Nie można utworzyć katalogu: " + path + " (" + ec.message() + ")");
}

std::string parentPath(const std::string& path) {
    auto pos = path.find_last_of('/');
    if (pos == std::string::npos) return {};
    // "/a.ini" lies in "/"; an empty result would mean the current folder to the callers.
    if (pos == 0) return "/";
    return path.substr(0, pos);
}

std::string fileName(const std::string& path) {
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

}  // namespace kavro::fs
