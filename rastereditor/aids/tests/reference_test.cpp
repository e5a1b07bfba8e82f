// Intersection, perpendicular and nearest snaps against GEOS (through
// shapely, data/snap_reference.py).
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "rastereditor/aids/tests/aids_fixture.h"

using namespace aids_test;
using namespace kavro::raids;

namespace {

// Expected positions come from the data file; a miss prints its row.
class SnapReference : public AidsBox {
protected:
    // The window moves to 0 .. 1000 after the base set-up, which would otherwise put it back at
    // -500.
    void SetUp() override {
        AidsBox::SetUp();
        SetWindow(0, 0);
    }
    SnapResult Find(const TSGPoint& p, TSGOsnapSetting mode, TSGPoint down = kavro::rdraw::UnsetPoint()) {
        return FindSnapPoint(SnapInput{box.Elements, box.Transformer, nullptr, p, down, 2, true}, 8, mode);
    }
};

TEST_F(SnapReference, SnapsEqualGeosOnRandomSegments) {
    const char* src = std::getenv("KAVRO_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    std::ifstream in(std::string(src) + "/rastereditor/aids/tests/data/snap_reference.txt");
    ASSERT_TRUE(in);
    std::string row;
    int crosses = 0, feet = 0;
    while (std::getline(in, row)) {
        std::istringstream s(row);
        // The classic locale keeps the decimal point readable whatever the global locale is.
        s.imbue(std::locale::classic());
        std::string kind;
        s >> kind;
        // Emptied for each row, so a snap can come from that row's lines alone.
        box.Elements.Clear();
        if (kind == "cross") {
            TSGPoint a, b, c, d, p;
            s >> a.X >> a.Y >> b.X >> b.Y >> c.X >> c.Y >> d.X >> d.Y >> p.X >> p.Y;
            box.Elements.Add(Line({a, b}));
            box.Elements.Add(Line({c, d}));
            const SnapResult r = Find(p, osIntersect);
            ASSERT_TRUE(r.snapped) << row;
            EXPECT_NEAR(r.point.X, p.X, 1e-9) << row;
            EXPECT_NEAR(r.point.Y, p.Y, 1e-9) << row;
            ++crosses;
        } else if (kind == "foot") {
            // Read in order: line a-b, press point q, its expected foot f, pointer n, and n's
            // expected nearest point g. The perpendicular depends on q, while n merely picks the
            // line.
            TSGPoint a, b, q, f, n, g;
            s >> a.X >> a.Y >> b.X >> b.Y >> q.X >> q.Y >> f.X >> f.Y >> n.X >> n.Y >> g.X >> g.Y;
            box.Elements.Add(Line({a, b}));
            const SnapResult perp = Find(n, osPerpend, q);
            ASSERT_TRUE(perp.snapped) << row;
            EXPECT_NEAR(perp.point.X, f.X, 1e-9) << row;
            EXPECT_NEAR(perp.point.Y, f.Y, 1e-9) << row;
            const SnapResult near = Find(n, osNearest);
            ASSERT_TRUE(near.snapped) << row;
            EXPECT_NEAR(near.point.X, g.X, 1e-9) << row;
            EXPECT_NEAR(near.point.Y, g.Y, 1e-9) << row;
            ++feet;
        }
    }
    // The counts catch a short file or an unknown row kind, which the loop would pass over without
    // a failure.
    EXPECT_EQ(crosses, 1000);
    EXPECT_EQ(feet, 1000);
}

}  // namespace
