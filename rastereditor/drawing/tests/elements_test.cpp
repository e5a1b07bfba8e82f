// Elements, groups and the element list; the shapes' geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/recorder.h"

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro::rdraw;

namespace {

// Corners run from (x, y) along x first. Unclosed, the ring has four points; closed, it repeats
// the first as a fifth, for which the capacity of 5 leaves room.
std::unique_ptr<TSGPolygon> Square(double x, double y, double s, bool closed) {
    auto p = std::make_unique<TSGPolygon>(5, true);
    p->Points.Add({x, y});
    p->Points.Add({x + s, y});
    p->Points.Add({x + s, y + s});
    p->Points.Add({x, y + s});
    if (closed) p->Points.Add({x, y});
    return p;
}

// Counts the points of every polyline drawn.
struct PointCounter : kavro::gdi::CanvasRecorder {
    // One entry per polyline call, holding its number of points. The other overrides do nothing,
    // so a shape drawn by another route leaves this list empty.
    std::vector<std::size_t> polylines;
    using C = const kavro::gdi::Canvas&;
    using P = kavro::gdi::Point;
    void lineTo(C, P, P) override {}
    void polyline(C, std::span<const P> points) override { polylines.push_back(points.size()); }
    void polyPolyline(C, std::span<const P>, std::span<const int>) override {}
    void polygon(C, std::span<const P>, kavro::gdi::FillMode, Parts) override {}
    void rectangle(C, const kavro::gdi::Rect&) override {}
    void ellipse(C, const kavro::gdi::Rect&) override {}
    void arc(C, const kavro::gdi::Rect&, P, P) override {}
    void fillRect(C, const kavro::gdi::Rect&, const kavro::gdi::Brush&) override {}
    void patBlt(C, const kavro::gdi::Rect&, kavro::gdi::RasterOp) override {}
    void image(C, const kavro::gdi::Rect&, bool, bool, const QImage&, kavro::gdi::RasterOp) override {}
    void setPixel(C, int, int, kavro::gdi::Colour) override {}
    void textOut(C, int, int, std::string_view) override {}
    void clipPolygon(C, std::span<const P>, kavro::gdi::FillMode, bool) override {}
    void clipRect(C, const kavro::gdi::Rect&, bool) override {}
    void clipCleared(C) override {}
    void saved(C, int) override {}
    void restored(C, int) override {}
};

// A transformer for a 600 dpi device beside a 96 dpi one. The ratio 600 / 96 = 6.25 is what raises
// point counts in the printing test: 20 x 6.25 = 125.
TSGImageGraphicsTransformer Printer600() {
    TSGImageGraphicsTransformer t(true, Resolutions{96, 96, 600, 600});
    t.SetDeviceRect(0, 0, 100, 100);
    t.SetWorldWindow(0, 100, 0, 100);
    return t;
}

}  // namespace

TEST(ElementList, AddClosesPolygons) {
    TSGElementList list;
    // Four corners go in and the list appends a copy of the first, which makes five.
    list.Add(Square(0, 0, 10, false));
    EXPECT_EQ(list.Get(0)->Points.Count(), 5);
    auto nearly = Square(0, 0, 10, false);
    // The last point misses the first by 5e-7, near enough to count as closed, so no sixth point
    // is added.
    nearly->Points.Add({5e-7, 0});
    list.Add(std::move(nearly));
    EXPECT_EQ(list.Get(1)->Points.Count(), 5);
    // Ends of the same bytes close the ring, numbers or not.
    auto nan = std::make_unique<TSGPolygon>(3, true);
    // NaN is not equal to itself, so a comparison by value would find this ring open and add a
    // fourth point.
    for (TSGPoint p : {TSGPoint{NAN, 0}, {1, 1}, {NAN, 0}}) nan->Points.Add(p);
    list.Add(std::move(nan));
    EXPECT_EQ(list.Get(2)->Points.Count(), 3);
    // An index past the end gives null, so callers have to check the result.
    EXPECT_EQ(list.Get(5), nullptr);
    list.Exchange(0, 7);  // out of range: ignored
    // Neither the polygon holding NaN nor the nearly closed one disturbs the extent of the list.
    EXPECT_TRUE(SameSGRect(list.GetExtent(), TSGRect{0, 0, 10, 10}));
}

