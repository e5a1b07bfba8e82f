// Table repair: the indexes follow the definitions whatever they were, an old
// layout is converted (its texts moved), the old-layout question can stop it
// before anything changes, and a failed repair is reported as one with the
// copy of the files kept.
#include <cmath>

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

kavro::db::TableDef without(kavro::db::TableDef def, const std::string& field) {
    std::erase_if(def.fields, [&](const kavro::db::FieldDef& f) { return Upper(f.name) == Upper(field); });
    std::erase_if(def.indexes, [&](const kavro::db::IndexDef& i) {
        return std::any_of(i.fields.begin(), i.fields.end(), [&](const std::string& f) { return Upper(f) == Upper(field); });
    });
    return def;
}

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
        kavro::store::Hooks().MakeConversionWindow = nullptr;
        TreeFixture::TearDown();
    }
    void currentTable(const std::string& t) {
        ASSERT_TRUE(CreatePointTable(dir, t));
        stdfs::create_directories(dir + "/" + t + ".map");
        ASSERT_TRUE(CreateMapTables(dir, t));
    }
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
        Table p = Table::open(dir + "/t.db");
        p.dropIndex("moj");
        p.addIndex(kavro::db::secondaryIndex("obcy", "x"));
        Table o = Table::open(dir + "/t.map/o.db");
        o.dropIndex("war");
    }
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
    kavro::db::createTable(dir + "/t.db", without(kavro::store::PointTableDef(), "wyb"));
    stdfs::create_directories(dir + "/t.map");
    kavro::db::createTable(dir + "/t.map/o.db", without(kavro::store::ObjectTableDef(), "wyb"));
    kavro::db::createTable(dir + "/t.map/n.db", without(kavro::store::TextTableDef(), "wyb"));
    ASSERT_TRUE(CreateMapTables(dir, "t"));
    {
        Table n = Table::open(dir + "/t.map/n.db");
        n.append();
        n["Kat"].setInteger(900);
        n["W"].setFloat(2);
        n["X"].setFloat(100);
        n["Y"].setFloat(200);
        n["Napis"].setString("tekst");
        n.post();
    }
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

TEST_F(RepairTest, StoppingAtTheOldLayoutQuestionChangesNothing) {
    kavro::db::createTable(dir + "/t.db", without(kavro::store::PointTableDef(), "wyb"));
    const std::string before = read(dir + "/t.db");
    ui.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_EQ(RepairTable(dir, "t", 500).Result, RepairResult::Outcome::Aborted);
    EXPECT_EQ(read(dir + "/t.db"), before);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(RepairTest, AFailedRepairIsReportedAndKeepsTheCopy) {
    currentTable("t");
    write(dir + "/t.map/cz.db", "to nie jest tabela");
    const std::string points = read(dir + "/t.db");
    build();
    tree->Model.Expand(tree->FindProjectRow("P"));
    ASSERT_TRUE(runAction(tree->FindTableRow("P", "t"), "Naprawa bazy"));
    EXPECT_FALSE(shown("Operacja zakończona"));
    EXPECT_TRUE(shown("nie powiodła się"));
    const auto kept = leftovers();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read(kept[0] + "/t.db"), points);
    EXPECT_EQ(read(kept[0] + "/map/cz.db"), "to nie jest tabela");
    EXPECT_TRUE(shown(kept[0]));
}

TEST_F(RepairTest, TheTreeReportsASuccessfulRepair) {
    currentTable("t");
    build();
    tree->Model.Expand(tree->FindProjectRow("P"));
    ASSERT_TRUE(runAction(tree->FindTableRow("P", "t"), "Naprawa bazy"));
    EXPECT_TRUE(shown("Operacja zakończona"));
    EXPECT_EQ(closedTables, (std::vector<std::string>{"t"}));
    EXPECT_TRUE(leftovers().empty());
}

}  // namespace
}  // namespace kavro::project::testing
