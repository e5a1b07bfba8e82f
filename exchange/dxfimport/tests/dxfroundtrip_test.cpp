// A map exported to DXF and the file imported into a new, empty map: the
// objects keep their vertices (to the export's decimals) and stay closed or
// open, the texts their content, place and height, every point comes back as
// a helper point with its number in Snum and every coded point as a point of
// its code carrying the same number; the new map is consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/edits/drawedits.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "exchange/dxf/dxfexport.h"
#include "exchange/dxfimport/dxfimport.h"
#include "exchange/export/exportrows.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "map/symbols/symbollibrary.h"
#include "platform/db/query.h"

namespace dxfroundtrip_test {

using namespace kavro::dxf;
using kavro::db::Query;
using kavro::exchange::ExportDialogState;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

// One row of a point table. A NULL Snum arrives as an empty string and a NULL H as NoValue, so the
// comparisons need no separate null flag.
struct PointRead {
    std::string numer, snum;
    double x = 0, y = 0, h = 0;
    std::int32_t kod = -1, layer = 0, pomoc = 0;
};
// One row of an object table. The idO, id and typ fields are what LoadObject needs to fetch the
// vertices. The test overwrites layer in the source rows with the target's layer number before
// comparing.
struct ObjectRead {
    std::int32_t idO = 0, id = 0, layer = 0;
    char typ = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
struct TextRead {
    std::string text;
    double x = 0, y = 0, w = 0;
    std::int32_t kat = 0, layer = 0;
};

// Written as a negated less-than so that NaN counts as no height too, along with NoValue and
// anything above it.
bool noHeight(double h) { return !(h < NoValue); }

class DxfRoundTripTest : public exportmap_test::ExportMapFixture {
protected:
    void SetUp() override {
        ExportMapFixture::SetUp();
        // The ranges in Index count elements from 1, while the slot is the symbol number less one:
        // slot 9 takes elements 1 and 2, and slots 146 to 149 share element 3.
        lib_.Elements = {{-1, 0, 1, 0, 'l'}, {0, 0, 0.5, 0, 'e'}, {0, 0, 0, 1, 'l'}};
        lib_.Index[9] = {1, 2, 2.0};  // symbol 10 (code 10, "PKT"): a line and a circle
        for (int s = 147; s <= 150; ++s) lib_.Index[static_cast<std::size_t>(s - 1)] = {3, 3, 1.0};
        // The environment keeps the address of lib_ four times, so lib_ has to outlive env_; the
        // order of the members at the end of the class sees to that.
        env_.Libraries = {&lib_, &lib_, &lib_, &lib_};
        fillMap();
        // A coded point on the named layer, a helper point, and a text on
        // layer 1 of two Polish words.
        addPoint("12a", 1002.125, 2007.5, 100.5, 10, 2);
        // The point's number is made from its row id, so the row is posted once with an empty
        // number, then edited: row 7 becomes "@7".
        kavro::db::Table p = table().Points.openAnother();
        p.append();
        p.field("Numer").setString("");
        p.field("x").setFloat(1003.5);
        p.field("y").setFloat(2001.25);
        p.field("Kod").setInteger(-1);
        p.field("pomoc").setInteger(HelperPointMark);
        p.field("warstwa").setInteger(1);
        p.field("kat").setFloat(0);
        p.post();
        p.edit();
        p.field("Numer").setString("@" + std::to_string(p.rowId()));
        p.post();
        addText(1, "Żółw gęś", 1060.5, 2010.25, 5, 5, 0, "Arialn");
    }
    // A new table with an empty map of the same scale.
    void newTarget(const std::string& name) {
        target_.reset();
        targetName_ = name;
        makeTableWithMap(name);
        target_ = std::make_unique<ScopedTable>(list(), name);
        ASSERT_TRUE(*target_);
        // Text heights and line spacing are checked through the source map's scale, so a target of
        // another scale would not give comparable values.
        target().MapScale = table().MapScale;
    }
    void TearDown() override {
        // The target was opened through the fixture's table list, so it is released before the
        // base class tears down.
        target_.reset();
        ExportMapFixture::TearDown();
    }
    Ttabele& target() { return **target_; }

    ExportDialogState exportState(bool threeD, bool noPolishLetters) {
        ExportDialogState s = kavro::exchange::MakeExportState("dxf", table(), 60, std::nullopt);
        // The range is taken from the layers of the filled map, so this has to run after fillMap
        // and the extra rows of SetUp.
        kavro::exchange::UpdateRangeFromLayers(s, table());
        // Both cases write to the same path; the file of the second replaces that of the first, so
        // each must be read before the next export.
        s.OutputFile = root_ + "/mapa.dxf";
        s.Options.SquareGrid = false;
        s.Options.PointsWithNumbers = true;
        s.Options.Objects3D = threeD;
        s.Options.NoPolishLetters = noPolishLetters;
        return s;
    }

