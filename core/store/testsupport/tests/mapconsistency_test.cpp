// The map consistency check: silent on a consistent map, one kind of line
// for each kind of damage.
#include "core/store/testsupport/mapconsistency.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/store/tests/store_fixture.h"
#include "tools/sampleproject/sampleproject.h"
#include "settings/testsupport/programfolders.h"

namespace store_test {
namespace {

using kavro::store::testing::MapConsistencyFaults;

// Makes one string of the faults, so that a failed comparison with "" prints them all.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(MapConsistency, SampleProjectIsConsistent) {
    std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sample-XXXXXX";
    // mkdtemp writes the folder's real name over the X's in `tmpl`, so `root` can be taken from it
    // only afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string root = tmpl;
    ScopedProgramFolders folders;
    Topcja options;
    {
        const SampleProjectReport r = MakeSampleProject(root);
        ASSERT_TRUE(r.ProjectCreated);
        // These settings are global and must point into the temporary folder before the table list
        // is made.
        ProgramDir = root;
        ProjectsDir = root + "/projekty";
        kavro::ui::ScriptedUi ui;
        kavro::ui::ScopedInstall scope(&ui);
        Tlisttabele list(r.ProjectFolder, &options);
        // The check needs the table open with its map; otherwise it returns no faults and the test
        // would pass without looking at anything.
        std::shared_ptr<Ttabele> t = list.AcquireTable(SampleTableName);
        ASSERT_TRUE(t && t->HasMapTables());
        // The sample has chains, rings and texts for the rules to look at.
        EXPECT_GT(t->O.recordCount(), 0);
        EXPECT_GT(t->L.recordCount(), 0);
        EXPECT_GT(t->DP.recordCount(), 0);
        EXPECT_GT(t->N.recordCount(), 0);
        EXPECT_EQ(joined(MapConsistencyFaults(*t)), "");
    }
    // Comes after the inner block, whose end releases the table, the list and the scripted UI that
    // worked in this folder.
    std::filesystem::remove_all(root);
}

// One kind of damage: SQL over the project folder (the map's tables as
// "T1.map/<t>.db"), with the Id_o of an object of the fixture bound to "?"
// where the statement names one.
struct Damage {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* sql;
    // A key of MapDamage::ids_; the statement has a "?" exactly when this is not empty.
    const char* object;  // "z", "o", "e", "d1", "d2" or "" (no parameter)
    // As every line must contain it, a damage has to be chosen so that it breaks one rule only.
    const char* expected;  // in every fault line
};
// Lets the test framework print the name instead of the struct's bytes. It is found through the
// namespace of Damage and must stay in it.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class MapDamage : public StoreFixture, public ::testing::WithParamInterface<Damage> {
protected:
    // Points 1 to 6 at the corners of two neighbouring squares, point 7 used
    // by the polyline only, point 8 by a height label only:
    //   1 (0,0)   2 (0,10)   3 (0,20)
    //   4 (10,0)  5 (10,10)  6 (10,20)      7 (20,20)
    // a z polygon on 1 2 5 4, an o polyline 4 5 7, a circle, the parcels
    // 1 2 5 4 and 2 3 6 5, a text on the polygon.
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        // The entries below use 1 to 8 as Id_p, which relies on the points being numbered in this
        // order from 1.
        addPoints(pointFile(),
                  {{"1", 0, 0}, {"2", 0, 10}, {"3", 0, 20}, {"4", 10, 0}, {"5", 10, 10}, {"6", 10, 20}, {"7", 20, 20}, {"8", 30, 30}});
        // Acquired after the points are in the file, since the objects stored next refer to them.
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
        ids_["z"] = store('z', {{1, 0, 0, 0}, {2, 0, 10, 0}, {5, 10, 10, 0}, {4, 10, 0, 0}});
        ids_["o"] = store('o', {{4, 10, 0, 0}, {5, 10, 10, 0}, {7, 20, 20, 0}});
        // The centre is given by coordinates without a point. CircleCentreGone relies on the
        // stored object's Id naming a point row all the same.
        ids_["e"] = store('e', {{-1, 5, 5, 0}, {-1, 2, 0, 0}});
        ids_["d1"] = store('d', {{1, 0, 0, 0}, {2, 0, 10, 0}, {5, 10, 10, 0}, {4, 10, 0, 0}});
        ids_["d2"] = store('d', {{2, 0, 10, 0}, {3, 0, 20, 0}, {6, 10, 20, 0}, {5, 10, 10, 0}});
        kavro::db::Query q(project());
        // Typ_o is 'e' though the owner is the z polygon: the rule asks only whether an object has
        // this Id_o, not whether its letter agrees.
        q.exec("INSERT INTO \"T1.map/n.db\" (Warstwa, X, Y, W, D, Kat, Napis, Font, Id_o, Typ_o) "
               "VALUES (1, 5, 5, 2.5, 1.25, 0, 'A', 'Arialn', ?, 'e')",
               {Value(ids_["z"])});
        // The label's owner is point 8, a number beyond the five objects stored, so it is the
        // point and not an object that satisfies the rule.
        q.exec("INSERT INTO \"T1.map/n.db\" (Warstwa, X, Y, W, D, Kat, Napis, Font, Id_o, Typ_o) "
               "SELECT 1, 30, 30, 2.5, 1.25, 0, '101.30', 'Arialn', Id_p, 'h' FROM \"T1.db\" WHERE Numer = '8'");
    }
    void TearDown() override {
        // The table comes from the fixture's list and is let go before the base class clears up.
        table_.reset();
        StoreFixture::TearDown();
    }

    // Fills the table's vertex buffer from the start and stores it as an object on layer 1,
    // without a data-set row.
    std::int32_t store(char typ, std::initializer_list<VertexEntry> entries) {
        int n = 0;
        for (const VertexEntry& e : entries) table_->Vertices[static_cast<std::size_t>(n++)] = e;
        table_->VertexCount = n;
        double area = 0;
        return table_->StoreObject(-1, 1, 257, typ, false, area);
    }

    std::shared_ptr<Ttabele> table_;
    // Id_o by the names used in Damage::object; the two parcels need d1 and d2, as they share a
    // letter.
    std::map<std::string, std::int32_t> ids_;
};

