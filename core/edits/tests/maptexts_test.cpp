// Map texts: style letters, the measured box, centring, owners; clearing a
// layer of its objects, texts and segments.
#include "core/edits/maptexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "edits_fixture.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// Checks style parsing and text measuring as plain functions, then InsertText, TextBatch and
// ClearLayer against the tables of a fixture map. Expected boxes and anchors are computed from
// MeasureMapText at run time, so they follow the font metrics of the machine. MapTexts sets the
// width factor, scale and layer that the written texts depend on, and LayerClearing adds typed
// layers and a data set on top of it. Written rows are read back from the map's files, so a value
// has to reach the table to count.
TEST(TextStyleLetters, FollowTheStyleString) {
    struct Case {
        const char* style;
        char letter;
        bool bold, italic, underline;
    };
    // The first character decides the three flags, and a known capital adds the underline. A
    // second character leaves the flags alone but moves the returned letter two places on: "n"
    // gives 'n' and "nn" gives 'p', "Kx" gives 'M'. An unknown first letter counts as 'n', even as
    // a capital, so "Z" has no underline and "zz" gives 'p'.
    const Case cases[] = {
        {"", 'n', false, false, false},  {"n", 'n', false, false, false}, {"b", 'b', true, false, false},
        {"B", 'B', true, false, true},   {"k", 'k', false, true, false},  {"a", 'a', true, true, false},
        {"A", 'A', true, true, true},    {"z", 'n', false, false, false}, {"Z", 'n', false, false, false},
        {"kx", 'm', false, true, false}, {"nn", 'p', false, false, false}, {"bx", 'd', true, false, false},
        {"ax", 'c', true, true, false},  {"Kx", 'M', false, true, true},  {"zz", 'p', false, false, false},
    };
    for (const Case& c : cases) {
        const TextStyle s = ParseTextStyle(c.style);
        EXPECT_EQ(s.Letter, c.letter) << '"' << c.style << '"';
        EXPECT_EQ(s.Bold, c.bold) << c.style;
        EXPECT_EQ(s.Italic, c.italic) << c.style;
        EXPECT_EQ(s.Underline, c.underline) << c.style;
    }
}

TEST(TextMeasure, HeightIsTheCellAndWidthFollowsTheCharacterWidth) {
    const TextSize narrow = MeasureMapText("Działka 125/4", "DejaVu Sans", 2.5, 1.2, {});
    const TextSize wide = MeasureMapText("Działka 125/4", "DejaVu Sans", 2.5, 2.4, {});
    // A height of 2.5 comes back as about 25, so measured sizes are in tenths of the unit the
    // height is given in. The tolerance leaves room for font metrics.
    EXPECT_NEAR(narrow.H, 25, 1);
    EXPECT_GT(narrow.W, 25);
    // Only the ratio can be checked, because the width itself depends on the font: 1.2 to 2.4
    // doubles the character width and so the text.
    EXPECT_NEAR(wide.W / narrow.W, 2.0, 0.05);
    const TextSize twoLines = MeasureMapText("ab\nabc", "DejaVu Sans", 2.5, 1.25, {});
    // narrow was measured with a character width of 1.2 and this text with 1.25; they compare
    // because the height does not depend on the width.
    EXPECT_NEAR(twoLines.H, 2 * narrow.H, 2);
    // The second line is the longer one, so a width taken from the first line alone would fail
    // here.
    EXPECT_GT(twoLines.W, MeasureMapText("ab", "DejaVu Sans", 2.5, 1.25, {}).W);
}

