// The drawing tools' figures other than polylines: circles by centre and
// radius or through three points, arcs, contour points and contour links,
// the point-marking polygon; the points, object rows, data-set rows and
// group memberships they leave; the tools' sounds.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "core/store/objectgeometry.h"
#include "map/interact/elementpainter.h"
#include "map/interact/snapping.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {


// A quotient that is a whole number but for rounding.
bool whole(double q) { return std::fabs(q - std::round(q)) <= 1e-9 * std::max(1.0, std::fabs(q)); }

}  // namespace

// The multiples of d strictly between the two heights, lowest first, in whichever order the
// heights come: 101.3 and 103 at 0.5 give 101.5, 102 and 102.5. Empty when d is not positive, a
// height is not finite or no multiple lies between.
std::vector<double> ContourLevels(double h1, double h2, double d) {
    std::vector<double> out;
    if (!(d > 0) || !std::isfinite(h1) || !std::isfinite(h2)) return out;
    const double lo = std::min(h1, h2), hi = std::max(h1, h2);
    const double qh = hi / d, ql = lo / d;
    // Strictly between: a whole end is left out; trunc goes toward zero.
    double top = 0, bottom = 0;
    // A quotient of 2.5 truncates to 2, already below the end; -2.5 truncates to -2, which lies
    // above it, so one more comes off and top is -3.
    if (whole(qh)) top = std::round(qh) - 1;
    else top = std::trunc(qh) - (hi <= 0 ? 1 : 0);
    // The mirror case for the low end: 2.5 gives 3 and -2.5 gives -2, the nearest multiples above
    // it.
    if (whole(ql)) bottom = std::round(ql) + 1;
    else bottom = std::trunc(ql) + (lo >= 0 ? 1 : 0);
    if (top - bottom > 100000) return out;  // an interval far too small for the heights
    // Each level is k times d and not a running sum, so rounding does not pile up. Heights between
    // the same two multiples, such as 1.2 and 1.4 at 1, give top 1 and bottom 2, and the loop is
    // not entered.
    for (double k = bottom; k <= top; ++k) out.push_back(k * d);
    return out;
}

// The circle through three points. False, with cx, cy and r left as they were, when points
// coincide or lie nearly in a line.
bool CircleThrough(double x0, double y0, double x1, double y1, double x2, double y2, double& cx, double& cy,
                   double& r) {
    // About P2, so that large coordinates keep their digits.
    const double ax = x0 - x2, ay = y0 - y2, bx = x1 - x2, by = y1 - y2;
    const double twiceArea = ax * by - bx * ay;
    // The area is weighed against the squared distances from P2, so the limit is the same at every
    // scale: (0,0), (10,0) and (5,1) give 10 against 0.52 and pass, while (5,0.04) as the third
    // gives 0.4 against 0.5 and is refused. The negated comparison refuses NaN as well.
    if (!(std::fabs(twiceArea) > 0.01 * (ax * ax + ay * ay + bx * bx + by * by))) return false;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    const double ux = (a2 * by - b2 * ay) / (2 * twiceArea), uy = (b2 * ax - a2 * bx) / (2 * twiceArea);
    cx = x2 + ux;
    cy = y2 + uy;
    r = std::hypot(ux, uy);
    return true;
}

// ------------------------------------------------------------------ feedback of circles and arcs

bool DrawInput::circleInput() const {
    const int t = map_.CurrentTool();
    return t == tool::Circle || t == tool::Circle3 || t == tool::Arc;
}

