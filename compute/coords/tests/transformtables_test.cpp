// The map of a point table transformed between systems in place.
#include <gtest/gtest.h>

#include <cmath>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/Ttransf_uklad_l.h"
#include "compute/coords/globalcorrections.h"
#include "compute/coords/nationalsystems.h"
#include "coords_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

using kavro::coords::NoValue;
using kavro::db::Table;
using kavro::db::Value;

// The tables hold 1e20 in a coordinate or height field that has no value; the tests expect it back
// exactly, hence EXPECT_EQ on it.
constexpr double Absent = 1e20;

// Each test builds a project with one point table, T1, and its map tables in a scratch folder
// named after the test. The usual order is to insert records, call open(), run the converter,
// reset table_ and list_, and only then read the files back with rows().
class TransformTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = coords_test::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ProjectsDir = root_ + "/projekty";
        ProgramDir = root_ + "/program";
        std::filesystem::create_directories(project());
        std::filesystem::create_directories(ProgramDir + "/bin");
        ASSERT_TRUE(CreatePointTable(project(), "T1"));
        // The map folder has to exist before CreateMapTables is called for the same table name.
        std::filesystem::create_directories(project() + "/T1.map");
        ASSERT_TRUE(CreateMapTables(project(), "T1"));
        // Tests start with no corrections installed; those that need them install a set
        // themselves, and the refusal test depends on there being none.
        kavro::coords::InstallGlobalCorrections(nullptr);
    }
    void TearDown() override {
        // The table is let go before the list it was acquired from.
        table_.reset();
        list_.reset();
        // The installed corrections are global state and would otherwise reach the next test in
        // the process.
        kavro::coords::InstallGlobalCorrections(nullptr);
    }
    std::string project() const { return ProjectsDir + "/Proj"; }
    std::string mapFile(const char* t) const { return project() + "/T1.map/" + t + ".db"; }

    // Appends one record and sets only the named fields. The Table is local, so nothing opened
    // here outlives the call.
    void insert(const std::string& file, std::initializer_list<std::pair<const char*, Value>> values) {
        Table t = Table::open(file);
        t.append();
        for (const auto& [name, value] : values) t[name].setValue(value);
        t.post();
    }
    void point(const char* number, double x, double y, double h) {
        insert(project() + "/T1.db", {{"Numer", Value(number)}, {"x", Value(x)}, {"y", Value(y)}, {"h", Value(h)}});
    }
    // Replaces list_ and table_, so a reference from an earlier call must not be used afterwards.
    // The list gets a pointer to options_, which has to live as long as the list does.
    Ttabele& open() {
        list_ = std::make_unique<Tlisttabele>(project(), &options_);
        table_ = list_->AcquireTable("T1");
        EXPECT_TRUE(table_);
        return *table_;
    }
    // The rows of a table file, in primary order, as values of the fields.
    std::vector<std::vector<double>> rows(const std::string& file, std::initializer_list<const char*> fields) {
        Table t = Table::open(file, kavro::db::OpenMode::ReadOnly);
        std::vector<std::vector<double>> out;
        // The loop condition covers a table without records; the eof test after next() ends the
        // loop once the last record has been read.
        for (t.first(); t.hasCurrent();) {
            std::vector<double> r;
            for (const char* f : fields) r.push_back(t[f].asFloat());
            out.push_back(r);
            t.next();
            if (t.eof()) break;
        }
        return out;
    }
    // What the converter makes of one plane point.
    static std::pair<double, double> expected(int ta, int ia, int tb, int ib, double x, double y) {
        // The reference comes from a fresh converter that has no table and on which
        // SetGlobalCorrections is not called, so it does not depend on the state of the converter
        // under test.
        Ttransf_m_ukladami c;
        c.SetSystem(true, ta, ia);
        c.SetSystem(false, tb, ib);
        TPunkt3 r;
        // ASSERT_TRUE cannot be used here, as it needs a function returning void; a failure is
        // recorded and the function still returns.
        EXPECT_TRUE(c.TransformPoint({x, y, NoValue}, r));
        return {r.X, r.Y};
    }

    std::string root_;
    ScopedProgramFolders folders_;
    // Members are destroyed in reverse order, so table_ goes before list_, and both go before the
    // options and the scripted interface. Moving options_ or ui_ below their users would leave
    // dangling pointers during destruction.
    Topcja options_;
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall installUi_{&ui_};
    std::unique_ptr<Tlisttabele> list_;
    std::shared_ptr<Ttabele> table_;
};

