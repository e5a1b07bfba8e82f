// Table repair: the indexes follow the definitions whatever they were, an old
// layout is converted (its texts moved), the old-layout question can stop it
// before anything changes, and a failed repair is reported as one with the
// copy of the files kept.
#include <cmath>
#include <optional>

#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/neighbours.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "project/tree/repair.h"
#include "project/tree/tests/tree_fixture.h"

namespace kavro::project::testing {
namespace {

namespace stdfs = std::filesystem;
using kavro::db::Table;

// Names in upper case and sorted, so that two sets compare equal whatever the letter case or the
// order in which the indexes were created. The overload below brings a definition into the same
// form.
std::vector<std::string> sortedIndexNames(const std::string& path) {
    auto names = Table::open(path, kavro::db::OpenMode::ReadOnly).indexNames();
    for (auto& n : names) n = Upper(n);
    std::sort(names.begin(), names.end());
    return names;
}
std::vector<std::string> sortedIndexNames(const kavro::db::TableDef& def) {
    std::vector<std::string> names;
    for (const auto& i : def.indexes) names.push_back(Upper(i.name));
    std::sort(names.begin(), names.end());
    return names;
}

// Works on its own copy of the definition, so the caller's stays whole. Indexes that use the field
// go with it; otherwise the table would be created with an index on a field it lacks.
kavro::db::TableDef without(kavro::db::TableDef def, const std::string& field) {
    std::erase_if(def.fields, [&](const kavro::db::FieldDef& f) { return Upper(f.name) == Upper(field); });
    std::erase_if(def.indexes, [&](const kavro::db::IndexDef& i) {
        return std::any_of(i.fields.begin(), i.fields.end(), [&](const std::string& f) { return Upper(f) == Upper(field); });
    });
    return def;
}

// Stands in for the conversion window and passes its lines to the test. It keeps a reference, so
// the vector has to outlive it; here that is a member of the test object.
class Lines : public kavro::store::ConversionWindow {
public:
    explicit Lines(std::vector<std::string>& out) : out_(out) {}
    void AddLine(const std::string& line) override { out_.push_back(line); }

private:
    std::vector<std::string>& out_;
};

class RepairTest : public TreeFixture {
protected:
    std::string dir;
    std::vector<std::string> lines;
    // How many conversion windows were asked for; 0 shows that a repair took the path without
    // conversion.
    int windows = 0;
    void SetUp() override {
        TreeFixture::SetUp();
        dir = projects + "/P";
        makeProject("P");
        kavro::store::Hooks().MakeConversionWindow = [this] {
            ++windows;
            return std::make_unique<Lines>(lines);
        };
    }
    void TearDown() override {
        // The hook is global and holds `this`, so it is emptied before the test object goes away.
        kavro::store::Hooks().MakeConversionWindow = nullptr;
        TreeFixture::TearDown();
    }
    void currentTable(const std::string& t) {
        ASSERT_TRUE(CreatePointTable(dir, t));
        // The map folder has to be there before the map tables are created in it.
        stdfs::create_directories(dir + "/" + t + ".map");
        ASSERT_TRUE(CreateMapTables(dir, t));
    }
    // Copies of the files that a repair left in the project folder, known by a part of their name.
    // Empty after a success or a stop, one entry after a failure.
    std::vector<std::string> leftovers() {
        std::vector<std::string> out;
        for (const auto& e : stdfs::directory_iterator(dir))
            if (e.path().filename().string().find("kopia-naprawy") != std::string::npos) out.push_back(e.path());
        return out;
    }
};

TEST_F(RepairTest, IndexesFollowTheDefinitionsWhateverTheyWere) {
    currentTable("t");
    {
        // One index removed, one foreign index added, and one removed from a map table; n.db is
        // left as it was. The block closes both tables before the repair works on the files.
        Table p = Table::open(dir + "/t.db");
        p.dropIndex("moj");
        p.addIndex(kavro::db::secondaryIndex("obcy", "x"));
        Table o = Table::open(dir + "/t.map/o.db");
        o.dropIndex("war");
    }
    // A lock file left behind must neither stop the repair nor outlast it.
    write(dir + "/paradox.lck", "");
    const RepairResult r = RepairTable(dir, "t", 500);
    ASSERT_EQ(r.Result, RepairResult::Outcome::Done) << r.Message;
    EXPECT_EQ(sortedIndexNames(dir + "/t.db"), sortedIndexNames(kavro::store::PointTableDef()));
    EXPECT_EQ(sortedIndexNames(dir + "/t.map/o.db"), sortedIndexNames(kavro::store::ObjectTableDef()));
    EXPECT_EQ(sortedIndexNames(dir + "/t.map/n.db"), sortedIndexNames(kavro::store::TextTableDef()));
    EXPECT_FALSE(exists(dir + "/paradox.lck"));
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(windows, 0);  // nothing to convert: no window
}

TEST_F(RepairTest, AnOldLayoutIsConvertedAndItsTextsMoved) {
    // What makes the layout old here is the missing field "wyb". Index names alone would not show
    // it, which is why the checks below ask for the field as well.
    kavro::db::createTable(dir + "/t.db", without(kavro::store::PointTableDef(), "wyb"));
    stdfs::create_directories(dir + "/t.map");
    kavro::db::createTable(dir + "/t.map/o.db", without(kavro::store::ObjectTableDef(), "wyb"));
    kavro::db::createTable(dir + "/t.map/n.db", without(kavro::store::TextTableDef(), "wyb"));
    // Comes after the old o.db and n.db, and supplies the other map tables around them. The
    // conversion below relies on those two keeping their old layout.
    ASSERT_TRUE(CreateMapTables(dir, "t"));
    {
        Table n = Table::open(dir + "/t.map/n.db");
        n.append();
        // A text turned by 90 degrees with height 2. At 1:1000 it moves by 2 * 0.15 mm * 1000 =
        // 0.3 m, all of it along Y (200 to 200.3), and its height becomes 2 * 0.65 = 1.3.
        n["Kat"].setInteger(900);
        n["W"].setFloat(2);
        n["X"].setFloat(100);
        n["Y"].setFloat(200);
        n["Napis"].setString("tekst");
        n.post();
    }
    // The question asks whether to stop, so "No" is the answer that goes on and "Yes" the one that
    // aborts.
    ui.queueAnswer(kavro::ui::Button::No);  // do not stop: convert
    const RepairResult r = RepairTable(dir, "t", 1000);
    ASSERT_EQ(r.Result, RepairResult::Outcome::Done) << r.Message;
    Table n = Table::open(dir + "/t.map/n.db", kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(n.hasField("wyb"));
    n.first();
    EXPECT_NEAR(n["X"].asFloat(), 100.0, 1e-9);
    EXPECT_NEAR(n["Y"].asFloat(), 200.3, 1e-9);
    EXPECT_NEAR(n["W"].asFloat(), 1.3, 1e-9);
    EXPECT_EQ(n["Napis"].asString(), "tekst");
    EXPECT_TRUE(Table::open(dir + "/t.db", kavro::db::OpenMode::ReadOnly).hasField("wyb"));
    EXPECT_TRUE(Table::open(dir + "/t.map/o.db", kavro::db::OpenMode::ReadOnly).hasField("wyb"));
    EXPECT_EQ(sortedIndexNames(dir + "/t.db"), sortedIndexNames(kavro::store::PointTableDef()));
    EXPECT_EQ(windows, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Tabela napisów - struktura"), lines.end());
    // A second repair takes the current-layout path: no question, no window.
    ui.clear();
    EXPECT_EQ(RepairTable(dir, "t", 1000).Result, RepairResult::Outcome::Done);
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(windows, 1);
}

TEST_F(RepairTest, OldLayoutTextsMoveAlongTheirDirectionAndShrink) {
    currentTable("t");
    // With d = W * 0.15 * scale / 1000 in metres, X changes by -d * cos(kat) and Y by +d *
    // sin(kat), and W becomes 0.65 * W. Kat 1800 with W 4 at 1:500 gives d = 0.3, so X goes to
    // 100.3 and W to 2.6. Kat 450 splits 0.3 into 0.212 on each axis. An empty Kat counts as 0; an
    // empty W means no move.
    struct Case {
        std::optional<std::int32_t> kat;  // tenths of a degree
        std::optional<double> w;
        double scale;
        bool extent;  // Max_x .. Min_y set
        double x, y, wAfter;  // expected; wAfter < 0: W stays empty
    };
    // 0.15 mm per unit of height: W 2 at 1:1000 is 0.3 m, W 4 at 1:500 too.
    const std::vector<Case> cases{
        {0, 2.0, 1000, true, 99.7, 200.0, 1.3},
        {900, 2.0, 1000, true, 100.0, 200.3, 1.3},
        {1800, 4.0, 500, false, 100.3, 200.0, 2.6},
        {2700, 2.0, 1000, true, 100.0, 199.7, 1.3},
        {450, 2.0, 1000, false, 100.0 - 0.3 / std::sqrt(2.0), 200.0 + 0.3 / std::sqrt(2.0), 1.3},
        {900, std::nullopt, 1000, true, 100.0, 200.0, -1},
        {std::nullopt, 2.0, 1000, true, 99.7, 200.0, 1.3},
    };
    Table n = Table::open(dir + "/t.map/n.db");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        n.append();
        // Ties the row to its case, so the check further down does not depend on the order in
        // which the table hands out its rows.
        n["Id_n"].setInteger(static_cast<std::int32_t>(i + 1));
        if (c.kat) n["Kat"].setInteger(*c.kat);
        if (c.w) n["W"].setFloat(*c.w);
        n["X"].setFloat(100);
        n["Y"].setFloat(200);
        if (c.extent) {
            n["Max_x"].setFloat(110);
            n["Max_y"].setFloat(210);
            n["Min_x"].setFloat(90);
            n["Min_y"].setFloat(190);
        }
        n.post();
    }
    // Made once for the table; ConvertRow then works on the row the table stands on. The caller
    // does the edit() before it and the post() after it.
    kavro::store::OldLayoutText text(n);
    n.setIndex("");
    std::size_t i = 0;
    for (n.first(); !n.eof(); n.next(), ++i) {
        ASSERT_LT(i, cases.size());
        const Case& c = cases[static_cast<std::size_t>(n["Id_n"].asInteger() - 1)];
        SCOPED_TRACE(i);
        n.edit();
        text.ConvertRow(c.scale);
        n.post();
        EXPECT_NEAR(n["X"].asFloat(), c.x, 1e-9);
        EXPECT_NEAR(n["Y"].asFloat(), c.y, 1e-9);
        if (c.wAfter < 0) EXPECT_TRUE(n["W"].isNull());
        else EXPECT_NEAR(n["W"].asFloat(), c.wAfter, 1e-9);
        if (c.extent) {
            // The extent moves with the anchor.
            EXPECT_NEAR(n["Max_x"].asFloat() - n["X"].asFloat(), 10.0, 1e-9);
            // An offset of 10 is expected on either side of the anchor after the move, for example
            // Max_x 109.7 with X 99.7. In rows without an extent the fields must stay empty and
            // not turn into numbers.
            EXPECT_NEAR(n["Min_y"].asFloat() - n["Y"].asFloat(), -10.0, 1e-9);
        } else {
            EXPECT_TRUE(n["Max_x"].isNull());
            EXPECT_TRUE(n["Min_y"].isNull());
        }
    }
    // Guards against a walk that ends early and so leaves cases unchecked.
    EXPECT_EQ(i, cases.size());
}

TEST_F(RepairTest, StoppingAtTheOldLayoutQuestionChangesNothing) {
    kavro::db::createTable(dir + "/t.db", without(kavro::store::PointTableDef(), "wyb"));
    // Compared byte for byte, so even a table rewritten with the same contents could show up as a
    // change.
    const std::string before = read(dir + "/t.db");
    ui.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_EQ(RepairTable(dir, "t", 500).Result, RepairResult::Outcome::Aborted);
    EXPECT_EQ(read(dir + "/t.db"), before);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(RepairTest, AFailedRepairIsReportedAndKeepsTheCopy) {
    currentTable("t");
    // A file that cannot be opened as a table makes the repair fail, though the point table itself
    // is sound.
    write(dir + "/t.map/cz.db", "to nie jest tabela");
    const std::string points = read(dir + "/t.db");
    build();
    // The project is expanded before its table row is asked for, as a user would open the branch
    // to reach the menu.
    tree->Model.Expand(tree->FindProjectRow("P"));
    ASSERT_TRUE(runAction(tree->FindTableRow("P", "t"), "Naprawa bazy"));
    EXPECT_FALSE(shown("Operacja zakończona"));
    EXPECT_TRUE(shown("nie powiodła się"));
    const auto kept = leftovers();
    ASSERT_EQ(kept.size(), 1u);
    // Inside the copy the map folder is called "map" and not "t.map", while the point table keeps
    // its name. Both hold the contents from before the repair.
    EXPECT_EQ(read(kept[0] + "/t.db"), points);
    EXPECT_EQ(read(kept[0] + "/map/cz.db"), "to nie jest tabela");
    // The message has to name the folder of the copy, otherwise the user would not know where the
    // kept files are.
    EXPECT_TRUE(shown(kept[0]));
}

TEST_F(RepairTest, TheTreeReportsASuccessfulRepair) {
    currentTable("t");
    build();
    tree->Model.Expand(tree->FindProjectRow("P"));
    ASSERT_TRUE(runAction(tree->FindTableRow("P", "t"), "Naprawa bazy"));
    EXPECT_TRUE(shown("Operacja zakończona"));
    // The table is reported closed, and exactly once, when the repair is started from the tree.
    EXPECT_EQ(closedTables, (std::vector<std::string>{"t"}));
    EXPECT_TRUE(leftovers().empty());
}

}  // namespace
}  // namespace kavro::project::testing