class MapTexts : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        // The stored character width is the text height times this factor: 2.5 * 0.5 = 1.25, the
        // value expected in D below.
        t().Options.TextWidthFactor = 0.5;
        // At 1:500 one unit of measured size covers 500 * 0.0001 = 0.05 on the map, so a height of
        // 25 units stands for 1.25.
        t().MapScale = 500;
        addLayer(2, "opisy");
    }
    // Filled by position in row(), so the order of the members must match the order of the reads
    // there. Swapping two of the same type would still compile and mix up the values.
    struct Row {
        double x, y, w, d, maxX, maxY, minX, minY;
        std::int64_t kat, layer, idO, kolor;
        std::string napis, font, typO;
    };
    // Reads through its own read-only handle, which shows what was posted to the file and leaves
    // the cursor and index of t().N as InsertText left them. A key that is not found is reported,
    // but the reads go on.
    Row row(std::int32_t idN) {
        Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
        EXPECT_TRUE(n.findKey({Value(idN)}));
        return {n["X"].asFloat(),     n["Y"].asFloat(),     n["W"].asFloat(),     n["D"].asFloat(),
                n["Max_x"].asFloat(), n["Max_y"].asFloat(), n["Min_x"].asFloat(), n["Min_y"].asFloat(),
                n["Kat"].asInteger(), n["Warstwa"].asInteger(), n["Id_o"].asInteger(), n["kolor"].asInteger(),
                n["Napis"].asString(), n["Font"].asString(), n["Typ_o"].asString()};
    }
};

TEST_F(MapTexts, ATextGetsItsSizesFontAndASquareBoxAroundTheAnchor) {
    const std::int32_t id = InsertText(t(), "125/4", "DejaVu Sans", 100, 200, 2.5, 450, 2, 0, 0, false, "n");
    const Row r = row(id);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 200);
    EXPECT_EQ(r.w, 2.5);
    EXPECT_EQ(r.d, 1.25);
    EXPECT_EQ(r.kat, 450);
    EXPECT_EQ(r.layer, 2);
    // No colour is passed to InsertText, and the row then holds -1 rather than null or 0.
    EXPECT_EQ(r.kolor, -1);
    EXPECT_EQ(r.napis, "125/4");
    // The face and the style letter share one column, with the letter as the last character.
    EXPECT_EQ(r.font, "DejaVu Sansn");
    EXPECT_EQ(r.idO, 0);
    EXPECT_EQ(r.typO, "");
    const TextSize size = MeasureMapText("125/4", "DejaVu Sans", 2.5, 1.25, ParseTextStyle("n"));
    // The box reaches a full diagonal from the anchor on each side, not half of one, so the text
    // fits whatever its angle; the 450 passed above does not enter the sum. A size of 60 by 25 has
    // a diagonal of 65 and reaches 65 * 0.05 = 3.25 each way.
    const double half = 0.05 * std::hypot(size.W, size.H);
    EXPECT_NEAR(r.maxX - 100, half, 1e-9);
    EXPECT_NEAR(100 - r.minX, half, 1e-9);
    EXPECT_NEAR(r.maxY - 200, half, 1e-9);
    EXPECT_NEAR(200 - r.minY, half, 1e-9);
    EXPECT_EQ(t().N.indexName(), "");  // left on the primary index
}

TEST_F(MapTexts, ACentredTextMovesItsAnchorByHalfItsSize) {
    const TextSize size = MeasureMapText("Ab", "DejaVu Sans", 2.5, 1.25, ParseTextStyle("b"));
    const double s = 500 * 0.0001;
    struct Case {
        std::int32_t angle;
        double dx, dy;
    };
    // Angles are tenths of a degree: the text runs along +y at 0 and along +x at 900. With a size
    // of 40 by 20 and s = 0.05 the half sizes are 1 and 0.5, so the anchor (10, 20) moves to
    // (10.5, 19) at 0 and to (9, 19.5) at 900.
    for (const Case& c : {Case{0, size.H * s / 2, -size.W * s / 2}, Case{900, -size.W * s / 2, -size.H * s / 2}}) {
        const Row r = row(InsertText(t(), "Ab", "DejaVu Sans", 10, 20, 2.5, c.angle, 2, 0, 0, true, "b"));
        EXPECT_NEAR(r.x - 10, c.dx, 1e-9) << c.angle;
        EXPECT_NEAR(r.y - 20, c.dy, 1e-9) << c.angle;
        // The box is laid around the moved anchor, not around the point that was passed in.
        EXPECT_NEAR(r.maxX - r.x, s * std::hypot(size.W, size.H), 1e-9);
    }
}