// Draws the circle, given in map units, in inverting mode: a second call with the same values and
// the same view takes it off.
void DrawInput::ellipse(double cx, double cy, double r) {
    Trysuj& rd = map_.Renderer();
    const double px = rd.ScreenXF(cx, cy), py = rd.ScreenYF(cx, cy);
    // The end of a radius along map X is compared on both screen axes, so the sum gives the pixel
    // radius whether map X runs across the screen or down it.
    const double pr = std::fabs(rd.ScreenXF(cx + r, cy) - px) + std::fabs(rd.ScreenYF(cx + r, cy) - py);
    const kavro::gdi::Rect v = map_.ViewRect();
    // Wholly off the image (or too large to be seen): nothing drawn.
    if (!std::isfinite(px + py + pr) || pr > 1e6 || px + pr < v.left - 2 || px - pr > v.right + 2 ||
        py + pr < v.top - 2 || py - pr > v.bottom + 2)
        return;
    // About one chord for every four pixels of circumference: a radius of 50 pixels gives 79. The
    // lower bound keeps small circles round, the upper one limits the work for big ones.
    const int steps = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * pr / 4)), 16, 720);
    std::vector<kavro::gdi::Point> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    // Runs up to steps itself, so that the last point comes back to the first and the polyline
    // closes.
    for (int k = 0; k <= steps; ++k) {
        const double a = 2 * std::numbers::pi * k / steps;
        points.push_back({static_cast<int>(std::lround(px + pr * std::cos(a))),
                          static_cast<int>(std::lround(py + pr * std::sin(a)))});
    }
    kavro::gdi::Canvas& c = map_.Image();
    c.save();
    c.setPenMode(kavro::gdi::PenMode::Not);
    c.setPenStyle(kavro::gdi::PenStyle::Solid);
    c.setPenWidth(1);
    c.polyline(points);
    c.restore();
}

// The circle is found from the pixel positions of the three points. The first two are the ends of
// the arc and the third lies on it; with wholeCircle all three just lie on the circle.
void DrawInput::arc3(double x0, double y0, double x1, double y1, double x2, double y2, bool wholeCircle) {
    Trysuj& rd = map_.Renderer();
    const double p0x = rd.ScreenXF(x0, y0), p0y = rd.ScreenYF(x0, y0);
    const double p1x = rd.ScreenXF(x1, y1), p1y = rd.ScreenYF(x1, y1);
    const double p2x = rd.ScreenXF(x2, y2), p2y = rd.ScreenYF(x2, y2);
    double cx = 0, cy = 0, r = 0;
    // A radius above a million pixels is treated as straight too. The segments invert like the
    // arc, so the same call repeated takes them off in this case as well.
    if (!CircleThrough(p0x, p0y, p1x, p1y, p2x, p2y, cx, cy, r) || r > 1e6) {
        // In a line: the two segments through the third point.
        segment(x0, y0, x2, y2);
        segment(x2, y2, x1, y1);
        return;
    }
    // ellipse expects map coordinates, so the pixel centre is turned back and the radius measured
    // from it to the first point in map units.
    const MapPoint centre = map_.PixelToMap(cx, cy);
    if (wholeCircle) {
        ellipse(centre.X, centre.Y, std::hypot(x0 - centre.X, y0 - centre.Y));
        return;
    }
    // From the first end to the second, the way that passes the third point.
    const double tau = 2 * std::numbers::pi;
    const auto angle = [&](double x, double y) { return std::atan2(y - cy, x - cx); };
    const double a0 = angle(p0x, p0y);
    // The turn from the first end to a, from 0 up to a full circle. The inner fmod keeps the sign
    // of its argument, hence the added tau and the second fmod.
    const auto span = [&](double a) { return std::fmod(std::fmod(a - a0, tau) + tau, tau); };
    const double to1 = span(angle(p1x, p1y)), to2 = span(angle(p2x, p2y));
    // With the first end at 0 degrees, the second at 90 and the third at 45, the sweep is 90. With
    // the third at 200 that way would miss it, so the sweep is 90 - 360 = -270, which passes 200.
    const double sweep = to2 < to1 ? to1 : to1 - tau;
    const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * r / 4)), 8, 720);
    std::vector<kavro::gdi::Point> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
        const double a = a0 + sweep * k / steps;
        points.push_back({static_cast<int>(std::lround(cx + r * std::cos(a))),
                          static_cast<int>(std::lround(cy + r * std::sin(a)))});
    }
    kavro::gdi::Canvas& c = map_.Image();
    c.save();
    c.setPenMode(kavro::gdi::PenMode::Not);
    c.setPenStyle(kavro::gdi::PenStyle::Solid);
    c.setPenWidth(1);
    c.polyline(points);
    c.restore();
}

