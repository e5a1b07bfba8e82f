// The copy of layers to another map as the dialog runs it: the target
// chosen, a table of another project opened with options of its own, the
// rows of data sets and the point columns carried along and back, and the
// choices that end the command with a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/datasets/layerdatasets.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "exchange/export/othermap.h"
#include "platform/db/query.h"
#include "settings/options.h"

namespace othermap_test {

using edits_test::Value;
using kavro::exchange::CopyToOtherMap;
using kavro::exchange::ExportDialogState;
using kavro::exchange::OtherMapCopyEnvironment;
using kavro::exchange::OtherMapCopyResult;
using kavro::exchange::OtherMapTarget;

// Holds a source map with one filled layer, the dialog state that selects it, and an environment
// whose messages are collected instead of shown. The tests then differ in the target they choose.
class OtherMapTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        // Layer 2: a building and a fence with their data-set rows; point 1
        // has a register number in a column of its own.
        addLayer(2, "Budynki", "", true, false);
        addDataSet(2, {{"ozn", kavro::db::FieldType::Bool},
                       {"opis", kavro::db::FieldType::Text, 20},
                       {"pietra", kavro::db::FieldType::Int32},
                       {"pow", kavro::db::FieldType::Float}});
        // The rings return the object ids, which the data-set rows below need in id_o to belong to
        // their objects.
        const std::int32_t house = ring('z', {1, 2, 5, 4}, 2);
        const std::int32_t fence = ring('o', {3, 6}, 2);
        insert(dataSetFile(2), {{"id_o", Value(house)}, {"ozn", Value(false)}, {"opis", Value("dom Łąka")},
                                {"pietra", Value(2)}, {"pow", Value(12.5)}});
        insert(dataSetFile(2), {{"id_o", Value(fence)}, {"ozn", Value(false)}, {"opis", Value("płot")},
                                {"pietra", Value(0)}, {"pow", Value(0.25)}});
        // The column is added before the second handle is opened, so that p already knows the
        // field "operat" when it writes to it.
        ASSERT_TRUE(AddPointTableField(t(), {"operat", 0, 20}));
        kavro::db::Table p = t().Points.openAnother();
        ASSERT_TRUE(p.findRowId(1));
        p.edit();
        p["operat"].setString("P.123");
        p.post();
        // The state is put together by hand with one selected row, so only the layer "Budynki"
        // takes part in a copy.
        state_.Rows.push_back({});
        state_.Rows.back().Selected = true;
        state_.Rows.back().Name = "Budynki";
        env_.BaseOptions = &options_;
        env_.Inform = [this](const std::string& text) { messages_.push_back(text); };
    }

    // A project of its own beside the open one, with other decimals and zone.
    std::string otherProject() {
        // The options file is written before any table of this project is opened. Its four
        // decimals are what the test later finds in the opened T2.
        const std::string folder = ProjectsDir + "/Inny";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/opcje.INI") << "[dok]\r\nxy=4\r\nh=1\r\nstrefa=3\r\n";
        EXPECT_TRUE(CreatePointTable(folder, "T2"));
        std::filesystem::create_directories(folder + "/T2.map");
        EXPECT_TRUE(CreateMapTables(folder, "T2"));
        return folder;
    }

    // Stands in for the user's choice of a table. The names are captured by value, because env_
    // keeps the function after this call has returned.
    OtherMapCopyResult copyTo(Ttabele& source, const std::string& folder, const std::string& table) {
        env_.Choose = [folder, table] { return std::optional<OtherMapTarget>(OtherMapTarget{folder, table}); };
        return CopyToOtherMap(source, state_, env_);
    }

    // Joins the faults one to a line, so a map in order gives an empty string and a failing
    // comparison prints all of them at once.
    static std::string faults(const std::string& folder, const std::string& table) {
        std::string all;
        for (const std::string& f : kavro::store::testing::MapConsistencyFaults(folder, table)) all += f + "\n";
        return all;
    }

    // opis, pietra and pow of the layer's set rows, in opis order.
    static std::vector<std::string> rows(const std::string& folder, const std::string& table) {
        // The layer is found by name and its number names the data-set file: number 2 in T1 leads
        // to T1.map/2.db. The result therefore does not depend on the number a copy receives. A
        // table without the layer gives an empty list.
        kavro::db::Query q(folder);
        q.exec("SELECT Nr FROM \"" + table + ".map/opis.db\" WHERE Nazwa = 'Budynki'");
        if (!q.next()) return {};
        const std::string set = table + ".map/" + std::to_string(q.asInteger(0)) + ".db";
        kavro::db::Query r(folder);
        r.exec("SELECT opis, pietra, pow FROM \"" + set + "\" ORDER BY opis");
        // Each row becomes one string, such as "dom Łąka|2|12.5", so two tables can be compared as
        // plain lists. The fixed order by opis keeps the order of insertion out of the comparison.
        std::vector<std::string> out;
        while (r.next()) out.push_back(r.asString(0) + "|" + std::to_string(r.asInteger(1)) + "|" + r.asString(2));
        return out;
    }

    ExportDialogState state_;
    OtherMapCopyEnvironment env_;
    std::vector<std::string> messages_;
};

