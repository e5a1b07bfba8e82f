/*
 * Checks the streaming writer, the removal of leftover temporaries and the file lock on real
 * files, with a scratch folder per test that its destructor deletes. Failures are provoked through
 * a file-size limit, and lock conflicts arise inside one process, because separate opens of a file
 * hold separate flock locks. The inheritance test starts a real child process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

#include "platform/fs/filelock.h"
#include "platform/fs/fs.h"
#include "platform/fs/streamwrite.h"

namespace {

using kavro::fs::AtomicFileWriter;
using kavro::fs::FileLock;

// Declared first in a test, so it is destroyed last, after the writers and locks that use files in
// it.
struct Folder {
    Folder() {
        char tmpl[] = "/tmp/kavro-sw-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts hidden names too, so a temporary left behind shows up; "." and ".." are not among the
// entries.
int entries(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(StreamWrite, TargetChangesOnlyAtCommitWithTheGivenMode) {
    Folder f;
    const std::string p = f.path + "/kavro7";
    std::ofstream(p) << "old";
    ::chmod(p.c_str(), 0600);
    {
        AtomicFileWriter w(p, 0755);
        w.write("new ");
        w.write("program");
        // Both pieces are written by now, yet a reader of the target still sees the old content.
        EXPECT_EQ(slurp(p), "old");
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(kavro::fs::fileName(w.temporaryPath()).rfind(".kavro7.", 0), 0u);
        w.commit();
    }
    EXPECT_EQ(slurp(p), "new program");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The target had 0600 before; the writer's mode replaces it instead of keeping the old one.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(entries(f.path), 1);
}

TEST(StreamWrite, DroppedOrFailedWriterLeavesTargetAndNoTemporary) {
    Folder f;
    const std::string p = f.path + "/kavro7";
    std::ofstream(p) << "old";
    {
        // No commit before the scope ends, so the destructor has to remove the temporary.
        AtomicFileWriter w(p, 0755);
        w.write("half");
    }
    EXPECT_EQ(slurp(p), "old");
    EXPECT_EQ(entries(f.path), 1);

    // A file-size limit stands in for a full disk.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Without this the signal for passing the limit would end the test process before write could
    // report EFBIG.
    auto handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    bool threw = false;
    try {
        AtomicFileWriter w(p, 0755);
        // The limit lets 1000 of the 4000 bytes through as a short write; the writer's next
        // attempt for the rest fails and throws.
        w.write(std::string(4000, 'x'));
        w.commit();
    } catch (const kavro::fs::FsError& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("plik jest za duży"), std::string::npos) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, handler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(slurp(p), "old");
    EXPECT_EQ(entries(f.path), 1);
}

TEST(StreamWrite, LeftoversOfTheTargetAloneAreRemoved) {
    Folder f;
    const std::string p = f.path + "/kavro7";
    // Two names have exactly six characters after ".kavro7." and must go. "toolong1" has eight,
    // "short" has five, and the others have a different prefix.
    for (const char* name : {".kavro7.a1B2c3", ".kavro7.zzzzzz", "kavro7", ".kavro7.toolong1", ".init.INI.abcdef",
                             ".kavro7.short"})
        std::ofstream(f.path + "/" + name) << "x";
    // "folder" has six characters as well, so this name matches and is kept by its type alone.
    std::filesystem::create_directory(f.path + "/.kavro7.folder");
    EXPECT_EQ(kavro::fs::removeLeftoverTemporaries(p), 2);
    for (const char* kept : {"kavro7", ".kavro7.toolong1", ".init.INI.abcdef", ".kavro7.short", ".kavro7.folder"})
        EXPECT_TRUE(kavro::fs::exists(f.path + "/" + kept)) << kept;
    EXPECT_FALSE(kavro::fs::exists(f.path + "/.kavro7.a1B2c3"));
}

TEST(FileLockTest, SharedLocksCoexistAndKeepTheExclusiveOut) {
    Folder f;
    const std::string p = f.path + "/kavro7.lock";
    {
        auto a = FileLock::take(p, FileLock::Kind::Shared, false);
        auto b = FileLock::take(p, FileLock::Kind::Shared, false);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(FileLock::take(p, FileLock::Kind::Exclusive, false));
        // One shared lock is gone, but b still holds the other, so the exclusive request must fail
        // again.
        a.reset();
        EXPECT_FALSE(FileLock::take(p, FileLock::Kind::Exclusive, false));
    }
    auto x = FileLock::take(p, FileLock::Kind::Exclusive, false);
    ASSERT_TRUE(x);
    EXPECT_FALSE(FileLock::take(p, FileLock::Kind::Shared, false));
    // The lock goes with the descriptor: destroying the emptied source below must not release it.
    FileLock moved = std::move(*x);
    x.reset();
    EXPECT_FALSE(FileLock::take(p, FileLock::Kind::Shared, false));
    // A path that cannot be opened throws, unlike a lock held elsewhere, which gives nullopt.
    EXPECT_THROW(FileLock::take(f.path + "/missing/kavro7.lock", FileLock::Kind::Shared, false), kavro::fs::FsError);
}

TEST(FileLockTest, StartedProgramsDoNotInheritTheLock) {
    Folder f;
    const std::string p = f.path + "/kavro7.lock";
    pid_t child = -1;
    {
        // An flock lock lasts until every copy of its descriptor is closed, so a child that
        // inherited one would keep the lock after this scope ends.
        auto held = FileLock::take(p, FileLock::Kind::Shared, false);
        ASSERT_TRUE(held);
        char sleep[] = "sleep";
        char seconds[] = "30";
        char* argv[] = {sleep, seconds, nullptr};
        // The child is started while the lock is held and sleeps well past the check below.
        ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    // The child still runs, and holds nothing.
    EXPECT_TRUE(FileLock::take(p, FileLock::Kind::Exclusive, false));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

}  // namespace