// The figure that hangs on the mouse: a circle around the first vertex, a line from it while the
// other tools have one vertex, then the arc or circle with the mouse as third point. It inverts,
// so each call that draws needs a second one before the vertices or the band change.
void DrawInput::rubberCurve() {
    const int n = map_.VertexCount;
    if (n == 0) return;
    const VertexRecord& a = Vertex(0);
    const int t = map_.CurrentTool();
    if (t == tool::Circle) {
        ellipse(a.X, a.Y, std::hypot(bandX_ - a.X, bandY_ - a.Y));
    } else if (n == 1) {
        segment(a.X, a.Y, bandX_, bandY_);
    } else {
        const VertexRecord& b = Vertex(1);
        arc3(a.X, a.Y, b.X, b.Y, bandX_, bandY_, t == tool::Circle3);
    }
}

// The first rubberCurve takes off the figure at the old band position and the second draws it at
// the new one; setBand has to stand between them.
void DrawInput::RubberBandCircle(double x, double y) {
    if (map_.EditableLayer() == 0) return;
    rubberCurve();
    setBand(x, y);
    rubberCurve();
    changed();
}

// The three curve tools share one routine, since rubberCurve picks the figure from the current
// tool.
void DrawInput::RubberBandCircle3(double x, double y) { RubberBandCircle(x, y); }
void DrawInput::RubberBandArc(double x, double y) { RubberBandCircle(x, y); }

// Used for contour points, whose rubber line starts at vertex 0 and pays no heed to the cursor.
// setBand runs without a vertex too, so that MouseX and MouseY follow the mouse.
void DrawInput::RubberBandFromFirst(double x, double y) {
    if (map_.VertexCount > 0) segment(Vertex(0).X, Vertex(0).Y, bandX_, bandY_);
    setBand(x, y);
    if (map_.VertexCount > 0) segment(Vertex(0).X, Vertex(0).Y, bandX_, bandY_);
    changed();
}

// The feedback is drawn from the vertices, so it has to come off before empty drops them. The
// redraw notice is not sent here; Key sends it after the call.
void DrawInput::CancelCircleInput() {
    if (map_.EditableLayer() == 0) return;
    if (map_.VertexCount > 0) removeFeedback();
    empty();
}

void DrawInput::CancelCircle3Input() { CancelCircleInput(); }
void DrawInput::CancelArcInput() { CancelCircleInput(); }

// ------------------------------------------------------------------ clicks of circles and arcs

// While a circle or arc input is pending, its rubber figure and the marks of
// its vertices that are no points are on the image; the last click takes
// them off before the figure is stored.
void DrawInput::addCurveVertex(char letter, const VertexRecord& v) {
    const int n = map_.VertexCount;
    // Curve vertices are filed by their count and not by the cursor, which is held at 0.
    map_.VertexCursor = 0;
    if (letter == 'e' && n > 0 && v.X == Vertex(0).X && v.Y == Vertex(0).Y) return;  // the centre again
    // n is the count before this click: 'e' is complete with its second vertex, the centre and a
    // point on the circle, 'E' and 'a' with their third.
    const bool last = n + 1 == (letter == 'e' ? 2 : 3);
    // Both ways draw from the old vertices and band, so they have to run before these change. An
    // earlier click takes off just the rubber figure and leaves the marks standing.
    if (last) removeFeedback();
    else rubberCurve();
    setBand(v.X, v.Y);
    vertices_[static_cast<std::size_t>(n)] = v;
    ++map_.VertexCount;
    if (last) {
        StoreDrawnObject(letter, map_.CurrentTool());
        return;
    }
    mark(n);
    rubberCurve();
    changed();
}