TEST(Element, TransformsAndExtent) {
    auto sq = Square(0, 0, 10, true);
    // Setting a transform moves the extent but not the stored points, which is why the reset
    // further down finds X1 = 0 again.
    sq->SetTransform(TranslationMatrix(5, 0));
    EXPECT_EQ(sq->Extent.X1, 5);
    // An identity matrix clears the transform and leaves the extent of the previous one, here 5.
    // Whoever needs the true extent has to call ResetTransform.
    sq->SetTransform(IdentityMatrix());  // dropped without recomputing
    EXPECT_FALSE(sq->HasTransform());
    EXPECT_EQ(sq->Extent.X1, 5);
    sq->ResetTransform();
    EXPECT_EQ(sq->Extent.X1, 0);
    sq->SetTransform(RotationMatrix({0, 0}, M_PI));
    // ApplyTransform works the matrix into the points and then drops it. The half turn about the
    // origin takes corner (10, 10) to (-10, -10).
    sq->ApplyTransform();
    EXPECT_FALSE(sq->HasTransform());
    EXPECT_NEAR(sq->Points[2].X, -10, 1e-12);
    EXPECT_NEAR(sq->Extent.Y1, -10, 1e-12);
    TSGPolyLine empty(0, true);
    // A requested capacity of 0 is raised to 1, and a clone gets the same.
    EXPECT_EQ(empty.Points.Capacity(), 1);
    auto clone = CloneElement(empty);
    EXPECT_EQ(clone->Points.Capacity(), 1);
}

TEST(Element, HitTests) {
    TSGPolyLine line(3, true);
    // Vertices 0 and 2 are (0, 0) and (0, 0.5), so the probe at (0, 0.25) is 0.25 from both.
    for (TSGPoint p : {TSGPoint{0, 0}, {10, 0}, {0, 0.5}}) line.Points.Add(p);
    double d = 0;
    // Two vertices equally near: the lower index.
    EXPECT_EQ(line.HitTest({0, 0.25}, d, false, false, 1), 0);
    TSGPolyLine straight(2, true);
    straight.Points.Add({0, 0});
    straight.Points.Add({10, 0});
    // The probe is about 5 from either vertex but 0.2 from the segment, within the tolerance of
    // 0.5, so the outline answers and `d` receives that distance. At 0.7 it is out of reach.
    EXPECT_EQ(straight.HitTest({5, 0.2}, d, false, false, 0.5), kHitOutline);
    EXPECT_NEAR(d, 0.2, 1e-12);
    EXPECT_EQ(straight.HitTest({5, 0.7}, d, false, false, 0.5), kHitNothing);
    auto sq = Square(0, 0, 10, true);
    // (5, 5) is 5 away from the edges, well outside the tolerance. The second flag decides whether
    // being inside counts as a hit.
    EXPECT_EQ(sq->HitTest({5, 5}, d, true, false, 1), kHitNothing);
    EXPECT_EQ(sq->HitTest({5, 5}, d, true, true, 1), kHitInside);
    TSGGroupElement g(2, true);
    g.AddElement(Square(20, 20, 10, true));
    // The preferences are shared by the whole program and the hit test writes to them. The 7 is a
    // leftover value, planted to show that it is overwritten with the edge found.
    SGPreferences().HitSegment = 7;
    // The probe is about 0.14 from a corner. A lone polyline answers with the vertex index in such
    // a case; a group reports its outline.
    EXPECT_EQ(g.HitTest({20.1, 20.1}, d, true, true, 1), kHitOutline);
    EXPECT_EQ(SGPreferences().HitSegment, 0);
    EXPECT_TRUE(SameSGRect(g.Extent, TSGRect{20, 20, 30, 30}));
}

TEST(Element, OpenArcIsOpenPieAndChordClosed) {
    TSGArc arc({1, 0}, {0, 1}, {-1, 0});
    EXPECT_FALSE(arc.IsClosed());
    // The length follows the three defining points, not the curve: two chords of √2 each, where
    // the half circle would give π. Closing the shape adds the edge back from (-1, 0) to (1, 0),
    // of length 2.
    EXPECT_NEAR(arc.GetLength(), 2 * std::sqrt(2.0), 1e-12);  // no closing edge
    arc.ArcStyle = 1;
    EXPECT_TRUE(arc.IsClosed());
    EXPECT_NEAR(arc.GetLength(), 2 * std::sqrt(2.0) + 2, 1e-12);
    arc.ArcStyle = 2;
    EXPECT_TRUE(arc.IsClosed());
}

