// The loadable extension kavro_sqlite in the stock sqlite3 shell: with it the
// shell checks and edits the layer's tables as the layer does; without it the
// tables still read.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/tests/testutil.h"
#include "platform/text/codepage.h"

namespace kavro::db {
namespace {

using test::TempDir;

const std::string kShell = "/usr/bin/sqlite3";
// As the README tells the user to load it: without the ".so".
const std::string kExtension = std::string(KAVRO_PROGRAM_DIR) + "/bin/kavro_sqlite";
// Goes first in a command list, ahead of any statement that needs the functions or the collation.
// Each call of shell() starts a new process with a new connection, so nothing loaded by one call
// is there for the next.
const std::string kLoad = ".load " + kExtension;

struct ProgramRun {
    int status = -1;  // exit code; -1 when it did not exit normally
    std::string output;  // standard output and error
};

// Runs a program with its standard input from /dev/null.
ProgramRun runProgram(const std::vector<std::string>& args) {
    // A failed pipe, a failed fork and a child ended by a signal all leave status at -1. A program
    // that could not be started gives 127 instead, from the _exit below, which also keeps the
    // forked copy of the test from running on.
    ProgramRun r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        std::vector<char*> argv;
        // execv takes pointers to non-const char. The strings belong to args, which outlives the
        // call, and the list must end with a null pointer.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    // Reads to the end of the output before waiting: a child that fills the pipe blocks until
    // someone reads, so waiting first could hang both. The end, a read of 0, comes only when no
    // process holds the write end, hence the parent closing its own copy above.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        r.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

// The stock shell on `file`, without any start-up file, stopping at the first
// error; each of `commands` is a dot command or an SQL statement.
ProgramRun shell(const std::string& file, const std::vector<std::string>& commands, bool readOnly = true) {
    // Options stand before the file name and commands after it; the shell runs the commands in
    // order. List mode separates columns with '|' and ends a row with a newline, the format
    // queryRows builds.
    std::vector<std::string> args{kShell, "-init", "/dev/null", "-batch", "-bail", "-list"};
    if (readOnly) args.push_back("-readonly");
    args.push_back(file);
    args.insert(args.end(), commands.begin(), commands.end());
    return runProgram(args);
}

bool haveShell() { return ::access(kShell.c_str(), X_OK) == 0; }

// The literal has 15 characters, and its terminating zero is the 16th byte compared, as in the
// header of an SQLite file. A file shorter than 16 bytes fails the read and counts as no table.
bool isTableFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    char head[16] = {};
    return in.read(head, sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0;
}

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing shell or extension fails the test rather than skipping it. After a fatal
        // failure in SetUp, googletest does not run the test body.
        ASSERT_TRUE(haveShell()) << kShell << " is missing (scripts/install-deps installs sqlite3)";
        ASSERT_EQ(::access((kExtension + ".so").c_str(), R_OK), 0) << kExtension << ".so was not built";
    }
};

// Every table file of the sample project, as the maker lays it out in a fresh
// program folder: the point table, its map's tables, the code table.
class SampleProjectTables : public ExtensionTest {
protected:
    // The maker runs once for the whole suite, and its tests share the folder. They open the
    // tables through shell() with its read-only default, so one test does not change what another
    // sees.
    static void SetUpTestSuite() {
        program_ = new TempDir;
        made_ = runProgram({KAVRO_SAMPLE_MAKER, program_->path()});
    }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }
    void SetUp() override {
        ExtensionTest::SetUp();
        // The maker's result is checked here, before each test, so that a failed run shows its
        // output instead of an empty or partial list of tables.
        ASSERT_EQ(made_.status, 0) << made_.output;
    }
    static std::vector<std::string> tableFiles() {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(program_->path()))
            if (e.is_regular_file() && isTableFile(e.path())) files.push_back(e.path().string());
        // Directory iteration has no fixed order; sorting makes runs comparable.
        std::sort(files.begin(), files.end());
        return files;
    }
    // Expects a file below the program folder; the 1 drops the slash. With the folder "/tmp/x",
    // "/tmp/x/bin/i_k1.db" becomes "bin/i_k1.db".
    static std::string relative(const std::string& file) { return file.substr(program_->path().size() + 1); }

    static TempDir* program_;
    static ProgramRun made_;
};
TempDir* SampleProjectTables::program_ = nullptr;
ProgramRun SampleProjectTables::made_;

