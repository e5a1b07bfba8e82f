// Designs imported into a table's map: the kinds and vertices stored, the
// layers of the levels, text heights on the sheet, the import range and
// the points it leaves out with its objects.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "core/edits/tests/edits_fixture.h"
#include "exchange/dgn/dgnimport.h"
#include "exchange/dgn/tests/dgnbuild.h"
#include "platform/db/query.h"

namespace dgnimport_test {

using namespace kavro::dgn;
using dgn_test::Xy;
using kavro::db::Query;

// One row of the map's object table as the tests compare it. Only the first character of Typ is
// kept; id goes back into LoadObject together with idO and typ.
struct ObjectRow {
    std::int32_t idO = 0;
    char typ = 0;
    std::int32_t layer = 0;
    std::int32_t id = 0;
};

// Runs designs built in memory through ReadDgn and ImportDgn on the fixture's table, then reads
// the project database with plain SQL, so the stored rows are checked beside the totals the import
// reports.
class DgnImportTest : public edits_test::EditsFixture {
protected:
    // The read error is checked with EXPECT because gtest's fatal ASSERT macros return without a
    // value and do not compile in a function that returns totals. The import therefore still runs
    // after a failed check.
    DgnImportTotals import(const std::string& bytes, const DgnImportOptions& options = {}) {
        const DgnDesign d = ReadDgn(bytes, {});
        EXPECT_EQ(d.error, "");
        DgnImportTotals totals;
        ImportDgn(t(), d, options, totals);
        return totals;
    }
    // Sorted by Id_o so that a test can index the rows by the place of their elements in the
    // design.
    std::vector<ObjectRow> objects() {
        std::vector<ObjectRow> out;
        Query q(project());
        q.exec("SELECT Id_o, Typ, Warstwa, Id FROM \"T1.map/o.db\" ORDER BY Id_o");
        while (q.next())
            out.push_back({static_cast<std::int32_t>(q.asInteger(0)), q.asString(1)[0],
                           static_cast<std::int32_t>(q.asInteger(2)), static_cast<std::int32_t>(q.asInteger(3))});
        return out;
    }
    // Returns a copy of the first VertexCount entries, so a test can keep one object's vertices
    // while the table goes on to load another.
    std::vector<VertexEntry> vertices(const ObjectRow& o) {
        EXPECT_TRUE(t().LoadObject(o.idO, o.id, o.typ));
        return {t().Vertices.begin(), t().Vertices.begin() + t().VertexCount};
    }
    // Gives 0 for a name without a layer. The first test rules out 0 before it compares layers,
    // and the hidden level test expects it.
    std::int32_t layerNr(const std::string& name) {
        Query q(project());
        q.exec("SELECT Nr FROM \"T1.map/opis.db\" WHERE Nazwa = ?", {kavro::db::Value(name)});
        return q.next() ? static_cast<std::int32_t>(q.asInteger(0)) : 0;
    }
    // Points with ids up to 9 are not counted, which leaves those an import has added.
    std::int64_t newPoints() { return sql("SELECT COUNT(*) FROM \"T1.db\" WHERE Id_p > 9"); }
};

TEST_F(DgnImportTest, KindsVerticesAndLayersOfTheLevels) {
    using namespace dgn_test;
    std::vector<Xy> v;
    for (int i = 0; i < 102; ++i) v.push_back({i * 10000, (i % 3) * 10000});
    // Both parts hold vertex 100, the last of a and the first of b: 101 + 2 vertices join to 102.
    std::vector<Xy> a(v.begin(), v.begin() + 101), b(v.begin() + 100, v.end());
    // The global origin is subtracted from the coordinates: with -100 and -200 master units, the
    // UOR pair (10000, 20000) becomes 101 east and 202 north.
    const std::string design = Tcb(1000, 10, -100.0 * 10000, -200.0 * 10000) + ComplexHeader(12, 1, 2) +
                               Chain(4, 1, a, true) + Chain(4, 1, b, true) +
                               Chain(6, 2, {{0, 0}, {50000, 0}, {50000, 50000}, {0, 0}}) +
                               Line(2, {0, 0}, {10000, 20000}) + Ellipse(2, 25000, 25000, 10000, 10000) +
                               Arc(2, 0, 90 * 360000, 10000, 0, 0) + End();
    const DgnImportTotals totals = import(design);
    EXPECT_EQ(totals.objects, 5);
    EXPECT_EQ(totals.layersAdded, 2);
    const std::int32_t w1 = layerNr("w1"), w2 = layerNr("w2");
    ASSERT_NE(w1, 0);
    ASSERT_NE(w2, 0);
    const std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 5u);
    // In the order of the design: joined chain o, shape z, line o, circle e, arc a. A line is
    // stored with the same letter as a chain.
    const std::string kinds = {o[0].typ, o[1].typ, o[2].typ, o[3].typ, o[4].typ};
    EXPECT_EQ(kinds, "ozoea");
    EXPECT_EQ(o[0].layer, w1);
    EXPECT_EQ(o[1].layer, w2);
    // The joined chain: 102 vertices, X north, Y east.
    const std::vector<VertexEntry> chain = vertices(o[0]);
    ASSERT_EQ(chain.size(), 102u);
    // Vertex 101 has x = 1010000 UOR, 101 + 100 = 201 east, and y = (101 % 3) x 10000, 2 + 200 =
    // 202 north.
    EXPECT_NEAR(chain[101].X, 200 + 2, 1e-9);
    EXPECT_NEAR(chain[101].Y, 100 + 101, 1e-9);
    EXPECT_NEAR(chain[100].X, 200 + 1, 1e-9);
    EXPECT_GT(chain[5].PointId, 9);
    // The shape without its repeated first vertex.
    EXPECT_EQ(vertices(o[1]).size(), 3u);
    // The arc's three positions are no points.
    const std::vector<VertexEntry> arc = vertices(o[4]);
    ASSERT_EQ(arc.size(), 3u);
    for (const VertexEntry& e : arc) EXPECT_EQ(e.PointId, -1);
    // Radius 1 around the origin: the start at 0 degrees lies 1 further east (101), the end at 90
    // degrees 1 further north (201).
    EXPECT_NEAR(arc[0].Y, 101, 1e-9);
    EXPECT_NEAR(arc[1].X, 201, 1e-9);
    // Helper points for the chain, the shape, the line and the circle's centre.
    EXPECT_EQ(newPoints(), 102 + 3 + 2 + 1);
}

