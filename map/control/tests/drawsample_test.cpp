// Drawing on the sample project through the controller's events: a closed
// building, a fence line, a parcel that shares a side with its neighbour, a
// circle, a text and a tree's symbol, each on its layer; the project opened
// again shows each where it was drawn, and the map's rows agree with each
// other after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/tests/store_fixture.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/interact/hittest.h"
#include "map/symbols/defaultlibraries.h"
#include "map/symbols/drawinglibraries.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/symboltool.h"
#include "map/control/texttool.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "tools/sampleproject/sampleproject.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using kavro::db::Value;

namespace {

constexpr double kX0 = 5'789'200.0, kY0 = 7'503'400.0;  // the sample's origin
constexpr int kWidth = 600, kHeight = 400;

struct Offset {
    double x, y;  // metres from the sample's origin
};

// One figure drawn: its tool, layer, clicks and how it ends, and what it
// must leave.
struct Figure {
    const char* name;
    const char* layer;        // layer name, "" for the layer of a code
    const char* codeLayerOf;  // a sample code whose layer it is
    int tool;
    std::vector<Offset> clicks;
    MapKey end;               // Other: the clicks end it
    char kind;
    std::vector<Offset> sides;  // points on its new lines, off every old one
    Offset inside;              // where a click finds it
};

class DrawSampleTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        const std::string programDir = root_ + "/sample";
        std::filesystem::create_directories(programDir + "/bin");
        const SampleProjectReport report = MakeSampleProject(programDir);
        ASSERT_TRUE(report.ProjectCreated);
        folder_ = report.ProjectFolder;
        // The shipped symbol libraries, so that symbols are drawn.
        WriteDefaultDrawingLibraries(ProgramDir + "/bin");
        LoadDrawingLibraries();
    }
    void TearDown() override {
        closeMap();
        FreeDrawingLibraries();
        kavro::ui::install(previousUi_);
        StoreFixture::TearDown();
    }
    // The map of the sample; `freeClicks` (off: the snapping the sample
    // ships with) lets clicks on empty map through.
    MapController& openMap(bool freeClicks = true) {
        sample_ = std::make_unique<Tlisttabele>(folder_, &options_, true, &codes_);
        MapWindowOptions o;
        o.PixelsPerInch = 96;
        o.Renderer = TrysujOptionsFrom(options_, true);
        map_ = MapController::Create(*sample_, SampleTableName, folder_, o, {kWidth, kHeight, kWidth, kHeight, 0});
        EXPECT_TRUE(map_);
        if (freeClicks) {
            map_->Settings().SnapFreeClicks = true;
            map_->Settings().SnapToLines = false;
        }
        map_->FitWholeMap();
        return *map_;
    }
    void closeMap() {
        map_.reset();
        sample_.reset();
    }
    // The pixel of a point of the sample.
    kavro::gdi::Point pixel(Offset o) {
        Trysuj& r = map_->Renderer();
        return {static_cast<int>(std::lround(r.ScreenXF(kX0 + o.x, kY0 + o.y))),
                static_cast<int>(std::lround(r.ScreenYF(kX0 + o.x, kY0 + o.y)))};
    }
    void click(Offset o) {
        const kavro::gdi::Point p = pixel(o);
        map_->MouseMove({MouseButton::Left, 0, p.x, p.y});
        map_->MouseDown({MouseButton::Left, 0, p.x, p.y});
        map_->MouseUp({MouseButton::Left, 0, p.x, p.y});
    }
    // The one editable layer: the named one or the layer of a code.
    std::int32_t makeEditable(const Figure& f) {
        Ttabele& t = map_->Table();
        std::int32_t nr = 0;
        if (*f.codeLayerOf) {
            Table owik = t.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
            owik.setIndex("");
            const std::int32_t code = t.FindCodeId(f.codeLayerOf);
            EXPECT_GE(code, 0) << f.codeLayerOf;
            if (owik.findKey({Value(code)})) nr = static_cast<std::int32_t>(owik.field("Id_w").asInteger());
        }
        Table opis = t.Opis.openAnother();
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            const bool mine = *f.codeLayerOf ? opis.field("Nr").asInteger() == nr : opis.field("Nazwa").asString() == f.layer;
            if (mine) nr = static_cast<std::int32_t>(opis.field("Nr").asInteger());
            opis.edit();
            opis.field("Edytowalna").setBool(mine);
            opis.post();
        }
        map_->UpdateEditableLayerInfo();
        EXPECT_EQ(map_->EditableLayer(), nr) << f.name;
        return nr;
    }
    // Whether any pixel within one pixel of the point differs from the
    // background.
    bool inkNear(Offset o) {
        const kavro::gdi::Point p = pixel(o);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.x + dx, y = p.y + dy;
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                if ((map_->Image().pixel(x, y) & 0xFFFFFF) != (kavro::gdi::kWhite & 0xFFFFFF)) return true;
            }
        return false;
    }
    // Whether any pixel of the box between two points differs from the
    // background.
    bool inkIn(Offset a, Offset b) {
        const kavro::gdi::Point p = pixel(a), q = pixel(b);
        for (int y = std::max(0, std::min(p.y, q.y)); y <= std::min(kHeight - 1, std::max(p.y, q.y)); ++y)
            for (int x = std::max(0, std::min(p.x, q.x)); x <= std::min(kWidth - 1, std::max(p.x, q.x)); ++x)
                if ((map_->Image().pixel(x, y) & 0xFFFFFF) != (kavro::gdi::kWhite & 0xFFFFFF)) return true;
        return false;
    }
    void expectConsistent(const char* step) {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(map_->Table());
        EXPECT_TRUE(faults.empty()) << step << ": " << (faults.empty() ? "" : faults.front());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::string folder_;
    std::unique_ptr<Tlisttabele> sample_;
    std::unique_ptr<MapController> map_;
};

