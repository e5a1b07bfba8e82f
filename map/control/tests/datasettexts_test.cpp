// Texts from the layers' data sets: the label place of an object, the
// positions of a run (keep, place, delete, append beside or below), areas in
// the program's unit, point sets, the external records of the external-data
// frames, the refusals, one transaction per run, and the height label of a
// contour.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/fonts/vectorfont.h"
#include "map/control/datasettexts.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/maptools.h"
#include "map/control/texttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using window_test::WindowFixture;

namespace {

// ---------------------------------------------------------------- positions

TEST(ObjectLabelPlaces, InsideTheOutline) {
    struct Case {
        const char* name;
        std::vector<PlanePoint> outline;
        double x, y;
    } cases[] = {
        {"square: the box centre", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5, 5},
        // The centre (5, 5) lies outside: on X = 5 the outline is crossed at
        // Y 0 and 2; the text goes between them.
        {"L-shaped building", {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}}, 5, 1},
        // Crossed at Y 0, 3, 7 and 10: the eastern chord is 7 to 10.
        {"U-shaped building", {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 7}, {10, 7}, {10, 10}, {0, 10}}, 5, 8.5},
        {"two vertices on one X", {{0, 0}, {0, 10}}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectLabelPlace p = PositionInsideOutline(c.outline);
        ASSERT_TRUE(p.Found());
        EXPECT_DOUBLE_EQ(p.X, c.x);
        EXPECT_DOUBLE_EQ(p.Y, c.y);
        EXPECT_EQ(p.Angle, 0);
    }
    EXPECT_FALSE(PositionInsideOutline(std::vector<PlanePoint>{{1, 1}}).Found());
}

TEST(ObjectLabelPlaces, AtHalfTheLengthAlongTheSegment) {
    struct Case {
        const char* name;
        std::vector<PlanePoint> line;
        double x, y;
        std::int32_t angle;
    } cases[] = {
        // 10 m then 1 m: half (5.5 m) lies on the first segment, whose Kat
        // atan(6 / 8) = 368.7 tenths of a degree is made negative.
        {"two segments", {{0, 0}, {6, 8}, {6, 9}}, 3.3, 4.4, 369 - 3600},
        {"along Y: Kat 0 made negative", {{0, 0}, {0, 10}}, 0, 5, -3600},
        {"along X: dY = 0 gives 900", {{0, 0}, {10, 0}}, 5, 0, 900 - 3600},
        {"already negative", {{0, 0}, {-3, 4}}, -1.5, 2, -369},
        {"a segment of no length on the way", {{0, 0}, {0, 4}, {0, 4}, {0, 10}}, 0, 5, -3600},
        {"a line of no length", {{2, 2}, {2, 2}}, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectLabelPlace p = PositionAtHalfLength(c.line);
        ASSERT_TRUE(p.Found());
        EXPECT_NEAR(p.X, c.x, 1e-12);
        EXPECT_NEAR(p.Y, c.y, 1e-12);
        EXPECT_EQ(p.Angle, c.angle);
    }
    EXPECT_FALSE(PositionAtHalfLength(std::vector<PlanePoint>{{1, 1}}).Found());
}

TEST(AreaTexts, SquareMetresInTheProgramsUnit) {
    EXPECT_EQ(AreaText(2500, "ha", 4), "0.2500");
    EXPECT_EQ(AreaText(2500, " a", 2), "25.00");
    EXPECT_EQ(AreaText(2500, "m2", 0), "2500");
    EXPECT_EQ(AreaText(1234.5, "m2", 1), "1234.5");
}

// ---------------------------------------------------------------- the map

struct TextRow {
    std::int64_t Id = 0;
    std::string Napis, TypO, Font;
    std::int64_t IdO = 0, Layer = 0, Kat = 0, Colour = 0;
    double X = 0, Y = 0, W = 0, D = 0;
};

// The external frame's double: for each data-set record (Id_o) the records of
// an external table.
class ExternalRecords : public ExternalDataset {
public:
    using Record = std::map<std::string, std::string>;
    std::map<std::int64_t, std::vector<Record>> ByOwner;
    void First() override { at_ = 0; }
    void Next() override { ++at_; }
    bool Eof() const override { return at_ >= rows_.size(); }
    std::optional<std::string> FieldText(const std::string& field) const override {
        if (Eof()) return std::nullopt;
        const auto f = rows_[at_].find(field);
        if (f == rows_[at_].end()) return std::nullopt;
        return f->second;
    }
    // Positions on the records of `idO`, on the one `current` among them.
    bool Position(std::int64_t idO, std::size_t current) {
        const auto r = ByOwner.find(idO);
        rows_ = r == ByOwner.end() ? std::vector<Record>{} : r->second;
        at_ = current;
        return !rows_.empty();
    }

private:
    std::vector<Record> rows_;
    std::size_t at_ = 0;
};

class Frames : public TOutDane {
public:
    explicit Frames(ExternalRecords& records) : records_(records) {}
    bool SyncFrameOf(std::int32_t dataSetNumber, Table& dataSet, ExternalDataset& external) override {
        EXPECT_EQ(&external, &records_);
        Numbers.push_back(dataSetNumber);
        const std::int64_t idO = dataSet.field("Id_o").asInteger();
        Synced.push_back(idO);
        if (ThrowAt && *ThrowAt == idO) throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "Błąd odczytu");
        const bool located = records_.Position(idO, Current);
        return located && !Filtering;
    }
    void SyncFrames(std::int32_t dataSetNumber) override { Restored.push_back(dataSetNumber); }

    std::size_t Current = 0;  // the record the frame stands on after a sync
    bool Filtering = false;   // a filtering frame's sync locates no record
    std::optional<std::int64_t> ThrowAt;
    std::vector<std::int32_t> Numbers, Restored;
    std::vector<std::int64_t> Synced;

private:
    ExternalRecords& records_;
};