TEST_F(DgnImportTest, TextHeightIsMasterUnitsOnTheSheetUnrounded) {
    using namespace dgn_test;
    ASSERT_EQ(t().MapScale, 500);
    // 1.25 m and 0.2 m high at 1:500: 2.5 mm and 0.4 mm.
    const std::string design = Tcb() + Text(1, "A", 2083333, 16416000, {10000, 20000}) +
                               Text(1, "B", 333333, 0, {0, 0}) + End();
    const DgnImportTotals totals = import(design);
    EXPECT_EQ(totals.texts, 2);
    Query q(project());
    q.exec("SELECT Napis, W, Kat, X, Y FROM \"T1.map/n.db\" ORDER BY Id_n");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(0), "A");
    EXPECT_NEAR(q.asFloat(1), 2.5, 1e-5);
    // Kat is in tenths of a degree, but the angle is rounded to whole degrees first: 16416000 /
    // 360000 = 45.6, then 46, stored as 460 and not 456.
    EXPECT_EQ(q.asInteger(2), 460);
    ASSERT_TRUE(q.next());
    EXPECT_NEAR(q.asFloat(1), 0.4, 1e-5);
    EXPECT_NEAR(q.asFloat(3), 0.2, 1e-5);  // the top of the text
}

TEST_F(DgnImportTest, TheRangeTestsEveryVertexAndLeavesNoPoints) {
    using namespace dgn_test;
    // The limits are in metres of the map, X north and Y east. They belong to the range: the third
    // chain runs from 0 to exactly 10 on both axes and is imported.
    DgnImportOptions o;
    o.useRange = true;
    o.minX = 0;
    o.maxX = 10;
    o.minY = 0;
    o.maxY = 10;
    // X north = DGN y. Only the last vertex inside, only the first, all.
    const std::string design = Tcb() + Chain(4, 1, {{20000, 20000}, {150000, 50000}, {50000, 50000}}) +
                               Chain(4, 1, {{50000, 50000}, {50000, 150000}}) +
                               Chain(4, 1, {{0, 0}, {100000, 100000}}) + Ellipse(1, 30000, 30000, 90000, 50000) +
                               Text(1, "x", 1000, 0, {20000, 200000}) + End();
    const DgnImportTotals totals = import(design, o);
    EXPECT_EQ(totals.objects, 1);
    // Two chains, the circle and the text; texts are counted here together with the objects.
    EXPECT_EQ(totals.outOfRange, 4);
    EXPECT_EQ(totals.texts, 0);
    ASSERT_EQ(objects().size(), 1u);
    // The two ends of the imported chain. The vertices that lay inside the range in the rejected
    // chains have left no points behind.
    EXPECT_EQ(newPoints(), 2);
}

