// The information window's lines: points, objects with their areas,
// lengths and line styles, segments; curve and real areas against the
// references that data/objectinfo/reference.py computes with scipy, shapely
// and pyproj.
#include "core/edits/objectinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/edits/drawedits.h"
#include "core/services/geometry/geometry.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// Curve areas and polygon measures are kept by shape name. scaleX and scaleY give the place at
// which the scale distortion s was computed.
struct InfoReference {
    std::map<std::string, double> curve, polygonArea, polygonLength;
    double scaleX = 0, scaleY = 0, s = 0;
};

// Each line starts with its kind: "curve" with a name and an area, "polygon" with a name, an area
// and a length, "scale" with X, Y and the distortion. Other kinds are skipped. If the file can't
// be opened the maps stay empty, and the at() calls in the tests then throw instead of comparing
// with 0.
InfoReference readInfoReference() {
    InfoReference r;
    std::ifstream f(std::string(KAVRO_SOURCE_DIR) + "/core/edits/tests/data/objectinfo/expected.txt");
    std::string kind, name;
    for (std::string line; std::getline(f, line);) {
        std::istringstream in(line);
        in >> kind;
        if (kind == "curve") {
            in >> name;
            in >> r.curve[name];
        } else if (kind == "polygon") {
            in >> name;
            in >> r.polygonArea[name] >> r.polygonLength[name];
        } else if (kind == "scale") {
            in >> r.scaleX >> r.scaleY >> r.s;
        }
    }
    return r;
}

// Vertices at equal steps of the angle parameter, starting at (cx + a, cy). k stops at n - 1, so
// the start isn't repeated at the end; the area functions close the outline themselves.
std::vector<PlanePoint> infoEllipse(int n, double a, double b, double cx, double cy) {
    std::vector<PlanePoint> p;
    for (int k = 0; k < n; ++k)
        p.push_back({cx + a * std::cos(2 * M_PI * k / n), cy + b * std::sin(2 * M_PI * k / n)});
    return p;
}

// Compares the whole line, spaces and units included, so the padding of the labels is tested too.
bool hasLine(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}
bool hasLineStarting(const std::vector<std::string>& lines, const std::string& head) {
    // rfind with position 0 can match at the start of the line only. This form serves to show that
    // a line is absent whatever number it would carry.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}

class ObjectInfo : public EditsFixture {
protected:
    // The base set of options: hectares with four decimals, coordinates and heights with two.
    // Tests that need square metres or more decimals copy it and change those fields.
    ElementInfoOptions ha() {
        ElementInfoOptions o;
        o.XYDecimals = 2;
        o.HDecimals = 2;
        o.AreaDecimals = 4;
        o.AreaUnit = "ha";
        return o;
    }
};

TEST_F(ObjectInfo, AHelperPointHasNoNumber) {
    // A number that begins with @ is shown as "Brak", with the id behind it. The height has three
    // decimals so that rounding to two is seen: 123.456 becomes 123.46.
    sql("UPDATE \"T1.db\" SET Numer = '@7', h = 123.456 WHERE Id_p = 7");
    const std::vector<std::string> l = ElementInfoLines(t(), 'p', 7, ha());
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "Punkt numer : Brak (id=7)");
    EXPECT_TRUE(hasLine(l, "         X  : 20.00"));
    EXPECT_TRUE(hasLine(l, "         H  : 123.46"));
    EXPECT_FALSE(hasLine(l, "Kod punktu")) << "no code";
    // A point that doesn't exist and a kind that isn't handled both give an empty list, not an
    // error.
    EXPECT_TRUE(ElementInfoLines(t(), 'p', 99, ha()).empty());
    EXPECT_TRUE(ElementInfoLines(t(), 'n', 1, ha()).empty());
}

TEST_F(ObjectInfo, ClosedSquareAreaInHectaresAndPerimeter) {
    // A square with sides of 10 m: 100 m2 is 0.0100 ha at four decimals, and the perimeter is 40
    // m. The open object further down has two of these sides, hence 20 m.
    const std::int32_t idO = ring('z', {1, 2, 5, 4});
    const std::vector<std::string> l = ElementInfoLines(t(), 'z', idO, ha());
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "Obiekt zamknięty (id=" + std::to_string(idO) + ")");
    EXPECT_TRUE(hasLine(l, "Powierzchnia: 0.0100 ha"));
    EXPECT_TRUE(hasLine(l, "Obwód       : 40.00 m."));
    EXPECT_TRUE(hasLine(l, "  maximum X : 10.00"));
    // Open: a length and no area.
    const std::int32_t open = ring('o', {1, 2, 5});
    const std::vector<std::string> o = ElementInfoLines(t(), 'o', open, ha());
    EXPECT_TRUE(hasLine(o, "Długość     : 20.00 m."));
    EXPECT_FALSE(hasLineStarting(o, "Powierzchnia"));
}