class DataSetTextsTest : public WindowFixture {
protected:
    // Layers: 1 objects with an object set, 2 objects with a parcel set
    // (its area field), 3 editable, 4 points with a point set.
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        for (std::int32_t nr : {1, 2, 3, 4}) addLayer(nr, nr, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(3, "Edytowalna", true);
    }
    void TearDown() override {
        if (controller_) expectConsistent();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    void expectConsistent() {
        const std::vector<std::string> f = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
    }
    std::int32_t object(char typ, std::int32_t layer, const std::vector<PlanePoint>& v,
                        const std::vector<std::int32_t>& points = {}) {
        Ttabele& t = table();
        for (std::size_t i = 0; i < v.size(); ++i)
            t.Vertices[i] = {points.empty() ? -1 : points[i], v[i][0], v[i][1], 0};
        t.VertexCount = static_cast<int>(v.size());
        double area = 0;
        return t.StoreObject(-1, layer, 0, typ, false, area);
    }
    std::int32_t point(double x, double y, std::int32_t layer) {
        Table p = table().Points.openAnother();
        p.append();
        p.field("Numer").setString("P" + std::to_string(layer));
        p.field("x").setFloat(x);
        p.field("y").setFloat(y);
        p.field("Kod").setInteger(-1);
        p.field("pomoc").setInteger(0);
        p.field("warstwa").setInteger(layer);
        p.post();
        return static_cast<std::int32_t>(p.rowId());
    }
    // Makes the set of `layer` (filled from its elements) and gives a record
    // the values.
    void makeSet(std::int32_t layer, int kind) { ASSERT_TRUE(::CreateLayerDataSet(table(), layer, kind)); }
    void setValues(std::int32_t layer, std::int32_t idO, const std::map<std::string, Value>& values) {
        Table s = Table::open(kavro::datasets::DataSetPath(table(), layer));
        ASSERT_TRUE(s.findKey({Value(idO)})) << idO;
        s.edit();
        for (const auto& [name, v] : values) s.field(name).setValue(v);
        s.post();
    }
    std::vector<TextRow> texts() {
        std::vector<TextRow> out;
        Table n = table().N.openAnother(OpenMode::ReadOnly);
        n.setIndex("");
        for (n.first(); !n.eof(); n.next())
            out.push_back({n.rowId(), n.field("Napis").asString(),
                           n.field("Typ_o").isNull() ? "" : n.field("Typ_o").asString(), n.field("Font").asString(),
                           n.field("Id_o").isNull() ? 0 : n.field("Id_o").asInteger(), n.field("Warstwa").asInteger(),
                           n.field("Kat").asInteger(), n.field("kolor").isNull() ? 0 : n.field("kolor").asInteger(),
                           n.field("X").asFloat(), n.field("Y").asFloat(), n.field("W").asFloat(),
                           n.field("D").asFloat()});
        return out;
    }
    void moveText(std::int64_t id, double x, double y, std::int32_t kat) {
        Table n = table().N.openAnother();
        ASSERT_TRUE(n.findRowId(id));
        n.edit();
        n.field("X").setFloat(x);
        n.field("Y").setFloat(y);
        n.field("Kat").setInteger(kat);
        n.post();
    }
    // The anchor a text of the current font gets at (x, y) with the alignment.
    std::pair<double, double> anchor(MapController& c, const std::string& text, std::int32_t kat, int alignment,
                                     double x, double y) {
        c.Renderer().TextCorners(kat, text, alignment, x, y);
        return {x, y};
    }
    MapController& openWithFont() {
        MapController& c = open();
        TextSettingsRecord& s = c.Texting().TextSettings;
        s.FontName = "@KAVRO";
        s.Height = 2;
        s.Bold = true;
        s.Masking = false;
        c.DataSetTexts().Options.WidthFactor = 0.4;
        return c;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// The U-shaped and L-shaped buildings, a square parcel, an open line and a
// contour through the table; a circle, a one-vertex line and a missing
// object get none.
TEST_F(DataSetTextsTest, LabelPlacesOfTheMapsObjects) {
    const std::int32_t u = object('z', 1, {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 7}, {10, 7}, {10, 10}, {0, 10}});
    const std::vector<std::int32_t> corners = {point(0, 20, 0), point(0, 30, 0), point(10, 30, 0), point(10, 20, 0)};
    const std::int32_t parcel = object('d', 1, {{0, 20}, {0, 30}, {10, 30}, {10, 20}}, corners);
    const std::int32_t line = object('o', 1, {{0, 0}, {6, 8}, {6, 9}});
    const std::int32_t contour = object('h', 1, {{0, 0}, {-3, 4}});
    const std::int32_t stub = object('o', 1, {{0, 0}});
    const std::int32_t circle = [&] {
        Ttabele& t = table();
        t.Vertices[0] = {-1, 5, 5, 0};
        t.Vertices[1] = {-1, 2, 0, 0};
        t.VertexCount = 2;
        double area = 0;
        return t.StoreObject(-1, 1, 0, 'e', false, area);
    }();
    MapController& c = open();
    struct Case {
        const char* name;
        std::int32_t id;
        bool found;
        char kind;
        double x, y;
        std::int32_t angle;
    } cases[] = {
        {"U building", u, true, 'z', 5, 8.5, 0},
        {"parcel", parcel, true, 'd', 5, 25, 0},
        {"open line", line, true, 'o', 3.3, 4.4, -3231},
        {"contour", contour, true, 'h', -1.5, 2, -369},
        {"one vertex", stub, false, 'o', 0, 0, 0},
        {"circle", circle, false, 'e', 0, 0, 0},
        {"missing", 999, false, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const ObjectLabelPlace p = c.ObjectLabelPosition(k.id);
        EXPECT_EQ(p.Found(), k.found);
        EXPECT_EQ(p.Kind, k.kind);
        if (!k.found) continue;
        EXPECT_NEAR(p.X, k.x, 1e-9);
        EXPECT_NEAR(p.Y, k.y, 1e-9);
        EXPECT_EQ(p.Angle, k.angle);
    }
}

// "Automatyczna" centres the text on the eastern chord of the L-shaped
// building; after the text was moved by hand "Stara" keeps its place and
// angle with the new value, "Automatyczna" takes it back.
TEST_F(DataSetTextsTest, KeepAndPlaceAnObjectsText) {
    const std::int32_t l = object('z', 1, {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}});
    const std::int32_t line = object('o', 1, {{20, 0}, {26, 8}, {26, 9}});
    makeSet(1, kavro::datasets::ObjectSet);
    setValues(1, l, {{"Nazwa_obiektu", Value(std::string("B1"))}});
    setValues(1, line, {{"Nazwa_obiektu", Value(std::string("R7"))}});
    MapController& c = openWithFont();
    const DataSetTextCount n = c.DataSetTexts().InsertDatabaseText(1, "Nazwa_obiektu", -1, 2);
    EXPECT_EQ(n.Written, 2);
    std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 2u);
    const std::string font = std::string("@KAVRO") + FontStyleLetter(1);
    for (const TextRow& r : t) {
        EXPECT_EQ(r.Layer, 3);
        EXPECT_EQ(r.Font, font);
        EXPECT_DOUBLE_EQ(r.W, 2);
        EXPECT_DOUBLE_EQ(r.D, 0.8);
        EXPECT_EQ(r.Colour, -1);
    }
    EXPECT_EQ(t[0].Napis, "B1");
    EXPECT_EQ(t[0].TypO, "z");
    EXPECT_EQ(t[0].IdO, l);
    EXPECT_EQ(t[0].Kat, 0);
    c.Renderer().SelectTextFont(font, 2);
    const auto [bx, by] = anchor(c, "B1", 0, 1, 5, 1);  // centred on the chord's middle
    EXPECT_NEAR(t[0].X, bx, 1e-9);
    EXPECT_NEAR(t[0].Y, by, 1e-9);
    // The open line: centred above its middle, along it.
    EXPECT_EQ(t[1].TypO, "o");
    EXPECT_EQ(t[1].Kat, -3231);
    const auto [ox, oy] = anchor(c, "R7", -3231, 0, 23.3, 4.4);
    EXPECT_NEAR(t[1].X, ox, 1e-9);
    EXPECT_NEAR(t[1].Y, oy, 1e-9);
    expectConsistent();

    moveText(t[0].Id, 40, 40, 450);
    setValues(1, l, {{"Nazwa_obiektu", Value(std::string("B2"))}});
    c.DataSetTexts().InsertDatabaseText(1, "Nazwa_obiektu", l, 1);
    t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Napis, "B2");
    EXPECT_DOUBLE_EQ(t[0].X, 40);
    EXPECT_DOUBLE_EQ(t[0].Y, 40);
    EXPECT_EQ(t[0].Kat, 450);
    expectConsistent();

