// Side-length labels: one text per side linked to the side, the four insert
// modes over a second run, the reading angles, whiskers and shared parcel
// segments.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/mapcontroller.h"
#include "map/control/sidelabels.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

// X grows to the north and Y to the east, as the angle cases below show: (0,0) to (0,10) runs
// east.
struct Xy {
    double X = 0, Y = 0;
};

// One row of the table N copied out, so it can be compared after the table has changed. A null
// Typ_o becomes "" and a null Id_o becomes 0, which keeps a null owner apart from a stored -1.
struct Label {
    std::string Text, TypO;
    std::int64_t IdO = 0;
    std::int32_t Kat = 0;
    double X = 0, Y = 0;
};

class SideLabelsTest : public WindowFixture {
protected:
    // The base fixture is set up first because addLayer and setLayerFlag work on its map. Layer 1
    // is made editable here, and options() and store() both use it.
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Edytowalna", true);
    }
    // The earlier user interface goes back in before the fixture is destroyed, since the installed
    // pointer refers to the member ui_.
    void TearDown() override {
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // Fills the shared vertex buffer, then stores it as a new object on layer 1 and returns its
    // id. Without ids each vertex gets point id -1; otherwise ids needs at least as many entries
    // as at.
    std::int32_t store(char typ, const std::vector<Xy>& at, std::vector<std::int32_t> ids = {}) {
        Ttabele& t = table();
        for (std::size_t i = 0; i < at.size(); ++i)
            t.Vertices[i] = {ids.empty() ? -1 : ids[i], at[i].X, at[i].Y, 0};
        t.VertexCount = static_cast<int>(at.size());
        double area = 0;
        return t.StoreObject(-1, 1, 0, typ, false, area);
    }
    // Appends one point row per position and returns the row ids in the same order, so ids[i]
    // belongs to at[i]. The point numbers start at 1.
    std::vector<std::int32_t> points(const std::vector<Xy>& at) {
        std::vector<std::int32_t> ids;
        Table p = table().Points.openAnother();
        for (std::size_t i = 0; i < at.size(); ++i) {
            p.append();
            p.field("Numer").setString(std::to_string(i + 1));
            p.field("x").setFloat(at[i].X);
            p.field("y").setFloat(at[i].Y);
            p.field("Kod").setInteger(-1);
            p.field("pomoc").setInteger(0);
            p.field("warstwa").setInteger(1);
            p.post();
            // The id is read after post, while the cursor is still on the row just stored.
            ids.push_back(static_cast<std::int32_t>(p.rowId()));
        }
        return ids;
    }
    std::vector<Label> labels() {
        std::vector<Label> out;
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next())
            out.push_back({n.field("Napis").asString(), n.field("Typ_o").isNull() ? "" : n.field("Typ_o").asString(),
                           n.field("Id_o").isNull() ? 0 : n.field("Id_o").asInteger(),
                           static_cast<std::int32_t>(n.field("Kat").asInteger()), n.field("X").asFloat(),
                           n.field("Y").asFloat()});
        return out;
    }
    // The field Id of an object's row in O gives the row of its first vertex in L. The tests reach
    // the later vertices as first + 1, first + 2 and so on, which holds because the vertices of
    // one store() call get consecutive rows.
    std::int64_t firstVertex(std::int32_t idO) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findRowId(idO));
        return o.field("Id").asInteger();
    }
    // Changes the coordinates in L directly, without storing the object again, so existing labels
    // keep their old text until the labeller runs. A failed ASSERT leaves this helper but not the
    // calling test.
    void moveVertex(std::int64_t row, double x, double y) {
        Table l = table().L.openAnother();
        ASSERT_TRUE(l.findRowId(row));
        l.edit();
        l.field("x").setFloat(x);
        l.field("y").setFloat(y);
        l.post();
    }
    // The modes as the tests use them: 0 writes all labels anew, 1 updates the existing ones in
    // place, 2 adds the missing ones and 3 deletes.
    SideLabelOptions options(int mode) {
        SideLabelOptions o;
        o.InsertMode = mode;
        o.Layer = 1;
        return o;
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// Angles are in tenths of a degree and negative. A side rising at 45 degrees gives 450 - 3600 =
// -3150, and one falling at 45 degrees gives -450. The angle across is a quarter turn less, turned
// by 180 degrees where it would read upside down: -450 - 900 = -1350 becomes -3150.
TEST(SideLabelAngles, ReadingAnglesAndTexts) {
    struct Case {
        Xy a, b;
        std::int32_t angle, across;
    } cases[] = {
        {{0, 0}, {0, 10}, -3600, -900},   // east
        {{0, 0}, {10, 0}, -2700, -3600},  // north
        {{0, 0}, {0, -10}, -3600, -900},  // west reads as east
        {{0, 0}, {10, 10}, -3150, -450},  // north-east: atan 1 = 45 degrees
        {{0, 0}, {-10, 10}, -450, -3150},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        EXPECT_EQ(SideAngle(k.a.X, k.a.Y, k.b.X, k.b.Y), k.angle);
        // Takes the expected angle, not the computed one, so an error in SideAngle does not also
        // show up here.
        EXPECT_EQ(PerpendicularAngle(k.angle), k.across);
    }
    EXPECT_EQ(SideLabelText(10, 2, false), "10.00");
    EXPECT_EQ(SideLabelText(12.5, 2, true), "-12.50-");
    EXPECT_EQ(SideLabelText(3.14159, 3, false), "3.142");
}

// A 10 x 10 square: four labels of 10.00 on the sides' first vertices; a
// second run with "uzupełnij" adds nothing; "aktualizuj" after a vertex
// moved rewrites all four in their old places with the new lengths; "kasuj"
// removes them.
TEST_F(SideLabelsTest, SquareThroughTheInsertModes) {
    // Type 'z' is closed: the fourth side runs from the last vertex (0, 10) back to (0, 0), so
    // four vertices give four labels.
    const std::int32_t square = store('z', {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    MapController& c = open(geometry(200, 200));
    const std::int64_t first = firstVertex(square);
    EXPECT_EQ(SideLabeller(c, options(0)).LabelObjects({square}).Written, 4);
    std::vector<Label> l = labels();
    ASSERT_EQ(l.size(), 4u);
    std::set<std::int64_t> owners;
    for (const Label& x : l) {
        EXPECT_EQ(x.Text, "10.00");
        EXPECT_EQ(x.TypO, "L");
        owners.insert(x.IdO);
    }
    // Four labels with four different owners mean that no side was labelled twice.
    EXPECT_EQ(owners, (std::set<std::int64_t>{first, first + 1, first + 2, first + 3}));
    expectConsistent();

    EXPECT_EQ(SideLabeller(c, options(2)).LabelObjects({square}).Written, 0);
    EXPECT_EQ(labels().size(), 4u);

    moveVertex(first + 2, 10, 20);  // (10, 10) -> (10, 20)
    EXPECT_EQ(SideLabeller(c, options(1)).LabelObjects({square}).Written, 4);
    const std::vector<Label> after = labels();
    ASSERT_EQ(after.size(), 4u);
    std::map<std::int64_t, std::string> text;
    // Compares by index, so both reads must return the labels in the same order. The positions
    // stay although the middles of two sides have moved.
    for (std::size_t i = 0; i < 4; ++i) {
        text[after[i].IdO] = after[i].Text;
        EXPECT_DOUBLE_EQ(after[i].X, l[i].X);
        EXPECT_DOUBLE_EQ(after[i].Y, l[i].Y);
        EXPECT_EQ(after[i].Kat, l[i].Kat);
    }
    // With the third vertex at (10, 20) the second side is 20 long and the third, back to (0, 10),
    // is sqrt(10² + 10²) = 14.14. The other two sides do not touch that vertex.
    EXPECT_EQ(text[first], "10.00");
    EXPECT_EQ(text[first + 1], "20.00");
    EXPECT_EQ(text[first + 2], "14.14");
    EXPECT_EQ(text[first + 3], "10.00");

    // "wszystko" rewrites the labels in new places, "kasuj" removes them.
    EXPECT_EQ(SideLabeller(c, options(0)).LabelObjects({square}).Written, 4);
    // Still four, so mode 0 replaces the old labels instead of adding to them.
    EXPECT_EQ(labels().size(), 4u);
    EXPECT_EQ(SideLabeller(c, options(3)).LabelObjects({square}).Deleted, 4);
    EXPECT_TRUE(labels().empty());
    expectConsistent();
}

// An open object's last vertex has no side; a line is labelled as itself;
// zero-length sides are skipped.
TEST_F(SideLabelsTest, OpenObjectsLinesAndZeroSides) {
    // The sides are 5, 0 and sqrt(3² + 4²) = 5 long, so the path gives two labels. The line gives
    // sqrt(2² + 2²) = 2.83, the third.
    const std::int32_t path = store('o', {{0, 0}, {0, 5}, {0, 5}, {3, 9}});
    const std::int32_t line = store('l', {{0, 2}, {2, 0}});
    MapController& c = open(geometry(200, 200));
    EXPECT_EQ(SideLabeller(c, options(0)).LabelObjects({path, line}).Written, 3);
    // A multiset, because the two equal "L:5.00" entries would merge into one in a set.
    std::multiset<std::string> got;
    for (const Label& x : labels()) got.insert(x.TypO + ":" + x.Text);
    EXPECT_EQ(got, (std::multiset<std::string>{"L:5.00", "L:5.00", "l:2.83"}));
    expectConsistent();
}

// A segment shared by two parcels gets one label; whole layers are labelled.
TEST_F(SideLabelsTest, SharedSegmentsAndLayers) {
    const std::vector<std::int32_t> p = points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {20, 10}});
    store('d', {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {p[0], p[1], p[2], p[3]});
    // The common side joins p[1] and p[2]. The first parcel runs along it from p[1] to p[2], this
    // one from p[2] to p[1] as its closing side, so the segment must be recognised in both
    // directions.
    store('d', {{10, 0}, {20, 0}, {20, 10}, {10, 10}}, {p[1], p[4], p[5], p[2]});
    MapController& c = open(geometry(200, 200));
    SideLabelOptions o = options(0);
    o.Whiskers = true;
    // Written counts writes, not labels left: two parcels of four sides make 8, while the shared
    // segment keeps one label and 7 remain.
    EXPECT_EQ(SideLabeller(c, o).LabelLayers({1}).Written, 8);
    const std::vector<Label> l = labels();
    EXPECT_EQ(l.size(), 7u);
    std::set<std::int64_t> segments;
    for (const Label& x : l) {
        EXPECT_EQ(x.TypO, "c");
        EXPECT_EQ(x.Text, "-10.00-");
        segments.insert(x.IdO);
    }
    EXPECT_EQ(segments.size(), 7u);
    expectConsistent();
}

// The tool's label is unlinked and takes the reduction.
TEST_F(SideLabelsTest, PickedSideIsUnlinked) {
    MapController& c = open(geometry(200, 200));
    SideLabelOptions o = options(0);
    // Receives the length as its third argument; the side from (0,0) to (0,4) gives 4 * 1.5 =
    // 6.00.
    o.Reduce = [](double, double, double d) { return d * 1.5; };
    EXPECT_GT(SideLabeller(c, o).LabelPickedSide(0, 0, 0, 4), 0);
    const std::vector<Label> l = labels();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].Text, "6.00");
    EXPECT_EQ(l[0].TypO, "");
    // labels() turns a null into 0, so -1 here is a value really stored in Id_o.
    EXPECT_EQ(l[0].IdO, -1);
    expectConsistent();
}

}  // namespace