TEST_F(MapTexts, AnOwnersTextIsRewrittenFreeTextsAlwaysAdded) {
    const std::int32_t polygon = ring('z', {1, 2, 5});
    // Two calls with equal arguments must still give two rows: with owner 0 there is nothing to
    // find an earlier text by.
    const std::int32_t a = InsertText(t(), "x", "DejaVu Sans", 1, 1, 2, 0, 2, 0, 0, false, "n");
    const std::int32_t b = InsertText(t(), "x", "DejaVu Sans", 1, 1, 2, 0, 2, 0, 0, false, "n");
    EXPECT_NE(a, b);
    const std::int32_t label = InsertText(t(), "first", "DejaVu Sans", 1, 1, 2, 0, 2, polygon, 'e', false, "n");
    const std::int32_t leader = InsertText(t(), "other", "DejaVu Sans", 1, 1, 2, 0, 2, polygon, 'E', false, "n");
    EXPECT_NE(leader, label);  // the owner's letter counts with its case
    // Owner id and owner letter together pick the row to rewrite. Position, height, angle, text
    // and style all differ from the first call, so a column left unwritten can show up below.
    const std::int32_t again = InsertText(t(), "second", "DejaVu Sans", 5, 6, 3, 100, 2, polygon, 'e', false, "k");
    EXPECT_EQ(again, label);
    const Row r = row(label);
    EXPECT_EQ(r.napis, "second");
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.kat, 100);
    EXPECT_EQ(r.font, "DejaVu Sansk");
    EXPECT_EQ(r.idO, polygon);
    EXPECT_EQ(r.typO, "e");
    EXPECT_EQ(row(leader).napis, "other");
    // Two free texts, the label and the leader; the rewrite added no row.
    EXPECT_EQ(count(mapFile("n")), 4);
    sql("DELETE FROM \"T1.map/n.db\" WHERE Typ_o = 'E'");  // no object letter: not the check's business
}

TEST_F(MapTexts, TheStyleLetterSurvivesALongFace) {
    const std::string face(40, 'F');
    const Row r = row(InsertText(t(), "x", face, 1, 1, 2, 0, 2, 0, 0, false, "B"));
    // The face is cut to 29 characters before the letter is added, which makes 30 in all. Cutting
    // the joined string instead would lose the letter, and the style with it.
    EXPECT_EQ(r.font, std::string(29, 'F') + "B");
}

TEST_F(MapTexts, AMissingLayerOrAReadOnlyTableWritesNothing) {
    try {
        InsertText(t(), "x", "DejaVu Sans", 1, 1, 2, 0, 77, 0, 0, false, "n");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        // The message is checked as well as the type, since other failures also arrive as a
        // DbError.
        EXPECT_NE(e.message().find("Warstwa 77 nie istnieje"), std::string::npos) << e.message();
    }
    Table readOnly = Table::open(mapFile("n"), OpenMode::ReadOnly);
    // Puts a read-only handle in the place of the map's own. EXPECT_THROW catches the exception,
    // so the swap back is reached and the fixture ends with its writable table.
    std::swap(t().N, readOnly);
    EXPECT_THROW(InsertText(t(), "x", "DejaVu Sans", 1, 1, 2, 0, 2, 0, 0, false, "n"), DbError);
    std::swap(t().N, readOnly);
    EXPECT_EQ(count(mapFile("n")), 0);
}

// ---------------------------------------------------------------- TextBatch

