/*
 * Packs folders into ZIP archives and unpacks them again through libzip, turning failures into
 * ArchiveError. Both directions build their result in a temporary place and finish with a rename:
 * ZipFolder fills a file beside the archive, ExtractTo a scratch folder beside the target. The
 * ArchiveReader constructor passes each entry name through NormaliseEntryName before storing it,
 * so extraction joins paths only from names already checked. The entry list and Impl::index are
 * filled in step: position i in one belongs to position i in the other.
 */
#include "project/archive/archive.h"
#include "platform/fs/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace kavro::project {

namespace stdfs = std::filesystem;

namespace {

// The text belongs to the handle, so it is copied into a string here, before a caller discards the
// handle.
std::string zipError(zip_t* z) { return z ? zip_error_strerror(zip_get_error(z)) : "?"; }

// A path with its symbolic links and ".." resolved as far as it exists.
stdfs::path resolved(const std::string& p) {
    // The part of the path that exists is resolved on disk and the rest is normalised as text, so
    // a file not yet created can still be compared.
    std::error_code ec;
    stdfs::path r = stdfs::weakly_canonical(stdfs::absolute(p, ec), ec);
    return ec ? stdfs::path(p).lexically_normal() : r;
}

// Compares whole components, not text: "/a/bc" is not inside "/a/b", because "bc" differs from
// "b". A path counts as inside itself. Both paths should come from resolved(), or links and ".."
// would mislead the comparison.
bool inside(const stdfs::path& child, const stdfs::path& parent) {
    auto c = child.begin(), p = parent.begin();
    for (; p != parent.end(); ++p, ++c) {
        if (p->empty()) continue;  // a trailing separator
        if (c == child.end() || *c != *p) return false;
    }
    return true;
}

// A folder of its own beside `place`, removed when the object goes unless kept.
class ScratchBeside {
public:
    explicit ScratchBeside(const std::string& place) {
        std::string parent = stdfs::path(place).parent_path().string();
        // A bare name has no parent. Without the "." the pattern would start with "/" and the
        // folder would be made in the file system root. For "out/maps" the pattern is
        // "out/.kavro-maps-XXXXXX".
        if (parent.empty()) parent = ".";
        std::string pattern = parent + "/.kavro-" + stdfs::path(place).filename().string() + "-XXXXXX";
        // mkdtemp writes the real name over the X's in place, so pattern is the folder's path
        // afterwards. When this throws, the destructor does not run and there is nothing to
        // remove.
        if (!::mkdtemp(pattern.data()))
            throw ArchiveError("Nie można utworzyć folderu tymczasowego obok " + place + ": " + kavro::fs::SystemErrorText(errno));
        path_ = pattern;
    }
    ~ScratchBeside() {
        // The error code form does not throw for file system errors, which matters because this
        // also runs while an ArchiveError is unwinding.
        std::error_code ec;
        stdfs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ProgressState {
    const ArchiveProgress* progress;
    // Starts at -1 so that a first report of 0 percent still counts as a change.
    int last = -1;
};

// libzip gives a fraction from 0 to 1, rounded here to a whole percent: 0.426 becomes 43. This
// callback cannot stop the work, so the answer of the progress function is dropped; onCancel asks
// for it again.
void onProgress(zip_t*, double done, void* ud) {
    auto* s = static_cast<ProgressState*>(ud);
    const int p = static_cast<int>(done * 100.0 + 0.5);
    if (p != s->last && s->progress && *s->progress) {
        s->last = p;
        (void)(*s->progress)(p);
    }
}

// A nonzero result makes libzip give up the write. The progress function is asked with the last
// percent reported, or 0 before the first report, so it can see the same number many times.
int onCancel(zip_t*, void* ud) {
    auto* s = static_cast<ProgressState*>(ud);
    if (!s->progress || !*s->progress) return 0;
    return (*s->progress)(std::max(0, s->last)) ? 0 : 1;
}

}  // namespace

// Splits the name at "/" and joins the useful components again: "a\.\b//c\" becomes "a/./b//c/"
// and then "a/b/c/". A refusal returns nullopt and, when why is given, stores the reason with the
// raw name.
std::optional<std::string> NormaliseEntryName(std::string_view raw, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = reason + ": \"" + std::string(raw) + "\"";
        return std::nullopt;
    };
    std::string s(raw);
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.empty()) return refuse("Pusta nazwa w archiwum");
    // Must come before the split, which drops empty components and would turn "/etc" into the
    // harmless looking "etc".
    if (s.front() == '/') return refuse("Archiwum zawiera ścieżkę bezwzględną");
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':')
        return refuse("Archiwum zawiera ścieżkę z literą dysku");
    // Read as unsigned, since bytes of UTF-8 letters may be negative as plain char and would then
    // pass for control characters.
    for (unsigned char c : s)
        if (c < 0x20) return refuse("Archiwum zawiera nazwę ze znakami sterującymi");
    // Remembered now because the split loses the trailing slash.
    const bool folder = s.back() == '/';
    std::string out;
    std::size_t start = 0;
    // With "<=" a trailing slash gives one last empty part, which is skipped. For "a/" the parts
    // are "a" and "", and start then becomes 3, past the size of 2.
    while (start <= s.size()) {
        std::size_t end = s.find('/', start);
        if (end == std::string::npos) end = s.size();
        const std::string part = s.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the target.
        if (part == "..") return refuse("Archiwum zawiera ścieżkę wychodzącą poza folder docelowy");
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    // Names such as "." or "./" are not empty at first but have no component left.
    if (out.empty()) return refuse("Pusta nazwa w archiwum");
    // "./C:/x" is a drive letter too once the "." is gone.
    if (out.size() >= 2 && std::isalpha(static_cast<unsigned char>(out[0])) && out[1] == ':')
        return refuse("Archiwum zawiera ścieżkę z literą dysku");
    if (folder) out += '/';
    return out;
}

