#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/fs/fs.h"

namespace {
std::string makeTempDir() {
    char tmpl[] = "/tmp/kavro-fs-XXXXXX";
    return ::mkdtemp(tmpl);
}
void touch(const std::string& p, const std::string& content = "x") { std::ofstream(p) << content; }
}  // namespace

TEST(Fs, ResolveNoCaseFindsEachPartAndPrefersExactMatch) {
    std::string dir = makeTempDir();
    kavro::fs::makeDirectories(dir + "/BIN");
    touch(dir + "/BIN/Init.ini");
    EXPECT_EQ(kavro::fs::resolveNoCase(dir, "bin/init.INI"), dir + "/BIN/Init.ini");
    touch(dir + "/BIN/init.INI");
    EXPECT_EQ(kavro::fs::resolveNoCase(dir, "bin/init.INI"), dir + "/BIN/init.INI");
    // Absent names come back as given, for creation in one spelling.
    EXPECT_EQ(kavro::fs::resolveNoCase(dir, "bin/c.INI"), dir + "/BIN/c.INI");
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
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(kavro::fs::readFile(dir + "/missing").has_value());
}

TEST(Fs, FailedWriteLeavesOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    std::string dir = makeTempDir();
    std::string p = dir + "/a.ini";
    touch(p, "old");
    ::chmod(dir.c_str(), 0500);
    EXPECT_THROW(kavro::fs::writeFileAtomic(p, "new"), kavro::fs::FsError);
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(*kavro::fs::readFile(p), "old");
}

TEST(Fs, WriteIntoMissingFolderThrows) {
    std::string dir = makeTempDir();
    EXPECT_THROW(kavro::fs::writeFileAtomic(dir + "/no/such/file", "x"), kavro::fs::FsError);
    EXPECT_FALSE(kavro::fs::exists(dir + "/no"));
}