// What a batch wrote is there for its next steps (a label of a segment that
// two parcels share is written once), and nothing is left of a batch that
// does not commit.
TEST_F(MapTexts, ABatchSeesItsOwnRowsAndLeavesNothingWithoutACommit) {
    TextRowWrite label;
    label.OwnerKind = "c";
    label.OwnerId = 7;
    label.Layer = 2;
    label.X = 10;
    label.Y = 20;
    label.Angle = 300;
    label.Text = "12.50";
    // A batch takes the face with its style letter already attached, in the form InsertText
    // stores.
    label.Font = "Arialn";
    std::int32_t id = 0;
    {
        // The scope ends without Commit, so the destructor has to undo the row that Find and Read
        // could see inside it.
        TextBatch batch(t());
        id = batch.Write(label);
        EXPECT_EQ(batch.Find('c', 7), id);
        // Same owner id but another letter: Find answers 0 when no row matches both.
        EXPECT_EQ(batch.Find('L', 7), 0);
        const std::optional<TextRowValues> read = batch.Read(id);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Text, "12.50");
        EXPECT_EQ(read->Angle, 300);
    }
    EXPECT_EQ(count(mapFile("n")), 0);

    TextBatch batch(t());
    id = batch.Write(label);
    // With Row set, Write updates that row instead of adding one.
    label.Row = id;
    label.Text = "12.50 13.00";
    // An empty Layer means the stored one is kept, which is why the row still has layer 2 at the
    // end.
    label.Layer.reset();
    EXPECT_EQ(batch.Write(label), id);
    label.Row = id + 100;
    EXPECT_EQ(batch.Write(label), 0) << "a row that is gone is not written anew";
    EXPECT_FALSE(batch.Delete(id + 100));
    batch.Commit();
    const Row r = row(id);
    EXPECT_EQ(r.napis, "12.50 13.00");
    EXPECT_EQ(r.layer, 2);
    EXPECT_EQ(r.typO, "c");
    EXPECT_EQ(r.idO, 7);
    // The first batch's row was undone and the second Write changed a row in place, so one row is
    // left.
    EXPECT_EQ(count(mapFile("n")), 1);
}

// ---------------------------------------------------------------- ClearLayer

class LayerClearing : public MapTexts {
protected:
    void SetUp() override {
        MapTexts::SetUp();
        // Layers 3 and 5 share the type 'u', so clearing one can be checked against a ring of the
        // same type on the other. Their names differ only by the final digit, so a match on the
        // beginning of a name would show too.
        addLayer(3, "uzytki", "u");
        addLayer(4, "dzialki", "d");
        addLayer(5, "uzytki2", "u");
        // The two flags give the layer a data set, and one of objects rather than points; its
        // table is created on the next line.
        addLayer(6, "budynki", "", true, false);
        addDataSet(6, {{"pole", kavro::db::FieldType::Float}});
    }
};

TEST_F(LayerClearing, ALandUseLayerTakesItsSegmentsButNotThoseOthersUse) {
    const std::int32_t u1 = ring('u', {1, 2, 5, 4}, 3);
    const std::int32_t d1 = ring('d', {4, 5, 8, 7}, 4);  // shares 4-5 with u1: w
    const std::int32_t u2 = ring('u', {2, 3, 6, 5}, 5);  // shares 2-5 with u1: u
    store('y', {at(8), at(9)});                        // a free land-use segment
    store('x', {at(6), at(9)});                        // a free parcel segment
    // Written by hand to get a 'w' segment that no ring uses. It must outlive the clearing,
    // although a free 'u' segment does not.
    sql("INSERT INTO \"T1.map/cz.db\" (Id_p1, Id_p2, x1, y1, x2, y2, cz_z, Typ) VALUES (3, 9, 0, 20, 20, 20, 0, 'w')");
    const std::int32_t text3 = InsertText(t(), "R", "DejaVu Sans", 5, 5, 2, 0, 3, u1, 'u', false, "n");
    const std::int32_t text4 = InsertText(t(), "12", "DejaVu Sans", 15, 5, 2, 0, 4, d1, 'd', false, "n");
    // Without this start value, the 'd' expected after the clearing would not prove that the kind
    // changed.
    ASSERT_EQ(segmentKind(4, 5), "w");

    // The layer is stored as "uzytki", so the name is matched without regard to case.
    EXPECT_TRUE(ClearLayer(t(), "UZYTKI"));

    EXPECT_FALSE(hasObject(u1));
    EXPECT_TRUE(hasObject(d1));
    EXPECT_TRUE(hasObject(u2));
    // The segment served both kinds of ring. With the land-use ring gone only the parcel needs it,
    // so it drops from 'w' to 'd' instead of being deleted.
    EXPECT_EQ(segmentKind(4, 5), "d");
    EXPECT_EQ(segmentKind(2, 5), "u");   // the other land-use layer keeps its ring whole
    EXPECT_EQ(segmentKind(1, 2), "");
    EXPECT_EQ(segmentKind(8, 9), "");    // free u: gone
    EXPECT_EQ(segmentKind(6, 9), "d");   // free d: stays
    EXPECT_EQ(segmentKind(3, 9), "w");   // w: stays
    EXPECT_FALSE(hasRow(mapFile("n"), text3));
    EXPECT_TRUE(hasRow(mapFile("n"), text4));
}