TEST(Shapes, ArcGeometry) {
    TSGArc arc({1, 0}, {0, 1}, {-1, 0});
    EXPECT_NEAR(arc.CentreX, 0, 1e-12);
    EXPECT_NEAR(arc.CentreY, 0, 1e-12);
    EXPECT_NEAR(arc.Radius, 1, 1e-12);
    const int n = arc.ArcPoints.Count();
    EXPECT_NEAR(arc.ArcPoints[0].X, 1, 1e-12);
    EXPECT_NEAR(arc.ArcPoints[n - 1].X, -1, 1e-12);
    // With 20 points the steps are 180 / 19 degrees, so point 10 lies at about 94.7 degrees and
    // has Y = 0.9966. No point falls exactly on the top, hence the loose limits here and below.
    EXPECT_GT(arc.ArcPoints[n / 2].Y, 0.99);  // passes (0, 1)
    // The same circle run from the other end: the points have to start at (-1, 0) and still pass
    // through the middle point, so the direction of the sweep depends on all three.
    TSGArc back({-1, 0}, {0, 1}, {1, 0});
    EXPECT_NEAR(back.ArcPoints[back.ArcPoints.Count() / 2].Y, 1, 0.01);
    EXPECT_NEAR(back.ArcPoints[0].X, -1, 1e-12);
    // Never fewer than three points, whatever the preferences or the file say.
    const int saved = SGPreferences().ArcSegs;
    // The preference is shared with the other tests and is read when the arc is built, so it is
    // put back straight afterwards, before a check can fail.
    SGPreferences().ArcSegs = 2;
    TSGArc few({1, 0}, {0, 1}, {-1, 0});
    SGPreferences().ArcSegs = saved;
    EXPECT_EQ(few.Segments, 3);
    EXPECT_EQ(few.ArcPoints.Count(), 3);
    // The setter rebuilds the points and keeps to the same lower limit as the constructor.
    few.SetSegments(1);
    EXPECT_EQ(few.ArcPoints.Count(), 3);
    EXPECT_TRUE(std::isfinite(few.ArcPoints[1].X));
}

TEST(Shapes, PrintingRaisesPointCounts) {
    TSGArc arc({60, 50}, {50, 40}, {40, 50});
    // The counts below build on this start value, so a different default ends the test here.
    ASSERT_EQ(arc.Segments, 20);
    const TSGImageGraphicsTransformer t = Printer600();
    PointCounter counter;
    auto canvas = kavro::gdi::Canvas::recording(100, 100, 600, &counter);
    // The higher count applies to this one drawing: the recorder sees 125 points, while the arc
    // itself still holds 20 afterwards.
    arc.Draw(DrawTarget{t, *canvas, nullptr, t.World()}, kDrawNormal);
    ASSERT_EQ(counter.polylines.size(), 1u);
    EXPECT_EQ(counter.polylines[0], 125u);
    EXPECT_EQ(arc.Segments, 20);
    EXPECT_EQ(arc.ArcPoints.Count(), 20);
    // Lines rebuild with the printer's counts and give the preferences back.
    TSGPolyLine line(3, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {10, 0}, {20, 5}}) line.Points.Add(p);
    line.GetArcs().Add(0);
    // With a transformer the draw points are built for its device; with nullptr they go back to
    // the preferences' count. A line has no segment count of its own here, so the shared ArcSegs
    // must read 20 again after the call.
    line.PointsChanged(&t);
    EXPECT_EQ(line.GetDrawPoints().Count(), 125);
    EXPECT_EQ(SGPreferences().ArcSegs, 20);
    line.PointsChanged(nullptr);
    EXPECT_EQ(line.GetDrawPoints().Count(), 20);
}

TEST(Shapes, RectangleOutline) {
    // The corners are passed in the wrong order on purpose: the constructor sorts them, so
    // Points[0] holds the smaller coordinates and Points[1] the larger.
    TSGRectangle r({10, 4}, {0, 0});
    EXPECT_EQ(r.Points[0].X, 0);
    EXPECT_EQ(r.Points[1].Y, 4);
    EXPECT_EQ(r.GetDrawPoints().Count(), 5);
    r.SetRoundness(2);
    // Four corners of 20 arc points each and the closing point make 81. A radius of 2 just fits
    // the height, since 2 x 2 = 4 is not more than 4.
    EXPECT_EQ(r.GetDrawPoints().Count(), 81);
    r.SetRoundness(2.5);  // 2 x 2.5 > 4: square corners
    EXPECT_EQ(r.GetDrawPoints().Count(), 5);
}

