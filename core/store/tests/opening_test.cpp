// Opening a point table: fields and indexes added, the old layout converted
// or kept read-only, bad files refused without a change.
#include <gtest/gtest.h>

#include <filesystem>

#include "store_fixture.h"

namespace store_test {
namespace {

using kavro::db::DbError;
using kavro::db::IndexDef;
using kavro::db::primaryIndex;
using kavro::db::secondaryIndex;

// Gives an empty list when no index has that name, so a missing index fails the comparison with
// the expected fields instead of throwing.
std::vector<std::string> indexFields(const Table& t, const std::string& name) {
    for (const IndexDef& d : t.indexes())
        if (d.name == name) return d.fields;
    return {};
}

// A point table as an older version left it: no kolor, no wyb, ros without
// wyb and, unless asked, no moj.
TableDef oldPointTable(bool withMoj) {
    // Starts from the current definition, so only the differences are spelled out. Taking wyb off
    // with pop_back needs it to stay the last field there. kolor needs no removal: the definition
    // does not hold it, and opening a table adds it.
    TableDef def = kavro::store::PointTableDef();
    def.fields.pop_back();  // wyb
    def.indexes.clear();
    def.indexes.push_back(primaryIndex("id_p", "Id_p"));
    if (withMoj) def.indexes.push_back(secondaryIndex("moj", "pomoc;sort;Numer"));
    def.indexes.push_back(secondaryIndex("ros", "warstwa;x;y"));
    def.indexes.push_back(secondaryIndex("numer", "Numer"));
    return def;
}

class OpeningTest : public StoreFixture {};

TEST_F(OpeningTest, NewTableGainsKolorAndKeepsItsOrder) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    addPoints(pointFile(), {{"10", 1, 1}, {"2", 2, 2}, {"@3", 0, 0, -1, kavro::store::HelperPointMark}, {"2a", 3, 3}});
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    EXPECT_TRUE(ui_.shown().empty()) << "a current table asks nothing";
    EXPECT_FALSE(t->Converted());
    EXPECT_FALSE(t->HasMapTables());
    EXPECT_EQ(t->Points.indexName(), "moj");
    // The index goes by pomoc first, which puts the helper point @3 behind the ordinary points.
    // Then sort, the leading integer of the number, puts 2 and 2a (both 2) before 10, where plain
    // text order would begin with 10. Numer settles the tie between 2 and 2a.
    EXPECT_EQ(indexFields(t->Points, "moj"), (std::vector<std::string>{"pomoc", "sort", "Numer"}));

    std::vector<std::string> order;
    // hasCurrent keeps an empty table out of the loop; eof, asked right after next, ends it behind
    // the last row.
    for (t->Points.first(); t->Points.hasCurrent();) {
        order.push_back(t->PointFields.Numer->asString());
        // The rows were written before the table had kolor, so the -1 comes from the opening,
        // which fills the new field in rows already there.
        EXPECT_EQ(t->PointFields.kolor->value(), Value(-1));
        t->Points.next();
        if (t->Points.eof()) break;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"2", "2a", "10", "@3"}));
    list().ReleaseTable(t.get());
}

TEST_F(OpeningTest, MissingMojIsAddedWithoutSort) {
    TableDef def = oldPointTable(false);
    // With both fields present, what the table still lacks is in its indexes, moj among them.
    def.fields.push_back({"wyb", FieldType::Int32});
    def.fields.push_back({"kolor", FieldType::Int32});
    kavro::db::createTable(pointFile(), def);
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Points.indexName(), "moj");
    // The moj of a new table has sort between these two. Without it, numbers within one pomoc
    // order as text, so 10 would come before 2.
    EXPECT_EQ(indexFields(t->Points, "moj"), (std::vector<std::string>{"pomoc", "Numer"}));
    list().ReleaseTable(t.get());
}

