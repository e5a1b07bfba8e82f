// The whole-map pass as its callers meet it: progress and cancelling, the
// table's cursors left alone, redraws after edits, and the sample project
// against its reference image.
#include <QImage>

#include <filesystem>
#include <functional>

#include "core/store/spatialindex.h"
#include "drawmap_fixture.h"
#include "tools/sampleproject/sampleproject.h"

using namespace drawmap_test;

namespace {

class DrawMapPass : public DrawMapFixture {
protected:
    // Three layers of horizontal lines and an upright symbol on each.
    void busyMap() {
        for (int nr = 1; nr <= 3; ++nr) {
            addLayer(nr, nr, nr == 1 ? kRed : nr == 2 ? kGreen : kBlue, kThin);
            for (int k = 0; k < 20; ++k) {
                const double row = 10 + 9 * k + 3 * nr;
                addObject('o', nr, {{10, row}, {190, row}});
            }
            addObject('s', nr, {{50.0 * nr, 5}, {50.0 * nr, 5}, {50.0 * nr, 195}, {50.0 * nr + 10, 195}});
        }
    }
    std::vector<Colour> pixels() const {
        std::vector<Colour> out;
        for (int y = 0; y < canvas_->height(); ++y)
            for (int x = 0; x < canvas_->width(); ++x) out.push_back(canvas_->pixel(x, y));
        return out;
    }
};

struct CursorState {
    std::string index;
    bool range;
    std::int64_t row;
    friend bool operator==(const CursorState&, const CursorState&) = default;
};
CursorState stateOf(kavro::db::Table& t) { return {t.indexName(), t.hasRange(), t.rowId()}; }

struct Canceller {
    int calls = 0;
    int cancelAt = 0;
    int callsAfter = 0;
    std::vector<Colour> atCancel;
    std::function<std::vector<Colour>()> snapshot;
    static void handler(void* self, Trysuj& r, std::int32_t kind) {
        auto& c = *static_cast<Canceller*>(self);
        EXPECT_EQ(kind, 0);
        if (r.Cancelled) {
            ++c.callsAfter;
            return;
        }
        if (++c.calls == c.cancelAt) {
            c.atCancel = c.snapshot();
            r.Cancelled = true;
        }
    }
};

// A cancel from the progress handler stops the drawing at once: nothing is
// drawn after it (in pass 1, pass 2 or the closing grid), and the table's
// cursors keep their index, range and current row.
TEST_F(DrawMapPass, CancelStopsAtOnceAndLeavesTheCursors) {
    busyMap();
    Ttabele& t = table();
    // Positions of the table's cursors that some window left them in.
    t.O.setIndex("war");
    t.O.setRange({kavro::db::Value(), kavro::db::Value(2)}, {kavro::db::Value(), kavro::db::Value(2)});
    t.O.next();
    t.L.setIndex("Id_p_l");
    t.L.last();
    t.Points.setIndex("numer");
    t.Opis.setIndex("nazwai");
    t.Opis.first();
    t.Opis.next();
    t.N.setIndex("war");
    t.CZ.setIndex("idp");
    const std::vector<kavro::db::Table*> cursors = {&t.O, &t.L, &t.Points, &t.Opis, &t.N, &t.CZ, &t.DP};
    std::vector<CursorState> before;
    for (auto* c : cursors) before.push_back(stateOf(*c));

    // Full drawing first: how many progress calls it makes.
    Trysuj& r = renderer();
    Canceller counter;
    counter.snapshot = [this] { return pixels(); };
    r.OnProgress = &Canceller::handler;
    r.OnProgressObject = &counter;
    draw();
    const int total = counter.calls;
    ASSERT_GT(total, 66);  // every layer and element, twice over the layers

    // Cancel points: early in pass 1, late in pass 1, in pass 2.
    for (int cancelAt : {5, 40, total - 6}) {
        SCOPED_TRACE(cancelAt);
        canvas_->fillRect({0, 0, 200, 200}, kavro::gdi::Brush::solid(kavro::gdi::kWhite));
        Canceller c;
        c.cancelAt = cancelAt;
        c.snapshot = [this] { return pixels(); };
        r.OnProgressObject = &c;
        r.SquareGridOn = true;
        draw();
        ASSERT_FALSE(c.atCancel.empty());
        EXPECT_TRUE(r.Cancelled);
        int changed = 0;
        const std::vector<Colour> now = pixels();
        for (std::size_t i = 0; i < now.size(); ++i) changed += now[i] != c.atCancel[i];
        EXPECT_EQ(changed, 0) << "pixels drawn after the cancel";
        EXPECT_LE(c.callsAfter, 2);  // the closing steps' reports only
        EXPECT_EQ(r.DashPhase, -1.0);
        EXPECT_FALSE(r.JointMode);
        for (std::size_t i = 0; i < cursors.size(); ++i) EXPECT_EQ(stateOf(*cursors[i]), before[i]) << i;
    }
    EXPECT_EQ(t.O.recNo(), 2);
}

TEST_F(DrawMapPass, NothingWithoutCanvasOrMap) {
    busyMap();
    Trysuj noCanvas(nullptr, &table(), 254, 254, 0, TrysujOptions{});
    noCanvas.SetScale(100);
    noCanvas.DrawMap({0, 0, 200, 200});
    auto canvas = kavro::gdi::Canvas::bitmap(50, 50, kavro::gdi::kWhite, 254);
    Trysuj noTable(canvas.get(), nullptr, 254, 254, 0, TrysujOptions{});
    noTable.SetScale(100);
    noTable.DrawMap({0, 0, 50, 50});
    EXPECT_EQ(canvas->pixel(10, 10), kavro::gdi::kWhite);
}

// Redraws after edits show the map as it is now: a new object, one moved by
// editing its rows directly (as a point move does), one deleted, a moved
// point; a redraw without changes reads the index it has.
TEST_F(DrawMapPass, RedrawsFollowEditsOfTheMap) {
    addLayer(1, 1, kRed, kWide);
    const std::int32_t moved = addObject('o', 1, {{20, 20}, {180, 20}});
    const std::int32_t deleted = addObject('o', 1, {{20, 60}, {180, 60}});
    const std::int32_t point = addPoints({{30, 180}}, 1)[0];
    draw();
    EXPECT_EQ(at(100, 20), Colour(kRed));
    EXPECT_EQ(at(30, 180), Colour(kRed));
    const std::uint64_t builds = kavro::store::MapIndexBuildCount();
    draw();
    EXPECT_EQ(kavro::store::MapIndexBuildCount(), builds);

    addObject('o', 1, {{20, 100}, {180, 100}});
    {
        // Move the first line to row 140 through the map's rows.
        kavro::db::Table o = table().O.openAnother();
        ASSERT_TRUE(o.findRowId(moved));
        kavro::db::Table l = table().L.openAnother();
        ASSERT_TRUE(l.findRowId(o.field("Id").asInteger()));
        for (int k = 0; k < 2; ++k, l.next()) {
            l.edit();
            l.field("x").setFloat(-1.4);
            l.post();
        }
        o.edit();
        o.field("Max_x").setFloat(-1.4);
        o.field("Min_x").setFloat(-1.4);
        o.post();
        ASSERT_TRUE(o.findRowId(deleted));
        o.deleteRow();
        kavro::db::Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(point));
        p.edit();
        p.field("y").setFloat(0.6);
        p.post();
    }
    canvas_->fillRect({0, 0, 200, 200}, kavro::gdi::Brush::solid(kavro::gdi::kWhite));
    draw();
    EXPECT_EQ(at(100, 100), Colour(kRed));
    EXPECT_EQ(at(100, 140), Colour(kRed));
    EXPECT_EQ(at(100, 20), kavro::gdi::kWhite);
    EXPECT_EQ(at(100, 60), kavro::gdi::kWhite);
    EXPECT_EQ(at(60, 180), Colour(kRed));
    EXPECT_EQ(at(30, 180), kavro::gdi::kWhite);
}

