// Map texts that read the map: the colour of a text's point and the turn of
// a text that belongs to an upright symbol object.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "core/store/tests/store_fixture.h"
#include "labelsfixture.h"
#include "map/render/trysuj.h"

using kavro::gdi::Canvas;
using kavro::gdi::kWhite;
using kavro::gdi::PenMode;
using labeltest::Ink;
using labeltest::inkOf;
using labeltest::kRed;

namespace {

constexpr labeltest::Colour kGreen = 0x00C000;

class TextsOnAMap : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        std::filesystem::create_directories(ProgramDir + "/font");
        std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/font/KAVRO.cgf",
                                   ProgramDir + "/font/KAVRO.cgf");
        makeTableWithMap();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
        ASSERT_TRUE(*table_);
        canvas = Canvas::bitmap(200, 200, kWhite, 254);
        options_.SelectiveNumbers = false;  // every text is drawn, overlapping or not
        r = std::make_unique<Trysuj>(canvas.get(), &**table_, 254, 254, 0, TrysujOptionsFrom(options_, true));
        r->NominalScale = 100;
        r->SetScale(100);
    }
    void TearDown() override {
        r.reset();
        table_.reset();
        StoreFixture::TearDown();
    }
    std::int32_t addPoint(double x, double y, std::int32_t colour) {
        kavro::db::Table p = (*table_)->Points.openAnother();
        p.append();
        p.field("Numer").setString("1");
        p.field("x").setFloat(x);
        p.field("y").setFloat(y);
        p.field("h").setFloat(kavro::store::NoValue);
        p.field("Kod").setInteger(-1);
        p.field("warstwa").setInteger(1);
        p.field("kolor").setInteger(colour);
        p.post();
        return static_cast<std::int32_t>(p.rowId());
    }
    // The map point that the renderer puts at pixel (col, row).
    MapPoint at(double col, double row) const {
        return {r->OriginX + r->PixelDeltaToX(col, row), r->OriginY + r->PixelDeltaToY(col, row)};
    }
    void clear() { canvas->fillRect({0, 0, 200, 200}, kavro::gdi::Brush::solid(kWhite)); }

    std::unique_ptr<ScopedTable> table_;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Trysuj> r;
};

}  // namespace

TEST_F(TextsOnAMap, PointTextsTakeTheColourOfTheirPoint) {
    const MapPoint p = at(50, 50);
    const std::int32_t green = addPoint(p.X, p.Y, kGreen);
    const std::int32_t none = addPoint(p.X, p.Y, -1);
    struct Case {
        bool option;
        std::int32_t owner;
        char kind;
        labeltest::Colour shown;
    } cases[] = {{true, green, 'p', kGreen}, {false, green, 'p', kRed}, {true, none, 'p', kRed},
                 {true, green, 'o', kRed},   {true, 9999, 'p', kRed}};
    for (const Case& c : cases) {
        clear();
        r->Options.LabelColourAsPoint = c.option;
        r->DrawMapText(0, "LL", p.X, p.Y, 3, 0, kRed, PenMode::Copy, "@KAVROn", c.kind, c.owner);
        EXPECT_GT(inkOf(*canvas, c.shown).count, 50) << c.option << " " << c.owner << " " << c.kind;
    }
}

TEST_F(TextsOnAMap, TextsOfUprightSymbolsTurnAboutTheAnchor) {
    // An upright symbol object anchored at pixel (60, 60) of the unturned
    // view, its text 40 pixels right of the anchor.
    const MapPoint a = at(60, 60);
    const MapPoint t = at(100, 60);
    Ttabele& tab = **table_;
    tab.Vertices[0] = {-1, a.X, a.Y, 0};
    tab.Vertices[1] = {-1, a.X + 0.1, a.Y, 0};
    tab.Vertices[2] = {-1, a.X + 0.1, a.Y + 0.1, 0};
    tab.Vertices[3] = {-1, a.X, a.Y + 0.1, 0};
    tab.VertexCount = 4;
    double area = 0;
    const std::int32_t idO = tab.StoreObject(-1, 1, 0, 'S', false, area);
    ASSERT_GT(idO, 0);

    // On a view turned a quarter, the text keeps its place beside the
    // anchor on the screen; a text of another owner turns with the map.
    r->SetRotation(std::numbers::pi / 2);
    const double ax = r->ScreenXF(a.X, a.Y), ay = r->ScreenYF(a.X, a.Y);
    r->OriginX += r->PixelDeltaToX(ax - 60, ay - 60);
    r->OriginY += r->PixelDeltaToY(ax - 60, ay - 60);
    ASSERT_EQ(r->ScreenX(a.X, a.Y), 60);
    ASSERT_EQ(r->ScreenY(a.X, a.Y), 60);

    r->DrawMapText(0, "L", t.X, t.Y, 3, 0, kRed, PenMode::Copy, "@KAVROn", 'S', idO);
    const Ink kept = inkOf(*canvas, kRed);
    EXPECT_NEAR(kept.left, 100, 2);
    EXPECT_NEAR(kept.top, 60, 2);

    clear();
    r->DrawMapText(0, "L", t.X, t.Y, 3, 0, kRed, PenMode::Copy, "@KAVROn", 's', idO);
    const Ink turned = inkOf(*canvas, kRed);
    EXPECT_NEAR(turned.left, 60, 2);
    EXPECT_NEAR(turned.top, 20, 2);
}