TEST_F(SampleProjectTables, EveryTablePassesTheIntegrityCheckWithTheExtension) {
    const std::vector<std::string> files = tableFiles();
    std::vector<std::string> names;
    for (const std::string& f : files) names.push_back(relative(f));
    for (const char* expected : {"bin/i_k1.db", "projekty/przyklad/pomiar.db", "projekty/przyklad/pomiar.map/o.db",
                                 "projekty/przyklad/pomiar.map/l.db", "projekty/przyklad/pomiar.map/opis.db"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

    // Counts the tables whose check names the missing collation. A table that does without it is
    // no failure, so the test asks for a minimum and then for the point table by name.
    int needingIt = 0;
    for (const std::string& f : files) {
        SCOPED_TRACE(relative(f));
        const ProgramRun with = shell(f, {kLoad, "PRAGMA integrity_check"});
        EXPECT_EQ(with.status, 0);
        // The output includes standard error, so a warning from loading the extension would fail
        // this too.
        EXPECT_EQ(with.output, "ok\n");
        // The layer's own check agrees.
        EXPECT_EQ(checkIntegrity(f), "ok");
        const ProgramRun without = shell(f, {"PRAGMA integrity_check"});
        if (without.output.find("no such collation sequence: kavro_nocase") != std::string::npos) ++needingIt;
    }
    // Without the extension the check cannot run on the point table and most map tables.
    EXPECT_GE(needingIt, 2);
    EXPECT_NE(shell(program_->path() + "/projekty/przyklad/pomiar.db", {"PRAGMA integrity_check"}).output.find(
                  "kavro_nocase"),
              std::string::npos);
}

TEST_F(SampleProjectTables, EveryTableReadsWithPlainSelectWithoutTheExtension) {
    for (const std::string& f : tableFiles()) {
        SCOPED_TRACE(relative(f));
        const ProgramRun count = shell(f, {"SELECT count(*) FROM data"});
        EXPECT_EQ(count.status, 0) << count.output;
        const ProgramRun countWith = shell(f, {kLoad, "SELECT count(*) FROM data"});
        EXPECT_EQ(count.output, countWith.output);
        const ProgramRun rows = shell(f, {"SELECT * FROM data"});
        EXPECT_EQ(rows.status, 0) << rows.output;
        // One line per row, so the number of newlines must equal the count the shell printed: an
        // empty table gives 0 and "0\n". This relies on no value in the sample tables containing a
        // line break.
        const auto lines = static_cast<long>(std::count(rows.output.begin(), rows.output.end(), '\n'));
        EXPECT_EQ(std::to_string(lines) + "\n", count.output);
    }
}

// Words whose case folding needs more than ASCII; some differ only in case.
const std::vector<std::string> kWords = {
    "Łódź",   "ŁÓDŹ",  "łódź",    "zebra", "Ząb",  "ZĄB",   "Źdźbło",       "żaba", "Żaba",  "Ćma",
    "ćma",    "Ślimak", "śliwa",   "Ńu",    "óśmy", "Ósmy",  "Zażółć gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ",
    "Ąb",     "ab",     "AB",      "Ęa",    "ea",   "Ωμέγα", "ωΜΈΓΑ",        "Жук",  "жУК",   "",
    "Müller", "MÜLLER", "Ärger",   "z",     "ą"};

TableDef wordsDef() {
    TableDef d;
    // The longest of the words has 17 characters, 26 bytes in UTF-8, which is within 40 by either
    // measure.
    d.fields = {{"Id", FieldType::AutoInc}, {"Nazwa", FieldType::Text, 40}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("nazwa", "Nazwa")};
    return d;
}

// Rows as the shell's list mode prints them.
std::string queryRows(Query& q) {
    std::string out;
    // No rows give an empty string, just as the shell prints nothing.
    while (q.next()) {
        for (int c = 0; c < q.columnCount(); ++c) {
            if (c) out += '|';
            out += q.asString(c);
        }
        out += '\n';
    }
    return out;
}

class PolishCases : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        createTable(path, wordsDef());
        // The table object ends with SetUp, before a test runs the shell on the same file.
        Table t = Table::open(path);
        for (const std::string& w : kWords) {
            t.append();
            t["Nazwa"].setString(w);
            t.post();
        }
    }
    // Must stay declared before path, whose initializer uses it.
    TempDir dir;
    std::string path = dir / "slowa.db";
};