TEST_F(LayerClearing, AnOrdinaryLayerLosesObjectsAndTextsButNoSegments) {
    const std::int32_t house = store('z', {at(1), at(2), at(5), at(4)}, 6);
    // On the layer being cleared, but marked with wyb = 1 below; such an object stays, together
    // with its data set row.
    const std::int32_t kept = store('z', {at(5), at(6), at(9), at(8)}, 6);
    const std::int32_t fence = store('o', {at(7), at(8), at(9)}, 6);
    const std::int32_t circle = store('e', {free(50, 50), free(2, 0)}, 6);
    const std::int32_t odd = store('o', {at(1), at(3)}, 6);
    sql("UPDATE \"T1.map/o.db\" SET Typ = 'Q' WHERE Id_o = ?", {Value(odd)});  // a letter nothing deletes
    sql("UPDATE \"T1.map/o.db\" SET wyb = 1 WHERE Id_o = ?", {Value(kept)});
    const std::int32_t other = store('o', {at(1), at(9)}, 2);
    // Puts segments into the map, so the unchanged count further down is not just zero against
    // zero.
    const std::int32_t parcel = ring('d', {1, 2, 5, 4}, 4);
    insert(dataSetFile(6), {{"id_o", Value(house)}, {"pole", Value(100.0)}});
    insert(dataSetFile(6), {{"id_o", Value(kept)}, {"pole", Value(100.0)}});
    const std::int32_t own = InsertText(t(), "B", "DejaVu Sans", 5, 5, 2, 0, 6, house, 'e', false, "n");
    const std::int32_t label = InsertText(t(), "ul. Polna", "DejaVu Sans", 5, 5, 2, 0, 2, fence, 'e', false, "n");
    const std::int64_t segments = count(mapFile("cz"));
    // Taken before the clearing, because the circle's own row is gone afterwards while its centre
    // still has to be looked up.
    const std::int32_t centre = objectId(circle);

    EXPECT_TRUE(ClearLayer(t(), "budynki"));

    for (std::int32_t idO : {house, fence, circle, odd}) EXPECT_FALSE(hasObject(idO)) << idO;
    for (std::int32_t idO : {kept, other, parcel}) EXPECT_TRUE(hasObject(idO)) << idO;
    EXPECT_FALSE(hasPoint(centre));
    EXPECT_EQ(count(mapFile("cz")), segments);
    EXPECT_FALSE(hasRow(dataSetFile(6), house));
    EXPECT_TRUE(hasRow(dataSetFile(6), kept));
    EXPECT_FALSE(hasRow(mapFile("n"), own));
    EXPECT_EQ(fieldOf(mapFile("n"), label, "Id_o").asInteger(), 0);  // another layer's label stays, set free
    EXPECT_EQ(t().O.indexName(), "");
}

TEST_F(LayerClearing, AnUnknownNameDeletesNothing) {
    const std::int32_t house = store('z', {at(1), at(2), at(5), at(4)}, 6);
    InsertText(t(), "B", "DejaVu Sans", 5, 5, 2, 0, 6, 0, 0, false, "n");
    EXPECT_FALSE(ClearLayer(t(), "nie ma takiej"));
    EXPECT_TRUE(hasObject(house));
    EXPECT_EQ(count(mapFile("n")), 1);
}

TEST_F(LayerClearing, AReadOnlyMapIsRefused) {
    const std::int32_t house = store('z', {at(1), at(2), at(5), at(4)}, 6);
    Table readOnly = Table::open(mapFile("o"), OpenMode::ReadOnly);
    std::swap(t().O, readOnly);
    EXPECT_THROW(ClearLayer(t(), "budynki"), DbError);
    std::swap(t().O, readOnly);
    EXPECT_TRUE(hasObject(house));
    // The four vertices of the house are still there, so the refusal came before any part of the
    // object was deleted.
    EXPECT_EQ(count(mapFile("l")), 4);
}

}  // namespace
}  // namespace edits_test
