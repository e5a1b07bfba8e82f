/*
 * Collects the clicks of the drawing tools as vertices with an insertion cursor, shows the pending
 * figure in inverted lines and passes the finished input on for storing. The handlers turn the
 * tool into a letter; AddVertex snaps a click and inserts it, StoreDrawnObject takes the feedback
 * off, and store writes and empties the input. Since a line drawn twice disappears, old lines must
 * come off before vertices, cursor or band position change, and new ones go on afterwards. The
 * vertices are kept here, but their count, the cursor and the contour height belong to
 * MapController.
 */
#include "map/control/drawtool.h"
#include "map/control/snapsettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "map/interact/elementpainter.h"
#include "map/interact/snapping.h"
#include "map/control/mapcontroller.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;
using kavro::db::Value;

// A plain range test: unlike std::isdigit it also takes negative char values, as bytes of Polish
// letters can be.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Tools whose clicks a polyline input collects, with their letter.
char letterOfTool(int tool) {
    // ContourPoints and ComputedLine give 0, so the callers that serve them ask for them by name.
    switch (tool) {
    case tool::ClosedObject:
    case tool::Masking: return 'z';
    case tool::OpenObject: return 'o';
    case tool::Curve: return 'b';
    case tool::Triangles: return 't';
    case tool::Circle: return 'e';
    case tool::Circle3: return 'E';
    case tool::Arc: return 'a';
    case tool::MarkByArea: return 'x';
    case tool::PrintArea: return 'y';
    case tool::ContourLinks: return 'h';
    default: return 0;
    }
}

}  // namespace

// Raises the first run of digits by one and keeps the rest: A99/2 becomes A100/2, 007 becomes 008,
// and a text without digits gets a 1 at its end. It works on characters, so a long number cannot
// overflow.
std::string AdvanceNumber(const std::string& text) {
    // The integer starts at the first digit (a sign just before it belongs
    // to the prefix, as the number field reads it).
    std::size_t begin = 0;
    while (begin < text.size() && !isDigit(text[begin])) ++begin;
    if (begin == text.size()) return text + "1";
    std::size_t end = begin;
    while (end < text.size() && isDigit(text[end])) ++end;
    std::string digits = text.substr(begin, end - begin);
    // Add one from the right; a carry out of the run widens it.
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i)] = '0';
        } else {
            ++digits[static_cast<std::size_t>(i)];
            break;
        }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
    return text.substr(0, begin) + digits + text.substr(end);
}

// SoundsOn is a copy of the option, so SoundDeviceFailed can switch it off without changing the
// options.
DrawInput::DrawInput(MapController& map) : map_(map) {
    SoundsOn = map_.Options().Sounds;
    SoundFolder = map_.Options().SoundFolder;
}

void DrawInput::Press(int t, const MouseEvent&, MapPoint at) {
    if (t == tool::ContourPoints) AddContourPoints(at.X, at.Y);
    else if (t == tool::ContourLinks) AddContourLinkVertex(at.X, at.Y);
    else if (t == tool::ComputedLine) {
        // One click completes the line that StartGraphicEndPoint began. The tool change then
        // reaches Cancel, which stores a computed line, so no store call stands here.
        AddVertex(kComputedLineInput, at.X, at.Y);
        map_.SetTool(tool::Select);
    } else if (const char letter = letterOfTool(t)) AddVertex(letter, at.X, at.Y);
}

void DrawInput::Move(int t, const MouseEvent&, MapPoint at) {
    switch (t) {
    case tool::ContourPoints: RubberBandFromFirst(at.X, at.Y); return;
    case tool::Circle: RubberBandCircle(at.X, at.Y); return;
    case tool::Circle3: RubberBandCircle3(at.X, at.Y); return;
    case tool::Arc: RubberBandArc(at.X, at.Y); return;
    default: break;
    }
    if (letterOfTool(t) || t == tool::ComputedLine) RubberBandPolyline(at.X, at.Y);
}