    c.DataSetTexts().InsertDatabaseText(1, "Nazwa_obiektu", l, 2);
    t = texts();
    ASSERT_EQ(t.size(), 2u);
    const auto [b2x, b2y] = anchor(c, "B2", 0, 1, 5, 1);
    EXPECT_NEAR(t[0].X, b2x, 1e-9);
    EXPECT_NEAR(t[0].Y, b2y, 1e-9);
    EXPECT_EQ(t[0].Kat, 0);
}

// The area field (the layer's N_p, in any case) in the program's unit and
// decimals; other fields as they stand.
TEST_F(DataSetTextsTest, AreaFieldInTheProgramsUnit) {
    const std::int32_t o = object('z', 2, {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    makeSet(2, kavro::datasets::ParcelSet);
    setValues(2, o, {{"Powierzchnia", Value(2500.0)}, {"Pow_ew", Value(2500.0)}});
    MapController& c = openWithFont();
    struct Case {
        const char* unit;
        int decimals;
        const char* field;
        const char* text;
    } cases[] = {
        {"ha", 4, "Powierzchnia", "0.2500"},
        {" a", 2, "powierzchnia", "25.00"},
        {"m2", 0, "Powierzchnia", "2500"},
        {"ha", 4, "Pow_ew", "2500"},  // not the area field: no conversion
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        c.DataSetTexts().Options.AreaUnit = k.unit;
        c.DataSetTexts().Options.AreaDecimals = k.decimals;
        c.DataSetTexts().InsertDatabaseText(2, k.field, -1, 2);
        const std::vector<TextRow> t = texts();
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].Napis, k.text);
        expectConsistent();
    }
}

