// Leaders of texts: the base line's geometry for the four kinds, the stored
// object and its link, removal and turning with the text.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/edits/leaders.h"
#include "core/edits/maptexts.h"
#include "core/edits/tests/edits_fixture.h"

using namespace kavro::edits;
using edits_test::EditsFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// X grows to the north and Y to the east here, so a line under an eastward text has a smaller X
// than the anchor. Kinds 1 and 2 lie under the text, 3 and 4 over it; 1 and 3 run from the far end
// back to the anchor's side, 2 and 4 the other way.
TEST(LeaderBase, KindsPlaceTheLineUnderOrOverTheText) {
    // 1:500, W 2.5 mm: h = 1.25 m. A box of half width 5 m around a one-line
    // text gives L = sqrt(25 - h^2).
    const double h = 1.25, len = std::sqrt(25 - h * h);
    // The angle is in tenths of a degree: 900 is a quarter turn and -3600 a full one. The four
    // coordinates are the expected ends of the base line.
    struct Case {
        std::int32_t kat;
        int kind;
        double x1, y1, x2, y2;
    } cases[] = {
        // Reading east: under the text 1.1 h south, the leader from the west end.
        {0, 1, 100 - 1.1 * h, 200 + len, 100 - 1.1 * h, 200},
        {0, 2, 100 - 1.1 * h, 200, 100 - 1.1 * h, 200 + len},
        {0, 3, 100 + 0.1 * h, 200 + len, 100 + 0.1 * h, 200},
        {0, 4, 100 + 0.1 * h, 200, 100 + 0.1 * h, 200 + len},
        // Reading north: over the text starts 0.1 h west of the anchor.
        {900, 3, 100 + len, 200 - 0.1 * h, 100, 200 - 0.1 * h},
        // Against the grid (-3600) reads as 0.
        {-3600, 1, 100 - 1.1 * h, 200 + len, 100 - 1.1 * h, 200},
    };
    for (const Case& c : cases) {
        // The box from 95 to 105 gives the half width 5, and so a length of sqrt(25 - 1.5625),
        // about 4.841.
        const LeaderText text{100, 200, 2.5, c.kat, "abc", 95, 105};
        const std::optional<LeaderBase> b = LeaderBaseOf(text, 500, c.kind);
        ASSERT_TRUE(b) << c.kind;
        EXPECT_NEAR(b->X1, c.x1, 1e-9) << c.kat << " kind " << c.kind;
        EXPECT_NEAR(b->Y1, c.y1, 1e-9) << c.kat << " kind " << c.kind;
        EXPECT_NEAR(b->X2, c.x2, 1e-9) << c.kat << " kind " << c.kind;
        EXPECT_NEAR(b->Y2, c.y2, 1e-9) << c.kat << " kind " << c.kind;
    }
    // Kinds run from 1 to 4; the neighbours 0 and 5 give no base line.
    EXPECT_FALSE(LeaderBaseOf({100, 200, 2.5, 0, "abc", 95, 105}, 500, 0));
    EXPECT_FALSE(LeaderBaseOf({100, 200, 2.5, 0, "abc", 95, 105}, 500, 5));
}

TEST(LeaderBase, LineBreaksRaiseTheBlockAndAnEmptyBoxGivesAPoint) {
    const double h = 1.25;
    struct Case {
        const char* text;
        double blockHeight;
    } cases[] = {
        {"ab\r\ncd", 2.5 * h},  // one break counts
        {"ab\r\n", h},          // a trailing break alone does not
        {"a\r\nb\r\ncde", 4 * h},
    };
    for (const Case& c : cases) {
        // Kind 2 at angle 0 runs east from the anchor's side, so Y2 - Y1 is the length itself,
        // with a positive sign.
        const std::optional<LeaderBase> b = LeaderBaseOf({0, 0, 2.5, 0, c.text, -6, 6}, 500, 2);
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->Y2 - b->Y1, std::sqrt(std::max(0.0, 36 - c.blockHeight * c.blockHeight)), 1e-9) << c.text;
    }
    // Equal box limits give a half width of 0, less than the text height, so the term under the
    // root would be negative. The base line still exists, with both ends on one spot; the exact
    // comparison would also fail on NaN, which equals nothing.
    const std::optional<LeaderBase> empty = LeaderBaseOf({10, 20, 2.5, 450, "x", 10, 10}, 500, 1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->X1, empty->X2);
    EXPECT_EQ(empty->Y1, empty->Y2);
}