// A zoomed view draws what lies in it, and only that: elements and parcel
// segments outside the view's box are not even read.
TEST_F(DrawMapPass, ViewTakesTheElementsInItsBox) {
    addLayer(1, 1, kRed, kThin);
    addLayer(2, 2, kBlue, kThin, "d");
    for (int k = 0; k < 10; ++k) addObject('o', 1, {{20.0 + 300 * k, 50}, {80.0 + 300 * k, 50}});
    {
        // Parcel boundary segments along the same row, further down.
        kavro::db::Table cz = table().CZ.openAnother();
        for (int k = 0; k < 10; ++k) {
            cz.append();
            cz.field("Id_p1").setInteger(0);
            cz.field("Id_p2").setInteger(0);
            cz.field("x1").setFloat(-1.5);
            cz.field("y1").setFloat(0.2 + 3 * k);
            cz.field("x2").setFloat(-1.5);
            cz.field("y2").setFloat(0.8 + 3 * k);
            cz.field("Typ").setString("d");
            cz.post();
        }
    }
    int reported = 0;
    Trysuj& r = renderer();
    r.OnProgress = [](void* n, Trysuj&, std::int32_t) { ++*static_cast<int*>(n); };
    r.OnProgressObject = &reported;
    r.OriginY = 3.0;  // columns 0..199 are Y 3 .. 5: the elements 1 (Y 3.2 .. 3.8)
    draw();
    EXPECT_NE(at(50, 50), kavro::gdi::kWhite);
    EXPECT_EQ(at(50, 150), Colour(kBlue));
    // Pass 1: each layer and the one element or segment in view of each;
    // pass 2: each layer and the end of its points; two at the end.
    EXPECT_EQ(reported, 2 * 2 + 2 * 2 + 2);
}

