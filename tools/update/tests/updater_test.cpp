/*
 * Tests the updater's library from its parts up to whole runs. Manifest parsing, version
 * comparison and signature checking are tried on plain strings and on reference files signed by
 * OpenSSL. The UpdateRun fixture then runs real updates from a local HTTPS server into a scratch
 * program folder. Failed and cancelled runs there are judged by what is left on disk: the old
 * bytes and no extra file, with the mode checked too for the failed ones.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/fs/filelock.h"
#include "platform/testsupport/temp_folder.h"
#include "tools/update/tests/failcases.h"
#include "tools/update/tests/testserver.h"
#include "tools/update/updater.h"

namespace {

using namespace kavro::update;
using namespace kavro::update::testing;

// One good text sets the baseline, and each bad one has a single fault, named by its `why`.
TEST(UpdateManifest, ParsesEachKeyOnceAndNothingElse) {
    const std::string sha(64, 'a');
    const std::string good = "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=kavro7\nsize=1234\nsha256=" + sha + "\n";
    const auto m = ParseManifest(good);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ProgramVersion, (Version{7, 0, 0, 2}));
    EXPECT_EQ(m->Size, 1234u);
    // Two hex digits make a byte, so 64 letters a give 32 bytes of 0xaa.
    EXPECT_EQ(m->Sha256[0], 0xaa);
    // Order and line ends do not matter.
    EXPECT_TRUE(ParseManifest("sha256=" + sha + "\r\nsize=1\r\nfile=kavro7\r\nversion=7.1\r\nformat=KAVRO7-UPDATE 1"));

    struct Case {
        const char* why;
        std::string text;
    } bad[] = {
        {"empty", ""},
        {"key missing", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=kavro7\nsize=1234\n"},
        {"key twice", good + "size=1234\n"},
        {"unknown key", good + "run=yes\n"},
        {"line without =", good + "junk\n"},
        {"other format", "format=KAVRO7-UPDATE 2\nversion=7.0.0.2\nfile=kavro7\nsize=1234\nsha256=" + sha},
        {"other file", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=../kavro7\nsize=1234\nsha256=" + sha},
        {"size zero", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=kavro7\nsize=0\nsha256=" + sha},
        {"size too big", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=kavro7\nsize=99999999999\nsha256=" + sha},
        {"size signed", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=kavro7\nsize=-5\nsha256=" + sha},
        {"digest short", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=kavro7\nsize=5\nsha256=" + sha.substr(1)},
        {"digest upper case", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2\nfile=kavro7\nsize=5\nsha256=" + std::string(64, 'A')},
        {"version of five words", "format=KAVRO7-UPDATE 1\nversion=7.0.0.2.1\nfile=kavro7\nsize=5\nsha256=" + sha},
        {"too long", good + std::string(MaxManifestBytes, '\n')},
    };
    for (const Case& c : bad) EXPECT_FALSE(ParseManifest(c.text)) << c.why;
}

TEST(UpdateVersion, ParsesComparesAndFindsTheRecord) {
    // Words left out count as zero, so 7.1 equals 7.1.0.0. A word may go up to 65535: 65536 is
    // refused here, while 65535 is accepted further down.
    EXPECT_EQ(ParseVersion("7.0.0.1"), (Version{7, 0, 0, 1}));
    EXPECT_EQ(ParseVersion("7.1"), (Version{7, 1, 0, 0}));
    for (const char* bad : {"", "7.", ".7", "7..1", "7.0.0.0.1", "65536", "7.a", "+7", "7 .1", "000001"})
        EXPECT_FALSE(ParseVersion(bad)) << bad;
    // Word by word, not as text: 7.0.0.10 is newer than 7.0.0.9.
    EXPECT_GT(*ParseVersion("7.0.0.10"), *ParseVersion("7.0.0.9"));
    // The first word decides before the others are looked at, even when they hold their largest
    // values.
    EXPECT_GT(*ParseVersion("8"), *ParseVersion("7.65535.65535.65535"));

    EXPECT_EQ(FindVersionRecord(programBytes("7.0.0.1")), (Version{7, 0, 0, 1}));
    // Two records that agree count as one. When they differ, as in the next line, there is no
    // telling which is right and the answer is none.
    EXPECT_EQ(FindVersionRecord(programBytes("7.0.0.1") + programBytes("7.0.0.1", 10)), (Version{7, 0, 0, 1}));
    EXPECT_FALSE(FindVersionRecord(programBytes("7.0.0.1") + programBytes("7.0.0.2", 10)));
    EXPECT_FALSE(FindVersionRecord("no record here"));
    EXPECT_FALSE(FindVersionRecord("<<KAVRO7-WERSJA 7.x>>"));
    // The closing ">>" is missing, so the record has no end.
    EXPECT_FALSE(FindVersionRecord("<<KAVRO7-WERSJA 7.0.0.1"));
    // A broken record beside a good one is no record.
    EXPECT_EQ(FindVersionRecord("<<KAVRO7-WERSJA junk>> <<KAVRO7-WERSJA 7.2>>"), (Version{7, 2, 0, 0}));
}

// An OpenSSL key pair signed this manifest (reference/make_reference.sh).
TEST(UpdateReference, OpenSslSignatureAndSha256sumAgree) {
    // The other tests sign and check with the same library. These files come from other tools, so
    // an error shared by both sides would show here.
    const std::string dir = std::string(KAVRO_SOURCE_DIR) + "/tools/update/tests/reference/";
    const std::string manifest = slurp(dir + "kavro7.manifest");
    const std::string signature = slurp(dir + "kavro7.manifest.sig");
    const std::string keyBytes = slurp(dir + "key.pub");
    // Must hold before the copy below, which would otherwise write past the end of the 32-byte
    // key.
    ASSERT_EQ(keyBytes.size(), 32u);
    PublicKey key{};
    std::copy(keyBytes.begin(), keyBytes.end(), key.begin());
    EXPECT_TRUE(SignatureValid(manifest, signature, key));
    // One flipped bit at the first, middle or last byte must each break the signature, so no part
    // of the text is left out of it.
    for (std::size_t i : {std::size_t{0}, manifest.size() / 2, manifest.size() - 1}) {
        std::string changed = manifest;
        changed[i] ^= 1;
        EXPECT_FALSE(SignatureValid(changed, signature, key)) << i;
    }
    std::string badSig = signature;
    badSig[10] ^= 0x40;
    EXPECT_FALSE(SignatureValid(manifest, badSig, key));
    // Without its first byte the signature is 63 bytes long and has to be refused.
    EXPECT_FALSE(SignatureValid(manifest, signature.substr(1), key));

    const auto m = ParseManifest(manifest);
    ASSERT_TRUE(m);
    const std::string program = slurp(dir + "kavro7");
    EXPECT_EQ(m->Size, program.size());
    const std::string sum = slurp(dir + "kavro7.sha256sum");
    // sha256sum prints the file name after the 64 digits, so only those are compared.
    EXPECT_EQ(sha256Hex(program), sum.substr(0, 64));
    EXPECT_EQ(hex(m->Sha256.data(), 32), sum.substr(0, 64));
}

// Installs kavro7 with mode 0700, which differs from the 0755 of an updated one, so the mode alone
// shows whether a run touched the file.
class UpdateRun : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        www = path("www");
        std::filesystem::create_directories(program + "/bin");
        std::filesystem::create_directories(www);
        spit(www + "/news.html", "<html><body><p>Nowości</p></body></html>");
        old = programBytes("7.0.0.1", 150000, 'o');
        spit(program + "/kavro7", old);
        ::chmod((program + "/kavro7").c_str(), 0700);
        server = std::make_unique<HttpsServer>(www);
        ASSERT_TRUE(server->running());
        src.Base = server->base();
        src.CaFile = server->cert();
        src.Key = signer.pub;
        // Short, so that the cases where the server goes silent end in seconds.
        src.StallSeconds = 2;
        fresh = programBytes("7.0.0.2", 300000, 'n');
    }
    void TearDown() override {
        server.reset();
        TempFolderTest::TearDown();
    }
    // Sorted because a directory is listed in no fixed order. Only the top level is read, so the
    // lock file inside bin does not appear, while a forgotten temporary would.
    std::vector<std::string> programFolder() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(program)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    unsigned mode() const {
        struct stat st {};
        ::stat((program + "/kavro7").c_str(), &st);
        return st.st_mode & 07777;
    }

public:
    std::string program, www, old, fresh;
    Signer signer;
    Source src;
    std::unique_ptr<HttpsServer> server;
};

TEST_F(UpdateRun, SignedNewerProgramReplacesKavro7) {
    server->publish(signer, "7.0.0.2", fresh);
    std::uint64_t lastDone = 0, lastTotal = 0;
    Hooks hooks;
    // Keeps the last report alone; after a good run it must say that all 300000 of 300000 bytes
    // arrived.
    hooks.Progress = [&](std::uint64_t d, std::uint64_t t) {
        lastDone = d;
        lastTotal = t;
    };
    const Result r = RunUpdate(src, program, hooks);
    EXPECT_EQ(r.What, Outcome::Updated) << r.Reason;
    EXPECT_EQ(slurp(program + "/kavro7"), fresh);
    // The file was 0700 before, so 0755 cannot have been carried over from it.
    EXPECT_EQ(mode(), 0755u);
    EXPECT_EQ(lastDone, fresh.size());
    EXPECT_EQ(lastTotal, fresh.size());
    EXPECT_EQ(programFolder(), (std::vector<std::string>{"bin", "kavro7"}));
    // Published again, the same version is a replay.
    EXPECT_EQ(RunUpdate(src, program).What, Outcome::Failed);
}

TEST_F(UpdateRun, EveryFailedCheckLeavesKavro7AsItWas) {
    for (const FailCase& c : failCases()) {
        SCOPED_TRACE(c.what);
        // Spoilers change files, routes and the source and never put them back, so everything is
        // set up again for each case. Otherwise a case could fail because of the one before it.
        spit(program + "/kavro7", old);
        ::chmod((program + "/kavro7").c_str(), 0700);
        server->routes("");
        src.Base = server->base();
        src.CaFile = server->cert();
        server->publish(signer, "7.0.0.2", fresh);
        Published p{*server, signer, fresh, src};
        c.spoil(p);
        Result r;
        if (c.fullDisk) {
            // 65536 bytes are far too few for the 300000 of the new program. The block ends the
            // limit before the next round, whose publish has to write that file in full.
            const FileSizeLimit limit(65536);
            r = RunUpdate(src, program);
        } else {
            r = RunUpdate(src, program);
        }
        EXPECT_EQ(r.What, Outcome::Failed);
        EXPECT_TRUE(slurp(program + "/kavro7") == old);
        // Still 0700: a failed run must not even have changed the mode.
        EXPECT_EQ(mode(), 0700u);
        EXPECT_EQ(programFolder(), (std::vector<std::string>{"bin", "kavro7"}));
    }
}

// Covers three ways a transfer stops early: a size announced as too large, a bound passed while
// bytes arrive, and a cancel flag. The last is then repeated on a whole update.
TEST_F(UpdateRun, TransferStopsOnceItPassesItsBoundAndWhenCancelled) {
    spit(www + "/big", std::string(4 << 20, 'b'));
    Transfer t;
    t.CaFile = src.CaFile;
    t.MaxBytes = 1000;
    std::size_t got = 0;
    // The comma adds the length and then returns true, so the sink itself never asks for a stop.
    auto sink = [&](std::string_view b) { return got += b.size(), true; };
    EXPECT_EQ(Fetch(src.Base + "/big", t, sink), FetchResult::TooLong);
    // The bytes that pass the bound must not reach the sink at all; fewer than 1000 is fine.
    EXPECT_LE(got, 1000u);

    // Without the announced size the bound holds as the bytes come.
    server->routes("/big raw 3000000\n");
    got = 0;
    EXPECT_EQ(Fetch(src.Base + "/big", t, sink), FetchResult::TooLong);
    EXPECT_LE(got, 1000u);

    std::atomic<bool> cancel{false};
    server->routes("/big stall 1000\n");
    // Zero must act as no bound here, since the server sends some bytes before it falls silent and
    // the result has to be Cancelled and not TooLong.
    t.MaxBytes = 0;
    t.Cancel = &cancel;
    got = 0;
    // The flag is set from a second thread because Fetch blocks this one. The thread uses `cancel`
    // by reference, so it is joined before the test goes on.
    std::thread stop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(src.Base + "/big", t, sink), FetchResult::Cancelled);
    stop.join();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));

    // Cancelled during the download, the update leaves kavro7 as it was.
    server->publish(signer, "7.0.0.2", fresh);
    server->routes("/tv7/kavro7 stall 1000\n");
    // Raised from 2 seconds so that the stall limit cannot end the run as Failed before the cancel
    // is noticed.
    src.StallSeconds = 60;
    std::atomic<bool> stopUpdate{false};
    Hooks hooks;
    hooks.Cancel = &stopUpdate;
    hooks.Reached = [&](Stage s) {
        // Cancelling at this stage lets the manifest pass first, so the stop falls in the download
        // of the program.
        if (s == Stage::Receiving) stopUpdate = true;
    };
    EXPECT_EQ(RunUpdate(src, program, hooks).What, Outcome::Cancelled);
    EXPECT_TRUE(slurp(program + "/kavro7") == old);
    EXPECT_EQ(programFolder(), (std::vector<std::string>{"bin", "kavro7"}));
}

TEST_F(UpdateRun, LeftoversGoOnlyWhenNothingHoldsTheLock) {
    // Named like the temporary of a broken update: the cleaning goes by the ".kavro7." start.
    spit(program + "/.kavro7.Ab12Cd", "half");
    {
        // Held as shared, which is already enough to make CleanLeftovers return false and leave
        // the file alone. The end of the block releases it, and the same call then succeeds.
        auto running = kavro::fs::FileLock::take(LockFilePath(program), kavro::fs::FileLock::Kind::Shared, false);
        ASSERT_TRUE(running);
        EXPECT_FALSE(CleanLeftovers(program));
        EXPECT_TRUE(std::filesystem::exists(program + "/.kavro7.Ab12Cd"));
    }
    EXPECT_TRUE(CleanLeftovers(program));
    EXPECT_FALSE(std::filesystem::exists(program + "/.kavro7.Ab12Cd"));
    EXPECT_EQ(LockFilePath(program), program + "/bin/kavro7.lock");
}

}  // namespace