void DrawInput::Key(int t, MapKey key) {
    const char letter = letterOfTool(t);
    if (!letter) return;
    // A circle or arc input has no cursor to move and no single vertex to delete, so Escape is its
    // one key.
    if (letter == 'e' || letter == 'E' || letter == 'a') {
        if (key != MapKey::Escape) return;
        if (letter == 'e') CancelCircleInput();
        else if (letter == 'E') CancelCircle3Input();
        else CancelArcInput();
        changed();
        return;
    }
    switch (key) {
    case MapKey::Backspace: DeleteVertexBeforeCursor(); break;
    case MapKey::Enter:
        // A triangle is stored by AddVertex as soon as it has its third corner, so Enter has
        // nothing to end.
        if (letter != 't') StoreDrawnObject(letter, t);
        break;
    case MapKey::Escape: CancelPolylineInput(); break;
    case MapKey::PageUp: VertexCursorForward(); break;
    case MapKey::PageDown: VertexCursorBack(); break;
    case MapKey::End: VertexCursorToEnd(); break;
    default: break;
    }
}

void DrawInput::Cancel(int t, int) {
    // Circles and arcs are cancelled, polylines stored.
    switch (t) {
    case tool::Circle: CancelCircleInput(); return;
    case tool::Circle3: CancelCircle3Input(); return;
    case tool::Arc: CancelArcInput(); return;
    default: break;
    }
    // Asked for by name because letterOfTool gives 0 for it; the line is stored as an open object.
    if (t == tool::ComputedLine) {
        StoreDrawnObject('o', t);
        return;
    }
    const char letter = letterOfTool(t);
    // Triangles and the two polygons are left out: otherwise a mere change of tool would store a
    // half-made triangle, mark points or open the print dialog.
    if (letter && letter != 't' && letter != 'x' && letter != 'y') StoreDrawnObject(letter, t);
}

void DrawInput::Redrawn() { RedrawPendingInput(); }

// A tool that writes to the map is swapped for NeedsLayer when no layer is editable. The layer
// info is brought up to date first, because the test reads it.
void DrawInput::ChooseTool(int t) {
    const bool needsLayer = t == tool::ClosedObject || t == tool::OpenObject || t == tool::Arc || t == tool::Curve ||
                            t == tool::Masking || t == tool::Triangles || t == tool::Circle || t == tool::Circle3 ||
                            t == tool::ContourPoints || t == tool::ContourLinks;
    map_.UpdateEditableLayerInfo();
    map_.SetTool(static_cast<std::uint16_t>(needsLayer && map_.EditableLayer() == 0 ? tool::NeedsLayer : t));
}

// ------------------------------------------------------------------ numbers, codes, heights

std::string DrawInput::TakeAutoNumber() {
    // The number counts as used as soon as it is handed out, even if its vertex is deleted or the
    // input cancelled later. An empty result means that numbering is off or has no next number.
    AutoNumberSettings& a = map_.Settings().AutoNumber;
    if (!a.NumbersOn || a.NextNumber.empty()) return {};
    std::string taken = a.NextNumber;
    a.NextNumber = AdvanceNumber(taken);
    return taken;
}

std::string DrawInput::NextFreePointNumber() {
    // Sets an index and moves through the records, so it works on a second opening of the table
    // and not on the shared Points. Numbers found there are used up on the way: with 11 and 12
    // taken and 11 next, it returns 13 and leaves 14.
    Table points = map_.Table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    points.setIndex(kavro::store::IndexNamed(points, "numer"));
    for (;;) {
        std::string n = TakeAutoNumber();
        // The empty number has to end the loop here, since further calls would go on giving empty
        // ones.
        if (n.empty() || !points.findKey({Value(n)})) return n;
        // The index ignores case; only the very number is taken.
        bool taken = false;
        // The hit may be a12 when A12 is wanted, so the records with an equal key are walked until
        // the very number or another key turns up.
        for (; points.hasCurrent(); points.next()) {
            const std::string found = points.field("Numer").asString();
            if (!kavro::text::equalsNoCase(found, n)) break;
            if (found == n) {
                taken = true;
                break;
            }
            if (points.eof()) break;
        }
        if (!taken) return n;
    }
}

