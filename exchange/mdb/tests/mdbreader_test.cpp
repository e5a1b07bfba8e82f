// The Access reader against mdbtools' own programs on the Jackcess test
// databases: the tables and queries as mdb-tables and mdb-queries list
// them, every row as mdb-export gives it, the values the Jackcess tests
// state, and files that are no database at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/mdb/mdbreader.h"

namespace {

using kavro::exchange::mdb::ListMdbObjects;
using kavro::exchange::mdb::MdbField;
using kavro::exchange::mdb::MdbTable;
using kavro::exchange::mdb::ReadMdbTable;

std::string Data(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/mdb/tests/data/" + name;
}

// Empty lines are dropped and a missing file gives an empty list, so a lost reference file fails
// the comparison instead of passing unseen. The text is cut at each line break, quoted or not, so
// a reference row has to stay on one line.
std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(Data(file));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// One CSV line of mdb-export: fields, quoted texts unquoted.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    // Tells whether the scan is inside a quoted text, where a comma is data. For example, "a,b",2
    // gives the two cells a,b and 2.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, so "a""b" gives a"b. The look ahead
            // has to come before the closing-quote test, and the extra ++i keeps the second quote
            // from ending the text.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') cell += '"', ++i;
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // No comma follows the last cell, so it is added here. A line ending in a comma thus gets an
    // empty last cell, and the cell count matches the header's.
    out.push_back(cell);
    return out;
}

// Our value as mdb-export writes it.
std::string AsExported(const MdbField& f, const std::optional<std::string>& v) {
    // The reader gives a true logical as "T" and the export writes 1. Anything else, a missing
    // value included, is compared as 0.
    if (f.Type == MdbField::Kind::Logical) return v == std::optional<std::string>("T") ? "1" : "0";
    // A missing value and an empty text both become "", since the comparison with the CSV cell
    // does not tell them apart.
    return v.value_or("");
}

// Compares by value, so 1.50 and 1.5 agree, with no tolerance. An empty text matches nothing:
// strtod gives 0 for it, and a missing number would otherwise pass for a real 0.
bool SameNumber(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && std::strtod(a.c_str(), nullptr) == std::strtod(b.c_str(), nullptr);
}

TEST(MdbReader, TablesQueriesAndRowsAsMdbtoolsReadThem) {
    for (const std::string db : {"testV1997", "queryTestV2000"}) {
        std::string error;
        const auto objects = ListMdbObjects(Data(db + ".mdb"), error);
        // An ASSERT leaves the whole test, so the lines below may dereference the result; it also
        // means that a failure in the first database keeps the second from being tried.
        ASSERT_TRUE(objects) << db << ": " << error;
        EXPECT_EQ(objects->Tables, Lines(db + ".tables.txt")) << db;
        std::vector<std::string> queries = objects->Queries;
        std::vector<std::string> expected = Lines(db + ".queries.txt");
        // Both lists of queries are sorted because only their content has to agree. The tables
        // above are compared in the order the reader lists them.
        std::sort(queries.begin(), queries.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(queries, expected) << db;
        for (const std::string& t : objects->Tables) {
            const auto table = ReadMdbTable(Data(db + ".mdb"), t, error);
            ASSERT_TRUE(table) << db << "." << t << ": " << error;
            const std::vector<std::string> csv = Lines(db + "." + t + ".csv");
            // Guards csv[0] and the csv.size() - 1 below, which would wrap round to a huge number
            // for an empty file.
            ASSERT_FALSE(csv.empty());
            const std::vector<std::string> head = Cells(csv[0]);
            ASSERT_EQ(table->Fields.size(), head.size()) << db << "." << t;
            for (std::size_t c = 0; c < head.size(); ++c) EXPECT_EQ(table->Fields[c].Name, head[c]);
            ASSERT_EQ(table->Rows.size(), csv.size() - 1) << db << "." << t;
            for (std::size_t r = 0; r < table->Rows.size(); ++r) {
                // The first CSV line is the header, so table row r is compared with CSV line r +
                // 1.
                const std::vector<std::string> cells = Cells(csv[r + 1]);
                for (std::size_t c = 0; c < head.size(); ++c) {
                    const std::string ours = AsExported(table->Fields[c], table->Rows[r][c]);
                    // Numbers go through SameNumber because the two programs may write the same
                    // value with different digits. All other kinds must agree as text.
                    if (table->Fields[c].Type == MdbField::Kind::Number)
                        EXPECT_TRUE(SameNumber(ours, cells[c])) << t << " row " << r << " " << head[c] << ": " << ours
                                                                << " / " << cells[c];
                    else
                        EXPECT_EQ(ours, cells[c]) << t << " row " << r << " " << head[c];
                }
            }
        }
    }
}

TEST(MdbReader, TheJackcessValues) {
    std::string error;
    const auto t = ReadMdbTable(Data("testV1997.mdb"), "Table1", error);
    ASSERT_TRUE(t) << error;
    // The checks below index the second row directly, so a table of another size has to end the
    // test here.
    ASSERT_EQ(t->Rows.size(), 2u);
    EXPECT_EQ(t->Rows[1][0], std::optional<std::string>("abcdefg"));
    EXPECT_EQ(t->Rows[1][4], std::optional<std::string>("333333333"));
    EXPECT_EQ(t->Rows[1][5], std::optional<std::string>("444.555"));
    EXPECT_EQ(t->Rows[1][8], std::optional<std::string>("T"));
    EXPECT_EQ(t->Fields[8].Type, MdbField::Kind::Logical);
    EXPECT_EQ(t->Fields[0].Type, MdbField::Kind::Text);
    EXPECT_EQ(t->Fields[5].Type, MdbField::Kind::Number);
}

TEST(MdbReader, QueriesMissingTablesAndDamagedFilesAreRefused) {
    std::string error;
    // The name of a query is given where a table is expected. The refusal has to name the query
    // and its kind, unlike the message for a name that is not there at all.
    EXPECT_FALSE(ReadMdbTable(Data("queryTestV2000.mdb"), "SelectQuery", error));
    EXPECT_EQ(error, "Zapytanie SelectQuery (wybierające) nie jest prostym zapytaniem wybierającym z jednej tabeli");
    EXPECT_FALSE(ReadMdbTable(Data("testV1997.mdb"), "Brak", error));
    EXPECT_EQ(error, "Baza Access nie ma tabeli Brak");
    const std::string scratch = std::string(KAVRO_TEST_BINARY_DIR) + "/mdbreader";
    std::filesystem::create_directories(scratch);
    // Not a database; a database cut after its first pages.
    std::ofstream(scratch + "/tekst.mdb") << "to nie jest baza danych";
    std::ifstream whole(Data("testV1997.mdb"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Keeps the first 6144 bytes. The unnamed stream is destroyed at the end of the statement, so
    // the file is closed and complete before the reader opens it.
    std::ofstream(scratch + "/obcieta.mdb", std::ios::binary) << bytes.substr(0, 3 * 2048);
    for (const char* f : {"/tekst.mdb", "/obcieta.mdb", "/brak.mdb"}) {
        // Without this, a message left over from the file before would satisfy the check that a
        // refusal gives a reason.
        error.clear();
        const auto o = ListMdbObjects(scratch + f, error);
        if (o) {
            // The cut file may still list its tables. Reading each of them must then come back
            // normally; whether it succeeds is not checked.
            for (const std::string& t : o->Tables) ReadMdbTable(scratch + f, t, error);
        } else {
            EXPECT_FALSE(error.empty()) << f;
        }
    }
}

}  // namespace