TEST_F(TransformTablesTest, EveryKindOfMapRecordMovesAndAbsentCoordinatesStayAbsent) {
    point("1", 5800000, 7500000, 123.45);
    // A point can lack its position and still have a height, or the reverse as in point 3; the two
    // are checked independently.
    point("2", Absent, Absent, 10);
    point("3", 5810000, 7490000, Absent);
    // The box reaches 2 m above and 1 m below X, and 5 m above and 2 m below Y. The four distances
    // differ, so swapped fields would show.
    insert(mapFile("n"), {{"X", Value(5801000.0)}, {"Y", Value(7501000.0)}, {"Max_x", Value(5801002.0)},
                          {"Min_x", Value(5800999.0)}, {"Max_y", Value(7501005.0)}, {"Min_y", Value(7500998.0)}});
    // Without a position there is nothing to move the box by, so even its present values must come
    // back unchanged.
    insert(mapFile("n"), {{"X", Value(Absent)}, {"Y", Value(Absent)}, {"Max_x", Value(3.0)}, {"Min_x", Value(1.0)},
                          {"Max_y", Value(4.0)}, {"Min_y", Value(2.0)}});
    insert(mapFile("o"), {{"Typ", Value("L")}, {"Min_x", Value(5800000.0)}, {"Min_y", Value(7500000.0)},
                          {"Max_x", Value(5800100.0)}, {"Max_y", Value(7500050.0)}});
    insert(mapFile("o"), {{"Typ", Value("e")}, {"Min_x", Value(5800000.0)}, {"Min_y", Value(7500000.0)},
                          {"Max_x", Value(5800010.0)}, {"Max_y", Value(7500010.0)}});
    insert(mapFile("o"), {{"Typ", Value("x")}, {"Min_x", Value(1.0)}, {"Min_y", Value(2.0)}, {"Max_x", Value(3.0)},
                          {"Max_y", Value(4.0)}});
    // Only the first corner is absent here, which shows whether the corners of a figure are
    // treated one by one.
    insert(mapFile("o"), {{"Typ", Value("b")}, {"Min_x", Value(Absent)}, {"Min_y", Value(Absent)},
                          {"Max_x", Value(5800010.0)}, {"Max_y", Value(7500010.0)}});
    insert(mapFile("l"), {{"x", Value(5800500.0)}, {"y", Value(7500500.0)}});
    insert(mapFile("l"), {{"x", Value(Absent)}, {"y", Value(Absent)}});
    insert(mapFile("cz"), {{"x1", Value(5800000.0)}, {"y1", Value(7500000.0)}, {"x2", Value(Absent)},
                           {"y2", Value(Absent)}});

    Ttabele& t = open();
    Ttransf_m_ukladami c(&t);
    c.SetSystem(true, 3, 2);   // 2000 meridian 21°
    c.SetSystem(false, 2, -1);  // 1992
    ASSERT_TRUE(c.TransformTables(false)) << c.LastError();
    EXPECT_EQ(t.Points.indexName(), "moj");
    // The table and list are released before rows() opens the same files on its own.
    table_.reset();
    list_.reset();

    auto at = [](double x, double y) { return expected(3, 2, 2, -1, x, y); };
    const auto points = rows(project() + "/T1.db", {"x", "y", "h"});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0][0], at(5800000, 7500000).first, 1e-6);
    EXPECT_NEAR(points[0][1], at(5800000, 7500000).second, 1e-6);
    EXPECT_EQ(points[0][2], 123.45);
    EXPECT_EQ(points[1][0], Absent);
    EXPECT_EQ(points[1][1], Absent);
    EXPECT_NEAR(points[2][0], at(5810000, 7490000).first, 1e-6);
    EXPECT_EQ(points[2][2], Absent);

    const auto texts = rows(mapFile("n"), {"X", "Y", "Max_x", "Min_x", "Max_y", "Min_y"});
    const auto [tx, ty] = at(5801000, 7501000);
    EXPECT_NEAR(texts[0][0], tx, 1e-6);
    // The box is carried along with the text at its old size. The scales are 0.999923 and 0.9993,
    // so transforming the corners themselves would change the 2 m distance by about 1.2 mm, far
    // beyond the tolerance.
    EXPECT_NEAR(texts[0][2], tx + 2, 1e-6);
    EXPECT_NEAR(texts[0][3], tx - 1, 1e-6);
    EXPECT_NEAR(texts[0][4], ty + 5, 1e-6);
    EXPECT_NEAR(texts[0][5], ty - 2, 1e-6);
    EXPECT_EQ(texts[1], (std::vector<double>{Absent, Absent, 3, 1, 4, 2}));

    const auto objects = rows(mapFile("o"), {"Min_x", "Min_y", "Max_x", "Max_y"});
    EXPECT_NEAR(objects[0][0], at(5800000, 7500000).first, 1e-6);
    EXPECT_NEAR(objects[0][3], at(5800100, 7500050).second, 1e-6);
    // The circle: its transformed corners made square about their centre.
    const auto [ax, ay] = at(5800000, 7500000);
    const auto [bx, by] = at(5800010, 7500010);
    // The side is the mean of the two transformed extents: extents of 9.8 and 10.2 would both
    // become 10. The sums checked below are twice the centre, so they show that squaring the box
    // does not shift it.
    const double side = ((bx - ax) + (by - ay)) / 2;
    EXPECT_NEAR(objects[1][2] - objects[1][0], side, 1e-6);
    EXPECT_NEAR(objects[1][3] - objects[1][1], side, 1e-6);
    EXPECT_NEAR(objects[1][0] + objects[1][2], ax + bx, 1e-6);
    EXPECT_NEAR(objects[1][1] + objects[1][3], ay + by, 1e-6);
    EXPECT_EQ(objects[2], (std::vector<double>{1, 2, 3, 4}));  // not a figure letter
    EXPECT_EQ(objects[3][0], Absent);
    // The second corner equals that of the circle above, so bx serves for both.
    EXPECT_NEAR(objects[3][2], bx, 1e-6);

    const auto vertices = rows(mapFile("l"), {"x", "y"});
    EXPECT_NEAR(vertices[0][0], at(5800500, 7500500).first, 1e-6);
    EXPECT_EQ(vertices[1], (std::vector<double>{Absent, Absent}));
    const auto segments = rows(mapFile("cz"), {"x1", "y1", "x2", "y2"});
    // The ends of a segment are handled separately too: the first moves while the second stays
    // absent.
    EXPECT_NEAR(segments[0][1], at(5800000, 7500000).second, 1e-6);
    EXPECT_EQ(segments[0][2], Absent);
    EXPECT_EQ(segments[0][3], Absent);
    EXPECT_TRUE(ui_.shown().empty());
}