std::int32_t DrawInput::CurrentCode() {
    // The code field is enabled with automatic numbering.
    const AutoNumberSettings& a = map_.Settings().AutoNumber;
    const std::string& code = a.Code;
    if (!a.NumbersOn || code.empty()) return -1;
    return map_.Table().FindCodeId(code);
}

// 1e20 stands for no height. It is returned when heights are off or the field is empty, and when
// the text is not wholly a number ("12.5 m"), not finite or beyond 1e10 either way.
double DrawInput::CurrentHeight() const {
    const AutoNumberSettings& a = map_.Settings().AutoNumber;
    if (!a.HeightOn || a.Height.empty()) return 1e20;
    const char* s = a.Height.c_str();
    char* end = nullptr;
    const double h = std::strtod(s, &end);
    if (end == s || *end != 0 || !std::isfinite(h) || std::fabs(h) > 1e10) return 1e20;
    return h;
}

std::int32_t DrawInput::layerForCode(std::int32_t code) { return kavro::edits::CodeLayer(map_.Table(), code); }

kavro::edits::DrawingStyle DrawInput::drawingStyle() const {
    kavro::edits::DrawingStyle style;
    style.LineType = CurrentLineType;
    style.Colour = CurrentColour;
    style.LayerKind = map_.EditableLayerKind();
    style.LayerLineType = map_.EditableLayerLineType();
    return style;
}

// ------------------------------------------------------------------ feedback

void DrawInput::sound(int n) {
    // LastSound and OnSound get the number even with the sounds switched off; PlayToolSound makes
    // that test itself.
    LastSound = n;
    if (OnSound) OnSound(n);
    PlayToolSound(n);
}

void DrawInput::segment(double x1, double y1, double x2, double y2) {
    // An inverting one-pixel line: drawing it again takes it off.
    Trysuj& r = map_.Renderer();
    double ax = r.ScreenXF(x1, y1), ay = r.ScreenYF(x1, y1), bx = r.ScreenXF(x2, y2), by = r.ScreenYF(x2, y2);
    // Cut to a margin around the image (Liang-Barsky), so that far ends
    // stay within what the canvas draws exactly.
    const kavro::gdi::Rect v = map_.ViewRect();
    const double l = v.left - 2, t = v.top - 2, rt = v.right + 2, b = v.bottom + 2;
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    // For the left, right, top and bottom edge, q is how far the start lies inside and p how fast
    // the line moves outward. With the left margin at -2, a line from -100 to 100 has p = -200, q
    // = -98 and u = 0.49, so it begins at -100 + 0.49 * 200 = -2.
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - l, rt - ax, ay - t, b - ay};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this edge: a start outside it puts the whole line outside, otherwise the
        // edge cuts nothing.
        if (p[k] == 0) {
            if (q[k] < 0) return;
            continue;
        }
        const double u = q[k] / p[k];
        // A negative p means the line comes in across this edge, so the latest entry counts; for
        // the edges it leaves by, the earliest exit does. An entry after the exit means that no
        // part is visible.
        if (p[k] < 0) t0 = std::max(t0, u);
        else t1 = std::min(t1, u);
        if (t0 > t1) return;
    }
    if (!std::isfinite(t0) || !std::isfinite(t1)) return;
    const auto px = [](double z) { return static_cast<int>(std::lround(z)); };
    const int sx = px(ax + t0 * dx), sy = px(ay + t0 * dy), ex = px(ax + t1 * dx), ey = px(ay + t1 * dy);
    kavro::gdi::Canvas& c = map_.Image();
    c.save();
    c.setPenMode(kavro::gdi::PenMode::Not);
    c.setPenStyle(kavro::gdi::PenStyle::Solid);
    c.setPenWidth(1);
    c.moveTo(sx, sy);
    c.lineTo(ex, ey);
    c.restore();
}

// Vertices that lie on an existing point get no mark. As with the lines, a second call takes the
// mark off, which DeleteVertexBeforeCursor and removeFeedback rely on.
void DrawInput::mark(int i) {
    const VertexRecord& v = Vertex(i);
    if (v.Id_p == 0) map_.Renderer().MarkPoint(v.X, v.Y);
}