void ZipFolder(const std::string& folder, const std::string& archive, const ArchiveProgress& progress) {
    const stdfs::path root = resolved(folder);
    const stdfs::path target = resolved(archive);
    std::error_code ec;
    if (!stdfs::is_directory(root, ec)) throw ArchiveError("Brak folderu " + folder);
    if (inside(target, root))
        throw ArchiveError("Archiwum nie może być zapisane w folderze, który archiwizuje: " + archive);

    // Everything below the folder, in name order; links are neither followed nor stored.
    std::vector<std::pair<std::string, bool>> items;  // relative name, is folder
    // An error ends the loop as well as the normal end does, so ec has to be looked at after it;
    // otherwise a folder read halfway would pass for a complete one.
    for (stdfs::recursive_directory_iterator it(root, stdfs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Asks about the entry itself, not what a link points to, so the link test below can work.
        const stdfs::file_status st = it->symlink_status(ec);
        if (ec) break;
        const std::string rel = it->path().lexically_relative(root).generic_string();
        if (stdfs::is_symlink(st)) continue;
        // The trailing slash is how ZIP marks a folder. Anything that is neither folder nor
        // regular file, such as a socket or a pipe, is left out.
        if (stdfs::is_directory(st)) items.emplace_back(rel + "/", true);
        else if (stdfs::is_regular_file(st)) items.emplace_back(rel, false);
    }
    if (ec) throw ArchiveError("Nie można odczytać folderu " + folder + ": " + ec.message());
    // A folder sorts before its contents, as "a/" is a prefix of "a/b".
    std::sort(items.begin(), items.end());

    std::string temp = archive + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw ArchiveError("Nie można utworzyć pliku " + archive + ": " + kavro::fs::SystemErrorText(errno));
    ::close(fd);
    // Deletes the temporary file on any exit by exception, until keep is set after the rename.
    struct Remove {
        std::string path;
        bool keep = false;
        ~Remove() {
            if (!keep) ::unlink(path.c_str());
        }
    } removeTemp{temp};

    int err = 0;
    zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        // Without a handle there is no error object to ask, so one is built from the bare code and
        // released once its text is copied.
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw ArchiveError("Nie można utworzyć archiwum " + archive + ": " + text);
    }
    // Does not return: it always throws. The text is taken first because zip_discard frees the
    // handle that holds it.
    auto fail = [&](const std::string& what) {
        const std::string text = what + ": " + zipError(z);
        zip_discard(z);
        throw ArchiveError(text);
    };
    for (const auto& [name, isFolder] : items) {
        if (isFolder) {
            if (zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) fail("Błąd archiwum przy " + name);
            continue;
        }
        const std::string full = (root / name).string();
        // Only describes the file; its contents are read during zip_close, so a read error may
        // appear only there.
        zip_source_t* src = zip_source_file(z, full.c_str(), 0, 0);
        if (!src) fail("Nie można odczytać " + full);
        if (zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source only when the add succeeds. After a failure it
            // still belongs to this function.
            zip_source_free(src);
            fail("Błąd archiwum przy " + name);
        }
    }
    // Lives on the stack, which is enough because the callbacks run inside the zip_close below.
    // The step of 0.01 asks for about one report per percent.
    ProgressState state{&progress};
    zip_register_progress_callback_with_state(z, 0.01, onProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(z, onCancel, nullptr, &state);
    // The real writing happens here. A failed zip_close leaves the handle open, so the error can
    // still be read from it and the handle must then be discarded.
    if (zip_close(z) != 0) {
        const bool cancelled = zip_error_code_zip(zip_get_error(z)) == ZIP_ER_CANCELLED;
        const std::string text = zipError(z);
        zip_discard(z);
        if (cancelled) throw ArchiveError("Przerwano");
        throw ArchiveError("Nie można zapisać archiwum " + archive + ": " + text);
    }
    // An empty folder gives no file at all: write an empty archive then.
    if (items.empty()) {
        static const char emptyZip[22] = {'P', 'K', 5, 6};
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::write(out, emptyZip, sizeof emptyZip) != static_cast<ssize_t>(sizeof emptyZip)) {
            if (out >= 0) ::close(out);
            throw ArchiveError("Nie można zapisać archiwum " + archive);
        }
        ::close(out);
    }
    ::chmod(temp.c_str(), 0644);
    // The temporary file is in the same folder as the archive, so the rename replaces an older
    // archive in one step.
    if (::rename(temp.c_str(), archive.c_str()) != 0)
        throw ArchiveError("Nie można zapisać archiwum " + archive + ": " + kavro::fs::SystemErrorText(errno));
    removeTemp.keep = true;
    // The answer is ignored, as the archive is already in place and there is nothing left to
    // cancel.
    if (progress) progress(100);
}

