/*
 * Checks the registry through its public methods on real files, and through the raw bytes in them.
 * Each RegistryTest case gets a temporary folder of its own, with the registry file in a subfolder
 * that does not exist yet, so a first write also has to create it. The kTricky texts go through
 * values, names and key parts and are read back by Registry and, for values, by an independent INI
 * reader. Later cases cover several processes writing at once, damaged content, a write that fails
 * and paths where no file can be placed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "platform/fs/fs.h"
#include "platform/registry/registry.h"
#include "platform/text/codepage.h"

using kavro::registry::Hive;
using kavro::registry::Registry;
namespace fs = kavro::fs;

namespace {

const std::string kLogin = "Software\\Dravinel\\Kavro\\Login";

class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/reg-XXXXXX";
        // mkdtemp() fills in the X's inside tmpl's own buffer, so the name is copied to `dir` only
        // afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir + "/kavro/registry.ini";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string raw() const { return fs::readFile(file).value_or(""); }
    // Puts bytes on disk past the Registry class, for content it would not write itself. The
    // stream is a temporary, so it is flushed and closed before put() returns.
    void put(const std::string& bytes) {
        fs::makeDirectories(fs::parentPath(file));
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Lists everything beside the registry file, so a comparison with the exact set also catches
    // leftover temporary files. The folder must already exist.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(fs::parentPath(file)))
            names.insert(e.path().filename().string());
        return names;
    }

    std::string dir, file;
};

// Values, names and key parts that a naive INI writer would break.
const std::vector<std::string> kTricky = {
    "",
    "plain",
    "a=b=c",
    "[section]",
    "]",
    "line one\nline two\r\n",
    "  leading and trailing  ",
    "\ttab",
    "; not a comment",
    "# not a comment either",
    "@",
    "100% sure %41",
    "C:\\Kavro\\bin\\",
    "Zażółć gęślą jaźń €",
    std::string("nul\0byte", 8),
    "\xB9\xE6 code page bytes",
    "\xF0\x9F\x98\x80",
};

bool usableAsName(const std::string& s) { return !s.empty(); }  // "" is the default value
// Backslash separates key parts, so it cannot be inside one.
bool usableAsKeyPart(const std::string& s) { return !s.empty() && s.find('\\') == std::string::npos; }

}  // namespace

TEST(RegistryFile, DefaultFileIsUnderXdgConfigHomeOrHomeConfig) {
    // Copies are kept because the setenv() calls below may overwrite what getenv() points to.
    const std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/jan", 1);
    ::setenv("XDG_CONFIG_HOME", "/scratch/cfg", 1);
    EXPECT_EQ(Registry().fileName(), "/scratch/cfg/kavro/registry.ini");
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    EXPECT_EQ(Registry().fileName(), "/home/jan/.config/kavro/registry.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry().fileName(), "/home/jan/.config/kavro/registry.ini");
    EXPECT_EQ(Registry("/x/r.ini").fileName(), "/x/r.ini");
    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg.empty())
        ::unsetenv("XDG_CONFIG_HOME");
    else
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    Registry reg(file);
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, kLogin));
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, "UserName", "jan"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "software\\dravinel\\KAVRO\\login", "USERNAME"), "jan");
    // Leading, doubled and trailing backslashes add no parts, so this is the same key.
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "\\Software\\\\Dravinel\\Kavro\\Login\\", "username"), "jan");

    // Writing through another spelling must replace the data and not add a second value; the
    // checks below find one name, still spelled as first written.
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "SOFTWARE\\DRAVINEL\\KAVRO\\LOGIN", "username", "ewa"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, kLogin, "UserName"), "ewa");
    EXPECT_EQ(reg.valueNames(Hive::CurrentUser, kLogin), std::vector<std::string>{"UserName"});
    EXPECT_EQ(reg.subKeys(Hive::CurrentUser, "software"), std::vector<std::string>{"Dravinel"});

    // Polish letters fold too.
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "Software\\Dravinel\\Ścieżki", "Łódź", "1"));
    EXPECT_TRUE(reg.valueExists(Hive::CurrentUser, "software\\dravinel\\ŚCIEŻKI", "łÓDŹ"));
    // Subkeys come in the order they were first written. The first one has no section of its own
    // and is known only from the Login key below it.
    EXPECT_EQ(reg.subKeys(Hive::CurrentUser, "Software\\Dravinel"), (std::vector<std::string>{"Kavro", "Ścieżki"}));

    // The hive is part of the path.
    EXPECT_FALSE(reg.keyExists(Hive::LocalMachine, kLogin));
    EXPECT_EQ(reg.readString(Hive::LocalMachine, kLogin, "UserName", "none"), "none");
    ASSERT_TRUE(reg.writeString(Hive::LocalMachine, kLogin, "UserName", "admin"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, kLogin, "UserName"), "ewa");
    EXPECT_EQ(reg.readString(Hive::LocalMachine, kLogin, "UserName"), "admin");

    // Parents of a written key exist; a sibling with a longer name does not.
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser, "Software"));
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser, "software\\dravinel"));
    // The last part is only the beginning of a stored part. Parts are compared whole, so it does
    // not match.
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, "Software\\Dravinel\\Kav"));
    EXPECT_FALSE(reg.valueExists(Hive::CurrentUser, kLogin, "User"));
}

TEST_F(RegistryTest, DefaultValueIntegersAndBooleans) {
    Registry reg(file);
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, "", "default"));
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, "@", "at sign"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, kLogin, ""), "default");
    EXPECT_EQ(reg.readString(Hive::CurrentUser, kLogin, "@"), "at sign");
    // The two names stay apart in the file as "@=default" and "%40=at sign".
    EXPECT_EQ(reg.valueNames(Hive::CurrentUser, kLogin), (std::vector<std::string>{"", "@"}));

    // The two extremes take the full 64-bit range through std::to_string() and back, and 1 << 40
    // does not fit in 32 bits. The default 7 is not in the list, so a failed read cannot pass for
    // a good one.
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40, INT64_MIN, INT64_MAX}) {
        ASSERT_TRUE(reg.writeInteger(Hive::CurrentUser, kLogin, "Count", v));
        EXPECT_EQ(reg.readInteger(Hive::CurrentUser, kLogin, "count", 7), v);
    }
    ASSERT_TRUE(reg.writeBool(Hive::CurrentUser, kLogin, "Remember", true));
    // In both reads the default is the opposite of the stored value, so falling back to it would
    // show.
    EXPECT_TRUE(reg.readBool(Hive::CurrentUser, kLogin, "Remember", false));
    ASSERT_TRUE(reg.writeBool(Hive::CurrentUser, kLogin, "Remember", false));
    EXPECT_FALSE(reg.readBool(Hive::CurrentUser, kLogin, "Remember", true));

    // Text that neither reader understands gives back both defaults, 7 and true. The words "true"
    // and "FALSE" mean something to readBool() only, and the long row of nines does not fit in 64
    // bits, so it counts as no number at all.
    struct Case {
        const char* text;
        std::int64_t integer;  // with default 7
        bool boolean;          // with default true
    } cases[] = {
        {"12", 12, true},      {" -3 ", -3, true},  {"+5", 5, true},        {"0", 0, false},
        {"abc", 7, true},      {"", 7, true},       {"12x", 7, true},       {"true", 7, true},
        {"FALSE", 7, false},   {"99999999999999999999", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, "V", c.text));
        EXPECT_EQ(reg.readInteger(Hive::CurrentUser, kLogin, "V", 7), c.integer);
        EXPECT_EQ(reg.readBool(Hive::CurrentUser, kLogin, "V", true), c.boolean);
    }
    EXPECT_EQ(reg.readInteger(Hive::CurrentUser, kLogin, "Missing", 42), 42);
    EXPECT_TRUE(reg.readBool(Hive::CurrentUser, kLogin, "Missing", true));
}

TEST_F(RegistryTest, AnyTextRoundTripsInValuesNamesAndKeys) {
    {
        Registry reg(file);
        for (std::size_t i = 0; i < kTricky.size(); ++i) {
            SCOPED_TRACE(i);
            // Each text is tried as a value, then as a name and as a key part where that is
            // allowed. The index stored under the name or key ties each answer to its text, so two
            // texts that fell together into one entry would be noticed.
            ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, "v" + std::to_string(i), kTricky[i]));
            if (usableAsName(kTricky[i])) {
                ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, kTricky[i], "name " + std::to_string(i)));
            }
            if (usableAsKeyPart(kTricky[i])) {
                ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "Keys\\" + kTricky[i], "k", std::to_string(i)));
            }
        }
    }
    Registry reg(file);  // a fresh object reads only the file
    for (std::size_t i = 0; i < kTricky.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reg.readString(Hive::CurrentUser, kLogin, "v" + std::to_string(i)), kTricky[i]);
        if (usableAsName(kTricky[i])) {
            EXPECT_EQ(reg.readString(Hive::CurrentUser, kLogin, kTricky[i]), "name " + std::to_string(i));
        }
        if (usableAsKeyPart(kTricky[i])) {
            // "keys" and "K" differ in case from what was written, so the lookup has to ignore
            // case beside escaped parts as well.
            EXPECT_EQ(reg.readString(Hive::CurrentUser, "keys\\" + kTricky[i], "K"), std::to_string(i));
        }
    }
    // One line per value, all UTF-8, and nothing kept aside as damaged.
    const std::string bytes = raw();
    // Stray bytes are stored as %B9%E6 and control characters as %XX, which keeps the whole file
    // valid UTF-8 whatever the values hold.
    EXPECT_TRUE(kavro::text::isValidUtf8(bytes));
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    // Each write parses what the one before it left, so a line that serialize() wrote and parse()
    // refused would have produced this copy.
    EXPECT_FALSE(fs::exists(file + ".damaged"));
}

// Python's configparser, with percent-decoding, reads what we wrote.
TEST_F(RegistryTest, PythonConfigparserReadsTheFile) {
    if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    Registry reg(file);
    std::map<std::string, std::string> expected;  // "<section>|<name>" in hex -> value in hex
    // Hex carries any bytes, NUL and line breaks included, through a pipe that is read back by
    // blanks and lines.
    auto hex = [](const std::string& s) {
        static const char* d = "0123456789abcdef";
        std::string h;
        for (unsigned char c : s) h += {d[c >> 4], d[c & 15]};
        return h;
    };
    for (std::size_t i = 0; i < kTricky.size(); ++i) {
        ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, "v" + std::to_string(i), kTricky[i]));
        expected[hex("HKEY_CURRENT_USER\\" + kLogin) + "|" + hex("v" + std::to_string(i))] = hex(kTricky[i]);
    }
    // Adds what the loop does not cover: brackets and '=' inside a section header, the other hive,
    // and the default value, which the script has to turn from "@" back into an empty name.
    ASSERT_TRUE(reg.writeString(Hive::LocalMachine, "Soft\\[x]=", "", "root=1"));
    expected[hex("HKEY_LOCAL_MACHINE\\Soft\\[x]=") + "|" + hex("")] = hex("root=1");

    const std::string script = dir + "/read.py";
    // The parser is told not to expand '%', not to split at ':' and not to lower-case names, all
    // of which it does by default. Decoding as latin-1 maps each byte to one character, so bytes
    // that are not UTF-8 come through unchanged.
    std::ofstream(script) << R"(import configparser, sys, urllib.parse as u
p = configparser.ConfigParser(interpolation=None, delimiters=('=',), comment_prefixes=(';', '#'))
p.optionxform = str
p.read(sys.argv[1], encoding='utf-8')
for s in p.sections():
    name = '\\'.join(u.unquote_to_bytes(x).decode('latin-1') for x in s.split('\\'))
    for o, v in p.items(s):
        o = '' if o == '@' else u.unquote_to_bytes(o).decode('latin-1')
        print(name.encode('latin-1').hex() + '|' + o.encode('latin-1').hex(), u.unquote_to_bytes(v).hex())
)";
    FILE* out = ::popen(("python3 " + script + " " + file).c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::map<std::string, std::string> got;
    char key[4096], value[4096];
    // Each output line is the key, one blank and the value. "%s" stops before the blank, so the
    // second scan picks it up and substr(1) drops it; an empty value leaves the blank alone. The
    // width 4095 leaves room for the terminating zero in the 4096-byte buffers.
    while (std::fscanf(out, "%4095s", key) == 1) {
        if (std::fscanf(out, "%4095[^\n]", value) != 1) value[0] = ' ', value[1] = 0;
        got[key] = std::string(value).substr(1);
    }
    // The exit status is checked as well, since a script that broke off could still have printed
    // some lines.
    EXPECT_EQ(::pclose(out), 0);
    EXPECT_EQ(got, expected);
}

TEST_F(RegistryTest, DeleteValueAndKeyWithItsSubkeys) {
    Registry reg(file);
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "A\\Kavro", "x", "1"));
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "A\\Kavro\\Sub\\Deep", "y", "2"));
    // This key and the next must survive the deletion below: one has a name that merely starts the
    // same, the other has the same path in the other hive.
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "A\\Kavro2", "z", "3"));
    ASSERT_TRUE(reg.writeString(Hive::LocalMachine, "A\\Kavro", "x", "4"));

    EXPECT_TRUE(reg.deleteValue(Hive::CurrentUser, "a\\kavro", "X"));
    EXPECT_FALSE(reg.valueExists(Hive::CurrentUser, "A\\Kavro", "x"));
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser, "A\\Kavro"));  // the key outlives its last value
    // Deleting what is not there succeeds, because update() treats a change with nothing to do as
    // done.
    EXPECT_TRUE(reg.deleteValue(Hive::CurrentUser, "A\\Kavro", "never there"));

    EXPECT_TRUE(reg.deleteKey(Hive::CurrentUser, "a\\KAVRO"));
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, "A\\Kavro"));
    // The deep key has a section of its own, two parts below the deleted key, and must go with it.
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, "A\\Kavro\\Sub\\Deep"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "A\\Kavro2", "z"), "3");
    EXPECT_EQ(reg.readString(Hive::LocalMachine, "A\\Kavro", "x"), "4");
    EXPECT_EQ(reg.subKeys(Hive::CurrentUser, "A"), std::vector<std::string>{"Kavro2"});

    EXPECT_FALSE(reg.deleteKey(Hive::CurrentUser, ""));  // a hive is never deleted
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser, "A\\Kavro2"));
}

TEST_F(RegistryTest, WritersDoNotLoseEachOthersValues) {
    // Two objects on one file: each write starts from what is on disk.
    Registry first(file), second(file);
    ASSERT_TRUE(first.writeString(Hive::CurrentUser, kLogin, "a", "1"));
    ASSERT_TRUE(second.writeString(Hive::CurrentUser, kLogin, "b", "2"));
    ASSERT_TRUE(first.writeString(Hive::CurrentUser, kLogin, "c", "3"));
    // `second` wrote only "b", yet it sees the other two, as each call reads the file again.
    EXPECT_EQ(second.valueNames(Hive::CurrentUser, kLogin), (std::vector<std::string>{"a", "b", "c"}));

    // Several processes writing at once.
    constexpr int kProcesses = 4, kWrites = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child counts failures and reports them through its exit status, since a gtest
            // failure recorded here would not reach the parent. _exit() keeps it from returning
            // into the test and running TearDown(), which would remove the folder while the others
            // still write.
            Registry reg(file);
            int failures = 0;
            for (int i = 0; i < kWrites; ++i)
                failures += !reg.writeInteger(Hive::CurrentUser, "Proc\\" + std::to_string(p), "n" + std::to_string(i), i);
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit status means something only after a normal exit, so a child killed by a signal
        // fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Registry reg(file);
    for (int p = 0; p < kProcesses; ++p) {
        // Each write reads, changes and replaces the whole file. Without the lock two writers
        // could start from the same content and one value would vanish, so all 40 names must be
        // present in each of the 4 keys.
        EXPECT_EQ(reg.valueNames(Hive::CurrentUser, "Proc\\" + std::to_string(p)).size(), std::size_t{kWrites});
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(reg.readInteger(Hive::CurrentUser, "Proc\\" + std::to_string(p), "n" + std::to_string(i), -1), i);
    }
    // The lock file stays after use, as LockFile only closes it. Any further name would be a
    // leftover temporary file or a damaged copy.
    EXPECT_EQ(entries(), (std::set<std::string>{"registry.ini", "registry.ini.lock"}));
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheFileKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> survivors;  // name, value in key A
    };
    std::string garbage(4096, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (auto& c : garbage) c = static_cast<char>(rng());
    // The second case lacks the closing ']'. In the third, only "good" and "also" survive: "%zz"
    // has no hex digits, "%4" is cut short, and a raw ']' or an empty name is refused. Both bad
    // headers end the section, so the "lost" lines are dropped and do not end up in A.
    const Case cases[] = {
        {"random bytes", garbage, {}},
        {"header only", "[HKEY_CURRENT_USER\\A", {}},
        {"mixed",
         "; comment\r\n"
         "orphan=before any section\n"
         "[HKEY_CURRENT_USER\\A]\r\n"
         "good=1\r\n"
         "no equals sign\n"
         "bad=%zz\n"
         "cut=%4\n"
         "raw]=x\n"
         "=nameless\n"
         "\xB9=\xE6\n"
         "also=2\n"
         "[NOT_A_HIVE\\A]\n"
         "lost=3\n"
         "[HKEY_CURRENT_USER\\A\\%5C]\n"
         "lost=4\n",
         {{"good", "1"}, {"also", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.bytes);
        Registry reg(file);
        EXPECT_EQ(reg.valueNames(Hive::CurrentUser, "A").size(), c.survivors.size());
        for (const auto& [name, value] : c.survivors) EXPECT_EQ(reg.readString(Hive::CurrentUser, "A", name), value);
        // The header ending in %5C would be a child of A, so an empty list shows that it created
        // no key.
        EXPECT_EQ(reg.subKeys(Hive::CurrentUser, "A"), std::vector<std::string>{});
        EXPECT_EQ(reg.subKeys(Hive::LocalMachine, ""), std::vector<std::string>{});

        // The next write keeps the damaged file beside the new one.
        ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "B", "new", "5"));
        // The copy must match the old file byte for byte, not just its readable lines.
        EXPECT_EQ(fs::readFile(file + ".damaged").value_or(""), c.bytes);
        EXPECT_EQ(reg.readString(Hive::CurrentUser, "B", "new"), "5");
        EXPECT_EQ(reg.valueNames(Hive::CurrentUser, "A").size(), c.survivors.size());
        ::unlink((file + ".damaged").c_str());
        // "6" differs from the stored "5", so this write really parses and replaces the file;
        // writing the same value again would leave it alone and prove nothing.
        ASSERT_TRUE(reg.writeString(Hive::CurrentUser, "B", "new", "6"));
        EXPECT_FALSE(fs::exists(file + ".damaged"));  // the rewritten file is sound
    }
}

TEST_F(RegistryTest, FailedWriteReturnsFalseAndKeepsTheOldFile) {
    Registry reg(file);
    ASSERT_TRUE(reg.writeString(Hive::CurrentUser, kLogin, "User", "jan"));
    const std::string before = raw();

    // Files may not grow past 4 KiB: the new file cannot be written, even by root.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Crossing the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and that is what Registry has to report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights. The
    // 20000-byte value below is well over 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = reg.writeString(Hive::CurrentUser, kLogin, "Big", std::string(20000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    // The result is checked only after the limit and the signal handler are restored, so they do
    // not affect the output of gtest or the reads below.
    EXPECT_FALSE(written);
    EXPECT_EQ(raw(), before);
    EXPECT_EQ(reg.readString(Hive::CurrentUser, kLogin, "User"), "jan");
    // The failed write must leave no temporary file, and there is no ".damaged" copy because the
    // old file parsed in full.
    EXPECT_EQ(entries(), (std::set<std::string>{"registry.ini", "registry.ini.lock"}));
}

TEST_F(RegistryTest, UnreadableOrUnplaceableFileReadsEmptyAndRefusesWrites) {
    // A folder where the file should be.
    fs::makeDirectories(file);
    Registry reg(file);
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, "A"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "A", "x", "def"), "def");
    // The error from the file layer must come back as false and not as an exception; the reads
    // above hide the same trouble behind their defaults.
    EXPECT_FALSE(reg.writeString(Hive::CurrentUser, "A", "x", "1"));
    // The write must not have put a file in place of the folder.
    EXPECT_TRUE(fs::isDirectory(file));

    // A plain file where its folder should be.
    std::ofstream(dir + "/plain") << "x";
    // "plain" is a file, so no folder or lock file can be created under it and the write fails
    // before there is anything to replace.
    Registry misplaced(dir + "/plain/registry.ini");
    EXPECT_FALSE(misplaced.writeString(Hive::CurrentUser, "A", "x", "1"));
    EXPECT_EQ(misplaced.readString(Hive::CurrentUser, "A", "x"), "");

    // A missing folder is created on the first write.
    Registry fresh(dir + "/new/deeper/registry.ini");
    // Two levels, "new" and "deeper", have to be created before the lock file can be opened.
    EXPECT_TRUE(fresh.writeString(Hive::CurrentUser, "A", "x", "1"));
    // A new object has nothing but the file to read from, so this shows that the value reached the
    // disk.
    EXPECT_EQ(Registry(dir + "/new/deeper/registry.ini").readString(Hive::CurrentUser, "a", "X"), "1");
}