// The baseline for the damage tests: a fault already present here would turn up in each of them.
TEST_F(MapDamage, FixtureIsConsistent) { EXPECT_EQ(joined(MapConsistencyFaults(*table_)), ""); }

TEST_P(MapDamage, IsReported) {
    const Damage& d = GetParam();
    kavro::db::Query q(project());
    std::vector<Value> params;
    // at() throws for a name the fixture did not store, so a mistyped key fails the test instead
    // of binding a wrong id.
    if (*d.object) params.push_back(Value(ids_.at(d.object)));
    q.exec(d.sql, params);
    // A statement that matches no row would leave the map sound, and the failure would then look
    // like one of the check.
    ASSERT_GT(q.rowsAffected(), 0) << "the damage did nothing";
    const std::vector<std::string> faults = MapConsistencyFaults(*table_);
    ASSERT_FALSE(faults.empty());
    // Several lines are fine as long as they are of the same kind: without point 3, the two
    // segments 2-3 and 3-6 of parcel d2 both lack an end.
    for (const std::string& f : faults) EXPECT_NE(f.find(d.expected), std::string::npos) << f;
}

// Offsets such as "+ 3" count on from an object's first row, as its rows are numbered
// consecutively: a ring of four starting at row 5 ends at row 8. LastLinkGone takes the last link
// because links behind a gap would also be reported as belonging to no ring. TextOwnerGone deletes
// the polygon and not a parcel for a like reason: no rule looks for unowned vertex rows, but a
// parcel's links would be left without a ring.
const Damage kDamages[] = {
    {"VertexPointGone", "DELETE FROM \"T1.db\" WHERE Numer = '7'", "", "wskazuje brakujący punkt Id_p="},
    {"MiddleVertexGone", "DELETE FROM \"T1.map/l.db\" WHERE Id = (SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = ?) + 1",
     "z", "(z) wskazuje brakujący wierzchołek l.Id="},
    {"LastVertexOfClosedChainGone",
     "DELETE FROM \"T1.map/l.db\" WHERE Id = (SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = ?) + 3", "z",
     "(z) wskazuje brakujący wierzchołek l.Id="},
    {"FirstVertexGone", "DELETE FROM \"T1.map/l.db\" WHERE Id = (SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = ?)", "o",
     "(o) wskazuje brakujący wierzchołek l.Id="},
    {"CircleCentreGone", "DELETE FROM \"T1.db\" WHERE Id_p = (SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = ?)", "e",
     "wskazuje brakujący punkt środka"},
    {"LastLinkGone", "DELETE FROM \"T1.map/dp.db\" WHERE Id = (SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = ?) + 3",
     "d2", "(d) wskazuje brakujący wiersz dp.Id="},
    {"SegmentGone",
     "DELETE FROM \"T1.map/cz.db\" WHERE Id = (SELECT Id_cz FROM \"T1.map/dp.db\" WHERE Id = "
     "(SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = ?) + 1)",
     "d2", "wskazuje brakujący odcinek cz.Id="},
    {"SegmentEndGone", "DELETE FROM \"T1.db\" WHERE Numer = '3'", "", "wskazuje brakujący punkt Id_p="},
    {"SegmentOfOtherKind",
     "UPDATE \"T1.map/cz.db\" SET Typ = 'u' WHERE Id = (SELECT Id_cz FROM \"T1.map/dp.db\" WHERE Id = "
     "(SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = ?))",
     "d1", "rodzaju u"},
    {"LinkOfNoRing", "INSERT INTO \"T1.map/dp.db\" (Next, Id_cz) SELECT 0, min(Id) FROM \"T1.map/cz.db\"", "",
     "nie należy do żadnej działki"},
    {"TextOwnerGone", "DELETE FROM \"T1.map/o.db\" WHERE Id_o = ?", "z", "napis Id_n="},
    {"HeightLabelPointGone", "DELETE FROM \"T1.db\" WHERE Numer = '8'", "", "(typ_o h) wskazuje brakujący element"},
};

// Names each case after its damage instead of its index, so that a filter or a failure shows for
// example Rules/MapDamage.IsReported/SegmentGone.
INSTANTIATE_TEST_SUITE_P(Rules, MapDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace store_test