// Side i joins vertices i - 1 and i. An index out of range draws nothing, so callers may pass the
// cursor without a test.
void DrawInput::side(int i) {
    if (i < 1 || i >= map_.VertexCount) return;
    segment(Vertex(i - 1).X, Vertex(i - 1).Y, Vertex(i).X, Vertex(i).Y);
}

// The figure is open at the cursor, and its two neighbours are tied to the mouse there. With four
// vertices and the cursor at 2, sides 1 and 3 are fixed and the rubber lines run from vertex 1 and
// to vertex 2. With the cursor at the end there is one line.
void DrawInput::rubber() {
    const int c = map_.VertexCursor, n = map_.VertexCount;
    if (n == 0) return;
    if (c > 0) segment(Vertex(c - 1).X, Vertex(c - 1).Y, bandX_, bandY_);
    if (c < n) segment(bandX_, bandY_, Vertex(c).X, Vertex(c).Y);
}

void DrawInput::RedrawPendingInput() {
    const int n = map_.VertexCount;
    if (n == 0) return;
    int t = map_.CurrentTool();
    // During a zoom the pending input still belongs to the suspended drawing tool, so its letter
    // decides the figure.
    if (IsZoomTool(t % 64)) t = map_.SuspendedTool();
    if (t == tool::ContourPoints) {
        segment(Vertex(0).X, Vertex(0).Y, bandX_, bandY_);
        return;
    }
    const char letter = t == tool::ComputedLine ? 'o' : letterOfTool(t);
    if (!letter) return;
    if (circleInput()) {
        rubberCurve();
    } else {
        for (int i = 1; i < n; ++i)
            if (i != map_.VertexCursor) side(i);
        rubber();
    }
    for (int i = 0; i < n; ++i) mark(i);
}

// Has to run while vertices, cursor and band position are those of the last drawing; otherwise it
// adds lines instead of removing them.
void DrawInput::removeFeedback() {
    // The same figures once more take them off.
    RedrawPendingInput();
}

// Draws nothing itself: callers take the rubber lines off before and draw them again after. The
// position also goes to MouseX and MouseY of the map.
void DrawInput::setBand(double x, double y) {
    bandX_ = x;
    bandY_ = y;
    map_.MouseX = x;
    map_.MouseY = y;
}

void DrawInput::changed() {
    if (map_.OnRedrawn) map_.OnRedrawn();
}

// Removes nothing from the image, so the feedback has to be off before. 2e20 makes the next
// contour link choose its height anew.
void DrawInput::empty() {
    map_.VertexCount = 0;
    map_.VertexCursor = 0;
    map_.ContourHeight = 2e20;
}

// ------------------------------------------------------------------ clicks