// ---- Reading ---------------------------------------------------------------

struct ArchiveReader::Impl {
    zip_t* z = nullptr;
    std::string bytes;  // the archive read from memory
    std::vector<zip_uint64_t> index;  // of each entry
    // Runs before the members are destroyed, so bytes is still there while libzip lets go of a
    // source that points into it.
    ~Impl() {
        if (z) zip_discard(z);
    }
};

// Expects an Impl with an open handle. The first bad entry refuses the whole archive, and because
// impl_ is already a member, a throw from here also closes the handle.
ArchiveReader::ArchiveReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    zip_t* z = impl_->z;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    std::set<std::string> seen;
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto u = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(z, u, ZIP_FL_ENC_GUESS);
        if (!raw) throw ArchiveError("Uszkodzone archiwum: " + zipError(z));
        std::string why;
        auto name = NormaliseEntryName(raw, &why);
        if (!name) throw ArchiveError(why);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, u, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // Entries made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 gives
            // 0xA1FF, octal 0120777, whose type bits 0120000 mean a symbolic link.
            const unsigned mode = attributes >> 16;
            if ((mode & S_IFMT) == S_IFLNK)
                throw ArchiveError("Archiwum zawiera dowiązanie symboliczne: \"" + std::string(raw) + "\"");
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, u, 0, &st) != 0) throw ArchiveError("Uszkodzone archiwum: " + zipError(z));
        ArchiveEntry e;
        e.IsFolder = name->back() == '/';
        e.Name = e.IsFolder ? name->substr(0, name->size() - 1) : *name;
        e.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        // Compared after normalising, so "a/b" and "a\b" clash. A repeated folder is accepted,
        // since making a folder that exists does no harm.
        if (!e.IsFolder && !seen.insert(e.Name).second)
            throw ArchiveError("Archiwum zawiera dwa razy \"" + e.Name + "\"");
        entries_.push_back(std::move(e));
        impl_->index.push_back(u);
    }
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete Impl.
ArchiveReader::ArchiveReader(ArchiveReader&&) noexcept = default;
ArchiveReader& ArchiveReader::operator=(ArchiveReader&&) noexcept = default;
ArchiveReader::~ArchiveReader() = default;