TEST_F(OpeningTest, OldTableIsConvertedWhenTheUserGoesOn) {
    kavro::db::createTable(pointFile(), oldPointTable(true));
    addPoints(pointFile(), {{"1", 10, 20, 12, 0, 3}, {"2", 30, 40}});
    // The answer has to be queued before AcquireTable, because the question is asked and answered
    // inside that call.
    ui_.queueAnswer(kavro::ui::Button::No);  // "Czy przerwać działanie?" No: convert
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "To jest stara wersja projektu. Kontynuacja spowoduje konwersję tabeli do nowego formatu, który nie "
              "będzie czytany przez poprzednie wersje KAVRO. Czy przerwać działanie?");
    EXPECT_TRUE(t->Converted());
    EXPECT_FALSE(t->Points.isReadOnly());
    EXPECT_TRUE(t->Points.hasField("wyb"));
    // The old ros began with warstwa. An index cannot gain a field in place, so the conversion
    // removes it and adds it again with wyb in front.
    EXPECT_EQ(indexFields(t->Points, "ros"), (std::vector<std::string>{"wyb", "warstwa", "x", "y"}));
    for (const char* index : {"moj", "kodii", "numer", "oznn", "war"}) EXPECT_TRUE(t->Points.hasIndex(index)) << index;
    EXPECT_EQ(t->Points.recordCount(), 2);
    // The lines follow the order of the steps. The field comes first because the new ros is built
    // on wyb, and the old index goes before the new one can take its name.
    EXPECT_EQ(conversion_.lines,
              (std::vector<std::string>{"Dodawanie pola do tabeli punktów", "Usuwanie indexu z tabeli punktów",
                                        "Otwieranie", "Zamykanie", "Dodawanie indexu do tabeli punktów",
                                        "Tabela punktów zakończona pomyślnie !!"}));
    EXPECT_EQ(conversion_.open, 0) << "the window closes when the opening is done";
    list().ReleaseTable(t.get());

    // Cleared so that the check below counts just what the second opening shows.
    ui_.clear();
    t = list().AcquireTable("T1");
    EXPECT_TRUE(ui_.shown().empty()) << "a converted table is not asked about again";
    list().ReleaseTable(t.get());
}

TEST_F(OpeningTest, OldTableStaysReadOnlyWhenTheUserStops) {
    kavro::db::createTable(pointFile(), oldPointTable(true));
    addPoints(pointFile(), {{"1", 10, 20}});
    ui_.queueAnswer(kavro::ui::Button::Yes);
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->Converted());
    EXPECT_TRUE(t->Points.isReadOnly());
    EXPECT_FALSE(t->Points.hasField("wyb"));
    EXPECT_TRUE(conversion_.lines.empty());
    // The cursor is put on a row first, so that edit fails because the table is read-only and not
    // for want of a row.
    t->Points.first();
    EXPECT_THROW(t->Points.edit(), DbError);
    t->ReopenPointTable();
    EXPECT_TRUE(t->Points.isReadOnly()) << "reopening keeps it read-only";
    list().ReleaseTable(t.get());

    ui_.clear();
    // Stopping left the file in its old layout and the choice is not remembered, so this opening
    // needs an answer of its own.
    ui_.queueAnswer(kavro::ui::Button::Yes);
    t = list().AcquireTable("T1");
    EXPECT_EQ(ui_.shown().size(), 1u) << "the question comes again at the next opening";
    list().ReleaseTable(t.get());
}