TEST(Shapes, RectangleHandles) {
    TSGRectangle r({0, 0}, {10, 4});
    r.SetAngle(M_PI / 6);
    const TSGPointsList before = r.GetControlPoints(nullptr);
    // Handles are numbered around the box, so 4 is the corner opposite 0. It has to stay where it
    // is while 0 is dragged, also on a turned rectangle, which means that the centre has to move
    // along.
    const TSGPoint corner2 = before[4];
    r.MoveControlPoint(0, {-2, -2}, nullptr);
    r.PointsChanged(nullptr);
    const TSGPointsList after = r.GetControlPoints(nullptr);
    EXPECT_NEAR(after[4].X, corner2.X, 1e-9);
    EXPECT_NEAR(after[4].Y, corner2.Y, 1e-9);
    EXPECT_NEAR(r.Angle, M_PI / 6, 1e-12);
    // The rotation handle dragged a quarter turn about the centre.
    TSGRectangle q({0, 0}, {10, 4});
    const TSGPointsList cps = q.GetControlPoints(nullptr);
    const TSGPoint c = cps[8];
    const TSGPoint h = cps[9];
    // Turning the offset (dx, dy) from the centre by a quarter gives (-dy, dx), so the new place
    // of the handle stands for an angle of exactly π / 2.
    q.MoveControlPoint(9, {c.X - (h.Y - c.Y), c.Y + (h.X - c.X)}, nullptr);
    EXPECT_NEAR(q.Angle, M_PI / 2, 1e-12);
    TSGRectangle t({0, 0}, {10, 4});
    // The turn is about the rectangle's own centre (5, 2), so it ends up in Angle, and the two
    // stored corners keep describing the unturned box.
    t.SetTransform(RotationMatrix({5, 2}, M_PI / 2));
    t.ApplyTransform();
    EXPECT_NEAR(t.Angle, M_PI / 2, 1e-12);
    EXPECT_NEAR(t.Points[0].X, 0, 1e-9);
    EXPECT_NEAR(t.Points[1].Y, 4, 1e-9);
}

TEST(Shapes, EllipsePoints) {
    TSGEllipse e({0, 0}, {20, 10});
    EXPECT_EQ(e.Segments, 80);
    // Eighty segments need 81 points, the last one an exact copy of the first. Every twentieth
    // point is a quarter further on and lies on an axis through the centre (10, 5).
    ASSERT_EQ(e.EllipsePoints.Count(), 81);
    for (int i : {0, 20, 40, 60}) {
        const TSGPoint& p = e.EllipsePoints[i];
        EXPECT_TRUE(std::fabs(p.X - 10) < 1e-9 || std::fabs(p.Y - 5) < 1e-9) << i;
    }
    EXPECT_TRUE(SameSGPointExact(e.EllipsePoints[0], e.EllipsePoints[80]));
}