    // The order by Id_p matters: the test walks the imported rows in step with the source points
    // and expects a coded point right behind its helper point.
    std::vector<PointRead> points(const std::string& name) {
        std::vector<PointRead> out;
        Query q(project());
        q.exec("SELECT Numer, Snum, X, Y, H, Kod, Warstwa, pomoc FROM \"" + name + ".db\" ORDER BY Id_p");
        while (q.next())
            out.push_back({q.asString(0), q.isNull(1) ? "" : q.asString(1), q.asFloat(2), q.asFloat(3),
                           q.isNull(4) ? NoValue : q.asFloat(4), static_cast<std::int32_t>(q.asInteger(5)),
                           static_cast<std::int32_t>(q.asInteger(6)), static_cast<std::int32_t>(q.asInteger(7))});
        return out;
    }
    std::vector<ObjectRead> objects(const std::string& name) {
        std::vector<ObjectRead> out;
        Query q(project());
        q.exec("SELECT Id_o, Id, Warstwa, Typ, Min_x, Min_y, Max_x, Max_y FROM \"" + name +
               ".map/o.db\" ORDER BY Id_o");
        while (q.next())
            out.push_back({static_cast<std::int32_t>(q.asInteger(0)), static_cast<std::int32_t>(q.asInteger(1)),
                           static_cast<std::int32_t>(q.asInteger(2)), q.asString(3)[0], q.asFloat(4), q.asFloat(5),
                           q.asFloat(6), q.asFloat(7)});
        return out;
    }
    std::vector<TextRead> texts(const std::string& name) {
        std::vector<TextRead> out;
        Query q(project());
        q.exec("SELECT Napis, X, Y, W, Kat, Warstwa FROM \"" + name + ".map/n.db\" ORDER BY Id_n");
        while (q.next())
            out.push_back({q.asString(0), q.asFloat(1), q.asFloat(2), q.asFloat(3),
                           static_cast<std::int32_t>(q.asInteger(4)), static_cast<std::int32_t>(q.asInteger(5))});
        return out;
    }
    // Returns a copy cut to VertexCount, since the table's own array may be longer and is filled
    // by LoadObject. With the closing vertex dropped, a square stored as five vertices and one
    // stored as four give the same list. The comparison is exact because the closing vertex is a
    // repeat, not a near neighbour.
    static std::vector<VertexEntry> vertices(Ttabele& t, const ObjectRead& o) {
        EXPECT_TRUE(t.LoadObject(o.idO, o.id, o.typ));
        std::vector<VertexEntry> v(t.Vertices.begin(), t.Vertices.begin() + t.VertexCount);
        // A ring's closing vertex repeats its first.
        if (o.typ == 'z' && v.size() > 1 && v.front().X == v.back().X && v.front().Y == v.back().Y) v.pop_back();
        return v;
    }
    // Gives 0 when the target has no layer of that name.
    std::int32_t layerNr(const std::string& name) {
        Query q(project());
        q.exec("SELECT Nr FROM \"" + targetName_ + ".map/opis.db\" WHERE Nazwa = ?", {kavro::db::Value(name)});
        return q.next() ? static_cast<std::int32_t>(q.asInteger(0)) : 0;
    }

    // A failed export ends the round trip before the import can read a missing or stale file. The
    // callback hands back every name it is given, so the import goes on with the full list.
    bool roundTrip(const ExportDialogState& s) {
        if (!ExportDxf(s, table(), env_)) return false;
        const auto everything = [](const std::vector<std::string>& names) {
            return std::optional<std::vector<std::string>>(names);
        };
        return RunDxfImport(s.OutputFile, target(), everything, DxfImportOptions{"Arial"});
    }