TEST_F(OtherMapTest, ACopyIntoAnotherProjectAndBackKeepsTheRowsAndTheSessionsOptions) {
    // Both copies are taken before the other project is opened, since its own decimals and zone
    // must not reach the options of the session.
    const Topcja before = options_;
    const kavro::store::StoreOptions tableBefore = t().Options;
    const std::string other = otherProject();
    const OtherMapCopyResult there = copyTo(t(), other, "T2");
    ASSERT_TRUE(there.Copied) << there.Error;
    EXPECT_EQ(there.Counts.Objects, 2);
    EXPECT_EQ(options_.XYDecimals, before.XYDecimals) << "the other project's options stay in its own list";
    EXPECT_EQ(options_.HDecimals, before.HDecimals);
    EXPECT_EQ(options_.Zone1965, before.Zone1965);
    EXPECT_TRUE(t().Options == tableBefore);
    EXPECT_EQ(rows(other, "T2"), (std::vector<std::string>{"dom Łąka|2|12.5", "płot|0|0.25"}));
    EXPECT_EQ(faults(other, "T2"), "");
    {
        kavro::db::Query q(other);
        q.exec("SELECT operat FROM \"T2.db\" WHERE Numer = '1'");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.asString(0), "P.123") << "the point column is added and filled";
    }

    // Back into a new table of the open project.
    makeTableWithMap("T3");
    // The second list gets a copy of the options to work with, so nothing it reads from the other
    // project can touch options_.
    Topcja own = options_;
    Tlisttabele otherList(other, &own, true);
    std::shared_ptr<Ttabele> t2 = otherList.AcquireTable("T2");
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->Options.XYDecimals, 4);
    const OtherMapCopyResult back = copyTo(*t2, project(), "T3");
    ASSERT_TRUE(back.Copied) << back.Error;
    EXPECT_EQ(back.Counts.Objects, 2);
    // Compares the end of the way T1, T2, T3 with its start, so a loss in either of the two copies
    // would show.
    EXPECT_EQ(rows(project(), "T3"), rows(project(), "T1"));
    EXPECT_EQ(faults(project(), "T3"), "");
    EXPECT_EQ(messages_, std::vector<std::string>{});
}

TEST_F(OtherMapTest, ATargetOfTheOpenProjectIsTheSessionsOwnTable) {
    makeTableWithMap("T2");
    // The test holds T2 itself, which puts its use count at 1 before the copy. A count of 1
    // afterwards shows that the copy released what it acquired.
    std::shared_ptr<Ttabele> held = list().AcquireTable("T2");
    ASSERT_TRUE(held);
    const OtherMapCopyResult r = copyTo(t(), project(), "T2");
    ASSERT_TRUE(r.Copied) << r.Error;
    EXPECT_EQ(count(mapFile("o", "T2")), 2);
    ASSERT_EQ(list().Entries().size(), 2u);
    for (const Ttabeleitems& e : list().Entries()) {
        EXPECT_EQ(e.UseCount, 1) << e.Name << ": acquired once more and given back";
        if (e.Name == "T2") EXPECT_EQ(e.Table.get(), held.get()) << "not opened a second time";
    }
    EXPECT_EQ(rows(project(), "T2"), rows(project(), "T1"));
    // Gives back the hold taken at the start of the test, which the copy itself must leave alone.
    list().ReleaseTable(held.get());
}

TEST_F(OtherMapTest, ChoicesThatEndTheCommand) {
    // This table has points but no map tables, which makes it the target for the last of the
    // cases.
    ASSERT_TRUE(CreatePointTable(project(), "Bez"));
    // A target as chosen and the messages it must lead to. An empty choice is a cancelled dialog,
    // which says nothing.
    struct Case {
        std::optional<OtherMapTarget> chosen;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {OtherMapTarget{"", "T1"}, {"Nie wybrano właściwej tabeli"}},
        {OtherMapTarget{project(), ""}, {"Nie wybrano właściwej tabeli"}},
        {OtherMapTarget{project(), "T1"}, {"Mapy nie można kopiować do tej samej tabeli"}},
        {OtherMapTarget{project(), "Brak"}, {"Nie można otworzyć wybranej tabeli"}},
        {OtherMapTarget{project(), "Bez"}, {"Wybrana tabela nie ma mapy"}},
    };
    // Counted before the loop, to show afterwards that no refused choice added or removed objects
    // in the source map.
    const std::int64_t objects = count(mapFile("o"));
    for (const Case& c : cases) {
        messages_.clear();
        env_.Choose = [&c] { return c.chosen; };
        bool started = false;
        // Started is the point where the dialog opens its progress window, so a refused choice
        // must end before it is called.
        env_.Started = [&started] { started = true; };
        const OtherMapCopyResult r = CopyToOtherMap(t(), state_, env_);
        const std::string what = c.chosen ? c.chosen->ProjectFolder + "/" + c.chosen->TableName : "cancelled";
        EXPECT_FALSE(r.Copied) << what;
        EXPECT_FALSE(started) << what;
        EXPECT_EQ(messages_, c.said) << what;
    }
    EXPECT_EQ(count(mapFile("o")), objects);
}

TEST_F(OtherMapTest, LayersThatCannotBeCopiedAreSaidInEachPass) {
    makeTableWithMap("T2");
    {
        // T2 gets a layer with the name and number of the source layer but another kind in Typ_w,
        // so the two cannot be matched. The table is released before the copy acquires it again.
        std::shared_ptr<Ttabele> t2 = list().AcquireTable("T2");
        t2->Opis.append();
        t2->Opis.field("Nr").setInteger(2);
        t2->Opis.field("Nazwa").setString("Budynki");
        t2->Opis.field("Typ_w").setString("d");
        t2->Opis.post();
        list().ReleaseTable(t2.get());
    }
    const OtherMapCopyResult r = copyTo(t(), project(), "T2");
    // A layer that is refused does not make the command fail: the copy counts as done with no
    // objects, and the two messages tell why.
    EXPECT_TRUE(r.Copied) << r.Error;
    EXPECT_EQ(r.Counts.Objects, 0);
    EXPECT_EQ(messages_, (std::vector<std::string>{"Rozne typy warstw : Budynki", "Rozne typy warstw"}));
}

}  // namespace othermap_test