void DrawInput::AddVertex(char letter, double x, double y) {
    if (map_.EditableLayer() == 0) return;
    const char kind = map_.EditableLayerKind();
    // Layers of these kinds take open and closed objects, and the two polygons that write no
    // object; store turns other letters away as well.
    if ((kind == 'd' || kind == 'u') && letter != 'o' && letter != 'z' && letter != 'x' && letter != 'y') return;
    const kavro::interact::SnapSettings settings = SnapSettingsOf(map_.Settings());
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    request.PairMode = letter == 't';
    // A polygon that only marks or bounds a print takes every click.
    if (letter == 'x' || letter == 'y') acceptNextClick_ = true;
    request.AcceptNextClick = acceptNextClick_;
    // Holds for one click, whether that click is accepted or refused.
    acceptNextClick_ = false;
    kavro::interact::SnapResult snap = kavro::interact::SnapPositionEx(map_.Table(), settings, request);
    const bool computedLine = letter == kComputedLineInput;
    if (!snap.Accepted) {
        sound(1);
        // A point on the circle, and the end of a computed line, may lie anywhere.
        if (!computedLine && (letter != 'e' || map_.VertexCount != 1)) {
            map_.RefuseClick(RefusedClickText(map_.Settings(), request.PairMode ? SnapTarget::PointOrSideWithHeights
                                                                                : SnapTarget::Point));
            return;
        }
        // Drops what the refused search may have left, such as point Ids, so that the vertex is
        // just the place of the click.
        snap = {};
        snap.X = x;
        snap.Y = y;
    } else {
        // The sound tells what was hit: 1 above a refusal, 2 a point, 3 a line, 4 another accepted
        // place.
        sound(snap.PointId > 0 ? 2 : snap.OnLine ? 3 : 4);
    }
    if (letter == 'e' || letter == 'E' || letter == 'a') {
        addCurveVertex(letter, {snap.PointId, snap.X, snap.Y, {}, -1, 1e20});
        return;
    }
    const int n = map_.VertexCount;
    int& cursor = map_.VertexCursor;
    // The triangle's pair: the side's two points become two corners.
    bool pair = letter == 't' && snap.SecondPointId > 0;
    VertexRecord second{snap.SecondPointId, snap.SecondX, snap.SecondY, {}, -1, 1e20};
    // Number, code and height are filled in by insert; until then -1 and 1e20 stand for no code
    // and no height.
    VertexRecord first{snap.PointId, snap.X, snap.Y, {}, -1, 1e20};
    const auto sameAs = [&](const VertexRecord& v, int i) {
        return i >= 0 && i < map_.VertexCount && Vertex(i).X == v.X && Vertex(i).Y == v.Y;
    };
    // When one end of the side is already next to the cursor, the other end alone is new and the
    // pair becomes a single vertex.
    if (pair) {
        if (sameAs(first, cursor - 1) || sameAs(first, cursor)) {
            first = second;
            pair = false;
        } else if (sameAs(second, cursor - 1) || sameAs(second, cursor)) {
            pair = false;
        }
    }
    if (sameAs(first, cursor - 1) || sameAs(first, cursor)) return;
    // A pair needs two free corners, and with more than one vertex present the triangle has no
    // room for both.
    if (pair && n > 1) return;
    // A click near the first vertex closes a closed object or a curve.
    if ((letter == 'z' || letter == 'b') && cursor > 0 && n > 0) {
        // The distance is the sum of both differences, so 3 across and 4 up count as 7, not 5. The
        // click adds no vertex; 'B' tells the storing that the curve was closed this way.
        if (std::fabs(first.X - Vertex(0).X) + std::fabs(first.Y - Vertex(0).Y) <= map_.SearchTolerance()) {
            StoreDrawnObject(letter == 'z' ? 'z' : 'B', map_.CurrentTool());
            return;
        }
    }
    rubber();
    // Makes room at the cursor and puts the vertex there. False, with nothing moved, when the
    // array is full; the rubber lines taken off above must then be drawn again.
    const auto insert = [&](VertexRecord v) {
        if (map_.VertexCount >= kMaxVertices) return false;
        for (int i = map_.VertexCount; i > cursor; --i)
            vertices_[static_cast<std::size_t>(i)] = vertices_[static_cast<std::size_t>(i - 1)];
        // For a computed line the cursor stands behind the last vertex, so nothing was shifted and
        // this slot still holds what StartGraphicEndPoint prepared.
        const VertexRecord& prepared = vertices_[static_cast<std::size_t>(cursor)];
        if (computedLine && !prepared.Number.empty()) {
            // The end point's number and code given by the construction.
            v.Number = prepared.Number;
            v.Code = prepared.Code;
        } else if (v.Id_p == 0 && letter != 'x' && letter != 'y') {
            // A vertex on no existing point gets its number and code now, in the order of the
            // clicks and not in the order along the line.
            v.Number = NextFreePointNumber().substr(0, 19);
            v.Code = CurrentCode();
        }
        v.H = computedLine ? prepared.H : CurrentHeight();
        vertices_[static_cast<std::size_t>(cursor)] = v;
        ++cursor;
        ++map_.VertexCount;
        mark(cursor - 1);
        if (cursor > 1) side(cursor - 1);
        return true;
    };
    // After the first corner the rest of the method deals with the second alone, so the band ends
    // up at the corner next to the cursor.
    if (pair) {
        insert(first);
        first = second;
    }
    if (!insert(first)) {
        rubber();
        return;
    }
    // From two vertices on, a copy of the first closes the triangle behind the cursor. A, B
    // becomes A, B, A; the next click goes in before the copy and gives A, B, C, A. That count of
    // 4 starts the storing below, and store cuts it to three.
    if (letter == 't' && map_.VertexCount > 1 && map_.VertexCount < kMaxVertices) {
        const VertexRecord& a = Vertex(0);
        const VertexRecord& last = Vertex(map_.VertexCount - 1);
        if (a.X != last.X || a.Y != last.Y) {
            vertices_[static_cast<std::size_t>(map_.VertexCount)] = a;
            ++map_.VertexCount;
            // The side at the cursor is the open one that rubber shows, so it must not be drawn as
            // a fixed side too.
            if (map_.VertexCount - 1 != cursor) side(map_.VertexCount - 1);
        }
    }
    setBand(first.X, first.Y);
    rubber();
    if (letter == 't' && map_.VertexCount > 3) StoreDrawnObject('t', map_.CurrentTool());
    changed();
}