TEST_F(ObjectInfo, AreasAndLengthsEqualShapelys) {
    const InfoReference ref = readInfoReference();
    // Six decimals in the options match the %.6f used for the references below, so the comparison
    // of texts is also one of values to a millionth.
    ElementInfoOptions m2 = ha();
    m2.AreaUnit = "m2";
    m2.AreaDecimals = 6;
    m2.XYDecimals = 6;
    const std::vector<PlanePoint> pentagon{{0, 0}, {3, 12}, {14, 15}, {20, 4}, {9, -6}};
    std::vector<VertexEntry> v;
    // Free vertices let the outline have corners that are no points of the map.
    for (const PlanePoint& p : pentagon) v.push_back(free(p.X, p.Y));
    const std::int32_t idO = store('z', v);
    const std::vector<std::string> l = ElementInfoLines(t(), 'z', idO, m2);
    char area[64], length[64];
    std::snprintf(area, sizeof area, "Powierzchnia: %.6f m2", ref.polygonArea.at("pentagon"));
    std::snprintf(length, sizeof length, "Obwód       : %.6f m.", ref.polygonLength.at("pentagon"));
    EXPECT_TRUE(hasLine(l, area)) << area;
    EXPECT_TRUE(hasLine(l, length)) << length;
}

TEST_F(ObjectInfo, CurveAreasEqualTheIntegralOfTheirSegments) {
    const InfoReference ref = readInfoReference();
    // Filled by ClosedCurveArea with the area of the straight-sided polygon through the same
    // vertices, next to the curve's area that it returns. For the square that is 100, whatever the
    // curve encloses.
    double polygon = 0;
    const std::vector<PlanePoint> square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_NEAR(ClosedCurveArea(square, polygon), ref.curve.at("square"), 1e-9);
    EXPECT_NEAR(polygon, 100, 1e-12);
    const std::vector<PlanePoint> pentagon{{0, 0}, {3, 12}, {14, 15}, {20, 4}, {9, -6}};
    EXPECT_NEAR(ClosedCurveArea(pentagon, polygon), ref.curve.at("pentagon"), 1e-9);
    // Any number of vertices.
    EXPECT_NEAR(ClosedCurveArea(infoEllipse(1500, 40, 25, 100, 200), polygon), ref.curve.at("ellipse1500"), 1e-9);
    EXPECT_NEAR(polygon, ref.polygonArea.at("ellipse1500"), 1e-9);
}

TEST_F(ObjectInfo, ClosedCurveShowsItsAreaAndTheVertexSquareOpenCurveNone) {
    ElementInfoOptions m2 = ha();
    m2.AreaUnit = "m2";
    m2.AreaDecimals = 2;
    const std::int32_t closed = ring('z', {1, 2, 5, 4});
    // The object is stored as a ring first and then given the curve type, which yields a curve
    // with a closed chain. The one stored directly as b further down has an open chain and so
    // shows no area.
    sql("UPDATE \"T1.map/o.db\" SET Typ = 'b' WHERE Id_o = ?", {Value(closed)});
    const InfoReference ref = readInfoReference();
    char line[80];
    // The curve's own area comes first and the area of its vertex polygon, 10 by 10, follows in
    // brackets.
    std::snprintf(line, sizeof line, "Powierzchnia: %.2f m2 (100.00 m2)", ref.curve.at("square"));
    const std::vector<std::string> l = ElementInfoLines(t(), 'b', closed, m2);
    EXPECT_EQ(l[0], "Krzywa (id=" + std::to_string(closed) + ")");
    EXPECT_TRUE(hasLine(l, line)) << line;
    const std::int32_t open = store('b', {at(1), at(2), at(5)});
    EXPECT_FALSE(hasLineStarting(ElementInfoLines(t(), 'b', open, m2), "Powierzchnia"));
}