// Two runs with Dodaj "pod" and different fields give one text of two lines
// in the place the text had; Dodaj "obok" appends after a space, and the
// preset position 3 takes the last choice.
TEST_F(DataSetTextsTest, AppendBelowAndBeside) {
    const std::int32_t o = object('z', 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    makeSet(1, kavro::datasets::ObjectSet);
    setValues(1, o, {{"Nazwa_obiektu", Value(std::string("B1"))}, {"Kod", Value(std::string("K7"))}});
    MapController& c = openWithFont();
    DataSetTextCommands& d = c.DataSetTexts();
    std::vector<std::pair<int, bool>> answers = {{3, false}, {3, false}, {3, true}};
    std::size_t asked = 0;
    d.ShowFontDialog = [&](LabelTextParameters& p) {
        EXPECT_EQ(p.FontName, "@KAVRO");
        p.Position = static_cast<std::uint8_t>(answers[asked].first);
        p.Beside = answers[asked].second;
        ++asked;
        return true;
    };
    d.InsertDatabaseText(1, "Nazwa_obiektu", -1, 0);  // no text yet: placed
    std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Napis, "B1");
    moveText(t[0].Id, 30, 30, -900);
    d.InsertDatabaseText(1, "Kod", -1, 0);
    t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Napis, "B1\r\nK7");
    EXPECT_DOUBLE_EQ(t[0].X, 30);
    EXPECT_DOUBLE_EQ(t[0].Y, 30);
    EXPECT_EQ(t[0].Kat, -900);
    d.InsertDatabaseText(1, "Kod", -1, 0);
    d.InsertDatabaseText(1, "Nazwa_obiektu", -1, 4);
    EXPECT_EQ(asked, 3u);
    t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Napis, "B1\r\nK7 K7 B1");
    EXPECT_EQ(t[0].Kat, -900);
}