// ------------------------------------------------------------------ contours

void DrawInput::AddContourLinkVertex(double x, double y) {
    if (map_.EditableLayer() == 0) return;
    Ttabele& t = map_.Table();
    // ContourHeight is 2e20 while no contour point is set, and the search then gets 1e20, as in
    // AddContourPoints. Later clicks search with the height of the first point.
    const double wanted = map_.ContourHeight >= 2e20 ? 1e20 : map_.ContourHeight;
    const auto found = kavro::interact::SnapToHeightPoint(t, x, y, wanted, map_.SearchTolerance(),
                                                          map_.Options().HeightDecimals);
    if (!found) return;
    int& cursor = map_.VertexCursor;
    if (cursor == 0) map_.ContourHeight = found->H;
    const VertexRecord v{found->PointId, found->X, found->Y, {}, -1, found->H};
    // Tested before anything is drawn or moved, so a repeated click leaves the input and its lines
    // as they are.
    if (coincides(v)) return;
    if (map_.VertexCount >= kMaxVertices) return;
    rubber();
    for (int i = map_.VertexCount; i > cursor; --i)
        vertices_[static_cast<std::size_t>(i)] = vertices_[static_cast<std::size_t>(i - 1)];
    vertices_[static_cast<std::size_t>(cursor)] = v;
    ++cursor;
    ++map_.VertexCount;
    if (cursor > 1) side(cursor - 1);
    setBand(v.X, v.Y);
    rubber();
    const int n = map_.VertexCount;
    // A link back to its first point closes the contour and is stored at once. The repeated point
    // stays as the last vertex: 5, 8, 9, 5 goes to storage with four vertices.
    if (n > 1 && Vertex(n - 1).Id_p == Vertex(0).Id_p) {
        StoreDrawnObject('h', tool::ContourLinks);
        return;
    }
    changed();
}

// Looks at the vertices on both sides of the cursor, because an equal one on either side would
// give a side of no length. The same place elsewhere in the input is allowed.
bool DrawInput::coincides(const VertexRecord& v) const {
    const int c = map_.VertexCursor;
    const auto same = [&](int i) {
        return i >= 0 && i < map_.VertexCount && Vertex(i).X == v.X && Vertex(i).Y == v.Y;
    };
    return same(c - 1) || same(c);
}

