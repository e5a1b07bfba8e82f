// SVG pictures painted by Qt SVG into the recording engine: lines,
// polylines, polygons, rectangles, transformed groups, circles and curved
// paths against the outlines svgelements reads (data/make_svg_reference.py),
// with y turned over; texts passed over; broken and compressed pictures
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/cad/svgdrawing.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace svgdrawing_test {

using kavro::dxf::DxfDrawing;
using kavro::dxf::DxfKind;

struct P {
    double x, y;
};

// The closing edge of a closed outline is implied by the flag. A reference that also repeats its
// first point does no harm, as the extra edge has no length.
struct Outline {
    bool closed = false;
    std::vector<P> v;
};

// A file that does not open gives an empty string, which ReadSvg refuses, so the test stops at its
// first assertion.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Projects p on the line through a and b and clamps the foot to the segment. For a = (0, 0) and b
// = (10, 0), the point (5, 3) gives t = 0.5 and distance 3, while (14, 3) gives t = 1.4, clamped
// to 1, and distance 5.
double distanceToSegment(P p, P a, P b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Two equal ends would divide by zero; t = 0 measures to a instead.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distanceToOutline(P p, const Outline& o) {
    // An outline without points keeps this huge value, so a comparison against it fails rather
    // than passing unnoticed.
    double best = 1e300;
    const std::size_t n = o.v.size();
    // Written as k + 1 < n because n - 1 would wrap around for an empty outline.
    for (std::size_t k = 0; k + 1 < n; ++k) best = std::min(best, distanceToSegment(p, o.v[k], o.v[k + 1]));
    if (o.closed && n > 1) best = std::min(best, distanceToSegment(p, o.v[n - 1], o.v[0]));
    if (n == 1) best = std::hypot(p.x - o.v[0].x, p.y - o.v[0].y);
    return best;
}

TEST(SvgDrawingTest, OutlinesAsSvgelementsReadsThem) {
    const std::string dir = std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/svg/";
    DxfDrawing d;
    std::string error;
    ASSERT_TRUE(kavro::cad::ReadSvg(readFile(dir + "rysunek.svg"), d, error)) << error;
    std::vector<Outline> ref;
    {
        std::ifstream in(dir + "rysunek.ref");
        // Each line holds a kind and then x y pairs up to its end; "z" marks a closed outline and
        // another kind an open one.
        for (std::string line; std::getline(in, line);) {
            std::istringstream s(line);
            std::string kind;
            s >> kind;
            Outline o;
            o.closed = kind == "z";
            for (double x, y; s >> x >> y;) o.v.push_back({x, y});
            ref.push_back(std::move(o));
        }
    }
    ASSERT_EQ(d.entities.size(), ref.size());
    ASSERT_EQ(d.layers.size(), 1u);
    EXPECT_EQ(d.layers[0].name, "0");
    for (std::size_t i = 0; i < ref.size(); ++i) {
        SCOPED_TRACE("shape " + std::to_string(i));
        const auto& e = d.entities[i];
        ASSERT_EQ(e.kind, DxfKind::Polyline);
        EXPECT_EQ(e.layer, "0");
        EXPECT_EQ(e.closed, ref[i].closed);
        // The drawing's y north: the picture's y turned over.
        Outline ours;
        ours.closed = e.closed;
        for (const auto& v : e.vertices) ours.v.push_back({v.x, -v.y});
        ASSERT_GE(ours.v.size(), 2u);
        // Curves may be cut into segments at different places, so vertices are not matched one to
        // one. Both directions are measured: the first finds points of ours that stray, the second
        // finds parts of the reference that ours leaves out.
        for (const P& p : ours.v) EXPECT_LT(distanceToOutline(p, ref[i]), 0.01) << p.x << " " << p.y;
        for (const P& p : ref[i].v) EXPECT_LT(distanceToOutline(p, ours), 0.01) << p.x << " " << p.y;
    }
    // Straight shapes keep exactly their corners.
    ASSERT_EQ(d.entities[3].vertices.size(), 4u);
    // The corner at (90, 30) in the picture, with y turned over.
    EXPECT_NEAR(d.entities[3].vertices[2].x, 90, 1e-9);
    EXPECT_NEAR(d.entities[3].vertices[2].y, -30, 1e-9);
    EXPECT_EQ(d.skippedKinds.at("SVG text"), 1);
}

TEST(SvgDrawingTest, ViewBoxOffsetAndBrokenPictures) {
    // User units kept whatever the view box's corner and the page size.
    DxfDrawing d;
    std::string error;
    // Either mapping left in would show in the numbers: taking off the view box's corner alone
    // would turn x = -400 into 100.
    ASSERT_TRUE(kavro::cad::ReadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10cm" height="5cm" viewBox="-500 1000 2000 1000">
        <line x1="-400" y1="1100" x2="1400" y2="1900" stroke="black"/></svg>)",
                                    d, error))
        << error;
    ASSERT_EQ(d.entities.size(), 1u);
    ASSERT_EQ(d.entities[0].vertices.size(), 2u);
    EXPECT_NEAR(d.entities[0].vertices[0].x, -400, 1e-6);
    EXPECT_NEAR(d.entities[0].vertices[0].y, -1100, 1e-6);
    EXPECT_NEAR(d.entities[0].vertices[1].x, 1400, 1e-6);
    EXPECT_NEAR(d.entities[0].vertices[1].y, -1900, 1e-6);

    // Empty input, a cut tag, plain text and well-formed XML with another root element must all
    // end in the same message.
    for (const char* bytes : {"", "<svg", "to nie jest rysunek", "<html><body/></html>"}) {
        SCOPED_TRACE(bytes);
        DxfDrawing broken;
        EXPECT_FALSE(kavro::cad::ReadSvg(bytes, broken, error));
        EXPECT_NE(error.find("Nie można odczytać rysunku SVG"), std::string::npos) << error;
    }
    // A compressed picture: Qt would unpack it, texts and all.
    DxfDrawing packed;
    // The length is given because the literal contains a zero byte, at which a plain conversion
    // would stop after three bytes. 1F 8B is the gzip signature and 08 its deflate method.
    EXPECT_FALSE(kavro::cad::ReadSvg(std::string("\x1F\x8B\x08\x00", 4) + std::string(20, '\0'), packed, error));
    EXPECT_NE(error.find("svgz"), std::string::npos) << error;
}

}  // namespace svgdrawing_test