// A cancelled dialog writes nothing and leaves the text settings; a
// confirmed one stores its font, height and style into them.
TEST_F(DataSetTextsTest, TheFontDialog) {
    const std::int32_t o = object('z', 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    makeSet(1, kavro::datasets::ObjectSet);
    setValues(1, o, {{"Nazwa_obiektu", Value(std::string("B1"))}});
    MapController& c = openWithFont();
    DataSetTextCommands& d = c.DataSetTexts();
    d.ShowFontDialog = [](LabelTextParameters& p) {
        p.FontName = "Arial";
        return false;
    };
    EXPECT_EQ(d.InsertDatabaseText(1, "Nazwa_obiektu", -1, 0).Written, 0);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(c.Texting().TextSettings.FontName, "@KAVRO");
    d.ShowFontDialog = [](LabelTextParameters& p) {
        p.FontName = "@KAVRO";
        p.Height = 3.5;
        p.Style = 2 | 16;
        p.Position = 4;  // no choice: placed
        return true;
    };
    const std::uint64_t redraws = c.RedrawCount();
    EXPECT_EQ(d.InsertDatabaseText(1, "Nazwa_obiektu", -1, 0).Written, 1);
    EXPECT_GT(c.RedrawCount(), redraws);
    const TextSettingsRecord& s = c.Texting().TextSettings;
    EXPECT_DOUBLE_EQ(s.Height, 3.5);
    EXPECT_TRUE(s.Italic);
    EXPECT_TRUE(s.Masking);
    EXPECT_FALSE(s.Bold);
    const std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Font, std::string("@KAVRO") + FontStyleLetter(2 | 16));
    EXPECT_DOUBLE_EQ(t[0].W, 3.5);
}

