// The ODBC reader through the SQLite driver under a private ODBCSYSINI: the
// source listed, its tables, every row as unixODBC's isql reads them, a
// quoted table name, and the names and sources it refuses.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/odbc/odbcreader.h"
#include "platform/testsupport/sanitizers.h"

namespace {

using namespace kavro::exchange::odbc;

std::string Data(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/odbc/tests/data/" + name;
}

// Returns the file's bytes unchanged; a file that cannot be opened reads as an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OdbcReaderTest : public ::testing::Test {
protected:
    // Builds a small ODBC setup from nothing: a database filled from owners.sql, a driver entry
    // and a source entry that points at the database. The directory is removed first, so the
    // script does not meet tables left by an earlier run.
    void SetUp() override {
        dir_ = std::string(KAVRO_TEST_BINARY_DIR) + "/odbcreader";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ + "/owners.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, Read(Data("owners.sql")).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The section name here is what "Driver=SQLite3" in odbc.ini refers to; the two must stay
        // the same.
        std::ofstream(dir_ + "/odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(dir_ + "/odbc.ini") << "[kavro_test]\nDriver=SQLite3\nDatabase=" << dir_ << "/owners.db\n";
        // Set before a test body makes its first ODBC call, so that the driver manager finds these
        // two ini files and not the machine's own.
        setenv("ODBCSYSINI", dir_.c_str(), 1);
        setenv("ODBCINI", (dir_ + "/odbc.ini").c_str(), 1);
        // A skip in SetUp also keeps the test body from running, so a machine without the driver
        // reports a skip and not a failure.
        if (!std::filesystem::exists("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"))
            GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed; scripts/install-deps installs it";
    }
    std::string dir_;
    // unixODBC keeps what it reads of its ini files in a module it unloads.
    kavro::testing::LeaksIgnored odbcKeeps_;
};

TEST_F(OdbcReaderTest, RowsAsIsqlReadsThem) {
    const std::vector<std::string> sources = OdbcDataSources();
    EXPECT_NE(std::find(sources.begin(), sources.end(), "kavro_test"), sources.end());
    std::string error;
    const auto tables = ListOdbcTables("kavro_test", error);
    ASSERT_TRUE(tables) << error;
    EXPECT_EQ(*tables, (std::vector<std::string>{"wlasc", "a\"b"})) << "in the source's order";
    const auto t = ReadOdbcTable("kavro_test", "wlasc", error);
    ASSERT_TRUE(t) << error;
    // The reference holds the field names joined by "|" on its first line, then one line for a
    // row, up to an empty line or the end.
    std::istringstream ref(Read(Data("wlasc.isql.txt")));
    std::string line;
    std::getline(ref, line);
    std::string head;
    for (const OdbcField& f : t->Fields) head += (head.empty() ? "" : "|") + f.Name;
    EXPECT_EQ(head, line);
    std::size_t r = 0;
    while (std::getline(ref, line) && !line.empty()) {
        ASSERT_LT(r, t->Rows.size());
        std::vector<std::string> cells;
        // The added "|" keeps an empty last cell: "a|" alone would split into one cell, "a||"
        // gives "a" and "".
        std::stringstream cs(line + "|");
        for (std::string c; std::getline(cs, c, '|');) cells.push_back(c);
        ASSERT_EQ(cells.size(), t->Fields.size()) << line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The reference text cannot tell NULL from an empty string, so both compare as empty
            // here; the check on row 3 below tells them apart.
            const std::string ours = t->Rows[r][c].value_or("");
            // Numbers are compared by value, so "1.50" and "1.5" would agree.
            if (t->Fields[c].Type == OdbcField::Kind::Number && !ours.empty())
                EXPECT_EQ(std::strtod(ours.c_str(), nullptr), std::strtod(cells[c].c_str(), nullptr)) << line;
            else
                EXPECT_EQ(ours, cells[c]) << line;
        }
        ++r;
    }
    // Together with the bound checked in the loop this proves that no row is lost and none is
    // added.
    EXPECT_EQ(r, t->Rows.size());
    EXPECT_FALSE(t->Rows[3][0]) << "NULL is no value";
    const auto quoted = ReadOdbcTable("kavro_test", "a\"b", error);
    ASSERT_TRUE(quoted) << error;
    EXPECT_EQ(quoted->Rows.at(0).at(0), std::optional<std::string>("cudzysłów"));
}

TEST_F(OdbcReaderTest, UnknownTablesAndSourcesAreRefused) {
    std::string error;
    EXPECT_FALSE(ReadOdbcTable("kavro_test", "wlasc; DROP TABLE wlasc", error));
    EXPECT_EQ(error, "Źródło danych ODBC kavro_test nie ma tabeli wlasc; DROP TABLE wlasc");
    // A ";" would begin another attribute of the connection string, so the name must be refused
    // before a connection is tried.
    EXPECT_FALSE(ListOdbcTables("kavro_test;Database=/etc/passwd", error));
    EXPECT_EQ(error, "Niewłaściwa nazwa źródła danych ODBC: kavro_test;Database=/etc/passwd");
    EXPECT_FALSE(ListOdbcTables("brak_zrodla", error));
    // This name is well formed but has no entry in odbc.ini, so the refusal comes from connecting;
    // the test looks for our part of the message alone.
    EXPECT_NE(error.find("Nie można połączyć ze źródłem danych ODBC brak_zrodla"), std::string::npos) << error;
    EXPECT_FALSE(IsPlainDsn(""));
    EXPECT_TRUE(IsPlainDsn("kavro test"));
}

}  // namespace