// Three states are told apart: the run gives the plain result, the flag on Secondary is true once
// it has ended, and a single point converted afterwards is corrected.
TEST_F(TransformTablesTest, TheCorrectionFlagsAreSetForTheRunAndPutBack) {
    point("1", 5600000, 7450000, 100);
    coords_test::ScopedCorrections installed({0.05L, -0.04L, 0.1L, 0});
    Ttabele& t = open();
    Ttransf_m_ukladami c(&t);
    c.SetSystem(true, 3, 2);
    c.SetSystem(false, 1, 0);
    c.SetGlobalCorrections(false, true);
    ASSERT_TRUE(c.TransformTables(false));
    EXPECT_TRUE(c.Secondary->UseGlobalCorrections);  // restored
    table_.reset();
    list_.reset();
    // The run itself went without the corrections.
    const auto p = rows(project() + "/T1.db", {"x", "y"});
    // This is computed while the set is still installed; it is the plain result only because
    // expected() leaves the correction setting alone.
    const auto e = expected(3, 2, 1, 0, 5600000, 7450000);
    EXPECT_NEAR(p[0][0], e.first, 1e-6);
    EXPECT_NEAR(p[0][1], e.second, 1e-6);
    // And a later single point sees the caller's setting again.
    TPunkt3 r;
    ASSERT_TRUE(c.TransformPoint({5600000, 7450000, NoValue}, r));
    // The plain result was matched within 1e-6 above, so a difference over 0.01 can only come from
    // the corrections being applied again.
    EXPECT_GT(std::hypot(r.X - e.first, r.Y - e.second), 0.01);
}

TEST_F(TransformTablesTest, ALocalSystemKeepsItsOwnCorrections) {
    point("1", 5600000, 4700000, 100);
    const coords_test::SyntheticSet set{0.05L, -0.04L, 0.1L, 0};
    coords_test::ScopedCorrections installed(set);
    // Zone 1 of system 1965 as a local system with its corrections, identity mappings.
    auto local = ParseLocalSystem(
        "Lokalny\nKRASOW\n50.625\n21.083333333333333\n0.9998\n5467000\n4637000\n1\n"
        "1\n0\n0\n0\n0\n2\n0\n0\n1\n0\n1\n0\n0\n0\n0\n2\n0\n0\n1\n0\n");
    ASSERT_TRUE(local);
    Ttabele& t = open();
    Ttransf_m_ukladami c(&t);
    // The test keeps ownership of the local system and hands the same object to both converters,
    // so it must outlive them.
    c.AssignSystem(true, local.get());
    c.SetSystem(false, 3, 2);
    ASSERT_TRUE(c.TransformTables(false));
    // The run must not leave the caller's object with its flag changed.
    EXPECT_TRUE(local->UseGlobalCorrections);
    table_.reset();
    list_.reset();
    // expected() can only name systems by type and index, so the reference for a local one is a
    // single point sent through a second converter.
    Ttransf_m_ukladami single;
    single.AssignSystem(true, local.get());
    single.SetSystem(false, 3, 2);
    TPunkt3 r;
    ASSERT_TRUE(single.TransformPoint({5600000, 4700000, NoValue}, r));
    const auto p = rows(project() + "/T1.db", {"x", "y"});
    EXPECT_NEAR(p[0][0], r.X, 1e-6);
    EXPECT_NEAR(p[0][1], r.Y, 1e-6);
}