// One record, or every record when the one asked for is missing.
TEST_F(DataSetTextsTest, OneRecordOrAll) {
    const std::int32_t a = object('z', 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const std::int32_t b = object('z', 1, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    makeSet(1, kavro::datasets::ObjectSet);
    setValues(1, a, {{"Nazwa_obiektu", Value(std::string("A"))}});
    setValues(1, b, {{"Nazwa_obiektu", Value(std::string("B"))}});
    MapController& c = openWithFont();
    DataSetTextCommands& d = c.DataSetTexts();
    d.InsertDatabaseText(1, "Nazwa_obiektu", b, 2);
    std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].IdO, b);
    d.InsertDatabaseText(1, "Nazwa_obiektu", 999, 2);
    t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].IdO, a);
    EXPECT_EQ(t[1].Napis, "A");
}

// A point set: the text above right of the point, linked by 'p' and Id_p;
// a point without coordinates gets none. Without an editable layer the
// texts go on the set's own layer.
TEST_F(DataSetTextsTest, PointSetOntoItsOwnLayerWithoutAnEditableOne) {
    setLayerFlag(3, "Edytowalna", false);
    const std::int32_t p = point(12, 34, 4);
    const std::int32_t lost = point(kavro::store::NoValue, 34, 4);
    makeSet(4, kavro::datasets::PointSet);
    setValues(4, p, {{"Kod", Value(std::string("S1"))}});
    setValues(4, lost, {{"Kod", Value(std::string("S2"))}});
    MapController& c = openWithFont();
    ASSERT_EQ(c.EditableLayer(), 0);
    EXPECT_EQ(c.DataSetTexts().InsertDatabaseText(4, "Kod", -1, 2).Written, 1);
    const std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].TypO, "p");
    EXPECT_EQ(t[0].IdO, p);
    EXPECT_EQ(t[0].Layer, 4);
    EXPECT_EQ(t[0].Napis, "S1");
    c.Renderer().SelectTextFont(t[0].Font, 2);
    const auto [x, y] = anchor(c, "S1", 0, 3, 12, 34);
    EXPECT_NEAR(t[0].X, x, 1e-9);
    EXPECT_NEAR(t[0].Y, y, 1e-9);
}