TEST_F(OpeningTest, BadFilesAreRefusedUnchanged) {
    // Damaged: not a table file.
    writeFile(pointFile("Bad"), "This is no table at all, only some text.\n");
    EXPECT_THROW(list().AcquireTable("Bad"), DbError);
    EXPECT_EQ(readFile(pointFile("Bad")), "This is no table at all, only some text.\n");

    // A point table without Numer: the message names the field.
    TableDef def = kavro::store::PointTableDef();
    // Position 2 is Numer, after Id_p and Ozn.
    def.fields.erase(def.fields.begin() + 2);
    // The other indexes are dropped as well, since some of them, moj for one, name the erased
    // field.
    def.indexes = {primaryIndex("id_p", "Id_p")};
    kavro::db::createTable(pointFile("Short"), def);
    const std::string before = readFile(pointFile("Short"));
    // Caught by hand because the text matters: it has to name both the missing field and the file.
    // ADD_FAILURE covers an opening that returns normally.
    try {
        list().AcquireTable("Short");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_NE(e.message().find("brak pola Numer"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("Short.db"), std::string::npos) << e.message();
    }
    EXPECT_EQ(readFile(pointFile("Short")), before);
    // Neither refused opening leaves an entry in the list, and both report by exception, without
    // asking the user anything.
    EXPECT_TRUE(list().Entries().empty());
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(OpeningTest, OnlyTheOldEnginesLockFilesAreDeleted) {
    makeTableWithMap();
    // Both folders get the same four files, with the lock names in upper and lower case, so a
    // cleanup that skips the map folder or minds the case would fail.
    for (const std::string& folder : {project(), mapDir()}) {
        writeFile(folder + "/PARADOX.LCK", "x");
        writeFile(folder + "/pdoxusrs.lck", "x");
        writeFile(folder + "/X.db-wal", "log");
        writeFile(folder + "/X.db-journal", "journal");
    }
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    for (const std::string& folder : {project(), mapDir()}) {
        EXPECT_FALSE(std::filesystem::exists(folder + "/PARADOX.LCK")) << folder;
        EXPECT_FALSE(std::filesystem::exists(folder + "/pdoxusrs.lck")) << folder;
        // SQLite keeps changes not yet in the database, or what it needs to undo them, in files
        // with these endings. Deleting one could lose data, so their contents must survive too.
        EXPECT_EQ(readFile(folder + "/X.db-wal"), "log") << folder;
        EXPECT_EQ(readFile(folder + "/X.db-journal"), "journal") << folder;
    }
    list().ReleaseTable(t.get());
}

TEST_F(OpeningTest, AutoIncrementCheckUsesOneValueAndLeavesOtherFieldsAlone) {
    makeTableWithMap();
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    t->Points.append();
    t->Points.post();
    // An AutoInc value once given out is not used again: the check took 1, so the first row posted
    // here gets 2.
    EXPECT_EQ(t->PointFields.Id_p->asInteger(), 2) << "the opening's check used the first value";

    // opis.Nr is a plain integer: the check neither writes nor restructures.
    const std::int64_t layers = t->Opis.recordCount();
    t->CheckAutoIncrement(t->Opis, "Nr");
    EXPECT_EQ(t->Opis.recordCount(), layers);
    EXPECT_EQ(t->Opis.field("Nr").type(), FieldType::Int32);
    list().ReleaseTable(t.get());
}

TEST_F(OpeningTest, ChangeFieldTypeNeedsAnExclusiveFileTable) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    addPoints(pointFile(), {{"12", 1, 1, 5}});
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    // Tries the same change of Kod on the given table and returns the refusal as text, so that
    // each unmet condition can be told from the others. A change that went through would give "no
    // error" and fail the comparison.
    const auto messageOf = [&](Table& ds) {
        try {
            t->ChangeFieldType(ds, "Kod", {"", FieldType::Text, 10});
        } catch (const DbError& e) {
            return e.message();
        }
        return std::string("no error");
    };
    Table closed;
    EXPECT_EQ(messageOf(closed), "Table must be opened to restructure");
    EXPECT_EQ(messageOf(t->Points), "Table must be opened exclusively to restructure");
    // This table is open but has no file, and it is refused for that, not for lacking exclusive
    // access.
    Table memory = Table::createInMemory(kavro::store::PointTableDef());
    EXPECT_EQ(messageOf(memory), "Field altering can only occur on Paradox or dBASE tables");

    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    addPoints(pointFile("T2"), {{"7", 1, 1, 5}});
    // A second file is used because T1 is held open through t. ChangeFieldType works on the table
    // passed in, so calling it through t does not matter.
    Table exclusive = Table::open(pointFile("T2"), kavro::db::OpenMode::Exclusive);
    t->ChangeFieldType(exclusive, "Kod", {"KodTxt", FieldType::Text, 10});
    // Position 3 is where Kod stood: the changed field keeps its place among the others.
    const FieldDef changed = exclusive.fields()[3];
    EXPECT_EQ(changed.name, "KodTxt");
    EXPECT_EQ(changed.type, FieldType::Text);
    EXPECT_EQ(changed.size, 10);
    exclusive.first();
    // The row's integer 5 is carried over as the text "5".
    EXPECT_EQ(exclusive["KodTxt"].asString(), "5");
    exclusive.close();
    list().ReleaseTable(t.get());
}

}  // namespace
}  // namespace store_test