TEST(Shapes, CurvesAndArcsOfLines) {
    TSGPolyLine line(3, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {10, 0}, {10, 10}}) line.Points.Add(p);
    // The first number is the vertex where the curve starts, so this one replaces the edge from
    // (0, 0) to (10, 0) and the second edge stays straight.
    line.GetCurves().Add(TSGBezierPoint{0, {3, -2}, {7, -2}, 0});
    line.PointsChanged(nullptr);
    EXPECT_EQ(line.GetDrawPoints().Count(), 53);
    line.AllToLinear(true);
    // Without curves or arcs the line hands out its own Points, not a copy. A reference kept from
    // GetDrawPoints can therefore refer to a different list after the shape changes.
    EXPECT_EQ(&line.GetDrawPoints(), &line.Points);

    TSGPolyLine two(2, true);
    two.Points.Add({0, 0});
    two.Points.Add({4, 0});
    two.MakeCurve(0);
    const TSGBezierPoint b = two.GetCurves().Get(0);
    // On this edge of length 4 the new control points lie 1 away from their ends, lifted by 10
    // degrees: about (0.985, 0.174) and (3.015, 0.174).
    const double d = M_PI / 18;
    EXPECT_NEAR(b.Control1.X, std::cos(d), 1e-12);
    EXPECT_NEAR(b.Control1.Y, std::sin(d), 1e-12);
    EXPECT_NEAR(b.Control2.X, 4 - std::cos(d), 1e-12);
    EXPECT_NEAR(b.Control2.Y, std::sin(d), 1e-12);

    // Arcs at v and v + 2 share their joint vertex; one at n - 2 is straight.
    TSGPolyLine arcs(5, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {1, 1}, {2, 0}, {3, -1}, {4, 0}}) arcs.Points.Add(p);
    // An arc at v passes through v, v + 1 and v + 2, so arcs at 0 and 2 use up all five vertices
    // and the drawing has 2 x 20 points.
    arcs.GetArcs().Add(0);
    arcs.GetArcs().Add(2);
    arcs.PointsChanged(nullptr);
    EXPECT_EQ(arcs.GetDrawPoints().Count(), 40);
    TSGPolyLine late(3, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {1, 1}, {2, 0}}) late.Points.Add(p);
    // An arc at 1 would need a vertex 3, which a line of three vertices lacks, so the three points
    // are drawn as they are.
    late.GetArcs().Add(1);
    late.PointsChanged(nullptr);
    EXPECT_EQ(late.GetDrawPoints().Count(), 3);
}

TEST(Shapes, TangentCurvesStayInLine) {
    TSGPolyLine line(3, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {10, 0}, {20, 0}}) line.Points.Add(p);
    line.GetCurves().Add(TSGBezierPoint{0, {3, 0}, {7, 0}, 0});
    line.GetCurves().Add(TSGBezierPoint{1, {13, 0}, {17, 0}, 0});
    // Moves the second control of curve 0, which meets curve 1 at (10, 0). The neighbour's first
    // control turns with it but keeps its distance of 3 from the joint, and ends near (12.12,
    // -2.12).
    line.MoveCurveControl(0, 1, {7, 3});
    const TSGPoint k = line.GetCurves().Get(1).Control1;
    // On the ray from (7, 3) through the joint, beyond it, 3 away.
    EXPECT_NEAR(k.X, 10 + 3 * 3 / std::hypot(3.0, 3.0), 1e-9);
    EXPECT_NEAR(k.Y, -3 * 3 / std::hypot(3.0, 3.0), 1e-9);
}

TEST(Shapes, TextBox) {
    // The height, 3, comes before the width, 10. The box goes up the left side first and repeats
    // its first corner as the fifth point.
    TSGText t({1, 2}, 2.5, 3, 10, "abc");
    ASSERT_EQ(t.Points.Count(), 5);
    const TSGPoint want[5] = {{1, 2}, {1, 5}, {11, 5}, {11, 2}, {1, 2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.Points[i].X, want[i].X) << i;
        EXPECT_EQ(t.Points[i].Y, want[i].Y) << i;
    }
    t.SetTransform(RotationMatrix({1, 2}, M_PI / 2));
    t.ApplyTransform();
    EXPECT_NEAR(t.Angle, M_PI / 2, 1e-12);
    // The turn goes into Angle, so the width and height are those of the unturned box and do not
    // swap.
    EXPECT_NEAR(t.Width, 10, 1e-12);
    EXPECT_NEAR(t.Height, 3, 1e-12);
    EXPECT_EQ(t.Pen.Style, 0);
    EXPECT_EQ(t.Brush.Style, 0);
}

TEST(Blocks, InsertionKeepsANumberTheCollectionLacks) {
    // The missing number has to survive drawing as well; replacing it with the default block's
    // number would lose what the element refers to.
    TSGBlockInsert ins(99, {50, 50}, 0, 1, 1);
    EXPECT_EQ(ins.GetBlock(), nullptr);
    auto canvas = kavro::gdi::Canvas::bitmap(100, 100);
    TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 100, 100);
    t.SetWorldWindow(0, 100, 0, 100);
    ins.Draw(DrawTarget{t, *canvas, nullptr, t.World()}, kDrawNormal);
    EXPECT_EQ(ins.BlockNumber, 99);
    // The placeholder marks the default block's place about the point.
    int marked = 0;
    // World and canvas are both 100 x 100, so the scan covers ten pixels around the insertion
    // point, while the placeholder reaches 5 to each side.
    for (int y = 40; y < 61; ++y)
        for (int x = 40; x < 61; ++x) marked += canvas->pixel(x, y) != kavro::gdi::kWhite;
    EXPECT_GT(marked, 10);
    EXPECT_TRUE(SameSGRect(ins.Extent, TSGRect{45, 45, 55, 55}));
}