TEST_F(TransformTablesTest, ALocalHeightPolynomialChangesThePointHeights) {
    point("1", 5810000, 7520000, 100);
    // With the same position and no height, the polynomial has nothing to add to, and the height
    // must stay absent.
    point("2", 5810000, 7520000, Absent);
    // Identity mappings of the 2000 zone-7 plane; dh = 1.5 + 0.5·U - 0.25·V.
    auto local = ParseLocalSystem(
        "Lokalny\nWGS-84\n1e20\n21\n0.999923\n0\n7500000\n0\n"
        "1\n0\n0\n0\n0\n2\n0\n0\n1\n0\n1\n0\n0\n0\n0\n2\n0\n0\n1\n0\n"
        "0.0001\n5800000\n7500000\n2\n1.5\n0.5\n-0.25\n");
    ASSERT_TRUE(local);
    Ttabele& t = open();
    Ttransf_m_ukladami c(&t);
    c.SetSystem(true, 3, 2);
    c.AssignSystem(false, local.get());
    ASSERT_TRUE(c.TransformTables(false));
    table_.reset();
    list_.reset();
    const auto p = rows(project() + "/T1.db", {"x", "y", "h"});
    // Source and target describe the same plane, so x comes back as it was and only the height
    // changes.
    EXPECT_NEAR(p[0][0], 5810000, 1e-6);
    // U = (5810000 - 5800000) * 0.0001 = 1 and V = (7520000 - 7500000) * 0.0001 = 2, so the height
    // becomes 100 + 1.5 + 0.5 - 0.5 = 101.5.
    EXPECT_NEAR(p[0][2], 100 + 1.5 + 0.5 * 1.0 - 0.25 * 2.0, 1e-9);
    EXPECT_EQ(p[1][2], Absent);
}

TEST_F(TransformTablesTest, ARefusedOrCancelledRunLeavesTheMapAsItWas) {
    // Every point has its own x, so one moved or misplaced record shows up under its index.
    for (int i = 0; i < 300; ++i) point(std::to_string(i).c_str(), 5600000 + i, 7450000, 100);
    Ttabele& t = open();
    {
        // Without the correction table the 1965 system cannot be reached.
        Ttransf_m_ukladami c(&t);
        c.SetSystem(true, 3, 2);
        c.SetSystem(false, 1, 0);
        EXPECT_FALSE(c.TransformTables(true));
        // The message has to name the file the user must supply.
        EXPECT_NE(c.LastError().find("korekty65.txt"), std::string::npos);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_FALSE(ui_.progressVisible());
        EXPECT_FALSE(c.Secondary->UseGlobalCorrections);
    }
    {
        ui_.cancelAtProgress(10);
        Ttransf_m_ukladami c(&t);
        c.SetSystem(true, 3, 2);
        // 1992 is reached without the correction table, as the first test shows, so this run can
        // fail only through the cancellation.
        c.SetSystem(false, 2, -1);
        EXPECT_FALSE(c.TransformTables(false));
    }
    table_.reset();
    list_.reset();
    const auto p = rows(project() + "/T1.db", {"x", "y"});
    ASSERT_EQ(p.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        // The comparison is exact: transforming the points and then back again would leave
        // rounding differences and fail.
        EXPECT_EQ(p[static_cast<std::size_t>(i)][0], 5600000 + i);
        EXPECT_EQ(p[static_cast<std::size_t>(i)][1], 7450000);
    }
}

TEST_F(TransformTablesTest, OnlyPlaneSystemsAndAGivenTableAreTransformed) {
    point("1", 5600000, 7450000, 100);
    Ttabele& t = open();
    // Neither a table nor systems are set here. The next converter has a table but a type 4
    // target, and the last has two plane systems but no table.
    Ttransf_m_ukladami none;
    EXPECT_FALSE(none.TransformTables(false));
    Ttransf_m_ukladami geo(&t);
    geo.SetSystem(true, 3, 2);
    geo.SetSystem(false, 4, 0);
    EXPECT_FALSE(geo.TransformTables(false));
    // The first two refusals together give exactly one message.
    EXPECT_EQ(ui_.shown().size(), 1u);
    Ttransf_m_ukladami noTable;
    noTable.SetSystem(true, 3, 2);
    noTable.SetSystem(false, 2, -1);
    EXPECT_FALSE(noTable.TransformTables(false));
    table_.reset();
    list_.reset();
    EXPECT_EQ(rows(project() + "/T1.db", {"x"})[0][0], 5600000);
}

}  // namespace