ArchiveReader ArchiveReader::Open(const std::string& path) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw ArchiveError("Nie można odczytać archiwum " + path + ": " + text);
    }
    auto impl = std::make_unique<Impl>();
    impl->z = z;
    ArchiveReader r(std::move(impl));
    // Set only for archives opened from a file. An empty path makes ExtractTo skip the test for
    // overwriting its own archive.
    r.path_ = path;
    return r;
}

ArchiveReader ArchiveReader::OpenMemory(std::string bytes) {
    auto impl = std::make_unique<Impl>();
    // The source below points into this string without copying it. The string therefore moves into
    // the heap object first, whose address stays the same when the reader itself is moved.
    impl->bytes = std::move(bytes);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &e);
    if (!src) {
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw ArchiveError("Nie można odczytać archiwum: " + text);
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!z) {
        // A successful open takes over the source; after a failed one it must be freed here.
        zip_source_free(src);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw ArchiveError("Nie można odczytać archiwum: " + text);
    }
    zip_error_fini(&e);
    impl->z = z;
    return ArchiveReader(std::move(impl));
}

namespace {

// Makes the folders of `rel` below `root`, refusing anything on the way that
// is not a real folder (a file, a symbolic link).
void makeFoldersBelow(const stdfs::path& root, const std::string& rel) {
    // Goes down one level at a time: for "a/b" it handles root/a, then root/a/b. The root itself
    // is not tested and must exist.
    stdfs::path p = root;
    for (const auto& part : stdfs::path(rel)) {
        p /= part;
        struct stat st;
        if (::lstat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw ArchiveError("W folderze docelowym " + p.string() + " nie jest folderem");
            continue;
        }
        if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST)
            throw ArchiveError("Nie można utworzyć folderu " + p.string() + ": " + kavro::fs::SystemErrorText(errno));
    }
}

}  // namespace