// ---------------------------------------------------------------- the sample project

std::string referencePath() { return std::string(KAVRO_SOURCE_DIR) + "/map/render/tests/data/drawmap_przyklad.png"; }

TEST_F(DrawMapPass, SampleProjectMatchesItsReferenceImage) {
    const std::string programDir = root_ + "/sample";
    std::filesystem::create_directories(programDir + "/bin");
    const SampleProjectReport report = MakeSampleProject(programDir);
    ASSERT_TRUE(report.ProjectCreated);
    Tlisttabele sampleList(report.ProjectFolder, &options_, true);
    ScopedTable t(sampleList, SampleTableName);
    ASSERT_TRUE(t);

    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    {
        auto canvas = kavro::gdi::Canvas::forImage(&image);
        Trysuj r(canvas.get(), t.get().get(), 96, 96, 0, TrysujOptionsFrom(options_, true));
        const MapExtent e = t->GetMapExtent();
        ASSERT_LT(e.MinX, e.MaxX);
        // The map's extent with a margin of 10 pixels fills the image.
        const double metresPerPixel = std::max((e.MaxY - e.MinY) / 220, (e.MaxX - e.MinX) / 140);
        r.NominalScale = 500;
        r.SetScale(std::ceil(metresPerPixel * (96 / 0.0254) / 100) * 100);
        r.OriginX = (e.MinX + e.MaxX) / 2 + 80 * r.MetresPerPixelY;
        r.OriginY = (e.MinY + e.MaxY) / 2 - 120 * r.MetresPerPixelX;
        r.DrawMap({0, 0, 240, 160});
    }
    const std::string out = std::string(KAVRO_TEST_BINARY_DIR) + "/drawmap_przyklad.png";
    image.save(QString::fromStdString(out));
    QImage reference(QString::fromStdString(referencePath()));
    ASSERT_FALSE(reference.isNull()) << referencePath();
    reference = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) differing += (image.pixel(x, y) & 0xFFFFFF) != (reference.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "see " << out;
}

}  // namespace