// ------------------------------------------------------------------ computed vertices

bool DrawInput::InsertVertex(const VertexRecord& v) {
    // Takes the vertex as it comes, without snapping, numbering or a comparison with its
    // neighbours. Without an editable layer or a free place it returns false and changes nothing.
    if (map_.EditableLayer() == 0 || map_.VertexCount >= kMaxVertices) return false;
    int& cursor = map_.VertexCursor;
    rubber();
    for (int i = map_.VertexCount; i > cursor; --i)
        vertices_[static_cast<std::size_t>(i)] = vertices_[static_cast<std::size_t>(i - 1)];
    vertices_[static_cast<std::size_t>(cursor)] = v;
    ++cursor;
    ++map_.VertexCount;
    mark(cursor - 1);
    if (cursor > 1) side(cursor - 1);
    setBand(v.X, v.Y);
    rubber();
    changed();
    return true;
}

void DrawInput::FinishInput(char letter, int fromTool, const VertexRecord* last) {
    // The feedback comes off before the last vertex is added, because that vertex was not part of
    // the drawing. store is then called directly: StoreDrawnObject would draw the feedback again.
    if (map_.VertexCount > 0) removeFeedback();
    if (last && map_.VertexCount < kMaxVertices) vertices_[static_cast<std::size_t>(map_.VertexCount++)] = *last;
    store(letter, fromTool);
}

void DrawInput::StartGraphicEndPoint(std::int32_t startId, const std::string& startNumber, double x, double y,
                                     const std::string& endNumber, double dx, double dy) {
    // A pending input is dropped before the tool change, which would otherwise store it through
    // Cancel.
    if (map_.VertexCount > 0) CancelPolylineInput();
    map_.SetTool(tool::ComputedLine);
    vertices_[0] = {startId, x, y, startNumber.substr(0, 19), -1, 1e20};
    // Slots 1 and 2 lie beyond VertexCount and are not drawn. Slot 1 keeps the number for the end
    // point until AddVertex reads it; slot 2 holds the direction in X and Y, which LengthStatus
    // uses for the sign.
    vertices_[1] = {-1, 0, 0, endNumber.substr(0, 19), -1, 1e20};
    vertices_[2] = {-1, dx, dy, {}, -1, 1e20};
    map_.VertexCount = 1;
    map_.VertexCursor = 1;
    setBand(x, y);
    changed();
}

