// The whole-map pass over damaged maps: elements whose first vertex row is
// gone, chains longer than the vertex buffer, points without coordinates and
// a table error in the middle of the pass. Each drawing draws what it can and
// ends with the renderer in its resting state.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawmap_fixture.h"
#include "platform/db/table.h"

using namespace drawmap_test;

namespace {

class DrawMapFaults : public DrawMapFixture {
protected:
    std::int32_t vertexIdOf(std::int32_t idO) {
        kavro::db::Table o = table().O.openAnother();
        EXPECT_TRUE(o.findRowId(idO));
        return static_cast<std::int32_t>(o.field("Id").asInteger());
    }
    void deleteVertexRow(std::int32_t id) {
        kavro::db::Table l = table().L.openAnother();
        ASSERT_TRUE(l.findRowId(id));
        l.deleteRow();
    }
    int inkIn(int col0, int row0, int col1, int row1) const {
        int n = 0;
        for (int y = row0; y <= row1; ++y)
            for (int x = col0; x <= col1; ++x) n += at(x, y) != kavro::gdi::kWhite;
        return n;
    }
    void clear() { canvas_->fillRect({0, 0, canvas_->width(), canvas_->height()}, kavro::gdi::Brush::solid(kavro::gdi::kWhite)); }
    std::vector<Colour> pixels() const {
        std::vector<Colour> out;
        for (int y = 0; y < canvas_->height(); ++y)
            for (int x = 0; x < canvas_->width(); ++x) out.push_back(canvas_->pixel(x, y));
        return out;
    }
    // An element of `count` vertex rows written straight into the tables:
    // vertex i at pixel place(i); the chain closes when `ring`.
    void rawElement(char typ, std::int32_t layer, int count, const std::function<Px(int)>& place, bool ring = false) {
        kavro::db::Table l = table().L.openAnother();
        kavro::db::Table o = table().O.openAnother();
        kavro::db::Transaction tx({&l, &o});
        std::int64_t first = 0;
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (int i = 0; i < count; ++i) {
            const Px p = place(i);
            l.append();
            l.field("x").setFloat(mapX(p));
            l.field("y").setFloat(mapY(p));
            l.field("Id_p").setInteger(-1);
            l.field("Next").setInteger(1);
            l.post();
            if (i == 0) first = l.rowId();
            if (i == count - 1) {
                l.edit();
                l.field("Next").setInteger(ring ? first : 0);
                l.post();
            }
            minX = std::min(minX, mapX(p)), maxX = std::max(maxX, mapX(p));
            minY = std::min(minY, mapY(p)), maxY = std::max(maxY, mapY(p));
        }
        o.append();
        o.field("Typ").setString(std::string(1, typ));
        o.field("Warstwa").setInteger(layer);
        o.field("Id").setInteger(first);
        o.field("Max_x").setFloat(maxX);
        o.field("Max_y").setFloat(maxY);
        o.field("Min_x").setFloat(minX);
        o.field("Min_y").setFloat(minY);
        o.field("Typ_l").setInteger(0);
        o.post();
        tx.commit();
    }
};

// Of each kind an intact element is drawn and one without its first vertex
// row leaves no ink, also after a drawing that kept the chain's rows.
TEST_F(DrawMapFaults, ElementsWithoutTheirFirstVertexRowAreSkipped) {
    addLayer(1, 1, kRed, kWide);
    struct Kind {
        char typ;
        std::vector<Px> shape;  // around (0, 0); placed in its own band
    };
    const Kind kinds[] = {
        {'z', {{0, 0}, {40, 0}, {40, 8}, {0, 8}}},
        {'o', {{0, 0}, {20, 6}, {40, 0}}},
        {'h', {{0, 0}, {20, 6}, {40, 0}}},
        {'w', {{0, 0}, {40, 0}, {0, 6}, {40, 6}}},
        {'a', {{0, 0}, {40, 0}, {20, 6}}},
        {'s', {{0, 0}, {0, 0}, {40, 0}, {40, 6}}},
    };
    struct Placed {
        char typ;
        int row;
        std::int32_t kept, broken;
    };
    std::vector<Placed> placed;
    int row = 8;
    for (const Kind& k : kinds) {
        auto at = [&](int col) {
            std::vector<Px> v;
            for (Px p : k.shape) v.push_back({p.col + col, p.row + row});
            return v;
        };
        placed.push_back({k.typ, row, addObject(k.typ, 1, at(20)), addObject(k.typ, 1, at(120))});
        row += 30;
    }
    draw();
    for (const Placed& p : placed) {
        EXPECT_GT(inkIn(10, p.row - 4, 70, p.row + 14), 0) << p.typ;
        EXPECT_GT(inkIn(110, p.row - 4, 170, p.row + 14), 0) << p.typ;
    }
    for (const Placed& p : placed) deleteVertexRow(vertexIdOf(p.broken));
    clear();
    draw();
    for (const Placed& p : placed) {
        EXPECT_GT(inkIn(10, p.row - 4, 70, p.row + 14), 0) << p.typ << " intact";
        EXPECT_EQ(inkIn(110, p.row - 4, 170, p.row + 14), 0) << p.typ << " without its first row";
    }
    EXPECT_FALSE(renderer().JointMode);
    EXPECT_EQ(renderer().DashPhase, -1.0);
}

// Chains of 6000 rows, one of each kind in its own band: the first 5115
// vertices run along the band, the rest lie at row 185. Only the first 5115
// are drawn, so nothing reaches below the bands.
TEST_F(DrawMapFaults, ChainsLongerThanTheBufferAreCutAt5115Vertices) {
    addLayer(1, 1, kRed, kThin);
    const char kinds[] = {'o', 'z', 'h', 'b'};
    for (int k = 0; k < 4; ++k) {
        const double band = 20 + 30 * k;
        rawElement(kinds[k], 1, 6000, [band](int i) {
            if (i < 5115) return Px{10 + 180.0 * i / 5114, band};
            return Px{100, 185.0 + (i % 3)};
        }, kinds[k] == 'z');
    }
    draw();
    for (int k = 0; k < 4; ++k) EXPECT_GT(inkIn(10, 18 + 30 * k, 190, 22 + 30 * k), 100) << kinds[k];
    EXPECT_EQ(inkIn(0, 130, 199, 199), 0);
    EXPECT_FALSE(renderer().JointMode);
}

// Points whose X or Y is the absent value are not drawn, even in a view that
// reaches them, and give no progress report.
TEST_F(DrawMapFaults, PointsWithoutCoordinatesAreSkipped) {
    addLayer(1, 1, kRed, kWide);
    addPoints({{100, 100}}, 1);
    Trysuj& r = renderer();
    r.SetScale(1e23);  // some 2e21 m across, centred on 0: the absent value lies inside
    r.OriginX = 100 * r.MetresPerPixelY;
    r.OriginY = -100 * r.MetresPerPixelX;
    int reports = 0;
    r.OnProgress = [](void* n, Trysuj&, std::int32_t) { ++*static_cast<int*>(n); };
    r.OnProgressObject = &reports;
    draw();
    ASSERT_GT(inkCount(), 0);  // the point with coordinates
    const std::vector<Colour> before = pixels();
    const int reportsBefore = reports;
    {
        kavro::db::Table p = table().Points.openAnother();
        for (auto [x, y] : {std::pair{kavro::store::NoValue, 1.0}, {1.0, kavro::store::NoValue},
                            {kavro::store::NoValue, kavro::store::NoValue}, {-kavro::store::NoValue, 1.0}}) {
            p.append();
            p.field("Numer").setString("bez");
            p.field("x").setFloat(x);
            p.field("y").setFloat(y);
            p.field("h").setFloat(kavro::store::NoValue);
            p.field("Kod").setInteger(-1);
            p.field("pomoc").setInteger(0);
            p.field("warstwa").setInteger(1);
            p.post();
        }
    }
    clear();
    reports = 0;
    draw();
    EXPECT_EQ(reports, reportsBefore);
    EXPECT_TRUE(pixels() == before);
}

// A table error raised in the middle of the pass (here from the progress
// report) reaches the caller once; what was drawn stays, the renderer and
// the table's cursors are as before, and the next drawing is whole.
TEST_F(DrawMapFaults, ATableErrorInTheMiddleEndsTheDrawingCleanly) {
    for (int nr = 1; nr <= 3; ++nr) {
        addLayer(nr, nr, nr == 1 ? kRed : nr == 2 ? kGreen : kBlue, kThin);
        for (int k = 0; k < 10; ++k) addObject(k % 2 ? 'o' : 'z', nr, {{10, 10.0 + 18 * k + 4 * nr}, {190, 12.0 + 18 * k + 4 * nr}, {100, 16.0 + 18 * k + 4 * nr}});
    }
    struct Thrower {
        int calls = 0;
        int throwAt = 0;
        static void handler(void* self, Trysuj&, std::int32_t) {
            auto& t = *static_cast<Thrower*>(self);
            if (++t.calls == t.throwAt) throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "Błąd odczytu tabeli l");
        }
    };
    Trysuj& r = renderer();
    Thrower counter;
    r.OnProgress = &Thrower::handler;
    r.OnProgressObject = &counter;
    draw();
    const std::vector<Colour> whole = pixels();
    ASSERT_GT(inkCount(), 1000);
    const int total = counter.calls;
    ASSERT_GT(total, 30);
    Ttabele& t = table();
    t.O.setIndex("war");
    t.L.setIndex("Id_p_l");
    const std::string oIndex = t.O.indexName(), lIndex = t.L.indexName();
    for (int throwAt : {2, total / 2, total - 1}) {
        SCOPED_TRACE(throwAt);
        clear();
        Thrower thrower;
        thrower.throwAt = throwAt;
        r.OnProgressObject = &thrower;
        int caught = 0;
        try {
            draw();
        } catch (const kavro::db::DbError& e) {
            ++caught;
            EXPECT_EQ(e.message(), "Błąd odczytu tabeli l");
        }
        EXPECT_EQ(caught, 1);
        if (throwAt > total / 2) {
            EXPECT_GT(inkCount(), 0);
        }
        EXPECT_FALSE(r.JointMode);
        EXPECT_EQ(r.DashPhase, -1.0);
        EXPECT_EQ(t.O.indexName(), oIndex);
        EXPECT_EQ(t.L.indexName(), lIndex);
        // Masks outside a drawing do nothing.
        r.DrawMasks();
        clear();
        r.OnProgressObject = &counter;
        counter.throwAt = 0;
        draw();
        EXPECT_TRUE(pixels() == whole);
    }
}

}  // namespace