TEST_F(PolishCases, CaseFunctionsAndCollationAgreeWithTheLayer) {
    // The same statements through the layer's local SQL and through the shell.
    struct Case {
        std::string shellSql;
        std::string layerSql;
    };
    // Each pair differs only in how the table is named: the shell sees the table data, the layer
    // the file in the query's folder. The Id columns in ORDER BY settle ties between words that
    // fold alike. In the join, a.Id < b.Id lists a pair once, so the three spellings of "Łódź"
    // give three rows. The last case compares each word with each, itself included: 33 * 33 = 1089
    // rows.
    const std::vector<Case> cases = {
        {"SELECT Id, Nazwa, upper(Nazwa), lower(Nazwa) FROM data ORDER BY Id",
         "SELECT Id, Nazwa, upper(Nazwa), lower(Nazwa) FROM \"slowa.db\" ORDER BY Id"},
        {"SELECT Id FROM data ORDER BY Nazwa COLLATE kavro_nocase, Id",
         "SELECT Id FROM \"slowa.db\" ORDER BY Nazwa COLLATE kavro_nocase, Id"},
        {"SELECT a.Id, b.Id FROM data a JOIN data b ON a.Nazwa = b.Nazwa COLLATE kavro_nocase "
         "WHERE a.Id < b.Id ORDER BY 1, 2",
         "SELECT a.Id, b.Id FROM \"slowa.db\" a JOIN \"slowa.db\" b ON a.Nazwa = b.Nazwa COLLATE kavro_nocase "
         "WHERE a.Id < b.Id ORDER BY 1, 2"},
        {"SELECT a.Id, b.Id, a.Nazwa < b.Nazwa COLLATE kavro_nocase FROM data a, data b ORDER BY 1, 2",
         "SELECT a.Id, b.Id, a.Nazwa < b.Nazwa COLLATE kavro_nocase FROM \"slowa.db\" a, \"slowa.db\" b "
         "ORDER BY 1, 2"},
    };
    Query q(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shellSql);
        q.exec(c.layerSql);
        const std::string expected = queryRows(q);
        q.close();
        const ProgramRun r = shell(path, {kLoad, c.shellSql});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, expected);
    }

    // And they are the Polish folding, not SQLite's ASCII one.
    const ProgramRun r = shell(path, {kLoad,
                               "SELECT upper('zażółć gęślą jaźń'), lower('ZAŻÓŁĆ GĘŚLĄ JAŹŃ'), "
                               "'Łódź' = 'łÓDŹ' COLLATE kavro_nocase, 'z' < 'ą' COLLATE kavro_nocase, "
                               "'Ą' < 'b' COLLATE kavro_nocase, upper(NULL) IS NULL"});
    // After the two converted phrases: 'Łódź' equals 'łÓDŹ' (1), 'z' comes before 'ą' (1), 'Ą'
    // does not come before 'b' (0), and upper(NULL) stays NULL (1). The collation thus ignores
    // case but does not follow the dictionary, which has ą right after a.
    EXPECT_EQ(r.output, "ZAŻÓŁĆ GĘŚLĄ JAŹŃ|zażółć gęślą jaźń|1|1|0|1\n");
}

TEST_F(PolishCases, RowsWrittenInTheShellKeepTheLayersIndexOrder) {
    const ProgramRun edit = shell(path,
                           {kLoad, "INSERT INTO data (Nazwa) VALUES ('ŻÓŁW'), ('źrebię'), ('Ala'), ('ĄA')",
                            "UPDATE data SET Nazwa = 'ŚWIT' WHERE Nazwa = 'zebra'",
                            "DELETE FROM data WHERE Nazwa = 'ŁÓDŹ'", "PRAGMA integrity_check"},
                           false);
    // With -bail a failing statement ends the run, so status 0 means the edits went through. They
    // print nothing, which leaves the "ok" of the check as the whole output.
    EXPECT_EQ(edit.status, 0);
    EXPECT_EQ(edit.output, "ok\n");
    EXPECT_EQ(checkIntegrity(path), "ok");

    // The layer walks the index the shell maintained: case-insensitive order
    // of the names, then the primary key.
    struct Row {
        std::string name;
        std::int64_t id;
    };
    std::vector<Row> rows;
    Table t = Table::open(path);
    for (t.first(); !t.eof(); t.next()) rows.push_back({t["Nazwa"].asString(), t["Id"].asInteger()});
    // 33 words, four inserted and one deleted make 36. The DELETE must match 'ŁÓDŹ' exactly: were
    // "Łódź" and "łódź" to go as well, 34 would remain.
    ASSERT_EQ(rows.size(), kWords.size() + 3);
    std::vector<Row> sorted = rows;
    std::sort(sorted.begin(), sorted.end(),
              [](const Row& a, const Row& b) { return a.id < b.id; });
    // Stable, so names that compare equal keep the id order of the sort before; a plain sort could
    // shuffle them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Row& a, const Row& b) { return text::compareNoCase(a.name, b.name) < 0; });
    t.setIndex("nazwa");
    std::vector<std::string> walked, expected;
    // The id is part of the text so that two rows with equal names in the wrong order still show
    // as a difference.
    for (t.first(); !t.eof(); t.next()) walked.push_back(t["Nazwa"].asString() + "#" + t["Id"].asString());
    for (const Row& r : sorted) expected.push_back(r.name + "#" + std::to_string(r.id));
    EXPECT_EQ(walked, expected);
    // The keys differ in case from the stored 'ŻÓŁW', 'źrebię' and 'ŚWIT', so finding them takes
    // the folding as well as the entries the shell wrote. The search goes through the index set
    // above.
    for (const char* key : {"żółw", "ŹREBIĘ", "świt"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(t.findKey({Value(std::string(key))}));
    }
    // The UPDATE renamed this row, so its old entry must have left the index.
    EXPECT_FALSE(t.findKey({Value(std::string("zebra"))}));
}

}  // namespace
}  // namespace kavro::db