TEST_F(ObjectInfo, LineStyleZeroTakesTheLayersAsDefault) {
    const std::int32_t idO = ring('o', {1, 2});
    // The low byte of Typ_l is the line type. 768 is 3 * 256 + 0, so the object has none of its
    // own and the layer's value decides: 517 is 2 * 256 + 5, shown as 5 with the word for default
    // behind it.
    sql("UPDATE \"T1.map/o.db\" SET Typ_l = 768 WHERE Id_o = ?", {Value(idO)});
    sql("UPDATE \"T1.map/opis.db\" SET Typ_lini = 517 WHERE Nr = 1");
    std::vector<std::string> l = ElementInfoLines(t(), 'o', idO, ha());
    EXPECT_TRUE(hasLine(l, "grubość linii: 0,25 mm."));
    EXPECT_TRUE(hasLine(l, "typ linii: 5 (domyślny)"));
    // 1539 is 6 * 256 + 3, so the object now names type 3 itself and the layer's 5 no longer
    // counts.
    sql("UPDATE \"T1.map/o.db\" SET Typ_l = 1539 WHERE Id_o = ?", {Value(idO)});
    l = ElementInfoLines(t(), 'o', idO, ha());
    EXPECT_TRUE(hasLine(l, "grubość linii: 1,0 mm."));
    EXPECT_TRUE(hasLine(l, "typ linii: 3"));
}

TEST_F(ObjectInfo, RealAreaOfAParcelFollowsTheProjectionsScale) {
    const InfoReference ref = readInfoReference();
    addLayer(2, "Dzialki", "d");
    DrawingStyle style;
    style.LayerKind = 'd';
    std::vector<DrawnVertex> v;
    // Puts a square of 100 m with its centre on the reference place, so that the distortion
    // computed there stands for the whole parcel.
    const double x0 = ref.scaleX - 50, y0 = ref.scaleY - 50;
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {100, 100}, {100, 0}}) {
        DrawnVertex d;
        d.X = x0 + dx;
        d.Y = y0 + dy;
        // Numbers the corners P1 to P4; the size is read before the vertex is added, hence the +
        // 1.
        d.Number = "P" + std::to_string(v.size() + 1);
        v.push_back(d);
    }
    const StoredDrawing made = StorePolyline(t(), 'z', 2, v, style);
    ASSERT_GT(made.IdO, 0);
    kavro::geometry::GeometryOptions g;
    g.Projection = 3;
    g.Zone2000 = 2;
    ElementInfoOptions o = ha();
    o.AreaUnit = "m2";
    o.AreaDecimals = 3;
    // The options are captured by value, so the callback doesn't hang on the local g. A failed
    // computation counts as no distortion, 0.
    o.ScaleDistortion = [g](double x, double y) {
        double s = 0;
        return kavro::geometry::GetScaleDistortion(g, 0, x, y, s) ? s : 0.0;
    };
    const std::vector<std::string> l = ElementInfoLines(t(), 'd', made.IdO, o);
    EXPECT_EQ(l[0], "Działka (id=" + std::to_string(made.IdO) + ")");
    EXPECT_TRUE(hasLine(l, "Powierzchnia: 10000.000 m2"));
    EXPECT_TRUE(hasLine(l, "Obwód       : 400.00 m."));
    // Searched by its label, because the number behind it is compared with a tolerance and not as
    // text.
    const auto real = std::find_if(l.begin(), l.end(),
                                   [](const std::string& s) { return s.rfind("Powierzchnia rzeczywista: ", 0) == 0; });
    ASSERT_NE(real, l.end());
    // stod stops at the first character that isn't part of the number, so the unit at the end of
    // the line does no harm.
    const double shown = std::stod(real->substr(std::string("Powierzchnia rzeczywista: ").size()));
    // Lengths on the map are (1 + s) times the real ones and areas about 1 + 2s times, so the real
    // area is about 1 - 2s of the drawn one. With s = 0.0001 that would be 9998 of 10000 m2. The
    // dropped terms are of the order of s squared, well below the tolerance of 1e-6.
    const double expected = 10000 * (1 - 2 * ref.s);
    EXPECT_NEAR(shown / expected, 1.0, 1e-6) << *real;
}

TEST_F(ObjectInfo, ASegmentIsAlwaysShown) {
    // The test stores nothing under id 42. Unlike a missing point, a segment gets its one line
    // from the id alone.
    const std::vector<std::string> l = ElementInfoLines(t(), 'c', 42, ha());
    EXPECT_EQ(l, (std::vector<std::string>{"Czołowka id(42)"}));
}

}  // namespace
}  // namespace edits_test
