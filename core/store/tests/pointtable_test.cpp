#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/store/tablefiles.h"
#include "store_fixture.h"

namespace store_test {
namespace {

// Leading spaces are skipped, then a sign and digits are read up to the first other character: "
// -12x" gives -12 and "12.7" gives 12. With no digit at that place, as in "P5" or "-", the value
// is 0. Numbers beyond 32 bits stop at the nearest limit instead of wrapping round.
TEST(NumberSortValue, LeadingIntegerOfTheNumber) {
    struct Case {
        const char* number;
        std::int32_t value;
    };
    // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int
    // before the minus is applied.
    const Case cases[] = {
        {"125", 125},        {"125a", 125},         {"12.7", 12},      {"P5", 0},
        {"", 0},             {" 42b", 42},          {"-3", -3},        {"abc", 0},
        {"+7", 7},           {"-", 0},              {"  -12x", -12},   {"007", 7},
        {"99999999999", 2147483647},                {"-99999999999", -2147483647 - 1},
        {"2147483647", 2147483647},                 {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberSortValue(c.number), c.value) << '"' << c.number << '"';
}

TEST(IntegerOr, ABlankGivesTheStandInAndEveryIntegerItself) {
    kavro::db::TableDef d;
    d.fields = {{"Id", kavro::db::FieldType::AutoInc}, {"v", kavro::db::FieldType::Int32}};
    d.indexes = {kavro::db::primaryIndex("id", "Id")};
    Table t = Table::createInMemory(d);
    const int v = t.fieldIndex("v");
    const std::optional<std::int32_t> cases[] = {std::nullopt, 0, -1, 7, 2147483647, -2147483647 - 1};
    for (const std::optional<std::int32_t>& c : cases) {
        SCOPED_TRACE(c ? std::to_string(*c) : "blank");
        t.append();
        // For nullopt the field is never set, and the row is posted with a null in it.
        if (c) t.field(v).setInteger(*c);
        t.post();
        for (std::int32_t blank : {0, -1}) {
            const std::int32_t want = c.value_or(blank);
            EXPECT_EQ(kavro::store::IntegerOr(t.field(v), blank), want);
            EXPECT_EQ(kavro::store::IntegerOr(t.field(v).value(), blank), want);
            EXPECT_EQ(kavro::store::IntegerOr(t, v, blank), want);
            EXPECT_EQ(kavro::store::IntegerOr(t, -1, blank), blank);  // no such field
        }
    }
    EXPECT_EQ(kavro::store::IntegerOr(t.field(v)), -2147483647 - 1);
}

class PointTableTest : public StoreFixture {};

TEST_F(PointTableTest, CreateMakesTheLayoutOnceAndRefusesBadNames) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    EXPECT_FALSE(CreatePointTable(project(), "T1"));
    EXPECT_FALSE(CreatePointTable(project(), "t1")) << "the existing T1.db is found whatever the case";
    EXPECT_TRUE(ui_.shown().empty());

    // Opened directly and not through the list, so the file is seen as created: kolor, which the
    // list's opening adds, is not among the fields.
    Table t = Table::open(pointFile());
    std::vector<std::string> names;
    for (const FieldDef& f : t.fields()) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Id_p", "Ozn", "Numer", "Kod", "x", "y", "h", "snum", "warstwa",
                                               "pomoc", "kat", "sort", "wyb"}));
    EXPECT_EQ(t.fields()[0].type, FieldType::AutoInc);
    EXPECT_EQ(t.fields()[2].type, FieldType::Text);
    EXPECT_EQ(t.fields()[2].size, 20);
    EXPECT_EQ(t.fields()[12].type, FieldType::Int32);
    for (const char* index : {"moj", "kodii", "numer", "oznn", "ros", "war"}) EXPECT_TRUE(t.hasIndex(index)) << index;
    for (const kavro::db::IndexDef& d : t.indexes()) {
        if (d.name == "moj") {
            EXPECT_EQ(d.fields, (std::vector<std::string>{"pomoc", "sort", "Numer"}));
        }
        if (d.name == "ros") {
            EXPECT_EQ(d.fields, (std::vector<std::string>{"wyb", "warstwa", "x", "y"}));
        }
        // The primary index is left out, as it is over the integer Id_p, where case means nothing.
        if (!d.primary) {
            EXPECT_TRUE(d.caseInsensitive) << d.name;
        }
    }
    t.close();

    // The -A option lists dot files too, so a scratch file left by a refused name would show up.
    const std::string before = run("ls -A " + shellQuote(project()));
    // None of these may be used as a file name. "../T2" would land one folder up, outside the
    // listing, which is why ProjectsDir is looked at separately below.
    for (const char* bad : {"", "..", "a/b", "../T2"}) {
        // Cleared for each name, so that exactly one message is counted per refusal.
        ui_.clear();
        EXPECT_FALSE(CreatePointTable(project(), bad)) << bad;
        ASSERT_EQ(ui_.shown().size(), 1u) << bad;
        EXPECT_EQ(ui_.shown()[0].message.text, "Błąd bazy lub zła nazwa tabeli.Spróbuj jeszcze raz");
    }
    EXPECT_EQ(run("ls -A " + shellQuote(project())), before);
    EXPECT_FALSE(std::filesystem::exists(ProjectsDir + "/T2.db"));

    ui_.clear();
    EXPECT_FALSE(CreatePointTable(project() + "/missing", "T1"));
    ASSERT_EQ(ui_.shown().size(), 1u);
}