// Parcel 12/4 runs from 102 (0.35, 30.12) and 103 (0.71, 60.08) to 104
// (40.52, 59.64) and 105 (40.18, 29.87); its east side 103-104 is shared
// with the new parcel east of it.
const Offset k103{0.71, 60.08}, k104{40.52, 59.64};

TEST_F(DrawSampleTest, DrawnObjectsAreStoredAndShownAfterReopening) {
    const Figure figures[] = {
        {"building", "", "BUDM", tool::ClosedObject, {{44, 0}, {44, 10}, {50, 10}, {50, 0}, {44.05, 0.05}},
         MapKey::Other, 'z', {{44, 5}, {47, 10}, {50, 5}, {47, 0}}, {47, 5}},
        {"fence", "", "OGR", tool::OpenObject, {{46, 20}, {46, 30}, {48, 40}}, MapKey::Enter, 'o',
         {{46, 25}, {47, 35}}, {46, 25}},
        {"parcel", "Działki", "", tool::ClosedObject, {k103, k104, {40.5, 74.6}, {0.7, 75.1}}, MapKey::Enter, 'd',
         {{40.5, 67.1}, {20.6, 74.85}, {0.7, 67.6}}, {20, 67}},
        {"circle", "Opisy", "", tool::Circle, {{25, -10}, {25, -7}}, MapKey::Other, 'e',
         {{28, -10}, {22, -10}, {25, -13}, {25, -7}}, {28, -10}},
    };
    // The text and the symbol: the text's anchor is its upper left corner
    // (X north, Y east), 2.5 mm high at 1:500; the tree's symbol is a ring of
    // 1.5 mm around a dot.
    const char* const kWord = "Sad";
    const Offset textAt{50, 62}, textInside{49.4, 62.6};
    const Figure textLayer{"text", "Opisy", "", 0, {}, MapKey::Other, 'n', {}, {}};
    const Offset symbolAt{48, 50}, symbolRing{48.75, 50};
    const Figure symbolLayer{"symbol", "", "DRZ", 0, {}, MapKey::Other, 'p', {}, {}};
    std::int32_t textId = 0, pointId = 0, pointLayer = 0;
    Offset textAnchor{};
    std::vector<std::int32_t> stored;
    std::int32_t sharedSegment = 0;
    {
        MapController& c = openMap();
        for (const Figure& f : figures) {
            SCOPED_TRACE(f.name);
            for (Offset s : f.sides) EXPECT_FALSE(inkNear(s)) << "the place is not empty";
            const std::int32_t layer = makeEditable(f);
            c.Drawing().ChooseTool(f.tool);
            ASSERT_EQ(c.CurrentTool(), f.tool);
            for (Offset o : f.clicks) click(o);
            if (f.end != MapKey::Other) c.KeyDown({f.end, 0, 0, 0});
            EXPECT_EQ(c.VertexCount, 0);
            const std::int32_t id = c.Drawing().LastStoredObject;
            ASSERT_GT(id, 0);
            stored.push_back(id);
            Table o = c.Table().O.openAnother(kavro::db::OpenMode::ReadOnly);
            ASSERT_TRUE(o.findRowId(id));
            EXPECT_EQ(o.field("Typ").asString(), std::string(1, f.kind));
            EXPECT_EQ(o.field("Warstwa").asInteger(), layer);
            expectConsistent(f.name);
            c.SetTool(tool::Select);
        }
        {
            SCOPED_TRACE("text");
            EXPECT_FALSE(inkIn(textAt, {textAt.x - 1.25, textAt.y + 1.5}));
            const std::int32_t layer = makeEditable(textLayer);
            TextInput& t = c.Texting();
            t.ShowDialog = [&](TextSettingsRecord& r, bool&) {
                r.Text = kWord;
                r.FontName = "Arial";
                r.Height = 2.5;
                r.Width = 1.25;
                r.AngleTyped = true;
                r.Angle = 0;
                return true;
            };
            t.StartTextTool();
            ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
            click(textAt);
            c.KeyDown({MapKey::Escape, 0, 0, 0});
            EXPECT_EQ(c.CurrentTool(), tool::Select);
            Table n = c.Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
            for (n.first(); !n.eof(); n.next()) {
                if (n.field("Napis").asString() != kWord) continue;
                EXPECT_EQ(textId, 0) << "one text placed";
                textId = static_cast<std::int32_t>(n.rowId());
                EXPECT_EQ(n.field("Warstwa").asInteger(), layer);
                EXPECT_EQ(n.field("Font").asString().substr(0, 5), "Arial") << "the font with its style letter";
                textAnchor = {n.field("X").asFloat() - kX0, n.field("Y").asFloat() - kY0};
            }
            ASSERT_GT(textId, 0);
            // The click's pixel is the anchor.
            const double pixelSize = c.ViewScale();
            EXPECT_NEAR(textAnchor.x, textAt.x, pixelSize);
            EXPECT_NEAR(textAnchor.y, textAt.y, pixelSize);
            expectConsistent("text");
        }
        {
            SCOPED_TRACE("symbol");
            EXPECT_FALSE(inkNear(symbolAt));
            EXPECT_FALSE(inkNear(symbolRing));
            pointLayer = makeEditable(symbolLayer);
            SymbolInput& s = c.Symbols();
            const std::int32_t drz = c.Table().FindCodeId("DRZ");
            s.StartSymbolFromCode(701, -1, -1, false, -1);  // DRZ's numeric code
            ASSERT_EQ(c.CurrentTool(), tool::Symbol);
            EXPECT_EQ(s.SymbolCode, drz);
            EXPECT_EQ(s.GhostState(), drz);
            click(symbolAt);
            pointId = s.LastPlacedPoint;
            ASSERT_GT(pointId, 0);
            Table p = c.Table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
            ASSERT_TRUE(p.findRowId(pointId));
            EXPECT_EQ(p.field("Kod").asInteger(), drz);
            EXPECT_EQ(p.field("warstwa").asInteger(), pointLayer);
            EXPECT_NEAR(p.field("x").asFloat() - kX0, symbolAt.x, c.ViewScale());
            EXPECT_NEAR(p.field("y").asFloat() - kY0, symbolAt.y, c.ViewScale());
            expectConsistent("symbol");
            c.SetTool(tool::Select);
        }
        // The new parcel's ring takes the neighbour's segment 103-104.
        Ttabele& t = c.Table();
        Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(o.findRowId(stored[2]));
        ASSERT_TRUE(t.LoadObject(stored[2], static_cast<std::int32_t>(o.field("Id").asInteger()), 'd'));
        ASSERT_EQ(t.VertexCount, 4);
        std::vector<std::int32_t> ids;
        for (int i = 0; i < 4; ++i) ids.push_back(t.Vertices[static_cast<std::size_t>(i)].PointId);
        Table cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        Table dp = t.DP.openAnother(kavro::db::OpenMode::ReadOnly);
        int users = 0;
        for (cz.first(); !cz.eof(); cz.next()) {
            const std::int64_t a = cz.field("Id_p1").asInteger(), b = cz.field("Id_p2").asInteger();
            const bool between = std::find(ids.begin(), ids.end(), a) != ids.end() &&
                                 std::find(ids.begin(), ids.end(), b) != ids.end();
            if (!between) continue;
            const double x1 = cz.field("x1").asFloat() - kX0, x2 = cz.field("x2").asFloat() - kX0;
            if (std::fabs(std::min(x1, x2) - k103.x) < 0.01 && std::fabs(std::max(x1, x2) - k104.x) < 0.01)
                sharedSegment = static_cast<std::int32_t>(cz.rowId());
        }
        ASSERT_GT(sharedSegment, 0);
        for (dp.first(); !dp.eof(); dp.next()) users += dp.field("Id_cz").asInteger() == sharedSegment;
        EXPECT_EQ(users, 2);
        closeMap();
    }

    // Opened again: each is drawn where it was drawn and a click finds it.
    MapController& c = openMap();
    c.Redraw();
    for (std::size_t k = 0; k < std::size(figures); ++k) {
        const Figure& f = figures[k];
        SCOPED_TRACE(f.name);
        for (Offset s : f.sides) EXPECT_TRUE(inkNear(s)) << s.x << " " << s.y;
        const kavro::interact::HitResult hit =
            kavro::interact::FindElementAt(c.Table(), kX0 + f.inside.x, kY0 + f.inside.y, {}, c.HitOptions());
        EXPECT_EQ(hit.Element.Id, stored[k]);
        EXPECT_EQ(hit.Element.Kind, f.kind);
    }
    {
        SCOPED_TRACE("text");
        EXPECT_TRUE(inkIn(textAnchor, {textAnchor.x - 1.25, textAnchor.y + 1.5}));
        const kavro::interact::HitResult hit =
            kavro::interact::FindElementAt(c.Table(), kX0 + textInside.x, kY0 + textInside.y, {}, c.HitOptions());
        EXPECT_EQ(hit.Element.Id, textId);
        EXPECT_EQ(hit.Element.Kind, 'n');
        ASSERT_TRUE(hit.Text);
        EXPECT_EQ(hit.Text->Napis, kWord);
    }
    {
        SCOPED_TRACE("symbol");
        EXPECT_TRUE(inkNear(symbolAt));
        EXPECT_TRUE(inkNear(symbolRing));
        const kavro::interact::HitResult hit =
            kavro::interact::FindElementAt(c.Table(), kX0 + symbolAt.x, kY0 + symbolAt.y, {}, c.HitOptions());
        EXPECT_EQ(hit.Element.Id, pointId);
        EXPECT_EQ(hit.Element.Kind, 'p');
        EXPECT_EQ(hit.Element.Layer, pointLayer);
    }
    expectConsistent("reopened");
    // The neighbour kept its ring.
    Table o = c.Table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    int parcels = 0;
    for (o.first(); !o.eof(); o.next()) parcels += o.field("Typ").asString() == "d";
    EXPECT_EQ(parcels, 3);
}