    SymbolLibrary lib_;
    DxfExportEnvironment env_;
    std::unique_ptr<ScopedTable> target_;
    std::string targetName_;
};

// Each case exports the same source map "T1" into a fresh target and compares the two tables row
// by row. The order of checks matters: layer numbers are translated first, as objects, texts and
// points all rely on them.
TEST_F(DxfRoundTripTest, TheNewMapHoldsWhatWasExported) {
    struct Case {
        bool threeD, noPolishLetters;
        const char* namedLayer;  // "Budynki/ściany:1" as the import names it
    };
    for (const Case c : {Case{false, true, "budynki_sciany_1"}, Case{true, false, "budynki_ściany_1"}}) {
        SCOPED_TRACE(c.threeD ? "Obiekty 3D, Polish letters kept" : "2-D, Polish letters replaced");
        newTarget(c.threeD ? "T3" : "T2");
        // A fatal failure inside newTarget does not end the test by itself.
        if (HasFatalFailure()) return;

        const ExportDialogState s = exportState(c.threeD, c.noPolishLetters);
        ASSERT_TRUE(roundTrip(s));
        {
            // The file is parsed separately from the import because the map comparison alone would
            // not show whether the 3-D option reached the file.
            std::ifstream in(s.OutputFile, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            int polylines = 0, threeD = 0;
            for (const DxfEntity& e : ReadDxf(bytes.str()).entities) {
                polylines += e.kind == DxfKind::Polyline;
                threeD += e.kind == DxfKind::Polyline && e.threeD;
            }
            EXPECT_EQ(polylines, 2);
            EXPECT_EQ(threeD, c.threeD ? 2 : 0) << "the file's polylines are 3-D with \"Obiekty  3D\"";
        }
        const std::int32_t named = layerNr(c.namedLayer);
        // Rules out both 0, which means not found, and 1, the layer that keeps its number.
        ASSERT_GT(named, 1) << c.namedLayer;
        // Source layer number to target layer number. The lookups use at(), which throws on a
        // layer not listed here instead of quietly yielding 0.
        const std::map<std::int32_t, std::int32_t> layerOf{{1, 1}, {2, named}, {4, layerNr("ukryta")}};

        // Objects paired by layer and kind (one of each kind on a layer here).
        std::vector<ObjectRead> was = objects("T1"), now = objects(targetName_);
        // Translated before sorting, because the layer is part of the sort key and untranslated
        // numbers could pair different objects.
        for (ObjectRead& o : was) o.layer = layerOf.at(o.layer);
        const auto byLayerAndKind = [](const ObjectRead& a, const ObjectRead& b) {
            return std::pair(a.layer, a.typ) < std::pair(b.layer, b.typ);
        };
        std::sort(was.begin(), was.end(), byLayerAndKind);
        std::sort(now.begin(), now.end(), byLayerAndKind);
        ASSERT_EQ(now.size(), was.size());
        for (std::size_t i = 0; i < was.size(); ++i) {
            SCOPED_TRACE(std::string("object ") + was[i].typ);
            EXPECT_EQ(now[i].typ, was[i].typ) << "closed stays closed, open stays open";
            EXPECT_EQ(now[i].layer, was[i].layer);
            // The extent stands in for vertices: a circle from 10 to 14 has centre 12 and radius
            // 2, so matching extents mean matching circles. The tolerance is half a unit of the
            // third decimal.
            if (was[i].typ == 'e') {
                // A circle: its extent, centre and radius to the export's decimals.
                EXPECT_NEAR(now[i].minX, was[i].minX, 5e-4);
                EXPECT_NEAR(now[i].maxX, was[i].maxX, 5e-4);
                EXPECT_NEAR(now[i].minY, was[i].minY, 5e-4);
                EXPECT_NEAR(now[i].maxY, was[i].maxY, 5e-4);
                continue;
            }
            const std::vector<VertexEntry> a = vertices(table(), was[i]), b = vertices(target(), now[i]);
            ASSERT_EQ(b.size(), a.size());
            // An arc goes through its centre, radius and angles, the angles
            // written to hundredths of a degree: 10 m × 0.005° is under 1 mm.
            const double tolerance = was[i].typ == 'a' ? 1e-3 : 5e-4;
            for (std::size_t k = 0; k < a.size(); ++k) {
                EXPECT_NEAR(b[k].X, a[k].X, tolerance) << "vertex " << k;
                EXPECT_NEAR(b[k].Y, a[k].Y, tolerance) << "vertex " << k;
            }
        }

        // Texts: one per line, the top of each line where the map had it.
        const std::vector<TextRead> n = texts(targetName_);
        ASSERT_EQ(n.size(), 3u);
        // Ground metres per millimetre of text height: 0.5 at a scale of 500.
        const double m = table().MapScale / 1000;
        // Listed in the expected Id_n order, by layer: the text on layer 1 comes first although
        // SetUp adds it last. The second line lies 1.5 heights lower along x, at 500 by 1.5 × 2.5
        // × 0.5 = 1.875 m, giving 1048.125. Polish letters are expected in both cases, even where
        // the layer name loses them.
        struct Want {
            const char* text;
            double x, y, w;
            std::int32_t layer;
        } wants[] = {{"Żółw gęś", 1060.5, 2010.25, 5, 1},
                     {"Łąka źródło", 1050, 2000, 2.5, named},
                     {"druga", 1050 - 1.5 * 2.5 * m, 2000, 2.5, named}};
        for (std::size_t i = 0; i < n.size(); ++i) {
            SCOPED_TRACE(wants[i].text);
            EXPECT_EQ(n[i].text, wants[i].text);
            EXPECT_NEAR(n[i].x, wants[i].x, 5e-4);
            EXPECT_NEAR(n[i].y, wants[i].y, 5e-4);
            // The rounding error of 0.005 m is turned back into millimetres of height, so at 500
            // the tolerance is 0.01.
            EXPECT_NEAR(n[i].w, wants[i].w, 0.005 / m) << "heights go out with 2 decimals";
            EXPECT_EQ(n[i].kat, 0);
            EXPECT_EQ(n[i].layer, wants[i].layer);
        }

        // Every point of the map is a helper point carrying its number and
        // code; each of code 10 is followed by a point of that code with the
        // same number in Snum, on the code's layer.
        std::vector<PointRead> back;
        // Rows with no Snum are set aside, as they would throw the walk below out of step. A
        // helper point that lost its number drops out too and shows up as a mismatch or a short
        // list.
        for (const PointRead& p : points(targetName_))
            if (!p.snum.empty()) back.push_back(p);
        std::size_t at = 0;
        int coded = 0;
        const std::int32_t codeLayer = kavro::edits::CodeLayer(target(), 10);
        std::vector<PointRead> wasPoints = points("T1");
        // Points are expected back layer by layer. The stable sort keeps the Id_p order within a
        // layer: layers 2, 1, 2 become 1, 2, 2 with the earlier of the two still ahead.
        std::stable_sort(wasPoints.begin(), wasPoints.end(), [&](const PointRead& a, const PointRead& b) {
            return a.layer < b.layer;
        });
        for (const PointRead& p : wasPoints) {
            SCOPED_TRACE("point " + p.numer);
            ASSERT_LT(at, back.size());
            // The index moves on once for each source point and once more for a point of code 10.
            const PointRead& h = back[at++];
            // A source helper point has its own "@" number carried in Snum as well, while Numer
            // holds the new row's number.
            EXPECT_EQ(h.snum, p.numer);
            EXPECT_EQ(h.pomoc, HelperPointMark);
            EXPECT_EQ(h.numer.substr(0, 1), "@");
            EXPECT_EQ(h.kod, p.kod > 0 ? p.kod : -1) << "the POINT names its code";
            EXPECT_EQ(h.layer, layerOf.at(p.layer));
            EXPECT_NEAR(h.x, p.x, 5e-4);
            EXPECT_NEAR(h.y, p.y, 5e-4);
            if (noHeight(p.h)) EXPECT_TRUE(noHeight(h.h)) << h.h;
            else EXPECT_NEAR(h.h, p.h, 5e-3);
            // Points with another code or none are expected to give the helper point alone.
            if (p.kod != 10) continue;
            ASSERT_LT(at, back.size());
            const PointRead& s = back[at++];
            ++coded;
            EXPECT_EQ(s.snum, p.numer);
            EXPECT_EQ(s.numer, "");
            EXPECT_EQ(s.pomoc, 0);
            EXPECT_EQ(s.kod, 10);
            EXPECT_EQ(s.layer, codeLayer) << "moved to the code's layer";
            EXPECT_NEAR(s.x, p.x, 5e-4);
            EXPECT_NEAR(s.y, p.y, 5e-4);
        }
        // Catches surplus rows at the end, which the loop would not notice.
        EXPECT_EQ(at, back.size());
        // Guards against the branch for code 10 passing simply because it was never entered.
        EXPECT_EQ(coded, 3);

        // Nothing was left out, and the user is told what came in.
        std::string caption, lines;
        // There is no break, so the last matching message wins and the second case is not judged
        // by the message of the first. Matching on the opening words lets a different ending show
        // up in the caption check.
        for (const auto& shown : ui_.shown())
            if (shown.message.caption.rfind("Import zakończono", 0) == 0) {
                caption = shown.message.caption;
                lines = shown.message.text;
            }
        EXPECT_EQ(caption, "Import zakończono pomyślnie");
        // Only the start of the message is compared, so further lines may follow. The point count
        // covers the source points, without the additional points of code 10, which are counted as
        // symbols.
        const std::string counts = "Ilość symboli : 3\nIlość obiektów : " + std::to_string(was.size()) +
                                   "\nIlość punktów : " + std::to_string(wasPoints.size()) + "\nIlość napisów : 3\n";
        EXPECT_EQ(lines.substr(0, counts.size()), counts);

        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // faults themselves.
        EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(target()), std::vector<std::string>{});
    }
}

}  // namespace dxfroundtrip_test