TEST_F(PointTableTest, StockShellReadsTheOpenedTableWithPolishText) {
    if (!haveSqliteShell()) GTEST_SKIP() << "no /usr/bin/sqlite3";
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    addPoints(pointFile(), {{"Łąka-1", 5000.25, 6000.5, 12}, {"Źródło", 1, 2}});
    {
        std::shared_ptr<Ttabele> t = list().AcquireTable("T1");  // adds kolor
        ASSERT_TRUE(t);
        list().ReleaseTable(t.get());
    }
    // cid is the column's position: kolor comes last because it was added to a table that already
    // existed.
    EXPECT_EQ(sqliteShell(pointFile(), "SELECT name FROM pragma_table_info('data') ORDER BY cid;"),
              "Id_p\nOzn\nNumer\nKod\nx\ny\nh\nsnum\nwarstwa\npomoc\nkat\nsort\nwyb\nkolor\n");
    // Rows written before the opening show kolor -1. x is stored as a real number, so the 1 comes
    // out as 1.0.
    EXPECT_EQ(sqliteShell(pointFile(), "SELECT Numer, x, kolor FROM data ORDER BY Id_p;"),
              "Łąka-1|5000.25|-1\nŹródło|1.0|-1\n");
}

TEST_F(PointTableTest, MarksLeaveHelperPointsUnmarked) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    // The last value of each row is its mark Ozn. The helper point starts out marked on purpose.
    addPoints(pointFile(), {{"1", 0, 0, -1, 0, 0, true},
                            {"2", 0, 0, -1, 0, 0, false},
                            {"@3", 0, 0, -1, kavro::store::HelperPointMark, 0, true},
                            {"4", 0, 0, -1, 0, 0, false}});
    // Reads the marks from the file on each call, in primary order, so position k in the list is
    // the point with Id_p k + 1.
    const auto marks = [&] {
        std::vector<bool> out;
        for (const Value& v : column(pointFile(), "Ozn", "id_p")) out.push_back(v.asBool());
        return out;
    };
    // The helper point was marked before and comes out unmarked: marking all points also clears
    // the mark of helpers.
    MarkAllPoints("T1", project());
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, true}));
    UnmarkAllPoints("T1", project());
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, false}));

    // Inverting through the mark index: each flipped row moves in the order
    // and must still be flipped exactly once.
    {
        Table t = Table::open(pointFile());
        t.edit();  // the first row in primary order: "1"
        t["Ozn"].setBool(true);
        t.post();
        // The empty name selects primary order, which findKey needs here to look up 3 as an Id_p.
        t.setIndex("");
        ASSERT_TRUE(t.findKey({Value(3)}));
        t.edit();
        t["Ozn"].setBool(true);
        t.post();
        t.setIndex("oznn");
        InvertPointMarks("T1", project(), t);
    }
    // Before the call points 1 and 3 were marked. Inverting clears 1, marks 2 and 4, and leaves
    // the helper 3 unmarked. A row met twice on its way through the index would be back at its old
    // mark.
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(PointTableTest, AHelperPointIsOnLayerOneAndNumberedByItsOwnId) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    addPoints(pointFile(), {{"1", 0, 0, -1, 0, 0, false}});
    Table t = Table::open(pointFile());
    // One row exists already, so the new one gets Id_p 2, and its number is "@" followed by that
    // id.
    const std::int32_t id = kavro::store::AppendHelperPoint(t, 12.5, -3.25);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(t.rowId(), id);  // left on the new row
    EXPECT_EQ(t["Numer"].asString(), "@2");
    EXPECT_EQ(t["pomoc"].asInteger(), kavro::store::HelperPointMark);
    EXPECT_EQ(t["warstwa"].asInteger(), 1);
    // Both coordinates are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(t["x"].asFloat(), 12.5);
    EXPECT_EQ(t["y"].asFloat(), -3.25);
    // These fields stay null and are not filled with zeros, so readers of a helper point must
    // expect blanks.
    for (const char* f : {"Ozn", "Kod", "h", "snum", "kat", "sort", "wyb"}) EXPECT_TRUE(t[f].isNull()) << f;
}