// The first click holds a point with a height. The second puts new points on the straight line
// between the two, one at each contour level, stores them and ends the input. A click that finds
// no point, or the first one again, adds nothing.
void DrawInput::AddContourPoints(double x, double y) {
    Ttabele& t = map_.Table();
    const auto found = kavro::interact::SnapToHeightPoint(t, x, y, 1e20, map_.SearchTolerance(),
                                                          map_.Options().HeightDecimals);
    map_.VertexCursor = 0;
    if (!found) return;
    if (map_.VertexCount > 0 && found->X == Vertex(0).X && found->Y == Vertex(0).Y) return;
    if (map_.VertexCount == 0) {
        vertices_[0] = {found->PointId, found->X, found->Y, {}, -1, found->H};
        map_.VertexCount = 1;
        setBand(found->X, found->Y);
        map_.ContourHeight = found->H;
        // A segment of no length, drawn so that the count of draws is right: the next move draws
        // it once more to take it off.
        segment(found->X, found->Y, bandX_, bandY_);
        changed();
        return;
    }
    const VertexRecord first = Vertex(0);
    segment(first.X, first.Y, bandX_, bandY_);
    // The new point is the high end when it is not lower than the first.
    const bool newIsHigh = found->H >= first.H;
    const double xl = newIsHigh ? first.X : found->X, yl = newIsHigh ? first.Y : found->Y;
    const double hl = newIsHigh ? first.H : found->H;
    const double xh = newIsHigh ? found->X : first.X, yh = newIsHigh ? found->Y : first.Y;
    const double hh = newIsHigh ? found->H : first.H;
    std::vector<std::int32_t> made;
    try {
        // Equal heights give no levels, so the division by hh - hl below does not meet a zero.
        const std::vector<double> levels = ContourLevels(hl, hh, map_.Options().ContourInterval);
        if (!levels.empty()) {
            std::vector<VertexRecord> points;
            for (double h : levels) {
                VertexRecord v;
                // Linear between the ends: from height 101 at X 0 to 103 at X 10, level 102.5
                // gives (1.5 * 10 + 0.5 * 0) / 2 = 7.5.
                v.X = ((h - hl) * xh + (hh - h) * xl) / (hh - hl);
                v.Y = ((h - hl) * yh + (hh - h) * yl) / (hh - hl);
                v.H = h;
                v.Number = NextFreePointNumber().substr(0, 19);
                v.Code = CurrentCode();
                points.push_back(v);
            }
            made = kavro::edits::StoreDrawnPoints(t, points);
            t.FlushTables();
        }
    } catch (const kavro::db::DbError& e) {
        // When FlushTables is the call that fails, made already holds Ids; clearing it keeps those
        // points from being painted.
        made.clear();
        kavro::ui::Message m;
        m.caption = "Błąd";
        m.text = e.message();
        m.icon = kavro::ui::Icon::Error;
        kavro::ui::current().message(m);
    }
    kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(), map_.Renderer().BackgroundColour == 0};
    for (std::int32_t id : made) kavro::interact::DrawElement(paint, id, 'p');
    // Reached after an error too, so the next click starts with a new first point.
    map_.VertexCount = 0;
    map_.MouseX = map_.MouseY = 1e20;
    map_.ContourHeight = 2e20;
    changed();
}

// ------------------------------------------------------------------ storing

void DrawInput::joinGroup(char letter, std::int32_t id) {
    // Does nothing without a preset group. The result of AddMember becomes PresetOwner, which the
    // next stored object passes on; a negative result leaves the owner unchanged.
    Ttabele& t = map_.Table();
    if (map_.PresetGroup < 0 || !t.ElementGroups) return;
    const std::int32_t group = t.ElementGroups->AddMember(map_.PresetOwner, map_.PresetGroup, id, letter,
                                                          map_.PresetGroupAux);
    if (group >= 0) map_.PresetOwner = group;
}

void DrawInput::storeCircle(char letter) {
    Ttabele& t = map_.Table();
    double cx = 0, cy = 0, r = 0;
    VertexRecord& centre = vertices_[0];
    if (letter == 'e') {
        cx = centre.X;
        cy = centre.Y;
        r = std::hypot(Vertex(1).X - cx, Vertex(1).Y - cy);
    } else if (!CircleThrough(Vertex(0).X, Vertex(0).Y, Vertex(1).X, Vertex(1).Y, Vertex(2).X, Vertex(2).Y, cx, cy,
                              r)) {
        return;  // in a line: no circle, no message
    }
    // Just 'e' has a vertex for its centre. The centre of a circle through three points is
    // computed, so no vertex is handed over. From here on both are grouped and painted as 'e'.
    const kavro::edits::StoredDrawing stored =
        kavro::edits::StoreCircle(t, map_.EditableLayer(), letter == 'e' ? &centre : nullptr, cx, cy, r, drawingStyle());
    const std::int32_t helper = stored.NewPoints.empty() ? 0 : stored.NewPoints.front();
    const std::int32_t idO = stored.IdO;
    t.FlushTables();
    LastStoredObject = idO;
    joinGroup('e', idO);
    kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(), map_.Renderer().BackgroundColour == 0};
    if (helper > 0) kavro::interact::DrawElement(paint, helper, 'p');
    kavro::interact::DrawElement(paint, idO, 'e');
}