// With the snapping the sample ships with (points only, no free clicks), as
// a new user has it: a click on empty map is refused with sound 1 and a word
// why; the building is drawn through the sample's own points instead.
TEST_F(DrawSampleTest, WithTheShippedSnappingAClickOnEmptyMapIsRefusedAndSaysWhy) {
    MapController& c = openMap(false);
    EXPECT_FALSE(c.Settings().SnapFreeClicks);
    EXPECT_FALSE(c.Settings().SnapToLines);
    const Figure building{"building", "", "BUDM", tool::ClosedObject, {}, MapKey::Other, 'z', {}, {}};
    const std::int32_t layer = makeEditable(building);
    c.Drawing().ChooseTool(tool::ClosedObject);
    ASSERT_EQ(c.CurrentTool(), tool::ClosedObject);
    const auto pointCount = [&] {
        Table p = c.Table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        int n = 0;
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) ++n;
        return n;
    };
    const int points = pointCount();

    click({44, 0});
    EXPECT_EQ(c.VertexCount, 0);
    EXPECT_EQ(c.Drawing().LastSound, 1);
    EXPECT_EQ(c.ClickRefusal().rfind("Kliknięcie odrzucone: brak punktu w zasięgu przyciągania", 0), 0u)
        << c.ClickRefusal();
    EXPECT_NE(c.ClickRefusal().find("„zaczepiaj bez punktu”"), std::string::npos) << c.ClickRefusal();
    EXPECT_TRUE(ui_.shown().empty());

    const Offset k102{0.35, 30.12}, k105{40.18, 29.87};
    for (Offset o : {k102, k103, k104, k105}) {
        SCOPED_TRACE(testing::Message() << o.x << " " << o.y);
        click(o);
        EXPECT_EQ(c.Drawing().LastSound, 2) << "snapped onto the point";
        EXPECT_TRUE(c.ClickRefusal().empty());
    }
    EXPECT_EQ(c.VertexCount, 4);
    click(k102);  // closes
    EXPECT_EQ(c.VertexCount, 0);
    const std::int32_t id = c.Drawing().LastStoredObject;
    ASSERT_GT(id, 0);
    Table o = c.Table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(o.findRowId(id));
    EXPECT_EQ(o.field("Typ").asString(), "z");
    EXPECT_EQ(o.field("Warstwa").asInteger(), layer);
    EXPECT_EQ(pointCount(), points) << "every corner is a point of the sample";
    expectConsistent("building on the sample's points");
}

}  // namespace