// Nothing is written for a missing layer, a layer without a set, a field the
// set lacks (a name is looked up among the set's columns, never put into a
// statement) or empty values; the set stays as it was.
TEST_F(DataSetTextsTest, RefusedRunsWriteNothing) {
    const std::int32_t o = object('z', 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    object('z', 2, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    makeSet(1, kavro::datasets::ObjectSet);
    setValues(1, o, {{"Nazwa_obiektu", Value(std::string("B1"))}});
    MapController& c = openWithFont();
    DataSetTextCommands& d = c.DataSetTexts();
    EXPECT_EQ(d.InsertDatabaseText(9, "Nazwa_obiektu", -1, 2).Written, 0);
    EXPECT_EQ(d.InsertDatabaseText(2, "Nazwa_obiektu", -1, 2).Written, 0);
    EXPECT_EQ(d.InsertDatabaseText(1, "Nazwa\"; DROP TABLE \"1.db", -1, 2).Written, 0);
    EXPECT_EQ(d.InsertDatabaseText(1, "Kod", -1, 2).Written, 0);  // blank
    EXPECT_EQ(d.InsertDatabaseText(1, "Nazwa_obiektu", -1, 7).Written, 0);
    EXPECT_TRUE(texts().empty());
    Table s = Table::open(kavro::datasets::DataSetPath(table(), 1), OpenMode::ReadOnly);
    EXPECT_EQ(s.recordCount(), 1);
    EXPECT_TRUE(ui_.shown().empty());
}

// External records: only marked data-set records, the found record or all
// of them in turn (accumulating with Dodaj, the last one staying otherwise);
// "Kasuj" removes the texts of every record, marked or not; the frames are
// brought back after each run.
TEST_F(DataSetTextsTest, ExternalRecordsOfMarkedRecords) {
    const std::int32_t a = object('z', 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const std::int32_t b = object('z', 1, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    makeSet(1, kavro::datasets::ObjectSet);
    setValues(1, a, {{"Ozn", Value(true)}, {"Nazwa_obiektu", Value(std::string("A"))}});
    setValues(1, b, {{"Ozn", Value(false)}, {"Nazwa_obiektu", Value(std::string("B"))}});
    const std::int32_t free = addText(3, {10, 10}, "wolny");
    ExternalRecords records;
    records.ByOwner[a] = {{{"wl", "Kowal"}}, {{"wl", "Nowak"}}, {{"wl", "Lis"}}};
    records.ByOwner[b] = {{{"wl", "Zając"}}};
    Frames frames(records);
    MapController& c = openWithFont();
    DataSetTextCommands& d = c.DataSetTexts();

    frames.Current = 1;
    EXPECT_EQ(d.InsertDatabaseTexts(1, "wl", false, frames, records, -1, 2).Written, 1);
    EXPECT_EQ(frames.Synced, (std::vector<std::int64_t>{a}));
    EXPECT_EQ(frames.Numbers, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(frames.Restored, (std::vector<std::int32_t>{1}));
    std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].Napis, "Nowak");
    EXPECT_EQ(t[1].IdO, a);

    EXPECT_EQ(d.InsertDatabaseTexts(1, "wl", true, frames, records, -1, 2).Written, 3);
    t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].Napis, "Lis");
    d.ShowFontDialog = [](LabelTextParameters& p) {
        p.Position = 3;
        p.Beside = true;
        return true;
    };
    d.InsertDatabaseTexts(1, "wl", true, frames, records, -1, 0);
    t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].Napis, "Lis Kowal Nowak Lis");
    // A filtering frame locates nothing, and its records are written all
    // the same when the flag says so; once without it, nothing.
    frames.Filtering = true;
    EXPECT_EQ(d.InsertDatabaseTexts(1, "wl", true, frames, records, -1, 2).Written, 3);
    EXPECT_EQ(texts()[1].Napis, "Lis");
    EXPECT_EQ(d.InsertDatabaseTexts(1, "wl", false, frames, records, -1, 2).Written, 0);
    EXPECT_EQ(texts()[1].Napis, "Lis");
    frames.Filtering = false;
    // A field the external table lacks writes nothing.
    EXPECT_EQ(d.InsertDatabaseTexts(1, "brak", true, frames, records, -1, 2).Written, 0);
    expectConsistent();

    // The unmarked record's own text, then "Kasuj" over the external entry.
    d.InsertDatabaseText(1, "Nazwa_obiektu", b, 2);
    ASSERT_EQ(texts().size(), 3u);
    frames.Synced.clear();
    const DataSetTextCount gone = d.InsertDatabaseTexts(1, "wl", true, frames, records, -1, 3);
    EXPECT_EQ(gone.Deleted, 2);
    EXPECT_TRUE(frames.Synced.empty());
    t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Id, free);
    EXPECT_EQ(frames.Restored.size(), 7u);
}