// CircleThrough serves as a test here: points in a line store nothing and give no message.
// StoreArc gets the three vertices themselves, not the centre and radius.
void DrawInput::storeArc() {
    Ttabele& t = map_.Table();
    double cx = 0, cy = 0, r = 0;
    if (!CircleThrough(Vertex(0).X, Vertex(0).Y, Vertex(1).X, Vertex(1).Y, Vertex(2).X, Vertex(2).Y, cx, cy, r))
        return;
    const kavro::edits::StoredDrawing stored = kavro::edits::StoreArc(
        t, map_.EditableLayer(), std::span<const VertexRecord, 3>(vertices_.data(), 3), drawingStyle());
    const std::vector<std::int32_t>& helpers = stored.NewPoints;
    const std::int32_t idO = stored.IdO;
    t.FlushTables();
    LastStoredObject = idO;
    joinGroup('a', idO);
    kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(), map_.Renderer().BackgroundColour == 0};
    for (std::int32_t id : helpers) kavro::interact::DrawElement(paint, id, 'p');
    kavro::interact::DrawElement(paint, idO, 'a');
}

namespace {
std::vector<MapPoint> inputPolygon(const DrawInput& input, int count) {
    std::vector<MapPoint> polygon;
    for (int i = 0; i < count; ++i) polygon.push_back({input.Vertex(i).X, input.Vertex(i).Y});
    return polygon;
}
}  // namespace

// Fewer than three vertices enclose nothing, so the answer is then false.
bool DrawInput::PointInInputPolygon(double x, double y) const {
    return map_.VertexCount >= 3 && PointInPolygon(inputPolygon(*this, map_.VertexCount), x, y);
}

void DrawInput::markPointsInPolygon() { MarkPointsInPolygon(map_.Table(), inputPolygon(*this, map_.VertexCount)); }

// store lets a print area through with any number of vertices, so the dialog can get fewer than
// three corners.
void DrawInput::showPrintArea() {
    PrintAreaMode = true;
    if (ShowMapPrintDialog) ShowMapPrintDialog(inputPolygon(*this, map_.VertexCount));
}

// ------------------------------------------------------------------ presets and sounds

void DrawInput::StartObjectFromCode(char letter, std::int32_t lineType, std::int32_t group, std::int32_t groupAux,
                                    std::int32_t owner) {
    // Set before the layer test, so the line type stays chosen even when the call ends in
    // NeedsLayer.
    CurrentLineType = lineType;
    map_.UpdateEditableLayerInfo();
    if (map_.OnLineStyleSample) map_.OnLineStyleSample();
    if (map_.EditableLayer() == 0) {
        map_.SetTool(tool::NeedsLayer);
        return;
    }
    // Letters other than these two leave the current tool as it is.
    if (letter == 'o') map_.SetTool(tool::OpenObject);
    else if (letter == 'z') map_.SetTool(tool::ClosedObject);
    // After the tool change, which drops the group.
    map_.PresetGroup = group;
    map_.PresetGroupAux = groupAux;
    // A negative owner leaves PresetOwner as the tool change left it.
    if (owner >= 0) map_.PresetOwner = owner;
}

// Plays the file named after n, such as 2.wav. A number outside 1 to 4, or a folder, file or
// player that is not there, ends the call without a message.
void DrawInput::PlayToolSound(int n) {
    if (!SoundsOn || n < 1 || n > 4 || SoundFolder.empty()) return;
    const std::string file = kavro::fs::resolveNoCase(SoundFolder, std::to_string(n) + ".wav");
    if (!kavro::fs::exists(file) || !Player) return;
    const int error = Player(file);
    // These two errors turn the sounds off for the calls that follow; after another error the next
    // sound is tried again.
    if (error == kSoundDeviceBusy || error == kSoundDeviceMissing) SoundDeviceFailed();
}

// The test at the top lets OnSoundsOff run once for each time the sounds go off, not once for each
// failed sound.
void DrawInput::SoundDeviceFailed() {
    if (!SoundsOn) return;
    SoundsOn = false;
    if (OnSoundsOff) OnSoundsOff();
}

}  // namespace kavro::mapwindow