TEST_F(PointTableTest, PointDocumentTablesGainTypAndOpisOnce) {
    UpgradePointDocumentTables(project());  // no "pkt": nothing happens
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt"));

    std::filesystem::create_directories(project() + "/pkt");
    // The older layout, without typ and opis.
    TableDef old;
    old.fields = {{"Id", FieldType::AutoInc}, {"id_pkt", FieldType::Int32}, {"big", FieldType::Blob},
                  {"mini", FieldType::Blob}};
    old.indexes = {kavro::db::primaryIndex("Id", "Id;id_pkt")};
    kavro::db::createTable(project() + "/pkt/T1.db", old);
    {
        Table t = Table::open(project() + "/pkt/T1.db");
        for (int id : {7, 9}) {
            t.append();
            t["id_pkt"].setInteger(id);
            // The length is given because the bytes contain a zero, at which a plain C string
            // would end after four of the six.
            t["big"].setBlob(std::string("\x89PNG\0\1", 6));
            t.post();
        }
    }
    ASSERT_TRUE(CreatePointDocumentTable(project(), "T2"));
    // Taken before the upgrade, to show that a table which already has both fields is not even
    // rewritten.
    const std::string currentBefore = readFile(project() + "/pkt/T2.db");

    UpgradePointDocumentTables(project());
    {
        Table t = Table::open(project() + "/pkt/T1.db");
        ASSERT_TRUE(t.hasField("typ"));
        ASSERT_TRUE(t.hasField("opis"));
        EXPECT_EQ(t.field("opis").type(), FieldType::Memo);
        EXPECT_EQ(t.recordCount(), 2);
        EXPECT_EQ(t["id_pkt"].asInteger(), 7);
        // Old rows get typ 0, while opis stays null, as the shell query below shows.
        EXPECT_EQ(t["typ"].value(), Value(0));
        EXPECT_EQ(t["big"].asString(), std::string("\x89PNG\0\1", 6));
    }
    EXPECT_EQ(readFile(project() + "/pkt/T2.db"), currentBefore) << "a current table is left as it is";
    if (haveSqliteShell()) {
        EXPECT_EQ(sqliteShell(project() + "/pkt/T1.db", "SELECT id_pkt, typ, opis IS NULL FROM data ORDER BY Id;"),
                  "7|0|1\n9|0|1\n");
    }
    for (const auto& e : std::filesystem::directory_iterator(project() + "/pkt"))
        EXPECT_NE(e.path().filename().string()[0], '.') << "no scratch copy is left: " << e.path();
}

TEST_F(PointTableTest, FailedUpgradeLeavesTheFileAsItWas) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    addPoints(pointFile(), {{"1", 1, 2}, {"2", 3, 4}});
    const std::string before = readFile(pointFile());
    // The function passed in works on a copy, whose path it receives. When it throws, the error
    // reaches the caller, the copy is removed and the original keeps its bytes.
    EXPECT_THROW(kavro::store::UpgradeTableFile(pointFile(),
                                                [](const std::string& copy) {
                                                    {
                                                        // The inner block closes this Table before
                                                        // SetFieldInAllRows opens the same copy by its path.
                                                        Table t = Table::open(copy);
                                                        t.addField({"kolor", FieldType::Int32});
                                                    }
                                                    kavro::store::SetFieldInAllRows(copy, "kolor", Value(-1));
                                                    // Thrown after both changes are complete, so the
                                                    // copy already differs from the original when the
                                                    // upgrade fails.
                                                    throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "cut");
                                                }),
                 kavro::db::DbError);
    EXPECT_EQ(readFile(pointFile()), before);
    EXPECT_FALSE(Table::open(pointFile()).hasField("kolor"));
    EXPECT_FALSE(std::filesystem::exists(project() + "/.T1.db-upgrade.db"));

    // A file that another connection still writes through its log is refused.
    writeFile(pointFile() + "-wal", "not empty");
    // The function does nothing, so the error can come just from the log file lying beside the
    // table.
    EXPECT_THROW(kavro::store::UpgradeTableFile(pointFile(), [](const std::string&) {}), kavro::db::DbError);
    EXPECT_EQ(readFile(pointFile() + "-wal"), "not empty");
    std::filesystem::remove(pointFile() + "-wal");
}

}  // namespace
}  // namespace store_test
