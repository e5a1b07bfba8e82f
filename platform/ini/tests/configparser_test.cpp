// Files written by TBigIniFile read by Python's configparser, and the other
// way round.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ini/bigini.h"
#include "platform/ini/tests/testutil.h"
#include "platform/text/codepage.h"

namespace {

// One option as both sides report it. The defaulted comparison covers all three strings, so
// EXPECT_EQ on two lists checks the order of sections and keys as well as their text.
struct Entry {
    std::string section, key, value;
    bool operator==(const Entry&) const = default;
};
using Entries = std::vector<Entry>;

// gtest prints entries with this when a comparison fails; without it a mismatch would show as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "[" << e.section << "] " << e.key << "=" << e.value;
}

// The script splits and joins on the same character, so the two must change together. No test
// entry contains it, while '=', ';' and blanks do occur in keys' values and could not serve.
const char kSep = '\x1f';

// read <ini> <encoding>: prints section, key, value of every option.
// write <table> <ini> <encoding> <spaced>: writes the table's options.
const char* kScript = R"PY(
import configparser, sys

def parser():
    return configparser.ConfigParser(interpolation=None, strict=False, delimiters=('=',))

cp = parser()
cp.optionxform = str
if sys.argv[1] == 'read':
    with open(sys.argv[2], encoding=sys.argv[3], newline=None) as f:
        cp.read_file(f)
    out = []
    for s in cp.sections():
        for k, v in cp.items(s, raw=True):
            out.append('\x1f'.join((s, k, v)))
    sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
else:
    with open(sys.argv[2], encoding='utf-8') as f:
        for line in f.read().split('\n'):
            if not line:
                continue
            s, k, v = line.split('\x1f')
            if not cp.has_section(s):
                cp.add_section(s)
            cp.set(s, k, v)
    with open(sys.argv[3], 'w', encoding=sys.argv[4]) as f:
        cp.write(f, space_around_delimiters=sys.argv[5] == '1')
)PY";

class ConfigParser : public ::testing::Test {
protected:
    // A machine without Python skips the tests instead of failing them.
    void SetUp() override {
        if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 with configparser is not installed";
        initest::writeBytes(script, kScript);
    }

    // The arguments go through a shell, so only file names, encodings and flags travel here; the
    // entries themselves go through files. An exception in the script gives a non-zero exit status
    // and fails the test at pclose().
    std::string run(const std::string& args) {
        std::string cmd = "python3 " + script + " " + args;
        FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0) << cmd;
        return out;
    }

    Entries readWithPython(const std::string& file, const std::string& encoding) {
        Entries result;
        std::string out = run("read " + file + " " + encoding);
        std::size_t start = 0;
        while (start < out.size()) {
            // The script ends its output with a line feed, so every line has one. A file with no
            // options gives a single empty line, which is skipped.
            std::size_t nl = out.find('\n', start);
            std::string line = out.substr(start, nl - start);
            start = nl + 1;
            if (line.empty()) continue;
            // The first two separators cut the line; for section, "Równanie" and "a=b+c=d" the
            // third piece is all that follows b, so the value keeps its equals signs.
            std::size_t a = line.find(kSep), b = line.find(kSep, a + 1);
            result.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
        }
        return result;
    }

    void writeWithPython(const Entries& entries, const std::string& file, const std::string& encoding,
                         bool spaced) {
        // The table is always UTF-8, whatever encoding the INI file is to get, so that only the
        // INI file's encoding is under test.
        std::string table;
        for (const Entry& e : entries) table += e.section + kSep + e.key + kSep + e.value + "\n";
        initest::writeBytes(dir / "table.txt", table);
        run("write " + (dir / "table.txt") + " " + file + " " + encoding + (spaced ? " 1" : " 0"));
    }

    initest::TempDir dir;
    std::string script = dir / "cp.py";
    std::string ini = dir / "zad.ini";
};

// Every character here exists in code page 1250, the euro sign included. The values try what a
// parser may trip on: '=' and ';' inside, nothing at all, a backslash, a leading '#'. Entries of a
// section stand together, because both readers list section by section and the lists are compared
// in order.
const Entries kPolish = {
    {"Ogólne", "Nazwa", "Zadanie łąkowe ŻÓŁĆ"},
    {"Ogólne", "Równanie", "a=b+c=d"},
    {"Ogólne", "Uwagi", "x; y ;z"},
    {"Ogólne", "Pusty", ""},
    {"Ogólne", "Ścieżka", "C:\\dane\\pomiar.txt"},
    {"Ogólne", "Liczba", "2.5"},
    {"Punkty 1", "Pkt1", "5500000.12 7500000.34"},
    {"Punkty 1", "kod", "#kom"},
    {"Źródło", "źdźbło", "€ 100"},
};

// The arrow and the omega have no place in code page 1250, so this list can only be stored as
// UTF-8.
Entries withArrow() {
    Entries e = kPolish;
    e.push_back({"Źródło", "Strzałka", "→ Ω"});
    return e;
}

TEST_F(ConfigParser, ReadsWhatWeWrite) {
    for (const auto& [entries, encoding] : {std::pair{kPolish, "cp1250"}, {withArrow(), "utf-8"}}) {
        {
            // The inner block destroys the object before the file is examined.
            TBigIniFile out(ini);
            for (const Entry& e : entries) out.WriteString(e.section, e.key, e.value);
        }
        // The file is in the code page exactly when everything fits.
        EXPECT_EQ(kavro::text::isValidUtf8(initest::readBytes(ini)), std::string(encoding) == "utf-8");
        EXPECT_EQ(readWithPython(ini, encoding), entries) << encoding;
        // Without this the second pass would open the file of the first, with its sections and
        // code page.
        std::remove(ini.c_str());
    }
}

TEST_F(ConfigParser, WeReadWhatItWrites) {
    for (const auto& [entries, encoding] : {std::pair{kPolish, "cp1250"}, {withArrow(), "utf-8"}}) {
        for (bool spaced : {false, true}) {
            writeWithPython(entries, ini, encoding, spaced);
            TBigIniFile in("");
            // Set before the file name is given, so that it already holds whenever the file is
            // parsed.
            in.DropWhiteSpace = spaced;  // configparser writes "key = value" unless told otherwise
            in.SetFileName(ini);
            Entries got;
            TStrings sections;
            in.ReadSections(sections);
            for (const std::string& s : sections) {
                TStrings keys;
                in.ReadSection(s, keys);
                for (const std::string& k : keys) got.push_back({s, k, in.ReadString(s, k, "?")});
            }
            EXPECT_EQ(got, entries) << encoding << (spaced ? " spaced" : "");
            // Reading alone must not mark the object as changed.
            EXPECT_FALSE(in.Modified);
        }
    }
}

}  // namespace