TEST_F(DgnImportTest, HiddenLevelsAndExistingLayers) {
    using namespace dgn_test;
    addLayer(7, "drogi");
    DgnImportOptions o;
    // Level 1 is switched off, level 2 goes to a layer the map already has, and level 3 has no
    // choice at all, so it falls back on a new layer named after its number, w3.
    o.levels[1] = DgnLevelChoice{false, "w1", 0};
    o.levels[2] = DgnLevelChoice{true, "drogi", 0};
    const DgnImportTotals totals =
        import(Tcb() + Line(1, {0, 0}, {1, 1}) + Line(2, {0, 0}, {1, 1}) + Line(3, {0, 0}, {1, 1}) + End(), o);
    EXPECT_EQ(totals.hidden, 1);
    EXPECT_EQ(totals.layersAdded, 1);
    const std::vector<ObjectRow> rows = objects();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].layer, 7);
    EXPECT_EQ(rows[1].layer, layerNr("w3"));
    // A hidden level does not create its layer either.
    EXPECT_EQ(layerNr("w1"), 0);
    // Two points for each of the two imported lines. The lines lie on the same coordinates, yet
    // they do not share points.
    EXPECT_EQ(newPoints(), 4);
}

TEST_F(DgnImportTest, FilesRefusedCancelledAndImported) {
    using namespace dgn_test;
    std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    ole += std::string(2000, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool cancel;
        bool imported;
        bool chooserAsked;
        const char* message;  // the start of the last message
    };
    // The second chain declares 9 vertices but holds 2, so a successful import also has something
    // to report as skipped.
    const std::string good = Tcb() + Line(4, {0, 0}, {10000, 10000}) + Chain(4, 4, {{0, 0}, {5, 5}}, false, 9) + End();
    // The chooser is asked after the design has been read and found to hold elements, so neither
    // refused file gets that far. Cancelling there returns false like a refusal, but shows no
    // message.
    for (const Case& c : {Case{"V8", ole, false, false, false, "Plik jest projektem DGN V8; czytane są tylko projekty DGN V7: "},
                          Case{"no elements", Tcb() + End(), false, false, false, "Projekt "},
                          Case{"cancelled", good, true, false, true, ""},
                          Case{"imported", good, false, true, true,
                               "Ilość obiektów : 1\nIlość napisów : 0\nNowe warstwy : 1\n"
                               "Pominięto (liczba wierzchołków ponad długość elementu) : 1"}}) {
        SCOPED_TRACE(c.what);
        const std::string path = root_ + "/design.dgn";
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Messages pile up in ui_ over the cases, so each case compares with the count before its
        // own run.
        const std::size_t before = ui_.shown().size();
        bool asked = false;
        const bool imported = RunDgnImport(path, t(), {}, [&](const DgnDesign&) -> std::optional<DgnImportOptions> {
            asked = true;
            if (c.cancel) return std::nullopt;
            return DgnImportOptions{};
        });
        EXPECT_EQ(imported, c.imported);
        EXPECT_EQ(asked, c.chooserAsked);
        if (*c.message) {
            ASSERT_EQ(ui_.shown().size(), before + 1);
            // rfind with position 0 can match nowhere but at the start, so this tests the prefix;
            // the rest of the text, such as a path, stays open.
            EXPECT_EQ(ui_.shown().back().message.text.rfind(c.message, 0), 0u) << ui_.shown().back().message.text;
        } else {
            EXPECT_EQ(ui_.shown().size(), before);
        }
    }
    // One object after all four runs: the refused and cancelled files have stored nothing.
    EXPECT_EQ(objects().size(), 1u);
}

}  // namespace dgnimport_test
