/*
 * Lets a test fill a map's tables, paint them through DrawMap and read the pixels back. SetUp
 * opens the table and empties its layers, then the test adds its own layers, objects and points,
 * all written to that one table. The first call of renderer() makes the canvas and the renderer
 * over it, and draw() makes that call when the test has not. Pixels can be read only after that,
 * since canvas_ is null before.
 */
#pragma once
// A scratch project with one table and its map (layers made by the test), and
// a renderer at 1:100 on a white 254 dpi canvas: one pixel is 1 cm, map X =
// -row / 100 and Y = column / 100, so geometry is placed by pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/store/tests/store_fixture.h"
#include "map/render/trysuj.h"
#include "platform/gdi/canvas.h"

namespace drawmap_test {

using kavro::gdi::Colour;

// Red sits in the low byte and blue in the third, the reverse of the usual RRGGBB order.
inline constexpr std::int32_t kRed = 0x0000FF, kGreen = 0x00C000, kBlue = 0xFF0000, kGrey = 0x808080,
                              kYellow = 0x00FFFF, kMagenta = 0xFF00FF;
// Solid, width class 4 (0.5 mm = 5 pixels); width class 0 (1 pixel).
inline constexpr std::int32_t kWide = 0x0401, kThin = 0x0001;

// Fractions are allowed, so vertices can lie between pixels or several on one.
struct Px {
    double col, row;
};

class DrawMapFixture : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        options_.LineWidthFactors = {1, 1, 1, 1, 1, 1, 1};
        makeTableWithMap();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
        // A failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(*table_);
        // The opening built the zero layer from the (missing) codes; the
        // tests make their own layers.
        Ttabele& t = table();
        t.Opis.setIndex("");
        // The loop has no step of its own: it relies on deleteRow leaving the cursor on a
        // remaining row until none is left.
        for (t.Opis.first(); t.Opis.hasCurrent() && !t.Opis.isEmpty();) t.Opis.deleteRow();
    }
    // The renderer goes first because it holds plain pointers to the canvas and the table.
    void TearDown() override {
        renderer_.reset();
        canvas_.reset();
        table_.reset();
        StoreFixture::TearDown();
    }

    Ttabele& table() { return **table_; }

    // Rows grow downwards and X upwards, hence the minus: column 50, row 30 gives X = -0.30 and Y
    // = 0.50.
    static double mapX(const Px& p) { return -p.row / 100.0; }
    static double mapY(const Px& p) { return p.col / 100.0; }

    void addLayer(std::int32_t nr, std::int32_t kolej, std::int32_t colour, std::int32_t lineType = kWide,
                  const std::string& kind = "", bool visible = true, bool leftOutOfPrint = false,
                  std::int32_t pattern = 0) {
        Ttabele& t = table();
        t.Opis.append();
        t.LayerFields.Nr->setInteger(nr);
        t.LayerFields.Nazwa->setString("W" + std::to_string(nr));
        t.LayerFields.Widoczna->setBool(visible);
        t.LayerFields.Kolor->setInteger(colour);
        t.LayerFields.Typ_lini->setInteger(lineType);
        t.LayerFields.Typ_w->setString(kind);
        t.LayerFields.Kolej->setInteger(kolej);
        t.Opis.field("print").setBool(leftOutOfPrint);
        t.LayerFields.wzor->setInteger(pattern);
        t.Opis.post();
    }

    // An object through the vertex buffer, vertices by pixel (no points under
    // them); its own colour when `colour` is not -1.
    std::int32_t addObject(char typ, std::int32_t layer, std::vector<Px> pixels, std::int32_t colour = -1,
                           std::int32_t lineType = 0, std::vector<std::int32_t> pointIds = {}) {
        Ttabele& t = table();
        // The table's vertex buffer is shared, so each call overwrites the last shape. A non-empty
        // pointIds needs an entry for every pixel.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            t.Vertices[i] = {pointIds.empty() ? -1 : pointIds[i], mapX(pixels[i]), mapY(pixels[i]), 0};
        t.VertexCount = static_cast<int>(pixels.size());
        double area = 0;
        const std::int32_t id = t.StoreObject(-1, layer, lineType, typ, false, area);
        // The colour is written to the stored row afterwards; a negative id has no row to change.
        if (colour != -1 && id >= 0) setObjectField(id, "kolor", colour);
        return id;
    }
    // A circle of centre c and radius in pixels.
    std::int32_t addCircle(std::int32_t layer, Px c, double radius, std::int32_t colour = -1) {
        Ttabele& t = table();
        t.Vertices[0] = {-1, mapX(c), mapY(c), 0};
        // The second entry carries the radius in metres in place of X: 50 pixels give 0.5. It is a
        // length, so it skips mapX, which would turn its sign.
        t.Vertices[1] = {-1, radius / 100.0, 0, 0};
        t.VertexCount = 2;
        double area = 0;
        const std::int32_t id = t.StoreObject(-1, layer, 0, 'e', false, area);
        if (colour != -1) setObjectField(id, "kolor", colour);
        return id;
    }
    // Works on a cursor of its own. A failed ASSERT leaves only this helper, and the caller
    // carries on.
    void setObjectField(std::int32_t idO, const char* field, std::int32_t value) {
        kavro::db::Table o = table().O.openAnother();
        ASSERT_TRUE(o.findRowId(idO));
        o.edit();
        o.field(field).setInteger(value);
        o.post();
    }
    // Points at pixels; their Id_p in order.
    std::vector<std::int32_t> addPoints(const std::vector<Px>& pixels, std::int32_t layer = 0) {
        std::vector<std::int32_t> ids;
        kavro::db::Table p = table().Points.openAnother();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            p.append();
            p.field("Numer").setString(std::to_string(i + 1));
            p.field("x").setFloat(mapX(pixels[i]));
            p.field("y").setFloat(mapY(pixels[i]));
            p.field("h").setFloat(kavro::store::NoValue);
            p.field("Kod").setInteger(-1);
            p.field("pomoc").setInteger(0);
            p.field("warstwa").setInteger(layer);
            p.field("sort").setInteger(static_cast<std::int64_t>(i + 1));
            p.post();
            ids.push_back(static_cast<std::int32_t>(p.rowId()));
        }
        // Entry i belongs to pixel i, so the list can be passed to addObject as pointIds.
        return ids;
    }

    // Size and options_ count only on the first call; later calls return the same renderer.
    Trysuj& renderer(int w = 200, int h = 200) {
        if (!renderer_) {
            canvas_ = kavro::gdi::Canvas::bitmap(w, h, kavro::gdi::kWhite, 254);
            renderer_ = std::make_unique<Trysuj>(canvas_.get(), &table(), 254, 254, 0, TrysujOptionsFrom(options_, true));
            renderer_->NominalScale = 100;
            renderer_->SetScale(100);
        }
        return *renderer_;
    }
    // Paints over what is already there, so a test that compares two drawings must whiten the
    // canvas between them.
    void draw() {
        Trysuj& r = renderer();
        r.DrawMap({0, 0, canvas_->width(), canvas_->height()});
    }
    Colour at(int col, int row) const { return canvas_->pixel(col, row); }
    int inkCount() const {
        int n = 0;
        for (int y = 0; y < canvas_->height(); ++y)
            for (int x = 0; x < canvas_->width(); ++x) n += canvas_->pixel(x, y) != kavro::gdi::kWhite;
        return n;
    }

    std::unique_ptr<ScopedTable> table_;
    std::unique_ptr<kavro::gdi::Canvas> canvas_;
    std::unique_ptr<Trysuj> renderer_;
};

}  // namespace drawmap_test