class Leaders : public EditsFixture {
protected:
    // Scale 500 turns the 2.5 mm of the texts into the 1.25 m that the expected extents use. Layer
    // 4 is the parcel layer of the layer test.
    void SetUp() override {
        EditsFixture::SetUp();
        t().MapScale = 500;
        addLayer(4, "dzialki", "d");
    }
    // With HalfBox 5 and one line of text, the base line has the same length of about 4.841 as in
    // the geometry test.
    std::int32_t text(double x, double y, std::int32_t kat = 0) {
        MapTextRow r;
        r.Layer = 1;
        r.X = x;
        r.Y = y;
        r.W = 2.5;
        r.D = 1.25;
        r.Angle = kat;
        r.Text = "abc";
        r.Font = "@KAVROn";
        r.HalfBox = 5;
        return AppendMapText(t(), r);
    }
    // The text's link as type and object id. Nulls read as "" and 0, which keeps a null id apart
    // from the -1 that removal writes.
    std::pair<std::string, std::int64_t> link(std::int32_t idN) {
        Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
        EXPECT_TRUE(n.findKey({Value(idN)}));
        return {n["typ_o"].isNull() ? "" : n["typ_o"].asString(), n["Id_o"].isNull() ? 0 : n["Id_o"].asInteger()};
    }
    struct Vertex {
        std::int64_t idP, next;
        double x, y;
    };
    // The object's vertices in drawing order, from its first row along Next until 0 or a row that
    // is not found.
    std::vector<Vertex> chain(std::int32_t idO) {
        std::vector<Vertex> out;
        Table l = Table::open(mapFile("l"), OpenMode::ReadOnly);
        for (std::int64_t row = objectId(idO); row != 0 && l.findKey({Value(row)});) {
            out.push_back({l["Id_p"].asInteger(), l["Next"].asInteger(), l["x"].asFloat(), l["y"].asFloat()});
            row = out.back().next;
            // A chain that runs in a circle stops after 11 vertices instead of hanging the test,
            // and then fails the size check.
            if (out.size() > 10) break;
        }
        return out;
    }
    // Reads the text back from the map and takes the anchor and base line from it. The text must
    // exist and kind must be 1 to 4, because the base line is dereferenced without a check.
    // EditableLayerKind keeps its default.
    LeaderStore leaderFor(std::int32_t idN, int kind, double endX, double endY, std::int32_t endPoint) {
        const std::optional<LeaderText> lt = ReadLeaderText(t(), idN);
        EXPECT_TRUE(lt);
        LeaderStore s;
        s.AnchorX = lt->X;
        s.AnchorY = lt->Y;
        s.Base = *LeaderBaseOf(*lt, t().MapScale, kind);
        s.EndX = endX;
        s.EndY = endY;
        s.EndPointId = endPoint;
        s.TextId = idN;
        s.EditableLayer = 1;
        s.WidthClass = 3;
        return s;
    }
};

TEST_F(Leaders, AStoredLeaderIsAFourVertexObjectLinkedFromItsText) {
    const std::int32_t idN = text(15, 5);
    const LeaderStore s = leaderFor(idN, 1, 20, 10, 8);  // ends on point 8 (20, 10)
    const std::int32_t idO = StoreLeader(t(), s);
    EXPECT_EQ(fieldOf(mapFile("o"), idO, "Typ").asString(), "S");
    EXPECT_EQ(fieldOf(mapFile("o"), idO, "Warstwa").asInteger(), 1);
    // Width class and line type share one number, the class times 256: 3 * 256 + 1 = 769.
    EXPECT_EQ(fieldOf(mapFile("o"), idO, "Typ_l").asInteger(), 256 * 3 + 1);
    EXPECT_EQ(fieldOf(mapFile("o"), idO, "kolor").asInteger(), -1);
    const std::vector<Vertex> v = chain(idO);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[3].next, 0);
    // The anchor and both ends of the base line are free vertices, marked by -1; the leader's end
    // alone refers to a map point.
    EXPECT_EQ(v[0].idP, -1);
    EXPECT_EQ(v[1].idP, -1);
    EXPECT_EQ(v[2].idP, -1);
    EXPECT_EQ(v[3].idP, 8);
    EXPECT_EQ(v[0].x, 15);
    EXPECT_EQ(v[0].y, 5);
    EXPECT_NEAR(v[1].x, s.Base.X1, 1e-12);
    EXPECT_NEAR(v[2].y, s.Base.Y2, 1e-12);
    EXPECT_EQ(v[3].x, 20);
    EXPECT_EQ(v[3].y, 10);
    // The lowest X is the base line's, 15 - 1.375 = 13.625. The highest Y is the leader's end at
    // 10, just beyond the base line's east end at about 9.841.
    const MapExtent box = extentOf(idO);
    EXPECT_NEAR(box.MinX, 15 - 1.1 * 1.25, 1e-9);
    EXPECT_EQ(box.MaxX, 20);
    EXPECT_EQ(box.MinY, 5);
    EXPECT_EQ(box.MaxY, 10);
    EXPECT_EQ(link(idN), (std::pair<std::string, std::int64_t>{"S", idO}));
}