// The length from the last vertex to the mouse, for polyline inputs with the cursor at the end.
// Circles, arcs, an empty input or a cursor between vertices give an empty text.
std::string DrawInput::LengthStatus() const {
    const int t = map_.CurrentTool(), n = map_.VertexCount;
    const char letter = letterOfTool(t);
    const bool polyline = t == tool::ComputedLine || (letter && letter != 'e' && letter != 'E' && letter != 'a');
    if (!polyline || n == 0 || map_.VertexCursor != n) return {};
    const VertexRecord& last = Vertex(n - 1);
    double d = std::hypot(bandX_ - last.X, bandY_ - last.Y);
    if (t == tool::ComputedLine) {
        const VertexRecord &start = Vertex(0), &direction = Vertex(2);
        // A negative dot product means that the mouse lies behind the start: with the start at
        // (0,0), direction (1,0) and the mouse at (-3,4) it is -3, and the length is shown as -5.
        if ((bandX_ - start.X) * direction.X + (bandY_ - start.Y) * direction.Y < 0) d = -d;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp<int>(map_.Options().Renderer.XYDecimals, 0, 9), d);
    return std::string("Długość : ") + buf;
}

// ------------------------------------------------------------------ keyboard editing

void DrawInput::DeleteVertexBeforeCursor() {
    if (map_.EditableLayer() == 0) return;
    const int i = map_.VertexCursor;
    // The first vertex cannot be deleted this way; Escape drops the whole input.
    if (i < 2) return;
    rubber();
    // Side and mark are taken off while the vertex is still in its slot. The side after it is open
    // at the cursor and not drawn, so nothing else has to go.
    side(i - 1);
    mark(i - 1);
    for (int k = i - 1; k + 1 < map_.VertexCount; ++k)
        vertices_[static_cast<std::size_t>(k)] = vertices_[static_cast<std::size_t>(k + 1)];
    --map_.VertexCursor;
    --map_.VertexCount;
    rubber();
    changed();
}

// Moves the open place on by one side: the side at the old cursor is drawn as fixed, and the one
// at the new cursor, fixed until now, is inverted away. From 2 to 3 of four vertices, side 2
// appears and side 3 goes.
void DrawInput::VertexCursorForward() {
    if (map_.EditableLayer() == 0) return;
    const int i = map_.VertexCursor;
    if (i >= map_.VertexCount) return;
    rubber();
    if (i > 0) segment(Vertex(i - 1).X, Vertex(i - 1).Y, Vertex(i).X, Vertex(i).Y);
    ++map_.VertexCursor;
    if (map_.VertexCursor < map_.VertexCount) side(map_.VertexCursor);
    rubber();
    changed();
}

// The reverse of VertexCursorForward. The cursor stops at 1, so it does not come to stand before
// the first vertex.
void DrawInput::VertexCursorBack() {
    if (map_.EditableLayer() == 0) return;
    const int i = map_.VertexCursor;
    if (i < 2) return;
    rubber();
    if (i < map_.VertexCount) side(i);
    --map_.VertexCursor;
    side(map_.VertexCursor);
    rubber();
    changed();
}

void DrawInput::VertexCursorToEnd() {
    if (map_.EditableLayer() == 0) return;
    const int i = map_.VertexCursor;
    if (i >= map_.VertexCount) return;
    rubber();
    // Just the side at the old cursor was open, so drawing it completes the figure; at the end no
    // side is left out.
    if (i > 0) side(i);
    map_.VertexCursor = map_.VertexCount;
    rubber();
    changed();
}

void DrawInput::CancelPolylineInput() {
    if (map_.EditableLayer() == 0) return;
    if (map_.VertexCount > 0) removeFeedback();
    empty();
    // The change comes after empty, so that it finds no vertices of the cancelled lasso.
    if (map_.CurrentTool() == tool::Lasso) map_.SetTool(tool::Select);
    changed();
}

void DrawInput::RubberBandPolyline(double x, double y) {
    if (map_.EditableLayer() == 0) return;
    rubber();
    setBand(x, y);
    rubber();
    changed();
}

// ------------------------------------------------------------------ storing

void DrawInput::StoreDrawnObject(char letter, int fromTool) {
    // Cleared first, so that 0 remains when nothing gets stored.
    LastStoredObject = 0;
    if (map_.EditableLayer() == 0 && letter != 'x' && letter != 'y') {
        empty();
        return;
    }
    const bool curve = letter == 'e' || letter == 'E' || letter == 'a';
    // A circle's or arc's last click has taken its feedback off already.
    if (map_.VertexCount > 0 && !curve) removeFeedback();
    store(letter, fromTool);
}