TEST(ElementList, DrawsSelectionAndListedOnly) {
    TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 40, 20);
    t.SetWorldWindow(0, 40, 0, 20);
    TSGElementList list;
    // One unit is one pixel here, so pixel (5, 5) falls in the first rectangle and (25, 5) in the
    // second, whose index is 1.
    for (double x : {2.0, 22.0}) {
        auto r = std::make_unique<TSGRectangle>(TSGPoint{x, 2}, TSGPoint{x + 10, 12});
        r->Brush.Color = 0xFF0000;
        list.Add(std::move(r));
    }
    TSGIntegerList sel;
    sel.Add(1);
    auto c = kavro::gdi::Canvas::bitmap(40, 20);
    // The list has two meanings, chosen by the flag before it. With false everything is drawn and
    // the listed elements get the selection brush; with true the listed ones alone are drawn, in
    // their own colours.
    list.Draw(DrawTarget{t, *c, nullptr, t.World()}, false, &sel, false);
    EXPECT_EQ(c->pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(c->pixel(25, 5), 0x00FFFFu);  // the selection brush
    auto only = kavro::gdi::Canvas::bitmap(40, 20);
    list.Draw(DrawTarget{t, *only, nullptr, t.World()}, true, &sel, false);
    EXPECT_EQ(only->pixel(5, 5), kavro::gdi::kWhite);
    EXPECT_EQ(only->pixel(25, 5), 0xFF0000u);
    // Elements below the smallest share of the view are left out.
    TSGElementList tiny;
    tiny.Add(std::make_unique<TSGRectangle>(TSGPoint{5, 5}, TSGPoint{5.1, 5.05}));
    // A width of 0.1 is a ten-thousandth of a view 1000 wide but a hundredth of one 10 wide, so
    // the same element is dropped in the first and kept in the second.
    EXPECT_FALSE(tiny.Get(0)->IsVisibleIn({0, 0, 1000, 1000}));
    EXPECT_TRUE(tiny.Get(0)->IsVisibleIn({0, 0, 10, 10}));
}

TEST(Element, AssignAndControlPoints) {
    TSGEllipse e({0, 0}, {4, 2});
    e.Name = "e";
    TSGRectangle r({0, 0}, {1, 1});
    // The types have to match for Assign to copy anything; even the name, which both have, stays
    // as it was.
    r.Assign(e);  // another type: left alone
    EXPECT_EQ(r.Name, "");
    auto copy = CloneElement(e);
    EXPECT_EQ(copy->Name, "e");
    EXPECT_TRUE(SameSGRect(copy->Extent, e.Extent));
    // Control points: eight box handles, the centre and the handle.
    const TSGPointsList cps = e.GetControlPoints(nullptr);
    ASSERT_EQ(cps.Count(), 10);
    EXPECT_EQ(cps[8].X, 2);
    EXPECT_EQ(cps[8].Y, 1);
    // The kind tells what a handle does when dragged: 1 is a box handle, 2 the centre and 3 the
    // rotation handle.
    EXPECT_EQ(e.ControlPointKind(8), 2);
    EXPECT_EQ(e.ControlPointKind(9), 3);
    EXPECT_EQ(e.ControlPointKind(3), 1);
    TSGPolyLine line(2, true);
    line.Points.Add({0, 0});
    line.Points.Add({4, 0});
    line.MakeCurve(0);
    // A line lists its vertices first, then the centre and the rotation handle, then two controls
    // per curve. With two vertices and one curve that makes six, so the indices behind the
    // vertices shift when one is added.
    EXPECT_EQ(line.ControlPointKind(1), 1);
    EXPECT_EQ(line.ControlPointKind(2), 2);
    EXPECT_EQ(line.ControlPointKind(3), 3);
    EXPECT_EQ(line.ControlPointKind(5), 5);
    EXPECT_EQ(line.GetControlPoints(nullptr).Count(), 6);
    // The rotation centre of the preferences, when set, is everyone's centre.
    SGPreferences().RotationCentre = TSGPoint{7, 7};
    EXPECT_EQ(e.GetControlPoints(nullptr)[8].X, 7);
    // The setting is shared, so it has to be cleared or later tests would get (7, 7) as their
    // centre.
    SGPreferences().RotationCentre = UnsetPoint();
}

