/*
 * Runs the file helpers against real folders made under /tmp, one fresh folder for each test, so
 * that the tests do not see each other's files. They cover matching without case, atomic
 * replacement with its failure paths, and the Polish error texts.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/fs/fs.h"

namespace {
std::string makeTempDir() {
    char tmpl[] = "/tmp/kavro-fs-XXXXXX";
    return ::mkdtemp(tmpl);
}
// The stream is a temporary, so the file is flushed and closed when the statement ends.
void touch(const std::string& p, const std::string& content = "x") { std::ofstream(p) << content; }
}  // namespace

TEST(Fs, ResolveNoCaseFindsEachPartAndPrefersExactMatch) {
    std::string dir = makeTempDir();
    kavro::fs::makeDirectories(dir + "/BIN");
    touch(dir + "/BIN/Init.ini");
    // Both parts differ in case from what is on disk, so each must be found by the folder scan.
    EXPECT_EQ(kavro::fs::resolveNoCase(dir, "bin/init.INI"), dir + "/BIN/Init.ini");
    // Now two entries differ by case alone, and the one spelled as asked must win whatever order
    // readdir gives. This needs a file system that tells case apart.
    touch(dir + "/BIN/init.INI");
    EXPECT_EQ(kavro::fs::resolveNoCase(dir, "bin/init.INI"), dir + "/BIN/init.INI");
    // Absent names come back as given, for creation in one spelling.
    EXPECT_EQ(kavro::fs::resolveNoCase(dir, "bin/c.INI"), dir + "/BIN/c.INI");
    // With no "nowy" to scan, the second part is also kept as given.
    EXPECT_EQ(kavro::fs::resolveNoCase(dir, "nowy/plik.txt"), dir + "/nowy/plik.txt");
}

TEST(Fs, AtomicWriteReplacesContentAndKeepsMode) {
    std::string dir = makeTempDir();
    std::string p = dir + "/a.ini";
    touch(p, "old");
    ::chmod(p.c_str(), 0600);
    kavro::fs::writeFileAtomic(p, "new content");
    EXPECT_EQ(*kavro::fs::readFile(p), "new content");
    struct stat st {};
    ::stat(p.c_str(), &st);
    // 0600 differs from the 0644 that a new file would get under the usual umask, so a lost mode
    // would show.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(kavro::fs::readFile(dir + "/missing").has_value());
}

TEST(Fs, FailedWriteLeavesOldFileAndNoTemporary) {
    std::string dir = makeTempDir();
    std::string p = dir + "/a.ini";
    touch(p, "old");
    // A file-size limit makes the write fail even for root.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which by default kills the process; ignored, it lets
    // write fail with EFBIG.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // 4096 bytes against a limit of 16: the failure comes after the temporary was made, which is
    // the case the entry count below checks.
    EXPECT_THROW(kavro::fs::writeFileAtomic(p, std::string(4096, 'n')), kavro::fs::FsError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(*kavro::fs::readFile(p), "old");
    int entries = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        ::closedir(d);
    }
    // The one entry left is a.ini; a forgotten ".a.ini.XXXXXX" would make it two.
    EXPECT_EQ(entries, 1) << "temporary file left behind";
}

TEST(Fs, OnlyRegularFilesAreReadWholeAndErrorsArePolish) {
    const std::string dir = makeTempDir();
    const std::string zero = dir + "/zero.azd";
    // Reading /dev/zero never reaches an end, so readFile has to refuse it by type before its read
    // loop.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    struct Case {
        std::string path, says;
    };
    for (const Case& c : {Case{zero, "to nie jest zwykły plik"}, Case{dir, "to jest folder"}}) {
        try {
            kavro::fs::readFile(c.path);
            ADD_FAILURE() << c.path << " was read";
        } catch (const kavro::fs::FsError& e) {
            EXPECT_NE(std::string(e.what()).find("Nie można odczytać pliku: " + c.path + " (" + c.says + ")"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(kavro::fs::SystemErrorText(ENOSPC), "brak miejsca na dysku");
    EXPECT_EQ(kavro::fs::SystemErrorText(EACCES), "brak uprawnień");
    // A number without a text of its own falls through to the default branch.
    EXPECT_EQ(kavro::fs::SystemErrorText(99999), "błąd systemu nr 99999");
}

TEST(Fs, WriteIntoMissingFolderThrows) {
    std::string dir = makeTempDir();
    EXPECT_THROW(kavro::fs::writeFileAtomic(dir + "/no/such/file", "x"), kavro::fs::FsError);
    // The failed write must not create the folders on the way either.
    EXPECT_FALSE(kavro::fs::exists(dir + "/no"));
}