// Expects the feedback to be off the image already. Whether the storing succeeds, fails or is
// skipped, the input is empty at the end.
void DrawInput::store(char letter, int fromTool) {
    LastStoredObject = 0;
    if (map_.EditableLayer() == 0 && letter != 'x' && letter != 'y') {
        empty();
        return;
    }
    const bool curve = letter == 'e' || letter == 'E' || letter == 'a';
    const int n = map_.VertexCount;
    // A triangle is a closed object from here on; the limit of three cuts off the copy of its
    // first corner.
    if (letter == 't') {
        letter = 'z';
        map_.VertexCount = std::min(n, 3);
    }
    // Two vertices for 'e' and for open lines, contours and curves, three for closed objects, 'E',
    // arcs and the marking polygon. The print area has no minimum. Too few vertices store nothing
    // and give no message.
    const int needed = letter == 'e' ? 2 : (letter == 'z' || curve || letter == 'x') ? 3 : 2;
    const bool tooFew = map_.VertexCount < needed && letter != 'y';
    const char kind = map_.EditableLayerKind();
    const bool ring = kind == 'd' || kind == 'u';
    if (!tooFew) {
        // A database error is shown and ends here, so that empty and changed below still run.
        try {
            if (letter == 'x') markPointsInPolygon();
            else if (letter == 'y') showPrintArea();
            else if (ring && letter != 'z' && letter != 'o') {
                // Only closed and open inputs become parcels or boundaries.
            } else if (letter == 'e' || letter == 'E') storeCircle(letter);
            else if (letter == 'a') storeArc();
            else LastStoredObject = storePolyline(letter, fromTool);
        } catch (const kavro::db::DbError& e) {
            kavro::ui::Message m;
            m.caption = "Błąd";
            m.text = e.message();
            m.icon = kavro::ui::Icon::Error;
            kavro::ui::current().message(m);
        }
    }
    empty();
    // These two tools serve for one polygon. The letter is tested after empty, so the tool change
    // finds no pending vertices.
    if (letter == 'x' || letter == 'y') map_.SetTool(tool::Select);
    changed();
}

std::int32_t DrawInput::storePolyline(char letter, int fromTool) {
    Ttabele& t = map_.Table();
    const char kind = map_.EditableLayerKind();
    const bool ring = kind == 'd' || kind == 'u';
    if (ring && letter != 'z' && letter != 'o') return 0;
    const std::int32_t layer = map_.EditableLayer();
    kavro::edits::DrawingStyle style = drawingStyle();
    style.Masking = fromTool == tool::Masking;
    const kavro::edits::StoredDrawing stored = kavro::edits::StorePolyline(
        t, letter, layer, std::span<const VertexRecord>(vertices_.data(), static_cast<std::size_t>(map_.VertexCount)),
        style);
    const std::vector<std::int32_t>& newPoints = stored.NewPoints;
    const std::int32_t idO = stored.IdO;
    t.FlushTables();
    // On these layers the element is grouped and painted under the layer's kind and not under the
    // letter of the input. 'B' matters for the storing alone and is painted as 'b'.
    const char painted = ring ? kind : (letter == 'B' ? 'b' : letter);
    // An Id of 0 means that no object came out of the input; group and painting are then skipped,
    // but new points are still painted.
    if (idO > 0) joinGroup(painted, idO);
    kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(),
                                        map_.Renderer().BackgroundColour == 0};
    // The new points in the editable layer's colour.
    for (std::int32_t id : newPoints)
        kavro::interact::PaintElement(paint, id, 'p', false, map_.EditableLayerColour());
    if (idO > 0) kavro::interact::DrawElement(paint, idO, painted);
    // A contour gets the height of its input as its label.
    if (idO > 0 && letter == 'h' && map_.LabelContourHeight(layer, idO, map_.ContourHeight) > 0) t.FlushTables();
    return idO;
}

}  // namespace kavro::mapwindow