TEST(Element, ReshapingKeepsParameters) {
    TSGEllipse e({0, 0}, {4, 2});
    // A quarter turn about the ellipse's own centre: the stored box stays 4 wide and the turn goes
    // into Angle, while the extent, which follows the turned outline, becomes 4 high.
    e.SetTransform(RotationMatrix({2, 1}, M_PI / 2));
    e.ApplyTransform();
    EXPECT_NEAR(e.Angle, M_PI / 2, 1e-12);
    EXPECT_NEAR(std::fabs(e.Points[1].X - e.Points[0].X), 4, 1e-9);
    EXPECT_NEAR(e.Extent.Y2 - e.Extent.Y1, 4, 1e-6);
    TSGBlockInsert ins(0, {10, 10}, 0, 1, 1);  // the default 10 x 10 block
    // The block reaches 5 to each side of (10, 10). Scaled by 2 and 3 about that point it reaches
    // 10 and 15, which gives 0 to 20 across and -5 to 25 up.
    ins.SetTransform(ScalingMatrix({10, 10}, 2, 3));
    ins.ApplyTransform();
    EXPECT_NEAR(ins.ScaleX, 2, 1e-12);
    EXPECT_NEAR(ins.ScaleY, 3, 1e-12);
    EXPECT_TRUE(SameSGRect(ins.Extent, TSGRect{0, -5, 20, 25}));
    TSGGroupElement g(2, true);
    g.AddElement(std::make_unique<TSGRectangle>(TSGPoint{0, 0}, TSGPoint{10, 10}));
    g.MoveControlPoint(1, {20, 5}, nullptr);  // the far corner: scaled 2 x 0.5
    EXPECT_TRUE(SameSGRect(g.Extent, TSGRect{0, 0, 20, 5}));
    // The centre stood at (10, 2.5), so dragging it to (20, 20) shifts the whole group by (10,
    // 17.5) without scaling it.
    g.MoveControlPoint(2, {20, 20}, nullptr);  // the centre
    EXPECT_TRUE(SameSGRect(g.Extent, TSGRect{10, 17.5, 30, 22.5}));
}

TEST(Shapes, MovingVertices) {
    // A polygon's first vertex moves its closing copy too.
    auto sq = Square(0, 0, 10, true);
    // If the closing copy stayed behind, the ring would no longer be closed. Points are moved
    // first and PointsChanged is called afterwards to rebuild what depends on them.
    sq->MoveControlPoint(0, {-1, -1}, nullptr);
    sq->PointsChanged(nullptr);
    EXPECT_TRUE(SameSGPointExact(sq->Points[0], sq->Points[4]));
    EXPECT_EQ(sq->Points[4].X, -1);
    // A vertex drags the control points of its curves with it.
    TSGPolyLine line(3, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {10, 0}, {20, 0}}) line.Points.Add(p);
    line.GetCurves().Add(TSGBezierPoint{0, {3, 1}, {7, 1}, 1});
    line.GetCurves().Add(TSGBezierPoint{1, {13, 1}, {17, 1}, 1});
    // The vertex moves by (0, 5), and so do the two controls next to it, from Y = 1 to 6. The
    // first curve's other control belongs to vertex 0 and keeps its place.
    line.MoveControlPoint(1, {10, 5}, nullptr);
    EXPECT_EQ(line.GetCurves().Get(0).Control2.Y, 6);
    EXPECT_EQ(line.GetCurves().Get(1).Control1.Y, 6);
    EXPECT_EQ(line.GetCurves().Get(0).Control1.Y, 1);
    // The centre handle moves the whole ellipse.
    TSGEllipse e({0, 0}, {4, 2});
    // The centre goes from (2, 1) to (12, 11), so both stored corners shift by 10 each way.
    e.MoveControlPoint(8, {12, 11}, nullptr);
    EXPECT_NEAR(e.Points[0].X, 10, 1e-12);
    EXPECT_NEAR(e.Points[1].Y, 12, 1e-12);
}