// The kind passed in the request decides, not the layer's own entry: layer 4 is entered as "d"
// throughout, yet with the kind left at its default the leader stays on layer 4.
TEST_F(Leaders, OnAParcelLayerTheLeaderGoesToLayerOne) {
    for (const char kind : {'d', 'U'}) {
        LeaderStore s = leaderFor(text(15, 5), 2, 30, 30, -1);
        s.EditableLayer = 4;
        s.EditableLayerKind = kind;
        EXPECT_EQ(fieldOf(mapFile("o"), StoreLeader(t(), s), "Warstwa").asInteger(), 1) << kind;
    }
    LeaderStore s = leaderFor(text(15, 5), 2, 30, 30, -1);
    s.EditableLayer = 4;
    EXPECT_EQ(fieldOf(mapFile("o"), StoreLeader(t(), s), "Warstwa").asInteger(), 4);
}

TEST_F(Leaders, RemovalUnlinksTheTextAndDeletesOnlyTheLeader) {
    const std::int32_t idN = text(15, 5);
    const std::int32_t idO = StoreLeader(t(), leaderFor(idN, 1, 20, 10, 8));
    // Counted after the leader is stored, so removal has to take exactly its four vertices.
    const std::int64_t vertices = count(mapFile("l"));
    EXPECT_TRUE(RemoveLeader(t(), idN));
    EXPECT_FALSE(hasObject(idO));
    EXPECT_EQ(count(mapFile("l")), vertices - 4);
    EXPECT_EQ(link(idN), (std::pair<std::string, std::int64_t>{"", -1}));
    EXPECT_TRUE(hasPoint(8));
    // A second time there is nothing to remove; a missing text neither.
    EXPECT_FALSE(RemoveLeader(t(), idN));
    EXPECT_FALSE(RemoveLeader(t(), idN + 100));
}

// The text's link claims type S, but the object it names is of type z. Removal clears the link and
// reports true, while the object stays because its type does not match.
TEST_F(Leaders, AStaleLinkToAnotherObjectDeletesNothing) {
    const std::int32_t closed = ring('z', {1, 2, 5, 4});
    const std::int32_t idN = text(15, 5);
    {
        Table n = Table::open(mapFile("n"));
        ASSERT_TRUE(n.findKey({Value(idN)}));
        n.edit();
        n["Id_o"].setInteger(closed);
        n["typ_o"].setString("S");
        n.post();
    }
    EXPECT_TRUE(RemoveLeader(t(), idN));
    EXPECT_TRUE(hasObject(closed));
    EXPECT_EQ(link(idN).first, "");
}

// The anchor is the pivot and the end stays on its point, so just the two base line vertices move.
TEST_F(Leaders, TurningTurnsTheBaseLineAboutTheAnchorAndKeepsTheEnd) {
    const std::int32_t idN = text(15, 5);
    const std::int32_t idO = StoreLeader(t(), leaderFor(idN, 1, 20, 10, 8));
    const std::vector<Vertex> before = chain(idO);
    ASSERT_TRUE(TurnLeader(t(), idO, std::numbers::pi / 2));
    const std::vector<Vertex> after = chain(idO);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].x, before[0].x);
    EXPECT_EQ(after[0].y, before[0].y);
    for (int k : {1, 2}) {
        // A quarter turn takes (dx, dy) to (-dy, dx). The first base vertex lies at (-1.375,
        // 4.841) from the anchor and moves from (13.625, 9.841) to about (10.159, 3.625).
        const double dx = before[k].x - 15, dy = before[k].y - 5;
        EXPECT_NEAR(after[k].x, 15 - dy, 1e-9) << k;
        EXPECT_NEAR(after[k].y, 5 + dx, 1e-9) << k;
    }
    EXPECT_EQ(after[3].x, 20);
    EXPECT_EQ(after[3].y, 10);
    const MapExtent box = extentOf(idO);
    // The stored extent has to be brought up to date with the turn; it must contain all the
    // vertices but may be larger.
    for (const Vertex& v : after) {
        EXPECT_LE(box.MinX, v.x);
        EXPECT_GE(box.MaxX, v.x);
        EXPECT_LE(box.MinY, v.y);
        EXPECT_GE(box.MaxY, v.y);
    }
    EXPECT_FALSE(TurnLeader(t(), idO + 100, 1));
    // An existing object of another type is refused like an unknown id.
    EXPECT_FALSE(TurnLeader(t(), ring('z', {1, 2, 5}), 1));
}

}  // namespace