// Works in four passes: choose the entries, read them into the scratch folder, look for conflicts
// in the target, then move the files. Damaged data or a cancel thus ends the work before any
// existing file in the target is touched.
void ArchiveReader::ExtractTo(const std::string& target, const std::function<bool(const std::string&)>& accept,
                              const ArchiveProgress& progress) {
    std::error_code ec;
    // The error is not looked at, because the lstat that follows decides whether a usable folder
    // is there.
    stdfs::create_directories(target, ec);
    struct stat tst;
    if (::lstat(target.c_str(), &tst) != 0 || !S_ISDIR(tst.st_mode))
        throw ArchiveError("Folder docelowy " + target + " nie jest folderem");
    const stdfs::path root = resolved(target);
    const stdfs::path self = path_.empty() ? stdfs::path() : resolved(path_);

    std::vector<std::size_t> chosen;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ArchiveEntry& e = entries_[i];
        if (accept && !accept(e.Name)) continue;
        // Both sides are resolved, so the archive is recognised even when the target reaches it
        // through a link.
        if (!self.empty() && resolved((root / e.Name).string()) == self)
            throw ArchiveError("Archiwum nie może być rozpakowane na samo siebie: " + path_);
        chosen.push_back(i);
        total += e.Size;
    }
    ScratchBeside scratch(target);
    const stdfs::path temp = scratch.path();
    std::uint64_t done = 0;
    int lastPercent = -1;
    std::vector<char> buffer(1 << 16);
    for (std::size_t i : chosen) {
        const ArchiveEntry& e = entries_[i];
        if (e.IsFolder) {
            makeFoldersBelow(temp, e.Name);
            continue;
        }
        const std::string parent = stdfs::path(e.Name).parent_path().string();
        if (!parent.empty()) makeFoldersBelow(temp, parent);
        const std::string out = (temp / e.Name).string();
        // O_EXCL makes two entries that land on one file an error, for instance names differing
        // only in case on a file system that ignores case.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (fd < 0) throw ArchiveError("Nie można zapisać " + e.Name + ": " + kavro::fs::SystemErrorText(errno));
        struct Close {
            int fd;
            ~Close() { ::close(fd); }
        } closeFd{fd};
        zip_file_t* f = zip_fopen_index(impl_->z, impl_->index[i], 0);
        if (!f) throw ArchiveError("Nie można odczytać " + e.Name + " z archiwum: " + zipError(impl_->z));
        std::uint64_t read = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
            if (n < 0) {
                const std::string text = zip_error_strerror(zip_file_get_error(f));
                zip_fclose(f);
                throw ArchiveError("Uszkodzone archiwum przy " + e.Name + ": " + text);
            }
            if (n == 0) break;
            const char* p = buffer.data();
            // write may take fewer bytes than offered, so the rest is offered again.
            for (zip_int64_t left = n; left > 0;) {
                const ssize_t w = ::write(fd, p, static_cast<std::size_t>(left));
                if (w <= 0) {
                    zip_fclose(f);
                    throw ArchiveError("Nie można zapisać " + e.Name + ": " + kavro::fs::SystemErrorText(errno));
                }
                left -= w;
                p += w;
            }
            read += static_cast<std::uint64_t>(n);
            done += static_cast<std::uint64_t>(n);
            // With 150 of 600 bytes done this gives 25. The cap covers entries longer than their
            // stated size, and a total of 0 counts as 100 to avoid dividing by zero.
            const int percent = total ? static_cast<int>(std::min<std::uint64_t>(100, done * 100 / total)) : 100;
            if (percent != lastPercent && progress) {
                lastPercent = percent;
                if (!progress(percent)) {
                    zip_fclose(f);
                    throw ArchiveError("Przerwano");
                }
            }
        }
        // The byte count must match the size listed in the archive, so content that is too short
        // or too long is refused even when each read succeeded.
        if (zip_fclose(f) != 0 || read != e.Size)
            throw ArchiveError("Uszkodzone archiwum przy " + e.Name);
    }
    // Read whole: into place. Conflicts are found before anything moves.
    for (std::size_t i : chosen) {
        const ArchiveEntry& e = entries_[i];
        const stdfs::path place = root / e.Name;
        struct stat st;
        if (::lstat(place.c_str(), &st) == 0) {
            // lstat does not follow links, so a link at the place of a file or folder is a
            // conflict too. Only a regular file may be replaced by a file.
            if (e.IsFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
                throw ArchiveError("W folderze docelowym " + place.string() + " jest czymś innym niż w archiwum");
        }
        // For "a/b/c.txt" this looks at root/a/b and then root/a. A missing folder is no conflict,
        // as the last pass makes it.
        for (stdfs::path p = place.parent_path(); p != root && inside(p, root); p = p.parent_path()) {
            if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                throw ArchiveError("W folderze docelowym " + p.string() + " nie jest folderem");
        }
    }
    for (std::size_t i : chosen) {
        const ArchiveEntry& e = entries_[i];
        if (e.IsFolder) {
            // Folders are made anew in the target, not moved, so one that exists keeps its other
            // files. The scratch copies go with the scratch object.
            makeFoldersBelow(root, e.Name);
            continue;
        }
        const std::string parent = stdfs::path(e.Name).parent_path().string();
        // An archive may list a file without listing its folders, so the parents are made before
        // the move.
        if (!parent.empty()) makeFoldersBelow(root, parent);
        const stdfs::path place = root / e.Name;
        if (::rename((temp / e.Name).c_str(), place.c_str()) != 0)
            throw ArchiveError("Nie można zapisać " + place.string() + ": " + kavro::fs::SystemErrorText(errno));
    }
}

}  // namespace kavro::project