// A run is one transaction: an error on the way keeps nothing of it.
TEST_F(DataSetTextsTest, AnErrorKeepsNothingOfTheRun) {
    const std::int32_t a = object('z', 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const std::int32_t b = object('z', 1, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    makeSet(1, kavro::datasets::ObjectSet);
    setValues(1, a, {{"Ozn", Value(true)}});
    setValues(1, b, {{"Ozn", Value(true)}});
    ExternalRecords records;
    records.ByOwner[a] = {{{"wl", "Kowal"}}};
    records.ByOwner[b] = {{{"wl", "Nowak"}}};
    Frames frames(records);
    frames.ThrowAt = b;
    MapController& c = openWithFont();
    EXPECT_THROW(c.DataSetTexts().InsertDatabaseTexts(1, "wl", false, frames, records, -1, 2), kavro::db::DbError);
    EXPECT_EQ(frames.Synced, (std::vector<std::int64_t>{a, b}));
    EXPECT_TRUE(texts().empty());
}

// The height label of a contour: at half its length along it, in the text
// settings' font with "m", 1.5 mm, the height with the H decimals.
TEST_F(DataSetTextsTest, ContourHeightLabel) {
    const std::int32_t h = object('h', 1, {{0, 0}, {6, 8}, {6, 9}});
    MapController& c = openWithFont();
    EXPECT_EQ(c.LabelContourHeight(3, h, 2e20), 0);
    EXPECT_EQ(c.LabelContourHeight(3, 999, 100), 0);
    EXPECT_TRUE(texts().empty());
    const std::int32_t id = c.LabelContourHeight(3, h, 101.25);
    ASSERT_GT(id, 0);
    const std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Id, id);
    EXPECT_EQ(t[0].Napis, "101.250");  // three H decimals
    EXPECT_EQ(t[0].Font, "@KAVROm");
    EXPECT_EQ(t[0].TypO, "h");
    EXPECT_EQ(t[0].IdO, h);
    EXPECT_EQ(t[0].Layer, 3);
    EXPECT_EQ(t[0].Kat, -3231);
    EXPECT_NEAR(t[0].X, 3.3, 1e-9);
    EXPECT_NEAR(t[0].Y, 4.4, 1e-9);
    EXPECT_DOUBLE_EQ(t[0].W, 1.5);
    EXPECT_DOUBLE_EQ(t[0].D, 1.5 * windowOptions().SettingsDefaults.TextWidthFactor);
    EXPECT_EQ(t[0].Colour, -1);
}

// A contour drawn with the contour-link tool gets the height of its points
// as its label.
TEST_F(DataSetTextsTest, ADrawnContourIsLabelled) {
    setLayerFlag(3, "Wybieralna", true);
    const std::vector<std::int32_t> p = addPoints({{20, 20}, {100, 20}, {100, 100}}, 3);
    for (const std::int32_t id : p) {
        Table t = table().Points.openAnother();
        ASSERT_TRUE(t.findRowId(id));
        t.edit();
        t.field("h").setFloat(100);
        t.post();
    }
    MapController& c = openWithFont();
    c.SetView({0.01, 0, 0, 0});
    c.Settings().SnapFreeClicks = true;
    c.Drawing().ChooseTool(tool::ContourLinks);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{21, 21}, {99, 21}, {101, 99}}) {
        c.MouseMove({MouseButton::Left, 0, x, y});
        c.MouseDown({MouseButton::Left, 0, x, y});
        c.MouseUp({MouseButton::Left, 0, x, y});
    }
    c.KeyDown({MapKey::Enter, 0, 0, 0});
    Table o = table().O.openAnother(OpenMode::ReadOnly);
    o.setIndex("");
    o.first();
    ASSERT_FALSE(o.eof());
    EXPECT_EQ(o.field("Typ").asString(), "h");
    const std::vector<TextRow> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Napis, "100.000");
    EXPECT_EQ(t[0].TypO, "h");
    EXPECT_EQ(t[0].IdO, o.rowId());
    // Half of 0.8 m + 0.8 m: the corner, at the end of the first side
    // (along Y, Kat 0 made negative).
    EXPECT_NEAR(t[0].X, -0.2, 1e-9);
    EXPECT_NEAR(t[0].Y, 1.0, 1e-9);
    EXPECT_EQ(t[0].Kat, -3600);
}

}  // namespace
