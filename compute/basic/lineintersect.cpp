/*
 * Computes the five pages of the line and circle intersections, and saves, loads, reports and
 * sketches them. One IntersectionTask is the shared state: a computation reads its input rows,
 * writes the results into the same task and hands the points to an optional store callback, which
 * may give back another number. The report and the sketch take results from the task without
 * computing them, so the computation has to run first. A task is saved as INI text; loading tries
 * that form first and then falls back to fixed-size binary records. Absent values are very large
 * numbers, tested against two different bounds, and on the circle pages the H of a point carries a
 * radius or a shift.
 */
#include "compute/basic/lineintersect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "compute/basic/oldtaskfile.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/reportoutput.h"

namespace kavro::calc {

namespace {

using kavro::geometry::NoValue;
namespace geo = kavro::geometry;

// The wider of the two tests: 1e16 is present but not given. It decides which rows and keys exist,
// while given() decides what can be computed with or printed. NaN fails both.
bool present(double v) { return v < 1e20; }
// The bound of the input tests of pages 2 to 4 and of the report.
bool given(double v) { return v <= 1e15; }
// Looks at X and Y alone; on the circle pages H is a radius or a shift and is tested separately.
bool givenXY(const PointRecord& p) { return given(p.X) && given(p.Y); }

// Values read from files: anything not finite is absent.
double sane(double v) { return std::isfinite(v) ? v : NoValue; }

std::string cut(const std::string& text, std::size_t n) { return kavro::text::leftChars(text, n); }

// The record's own member order puts the code last, after H, unlike the parameters here. H starts
// absent.
PointRecord point(const std::string& number, const std::string& code, double X, double Y) {
    return PointRecord{number, X, Y, NoValue, code};
}

// Stores a copy without its H (which holds shifts and radii on the circle
// pages); the number comes back cut to `width`.
void storeWithoutHeight(const StorePointFn& store, PointRecord p, std::string& number, std::size_t width) {
    // The callback is optional; without one the pages compute in the same way and the numbers stay
    // as entered.
    if (!store) return;
    // p is a copy, so the row itself keeps its radius or shift for the report and the next
    // computation.
    p.H = NoValue;
    std::string stored = number;
    // The callback may change `stored`; the change is taken over only when it reports success.
    if (store(p, stored)) number = cut(stored, width);
}

// A working copy of a line. Turning changes this copy and leaves the coordinates entered in the
// row as they were.
struct WorkLine {
    std::string startNumber, endNumber;
    double Xa = NoValue, Ya = NoValue, Xb = NoValue, Yb = NoValue;
};

// Turns the line clockwise by `angle` (the user's unit) about its middle or
// its start.
void turn(WorkLine& l, double angle, bool aboutStart, const geo::GeometryOptions& o) {
    // No angle means no turn, and the line keeps its exact coordinates instead of being rebuilt
    // from azimuth and length.
    if (!given(angle)) return;
    double az = geo::AzimuthGrads(l.Xa, l.Ya, l.Xb, l.Yb);
    // A negative result is no usable direction; zero, along X, takes its place.
    if (az < 0) az = 0;
    // The length is taken before the start moves, since the new end is placed with it.
    const double d = geo::Distance(true, l.Xa, l.Ya, l.Xb, l.Yb, 0, 0);
    // For a turn about the middle, the middle becomes the new start and the end is set a full
    // length away. The line (0,0)-(10,0) turned by 100 grads becomes (5,0)-(5,10): it has the
    // course of the turned line but is not the turned segment itself.
    if (!aboutStart) {
        l.Xa += std::cos(az / geo::Rho) * d / 2;
        l.Ya += std::sin(az / geo::Rho) * d / 2;
    }
    // Azimuths are kept in grads here; the user's angle is converted before it is added.
    az += geo::AngleToGrads(o, o.AnglesInGrads, angle);
    l.Xb = l.Xa + std::cos(az / geo::Rho) * d;
    l.Yb = l.Ya + std::sin(az / geo::Rho) * d;
}

std::string names(const std::string& s1, const std::string& e1) { return TrimSpaces(s1) + "-" + TrimSpaces(e1); }

// The sheet frame's corners in the order south-east, south-west, north-west,
// north-east: the sides south, west, north and east run between them.
std::array<std::array<double, 2>, 4> frameCorners(const SheetFrameTask& f) {
    // X grows to the north and Y to the east, so the upper left corner holds the larger X and the
    // smaller Y. Upper left (100,0) and lower right (0,50) give the corners (0,50), (0,0),
    // (100,0), (100,50).
    const double Xn = f.FrameUpperLeftX, Yw = f.FrameUpperLeftY, Xs = f.FrameLowerRightX, Ye = f.FrameLowerRightY;
    return {{{Xs, Ye}, {Xs, Yw}, {Xn, Yw}, {Xn, Ye}}};
}

// Keys of the INI layout.
void writeText(TBigIniFile& ini, const std::string& s, const std::string& k, const std::string& v, bool always) {
    // With `always` an empty text still creates its key, and with it the section.
    if (always || !v.empty()) ini.WriteString(s, k, v);
}
// With `always` an absent value is written as its large number, so that the key exists; otherwise
// the key is left out.
void writeValue(TBigIniFile& ini, const std::string& s, const std::string& k, int decimals, double v, bool always) {
    if (always || present(v)) ini.WriteString(s, k, FloatToReportText(decimals, v));
}
// An absent key gives the empty text; a longer one is cut to what the field holds.
std::string readText(TBigIniFile& ini, const std::string& s, const std::string& k, std::size_t n) {
    return cut(ini.ReadString(s, k, ""), n);
}
// An absent key gives NoValue, and sane() turns an infinity or NaN from the file into the same.
double readValue(TBigIniFile& ini, const std::string& s, const std::string& k) {
    return sane(ini.ReadFloat(s, k, NoValue));
}

// The key is the column digit followed by the record number: "32" is the X of the second record. H
// is written with the coordinates' decimals, since it holds a length on the pages that ask for it.
void writeRecords(TBigIniFile& ini, const std::string& section, const PointRecord* records, int count, bool withH,
                  int xy) {
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        const PointRecord& p = records[i];
        writeText(ini, section, "1" + n, p.number, false);
        writeText(ini, section, "2" + n, p.code, false);
        writeValue(ini, section, "3" + n, xy, p.X, false);
        writeValue(ini, section, "4" + n, xy, p.Y, false);
        if (withH) writeValue(ini, section, "5" + n, xy, p.H, false);
    }
}

// Mirror of writeRecords. Without `withH` the record's H is not touched, so the caller clears the
// task beforehand.
void readRecords(TBigIniFile& ini, const std::string& section, PointRecord* records, int count, bool withH) {
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        PointRecord& p = records[i];
        p.number = readText(ini, section, "1" + n, PointRecord::NumberLength);
        p.code = readText(ini, section, "2" + n, PointRecord::CodeLength);
        p.X = readValue(ini, section, "3" + n);
        p.Y = readValue(ini, section, "4" + n);
        if (withH) p.H = readValue(ini, section, "5" + n);
    }
}

}  // namespace

// One of the start's number, X or Y is enough; the end point is not consulted. A row for which
// this is false works with the first line of the row above.
bool LineRow::HasOwnFirstLine() const { return !StartNumber1.empty() || present(StartX1) || present(StartY1); }

// Results go together with the input, as they share the rows. An unknown page number changes
// nothing.
void IntersectionTask::ClearPage(int page) {
    switch (page) {
        // Also restores the vector to its full length, which the reading code relies on when it
        // indexes rows.
        case kLinesPage: LineRows.assign(kLineRowCount, LineRow{}); break;
        case kSheetFramePage: Frame = SheetFrameTask{}; break;
        case kLineCirclePage: LineCircleRows.fill(PointRecord{}); break;
        case kCirclesPage: CircleRows.fill(PointRecord{}); break;
        case kThreePointPage:
            ThreePointRows.fill(PointRecord{});
            CircleRadius = NoValue;
            break;
        default: break;
    }
}

// Runs over page numbers 0 to 4, so a new page needs a new bound here.
void IntersectionTask::Clear() {
    for (int page = 0; page < 5; ++page) ClearPage(page);
}

// Takes a copy of the options the computations and the report need, so they do not have to consult
// the options object themselves.
IntersectionSettings IntersectionSettings::From(const Topcja& o) {
    IntersectionSettings s;
    s.geometry = geo::GeometryOptions::From(o);
    s.xyDecimals = o.XYDecimals;
    s.titleHeight = o.ReportTitleHeight;
    s.textHeight = o.ReportFontHeight;
    return s;
}

// Counts the leading rows whose second line is complete and stops at the first gap: with rows 1, 2
// and 4 filled the count is 2. The first line is not tested, as it may come from a row above.
// Computation, report and sketch share this count and so agree on the rows.
int LineRowCount(const IntersectionTask& task) {
    int n = 0;
    // A vector shorter than the page must not be read past its end.
    const int limit = std::min<int>(kLineRowCount, static_cast<int>(task.LineRows.size()));
    while (n < limit) {
        const LineRow& r = task.LineRows[n];
        if (!present(r.StartX2) || !present(r.StartY2) || !present(r.EndX2) || !present(r.EndY2)) break;
        ++n;
    }
    return n;
}

// On the segment the two partial distances add up to the whole. For (0,0)-(10,0) the point (12,0)
// gives 10 - 12 - 2 = -4 and is rejected, while an end point gives 0 and counts as on it. The
// tolerance applies to this difference of lengths, not to the distance from the line.
bool PointOnSegment(double X1, double Y1, double X2, double Y2, double X, double Y) {
    const double whole = std::hypot(X2 - X1, Y2 - Y1);
    return std::fabs(whole - std::hypot(X - X1, Y - Y1) - std::hypot(X - X2, Y - Y2)) <= 0.0001;
}

// Needs three given points, which ComputeThreePointCircle checks first. The centre goes to the
// fourth row and the radius to CircleRadius. Both are written after the tests, so a failure leaves
// the earlier result in place.
bool CircleThroughThreePoints(IntersectionTask& task) {
    PointRecord* p = task.ThreePointRows.data();
    const double x1 = p[0].X, y1 = p[0].Y, x2 = p[1].X, y2 = p[1].Y, x3 = p[2].X, y3 = p[2].Y;
    // Subtracting the circle's equation for two pairs of points removes the squares of the centre
    // and leaves two linear equations; these sums are their constant terms.
    const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
    // Twice the signed area of the triangle, hence zero for points in one line and for a repeated
    // point. For (0,0), (2,0), (0,2) it is 4, and the centre comes out as (1,1) with radius 1.414.
    const double D = (y2 - y1) * (x2 - x3) - (y2 - y3) * (x2 - x1);
    if (D == 0 || !std::isfinite(D)) return false;
    const double cx = ((y2 - y1) * (s2 - s3) - (y2 - y3) * (s2 - s1)) / (2 * D);
    const double cy = -((x2 - x1) * (s2 - s3) - (x2 - x3) * (s2 - s1)) / (2 * D);
    // A very small D can still overflow the quotient, so the centre is tested too.
    if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
    p[3].X = cx;
    p[3].Y = cy;
    task.CircleRadius = std::hypot(cx - x1, cy - y1);
    return true;
}

// Goes down the rows, carrying the last first line to rows that have none. A row that cannot be
// computed is passed over without ending the loop, and the result is true when at least one row
// succeeded.
bool ComputeLineIntersections(IntersectionTask& task, bool rotateAboutStart, const IntersectionSettings& s,
                              const StorePointFn& store) {
    const int count = LineRowCount(task);
    bool any = false;
    bool haveFirst = false;
    // Lives outside the loop because it is the line carried from row to row.
    WorkLine first;
    for (int i = 0; i < count; ++i) {
        LineRow& r = task.LineRows[i];
        // Asked once, before storing: the store may change the start number on which the answer
        // depends.
        const bool own = r.HasOwnFirstLine();
        if (own) {
            first = {r.StartNumber1, r.EndNumber1, r.StartX1, r.StartY1, r.EndX1, r.EndY1};
            haveFirst = true;
        }
        // A first row without a line of its own has none to carry over.
        if (!haveFirst) continue;
        // Turns the carried copy itself, so angles add up: 10 in row 1 and 5 in a row 2 without
        // its own first line leave that line turned by 15 from its entered position. Offsets are
        // not carried; they count for their own row.
        turn(first, r.Angle1, rotateAboutStart, s.geometry);
        WorkLine second{r.StartNumber2, r.EndNumber2, r.StartX2, r.StartY2, r.EndX2, r.EndY2};
        turn(second, r.Angle2, rotateAboutStart, s.geometry);
        // Worked on in copies, so the row's result changes only when the intersection succeeds.
        double X = r.ResultX, Y = r.ResultY;
        if (!geo::IntersectOffsetLines(first.Xa, first.Ya, first.Xb, first.Yb, second.Xa, second.Ya, second.Xb,
                                       second.Yb, X, Y, true, present(r.Offset1) ? r.Offset1 : 0,
                                       present(r.Offset2) ? r.Offset2 : 0))
            continue;
        r.ResultX = X;
        r.ResultY = Y;
        any = true;
        // A carried line was already offered to the store with the row that owns it. The points
        // are stored as entered, without turn or offset.
        if (own) {
            storeWithoutHeight(store, point(r.StartNumber1, r.StartCode1, r.StartX1, r.StartY1), r.StartNumber1,
                               kLineNumberLength);
            storeWithoutHeight(store, point(r.EndNumber1, r.EndCode1, r.EndX1, r.EndY1), r.EndNumber1,
                               kLineNumberLength);
        }
        storeWithoutHeight(store, point(r.StartNumber2, r.StartCode2, r.StartX2, r.StartY2), r.StartNumber2,
                           kLineNumberLength);
        storeWithoutHeight(store, point(r.EndNumber2, r.EndCode2, r.EndX2, r.EndY2), r.EndNumber2, kLineNumberLength);
        // The computed point comes last, after the points it was derived from.
        storeWithoutHeight(store, point(r.ResultNumber, r.ResultCode, r.ResultX, r.ResultY), r.ResultNumber,
                           kLineNumberLength);
    }
    return any;
}

// Looks for up to two crossings of the line's segment with the four sides of the frame. Unlike the
// circle pages it shows no message of its own when data is lacking or nothing is met; it returns
// false.
bool ComputeSheetFrameIntersections(IntersectionTask& task, const StorePointFn& store) {
    SheetFrameTask& f = task.Frame;
    // Here H is passed on as it is, since on this page it carries neither a radius nor a shift.
    auto storeAsIs = [&](PointRecord& p) {
        if (!store) return;
        std::string stored = p.number;
        if (store(p, stored)) p.number = cut(stored, PointRecord::NumberLength);
    };
    // The ends go to the store before the completeness test, so they are stored even when the
    // frame is not filled in.
    storeAsIs(f.LineStart);
    storeAsIs(f.LineEnd);
    const auto corners = frameCorners(f);
    std::vector<std::array<double, 2>> found;
    const bool complete = givenXY(f.LineStart) && givenXY(f.LineEnd) && given(f.FrameUpperLeftX) &&
                          given(f.FrameUpperLeftY) && given(f.FrameLowerRightX) && given(f.FrameLowerRightY);
    if (!complete) return false;
    // The sides are tried south, west, north, east, and that order numbers the crossings, not the
    // distance from the start. With a frame from (100,0) to (0,50) and a line from (-10,20) to
    // (110,20), the first crossing is (0,20) in the south and the second (100,20) in the north.
    // Reversing the line changes nothing.
    for (int side = 0; side < 4 && found.size() < 2; ++side) {
        const auto& a = corners[side];
        const auto& b = corners[(side + 1) % 4];
        double X = NoValue, Y = NoValue;
        if (!geo::IntersectOffsetLines(f.LineStart.X, f.LineStart.Y, f.LineEnd.X, f.LineEnd.Y, a[0], a[1], b[0], b[1],
                                       X, Y, false, 0, 0))
            continue;
        // Lines can cross on their extensions, so the point has to lie within the entered segment
        // and within the side as well.
        if (!PointOnSegment(f.LineStart.X, f.LineStart.Y, f.LineEnd.X, f.LineEnd.Y, X, Y) ||
            !PointOnSegment(a[0], a[1], b[0], b[1], X, Y))
            continue;
        // A segment through a corner meets both sides there: one crossing.
        const bool seen = std::any_of(found.begin(), found.end(), [&](const std::array<double, 2>& q) {
            return std::hypot(q[0] - X, q[1] - Y) <= 0.0001;
        });
        if (!seen) found.push_back({X, Y});
    }
    // The crossings in the task are left as they were when none is found.
    if (found.empty()) return false;
    f.Intersection1.X = found[0][0];
    f.Intersection1.Y = found[0][1];
    // Resets the second crossing when there is one only, as an earlier computation may have filled
    // it. The report and the sketch test its X to decide whether to show it.
    f.Intersection2.X = found.size() > 1 ? found[1][0] : NoValue;
    f.Intersection2.Y = found.size() > 1 ? found[1][1] : NoValue;
    storeAsIs(f.Intersection1);
    if (found.size() > 1) storeAsIs(f.Intersection2);
    return true;
}

// Rows 0 and 1 are the ends of the line, row 2 is the centre with the radius in H, and rows 3 and
// 4 receive the crossings. The H of row 1 goes into the intersection as the last argument.
bool ComputeLineCircleIntersection(IntersectionTask& task, const IntersectionSettings& s, const StorePointFn& store) {
    auto& rows = task.LineCircleRows;
    if (!givenXY(rows[0]) || !givenXY(rows[1]) || !givenXY(rows[2])) {
        kavro::ui::showError("Za mało danych !");
        return false;
    }
    // Tested apart from the coordinates so that the message can name the radius.
    if (!given(rows[2].H)) {
        kavro::ui::showError("Brak promienia !");
        return false;
    }
    // Temporaries keep rows 3 and 4 unchanged when the intersection fails.
    PointRecord towardsEnd, towardsStart;
    if (!geo::IntersectLineCircle(s.geometry, rows[2], rows[0], rows[1], rows[2].H, towardsEnd, towardsStart, true,
                                  rows[1].H))
        return false;
    // Intersection 1 is the crossing met first on the way from the start.
    rows[3].X = towardsStart.X;
    rows[3].Y = towardsStart.Y;
    rows[4].X = towardsEnd.X;
    rows[4].Y = towardsEnd.Y;
    // The record is passed by value and its number by reference: the copy loses its H on the way
    // to the store, while the row takes back the number.
    for (PointRecord& p : rows) storeWithoutHeight(store, p, p.number, PointRecord::NumberLength);
    return true;
}

// Rows 0 and 1 are the centres with their radii in H; rows 2 and 3 receive the crossings. One
// message covers lacking coordinates and lacking radii.
bool ComputeCircleIntersection(IntersectionTask& task, const StorePointFn& store) {
    auto& rows = task.CircleRows;
    if (!givenXY(rows[0]) || !given(rows[0].H) || !givenXY(rows[1]) || !given(rows[1].H)) {
        kavro::ui::showError("Za mało danych !");
        return false;
    }
    PointRecord p1, p2;
    // On failure the method ends here: the rows keep their contents and nothing is stored.
    if (!geo::IntersectCircles(rows[0], rows[1], rows[0].H, rows[1].H, p1, p2)) return false;
    rows[2].X = p1.X;
    rows[2].Y = p1.Y;
    rows[3].X = p2.X;
    rows[3].Y = p2.Y;
    for (PointRecord& p : rows) storeWithoutHeight(store, p, p.number, PointRecord::NumberLength);
    return true;
}

// Adds the input test, the messages and the storing to CircleThroughThreePoints.
bool ComputeThreePointCircle(IntersectionTask& task, const StorePointFn& store) {
    auto& rows = task.ThreePointRows;
    if (!givenXY(rows[0]) || !givenXY(rows[1]) || !givenXY(rows[2])) {
        kavro::ui::showError("Za mało danych !");
        return false;
    }
    if (!CircleThroughThreePoints(task)) {
        kavro::ui::showError("Punkty leżą na jednej prostej !");
        return false;
    }
    // Stores the three points and the centre. The radius is not among them; it stays in the task.
    for (PointRecord& p : rows) storeWithoutHeight(store, p, p.number, PointRecord::NumberLength);
    return true;
}

// Leads each page to its computation. The turning mode matters to the lines page alone, and the
// settings to the lines and the line with circle pages. An unknown page gives false.
bool ComputeIntersectionPage(IntersectionTask& task, int page, bool rotateAboutStart, const IntersectionSettings& s,
                             const StorePointFn& store) {
    switch (page) {
        case kLinesPage: return ComputeLineIntersections(task, rotateAboutStart, s, store);
        case kSheetFramePage: return ComputeSheetFrameIntersections(task, store);
        case kLineCirclePage: return ComputeLineCircleIntersection(task, s, store);
        case kCirclesPage: return ComputeCircleIntersection(task, store);
        case kThreePointPage: return ComputeThreePointCircle(task, store);
        default: return false;
    }
}

// Section "0" holds the sheet frame, "1" and up the line rows, and "A", "B", "C" the circle pages.
// The crossing coordinates of the line rows and of pages "A" and "B" are not written, so they are
// absent after loading until the page is computed again.
void WriteIntersectionTask(TBigIniFile& ini, const IntersectionTask& task, int xy) {
    const SheetFrameTask& f = task.Frame;
    const std::string s0 = "0";
    const PointRecord* framePoints[4] = {&f.LineStart, &f.LineEnd, &f.Intersection1, &f.Intersection2};
    for (int i = 0; i < 4; ++i) {
        // Four keys per point: the third point, the first crossing, takes 9 to 12, and the last
        // one ends at 16, just before the sheet's designation.
        const int base = 4 * i;
        // Written even when empty, so a saved empty task still has a section.
        // ReadIntersectionTaskFile uses that to tell it from a binary file.
        writeText(ini, s0, std::to_string(base + 1), framePoints[i]->number, true);
        writeText(ini, s0, std::to_string(base + 2), framePoints[i]->code, false);
        writeValue(ini, s0, std::to_string(base + 3), xy, framePoints[i]->X, false);
        writeValue(ini, s0, std::to_string(base + 4), xy, framePoints[i]->Y, false);
    }
    writeText(ini, s0, "17", f.SheetDesignation, true);
    writeValue(ini, s0, "18", xy, f.FrameUpperLeftX, false);
    writeValue(ini, s0, "19", xy, f.FrameUpperLeftY, false);
    writeValue(ini, s0, "20", xy, f.FrameLowerRightX, false);
    writeValue(ini, s0, "21", xy, f.FrameLowerRightY, false);

    const int limit = std::min<int>(kLineRowCount, static_cast<int>(task.LineRows.size()));
    // Asks less than LineRowCount, which wants four coordinates: a row with just the start X of
    // its second line is saved too, so unfinished input is kept.
    for (int i = 0; i < limit && present(task.LineRows[i].StartX2); ++i) {
        const LineRow& r = task.LineRows[i];
        const std::string s = std::to_string(i + 1);
        writeText(ini, s, "1", r.StartNumber1, true);
        writeText(ini, s, "2", r.StartCode1, false);
        // The coordinates of a row are written even when absent, as in a row that borrows its
        // first line from above.
        writeValue(ini, s, "3", xy, r.StartX1, true);
        writeValue(ini, s, "4", xy, r.StartY1, true);
        writeText(ini, s, "5", r.EndNumber1, true);
        writeText(ini, s, "6", r.EndCode1, false);
        writeValue(ini, s, "7", xy, r.EndX1, true);
        writeValue(ini, s, "8", xy, r.EndY1, true);
        writeText(ini, s, "9", r.StartNumber2, true);
        writeText(ini, s, "10", r.StartCode2, false);
        writeValue(ini, s, "11", xy, r.StartX2, true);
        writeValue(ini, s, "12", xy, r.StartY2, true);
        writeText(ini, s, "13", r.EndNumber2, true);
        writeText(ini, s, "14", r.EndCode2, false);
        writeValue(ini, s, "15", xy, r.EndX2, true);
        writeValue(ini, s, "16", xy, r.EndY2, true);
        writeText(ini, s, "17", r.ResultNumber, true);
        writeText(ini, s, "18", r.ResultCode, false);
        writeValue(ini, s, "19", xy, r.Offset1, false);
        writeValue(ini, s, "20", xy, r.Offset2, false);
        // Angles have four decimals whatever the setting for coordinates is.
        writeValue(ini, s, "21", 4, r.Angle1, false);
        writeValue(ini, s, "22", 4, r.Angle2, false);
    }
    // Three rows and two rows are the input of their pages, with radii and shifts in H. The fourth
    // row under "C" is the computed centre; its radius is not saved.
    writeRecords(ini, "A", task.LineCircleRows.data(), 3, true, xy);
    writeRecords(ini, "B", task.CircleRows.data(), 2, true, xy);
    writeRecords(ini, "C", task.ThreePointRows.data(), 4, false, xy);
}

// Fills the task and tells whether the text held one. False does not mean the task is empty:
// numbers and codes may have been read, so the caller clears it again.
bool ReadIntersectionTaskIni(TBigIniFile& ini, IntersectionTask& task) {
    task.Clear();
    SheetFrameTask& f = task.Frame;
    PointRecord* framePoints[4] = {&f.LineStart, &f.LineEnd, &f.Intersection1, &f.Intersection2};
    for (int i = 0; i < 4; ++i) {
        const int base = 4 * i;
        framePoints[i]->number = readText(ini, "0", std::to_string(base + 1), PointRecord::NumberLength);
        framePoints[i]->code = readText(ini, "0", std::to_string(base + 2), PointRecord::CodeLength);
        framePoints[i]->X = readValue(ini, "0", std::to_string(base + 3));
        framePoints[i]->Y = readValue(ini, "0", std::to_string(base + 4));
    }
    f.SheetDesignation = readText(ini, "0", "17", 10);
    f.FrameUpperLeftX = readValue(ini, "0", "18");
    f.FrameUpperLeftY = readValue(ini, "0", "19");
    f.FrameLowerRightX = readValue(ini, "0", "20");
    f.FrameLowerRightY = readValue(ini, "0", "21");

    for (int i = 0; i < kLineRowCount; ++i) {
        LineRow& r = task.LineRows[i];
        const std::string s = std::to_string(i + 1);
        auto number = [&](const char* k) { return readText(ini, s, k, kLineNumberLength); };
        auto code = [&](const char* k) { return readText(ini, s, k, kLineCodeLength); };
        auto value = [&](const char* k) { return readValue(ini, s, k); };
        r.StartNumber1 = number("1");
        r.StartCode1 = code("2");
        r.StartX1 = value("3");
        r.StartY1 = value("4");
        r.EndNumber1 = number("5");
        r.EndCode1 = code("6");
        r.EndX1 = value("7");
        r.EndY1 = value("8");
        r.StartNumber2 = number("9");
        r.StartCode2 = code("10");
        r.StartX2 = value("11");
        r.StartY2 = value("12");
        r.EndNumber2 = number("13");
        r.EndCode2 = code("14");
        r.EndX2 = value("15");
        r.EndY2 = value("16");
        r.ResultNumber = number("17");
        r.ResultCode = code("18");
        r.Offset1 = value("19");
        r.Offset2 = value("20");
        r.Angle1 = value("21");
        r.Angle2 = value("22");
        // The row that ends the reading has already been filled. Testing both start coordinates
        // lets a row go on that has just one of its lines.
        if (!present(r.StartX2) && !present(r.StartX1)) break;
    }
    readRecords(ini, "A", task.LineCircleRows.data(), 3, true);
    readRecords(ini, "B", task.CircleRows.data(), 2, true);
    readRecords(ini, "C", task.ThreePointRows.data(), 4, false);
    // The first X of one of the five pages is enough to count as a task.
    return present(task.LineRows[0].StartX1) || present(f.LineStart.X) || present(task.LineCircleRows[0].X) ||
           present(task.CircleRows[0].X) || present(task.ThreePointRows[0].X);
}

// Checks the texts that DecodeOldIntersectionTask will take, before it takes them. The last two
// records belong to the sheet frame page and those before them are line rows. With fewer than two
// records there is nothing to decode, so an empty file passes.
bool OldIntersectionRecordsOk(const std::string& bytes) {
    // Integer division: bytes after the last whole record are ignored.
    const std::size_t n = bytes.size() / kOldIntersectionRecordSize;
    if (n < 2) return true;
    // Rows beyond the page's limit are not decoded and therefore not checked either.
    const std::size_t rows = std::min<std::size_t>(n - 2, kLineRowCount);
    // The first `points` numbers and codes of record i, as the reading takes them.
    auto ok = [&](std::size_t i, int points) {
        const char* b = bytes.data() + i * kOldIntersectionRecordSize;
        // Numbers stand 11 bytes apart, a length byte and 10 characters; five of them take 55
        // bytes, and there the codes start, 6 bytes apart. The offsets must match those in
        // DecodeOldIntersectionTask.
        for (int k = 0; k < points; ++k)
            if (!kavro::calc::OldTextOk(b + 11 * k, 10) || !kavro::calc::OldTextOk(b + 55 + 6 * k, 5)) return false;
        return true;
    };
    for (std::size_t i = 0; i < rows; ++i)
        if (!ok(i, 5)) return false;
    // In the last record a single text is used, the designation, fourth in its row of texts: 3 *
    // 11 = 33.
    const char* frame = bytes.data() + (n - 1) * kOldIntersectionRecordSize;
    return ok(n - 2, 4) && kavro::calc::OldTextOk(frame + 33, 10);
}

// Expects a cleared task with its full number of rows, and bytes that passed
// OldIntersectionRecordsOk. The records have no angles, so those stay absent; unlike the INI form
// they do hold the computed points of the line rows.
void DecodeOldIntersectionTask(const std::string& bytes, IntersectionTask& task) {
    const std::size_t n = bytes.size() / kOldIntersectionRecordSize;
    if (n < 2) return;
    auto record = [&](std::size_t i) { return bytes.data() + i * kOldIntersectionRecordSize; };
    auto text = [](const char* b, int k) { return binrec::ReadShortString(b + 11 * k, 10); };
    auto code = [](const char* b, int k) { return binrec::ReadShortString(b + 55 + 6 * k, 5); };
    // Five codes end at byte 85, and the doubles start at 88, a multiple of eight.
    auto value = [](const char* b, int k) { return binrec::ReadDouble(b + 88 + 8 * k); };
    // In a file of seven records, 0 to 4 are line rows, 5 holds the frame page's points and 6 the
    // frame.
    const std::size_t rows = std::min<std::size_t>(n - 2, kLineRowCount);
    for (std::size_t i = 0; i < rows; ++i) {
        const char* b = record(i);
        LineRow& r = task.LineRows[i];
        r.StartNumber1 = text(b, 0);
        r.EndNumber1 = text(b, 1);
        r.StartNumber2 = text(b, 2);
        r.EndNumber2 = text(b, 3);
        r.ResultNumber = text(b, 4);
        r.StartCode1 = code(b, 0);
        r.EndCode1 = code(b, 1);
        r.StartCode2 = code(b, 2);
        r.EndCode2 = code(b, 3);
        r.ResultCode = code(b, 4);
        r.StartX1 = value(b, 0);
        r.StartY1 = value(b, 1);
        r.EndX1 = value(b, 2);
        r.EndY1 = value(b, 3);
        r.StartX2 = value(b, 4);
        r.StartY2 = value(b, 5);
        r.EndX2 = value(b, 6);
        r.EndY2 = value(b, 7);
        r.ResultX = value(b, 8);
        r.ResultY = value(b, 9);
        r.Offset1 = value(b, 10);
        r.Offset2 = value(b, 11);
    }
    SheetFrameTask& f = task.Frame;
    const char* p = record(n - 2);
    PointRecord* framePoints[4] = {&f.LineStart, &f.LineEnd, &f.Intersection1, &f.Intersection2};
    // Point k takes text k, code k and the values 2k and 2k + 1, so the second crossing has values
    // 6 and 7.
    for (int k = 0; k < 4; ++k) *framePoints[k] = point(text(p, k), code(p, k), value(p, 2 * k), value(p, 2 * k + 1));
    const char* q = record(n - 1);
    // The frame record is laid out like the others but used in part: the designation is the fourth
    // text, and the upper left X is at byte 88 + 8 * 6 = 136.
    f.SheetDesignation = text(q, 3);
    f.FrameUpperLeftX = value(q, 6);
    f.FrameUpperLeftY = value(q, 7);
    f.FrameLowerRightX = value(q, 8);
    f.FrameLowerRightY = value(q, 9);
}

// Tries the INI form, then the binary records. A file that does not exist gives an empty task; one
// that is neither form, or that cannot be read as a file, is refused with TaskFileRefused.
void ReadIntersectionTaskFile(const std::string& path, IntersectionTask& task) {
    task.Clear();
    bool found = false;
    bool sectioned = false;  // the file has INI sections: a text task, maybe empty
    try {
        TBigIniFile ini(path);
        found = ReadIntersectionTaskIni(ini, task);
        TStrings sections;
        ini.ReadSections(sections);
        sectioned = !sections.empty();
        ini.Modified = false;
    } catch (...) {
        // A failure here just means the file is no INI text. What was read so far is dropped and
        // the binary form gets its turn.
        task.Clear();
    }
    if (found) return;
    // The INI reading may have left texts behind without finding a coordinate.
    task.Clear();
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(path);
    } catch (const std::exception& e) {
        // A folder or a device under the task's name.
        throw kavro::calc::TaskFileRefused(e.what());
    }
    // No file of that name: the cleared task is the answer.
    if (!bytes) return;
    if (!OldIntersectionRecordsOk(*bytes)) {
        // Text with sections but no coordinates is a saved empty task, not a foreign file.
        if (sectioned) return;
        throw kavro::calc::TaskFileRefused(kavro::calc::NotATaskText(path));
    }
    DecodeOldIntersectionTask(*bytes, task);
}

// Nothing is caught here, so a failure to write reaches the caller as an exception.
void SaveIntersectionTaskFile(const std::string& path, const IntersectionTask& task, int xyDecimals) {
    TBigIniFile ini(path);
    // Opening loads the keys of an existing file. Absent values are not written, so without this
    // the old ones would come back on the next load.
    ini.ClearSections();
    WriteIntersectionTask(ini, task, xyDecimals);
    ini.UpdateFile();
}

namespace {

// The lines of a page's report: its title lines (`title`), then the rest
// (`body`); the sketch where the page has it after a title.
void writeReport(TReportFile& file, const TReportOutput& output, const IntersectionTask& task, int page,
                 const IntersectionSettings& s, const std::function<void(TReportFile&)>& sketch, bool withTitle,
                 bool withBody) {
    // The separator comes from the output settings; the circle pages use a fixed "|" in their
    // cells.
    const std::string sep(1, output.CellSeparator);
    // Tells `line` which part a text belongs to. The whole report is always walked through and
    // `line` drops the part not asked for, so title and body written separately have the same
    // lines as the full report.
    bool inTitle = false;
    auto line = [&](const std::string& text, std::uint8_t kind) {
        if (inTitle ? withTitle : withBody) WriteReportLine(text, kind, file, output);
    };
    auto drawSketch = [&] {
        // A title on its own never carries the sketch.
        if (sketch && withBody) sketch(file);
    };
    auto dashes = [&](int n) { return BoxCharsToAscii(std::string(static_cast<std::size_t>(n), '-'), output.CellSeparator); };
    // An absent value prints as an empty text, which the callers pad to the cell's width.
    auto num = [&](double v) { return given(v) ? FloatToText(s.xyDecimals, v) : std::string(); };
    // Fixed notation in 16 characters; blanks for an absent value.
    auto x16 = [&](double v) { return given(v) ? PadLeft(FloatToText(s.xyDecimals, v), 16).substr(0, 16) : std::string(16, ' '); };
    // One absent coordinate, for instance of a crossing not computed, leaves the cell empty
    // instead of giving a huge length.
    auto dist = [&](double X1, double Y1, double X2, double Y2) {
        if (!given(X1) || !given(Y1) || !given(X2) || !given(Y2)) return std::string();
        return num(std::hypot(X2 - X1, Y2 - Y1));
    };
    const std::string titleStyle = "^j\"0\"b\"1\"h\"" + s.titleHeight + "\"t\"1\"^";
    auto title = [&](const std::string& text) {
        // Both lines of the heading count as title, including the one that returns to the normal
        // text height. The flag has to be down again before the sketch and the table.
        inTitle = true;
        line(titleStyle + text, kReportTitle);
        line("^b\"0\"h\"" + s.textHeight + "\"^", kReportBody);
        inTitle = false;
        // With the body alone the sketch is left to whoever writes the title.
        if (withTitle) drawSketch();
    };
    // Cells of 12, 16 and 16 characters with four separators make the 48 of the rules drawn around
    // it.
    const std::string xyHead = "^j\"1\"b\"1\"^" + sep + "     Nr     " + sep + "        X       " + sep +
                               "        Y       " + sep;
    // 48 characters up to the label and one after it, so the rule's length follows from the label:
    // 20 characters give 69, 25 give 74 and 15 give 64. A changed label needs a changed rule.
    auto circleLine = [&](const PointRecord& p, const std::string& label) {
        return "|" + PadLeft(p.number, 12) + "|" + PadLeft(p.code, 5) + "|" + PadLeft(num(p.X), 13) + "|" +
               PadLeft(num(p.Y), 13) + "|" + label + "|";
    };

    // Has a heading per row instead of one for the page, hence its own code in place of `title`.
    if (page == kLinesPage) {
        const int count = LineRowCount(task);
        const LineRow* first = nullptr;
        for (int i = 0; i < count; ++i) {
            const LineRow& r = task.LineRows[i];
            // Repeats the carrying over of the computation, so a row without its own first line is
            // reported with the line it was computed with.
            if (r.HasOwnFirstLine()) first = &r;
            // Stands in while no first line has come yet; its texts and values are empty and print
            // as blanks. It is static so that references to it stay valid.
            static const LineRow none;
            const LineRow& f = first ? *first : none;
            const std::string rowNames =
                names(f.StartNumber1, f.EndNumber1) + " ,  " + names(r.StartNumber2, r.EndNumber2);
            // The heading of the first row is the page's title; the headings of later rows belong
            // to the body.
            inTitle = i == 0;
            if (i == 0) line(titleStyle + "PRZECIĘCIE PROSTYCH  " + rowNames, kReportTitle);
            else line("^j\"0\"^PRZECIĘCIE PROSTYCH  " + rowNames, kReportBody);
            line("^j\"0\"b\"0\"h\"" + s.textHeight + "\"^", kReportBody);
            inTitle = false;
            // The first row's sketch follows the title, written by whoever writes it.
            if (i > 0 || withTitle) drawSketch();
            bool narrow = false;
            // Also switches the table to its narrow form, so the four calls have to come before
            // the width is chosen. With a shift or a turn the crossing need not lie on the entered
            // lines, and the column of distances to it is left out.
            auto note = [&](bool has, const std::string& text) {
                if (!has) return;
                line(text, kReportBody);
                narrow = true;
            };
            note(given(r.Offset1), "Przesunięcie prostej " + names(f.StartNumber1, f.EndNumber1) + " = " +
                                       num(r.Offset1) + " m");
            note(given(r.Offset2), "Przesunięcie prostej " + names(r.StartNumber2, r.EndNumber2) + " = " +
                                       num(r.Offset2) + " m");
            note(given(r.Angle1), "Kąt obrotu prostej " + names(f.StartNumber1, f.EndNumber1) + " = " +
                                      FloatToText(4, r.Angle1));
            note(given(r.Angle2), "Kąt obrotu prostej " + names(r.StartNumber2, r.EndNumber2) + " = " +
                                      FloatToText(4, r.Angle2));
            // Holds the number by reference; the strings belong to the task or to `none`, which
            // both outlive the array.
            struct P {
                const std::string& number;
                double X, Y;
            };
            const P points[4] = {{f.StartNumber1, f.StartX1, f.StartY1},
                                 {f.EndNumber1, f.EndX1, f.EndY1},
                                 {r.StartNumber2, r.StartX2, r.StartY2},
                                 {r.EndNumber2, r.EndX2, r.EndY2}};
            auto cells = [&](const std::string& number, double X, double Y) {
                return sep + PadLeft(number, 12) + sep + " " + x16(X) + " " + sep + " " + x16(Y) + " " + sep;
            };
            // The column of distances adds 14 characters and a separator: 48 + 15 = 63.
            const int width = narrow ? 48 : 63;
            line(dashes(width), kReportHead);
            line(narrow ? xyHead : xyHead + "    Odcinki   " + sep, kReportHead);
            line("^j\"2\"b\"0\"^", kReportBody);
            line(dashes(width), kReportHead);
            for (const P& p : points) {
                if (narrow) line(cells(p.number, p.X, p.Y), kReportBody);
                else
                    line(cells(p.number, p.X, p.Y) + " " + PadLeft(dist(p.X, p.Y, r.ResultX, r.ResultY), 12) + " " + sep,
                         kReportBody);
            }
            line(dashes(width), kReportBody);
            if (narrow) line(cells(r.ResultNumber, r.ResultX, r.ResultY), kReportBody);
            else line(cells(r.ResultNumber, r.ResultX, r.ResultY) + " " + std::string(12, ' ') + " |", kReportBody);
            line(dashes(width), kReportEnd);
        }
        // With no complete row this is the page's only line, and the title part is then empty.
        line(" ", kReportBody);
        return;
    }
    if (page == kSheetFramePage) {
        const SheetFrameTask& f = task.Frame;
        title("PRZECIĘCIE Z RAMKĄ SEKCYJNĄ " + f.SheetDesignation);
        auto frameLine = [&](const PointRecord& p) {
            return sep + PadLeft(p.number, 12) + sep + " " + PadLeft(num(p.X), 14) + " " + sep + " " +
                   PadLeft(num(p.Y), 14) + " " + sep;
        };
        line(dashes(48), kReportHead);
        line(xyHead, kReportHead);
        line("^j\"2\"b\"0\"^", kReportBody);
        line(dashes(48), kReportHead);
        line(frameLine(f.LineStart), kReportBody);
        line(frameLine(f.LineEnd), kReportBody);
        line(dashes(48), kReportBody);
        line(frameLine(f.Intersection1), kReportBody);
        // The line may enter the frame and end inside it; then there is one crossing and one row.
        if (present(f.Intersection2.X)) line(frameLine(f.Intersection2), kReportBody);
        line(dashes(48), kReportEnd);
        line(" ", kReportBody);
        return;
    }
    if (page == kLineCirclePage) {
        const auto& rows = task.LineCircleRows;
        title("PRZECIĘCIE PROSTEJ Z OKRĘGIEM");
        // The radius is printed above the table, because the rows show X and Y but not H.
        line("Promień okręgu = " + num(rows[2].H), kReportBody);
        line(dashes(69), kReportHead);
        line("^j\"1\"b\"1\"^|     Nr     | Kod |      X      |      Y      |        Ozn         |", kReportHead);
        line("^j\"2\"b\"0\"^", kReportBody);
        line(dashes(69), kReportHead);
        const char* labels[5] = {"Punkt pocz. prostej ", "Punkt końc. prostej ", "Środek okręgu       ",
                                 "Punkt na przecięciu ", "Punkt na przecięciu "};
        for (int i = 0; i < 5; ++i) {
            line(circleLine(rows[i], labels[i]), kReportBody);
            // The rule after the centre parts the three entered points from the two computed ones.
            if (i == 2) line(dashes(69), kReportBody);
        }
        line(dashes(69), kReportEnd);
        line(" ", kReportBody);
        return;
    }
    if (page == kCirclesPage) {
        const auto& rows = task.CircleRows;
        title("PRZECIĘCIE DWÓCH OKRĘGÓW");
        line("Promień pierwszego okręgu = " + num(rows[0].H), kReportBody);
        line("Promień drugiego okręgu   = " + num(rows[1].H), kReportBody);
        line(dashes(74), kReportHead);
        line("^j\"1\"b\"1\"^|     Nr     | Kod |      X      |      Y      |           Ozn           |", kReportHead);
        line("^j\"2\"b\"0\"^", kReportBody);
        line(dashes(74), kReportHead);
        const char* labels[4] = {"Środek pierwszego okręgu ", "Środek drugiego okręgu   ", "Punkt na przecięciu      ",
                                 "Punkt na przecięciu      "};
        for (int i = 0; i < 4; ++i) {
            line(circleLine(rows[i], labels[i]), kReportBody);
            // Two entered centres above the rule, two crossings below.
            if (i == 1) line(dashes(74), kReportBody);
        }
        line(dashes(74), kReportEnd);
        line(" ", kReportBody);
        return;
    }
    if (page == kThreePointPage) {
        const auto& rows = task.ThreePointRows;
        title("OKRĄG PRZEZ 3 PUNKTY");
        line(dashes(64), kReportHead);
        line("^j\"1\"b\"1\"^|     Nr     | Kod |      X      |      Y      |      Ozn      |", kReportHead);
        line("^j\"2\"b\"0\"^", kReportBody);
        line(dashes(64), kReportHead);
        const char* labels[4] = {"Pierwszy punkt ", "Drugi punkt    ", "Trzeci punkt   ", "Środek okręgu  "};
        for (int i = 0; i < 4; ++i) {
            line(circleLine(rows[i], labels[i]), kReportBody);
            if (i == 2) line(dashes(64), kReportBody);
        }
        line(dashes(64), kReportEnd);
        // Taken from the task, not from a row. It is not part of the saved file, so it prints
        // empty after loading until the page is computed.
        line("Promień okręgu = " + num(task.CircleRadius), kReportBody);
        line(" ", kReportBody);
    }
}

}  // namespace

// Title, sketch and body in one pass.
void WriteIntersectionReport(TReportFile& file, const TReportOutput& output, const IntersectionTask& task, int page,
                             const IntersectionSettings& s, const std::function<void(TReportFile&)>& sketch) {
    writeReport(file, output, task, page, s, sketch, true, true);
}

// Passes no sketch, so its place after the title is the caller's to fill.
void WriteIntersectionReportTitle(TReportFile& file, const TReportOutput& output, const IntersectionTask& task,
                                  int page, const IntersectionSettings& s) {
    writeReport(file, output, task, page, s, {}, true, false);
}

// The sketch is drawn for the second and later rows of the lines page. The one that follows the
// page's title is not drawn here, so on the other four pages the callback is not called at all.
void WriteIntersectionReportBody(TReportFile& file, const TReportOutput& output, const IntersectionTask& task,
                                 int page, const IntersectionSettings& s,
                                 const std::function<void(TReportFile&)>& sketch) {
    writeReport(file, output, task, page, s, sketch, false, true);
}

// Collects the points and lines of a page for drawing, from the task as it stands. Entered points
// get the mark "2" and computed ones "1".
kavro::sketch::SketchData IntersectionSketch(const IntersectionTask& task, int page) {
    kavro::sketch::SketchData d;
    auto pt = [&](const std::string& number, double X, double Y, const char* mark) {
        d.points.push_back({number, X, Y, mark});
    };
    // A line lacking a coordinate is dropped here, while `pt` adds its point without a test.
    auto ln = [&](double X1, double Y1, double X2, double Y2) {
        if (present(X1) && present(Y1) && present(X2) && present(Y2)) d.lines.push_back({X1, Y1, X2, Y2, 1});
    };
    switch (page) {
        case kLinesPage: {
            const int count = LineRowCount(task);
            for (int i = 0; i < count; ++i) {
                const LineRow& r = task.LineRows[i];
                // A carried first line is already in the drawing from the row that owns it.
                if (r.HasOwnFirstLine()) {
                    pt(r.StartNumber1, r.StartX1, r.StartY1, "2");
                    pt(r.EndNumber1, r.EndX1, r.EndY1, "2");
                    ln(r.StartX1, r.StartY1, r.EndX1, r.EndY1);
                }
                pt(r.StartNumber2, r.StartX2, r.StartY2, "2");
                pt(r.EndNumber2, r.EndX2, r.EndY2, "2");
                ln(r.StartX2, r.StartY2, r.EndX2, r.EndY2);
                pt(r.ResultNumber, r.ResultX, r.ResultY, "1");
            }
            break;
        }
        case kSheetFramePage: {
            const SheetFrameTask& f = task.Frame;
            pt(f.LineStart.number, f.LineStart.X, f.LineStart.Y, "2");
            pt(f.LineEnd.number, f.LineEnd.X, f.LineEnd.Y, "2");
            // The crossings are optional on this page, so their X is tested before they are added.
            if (present(f.Intersection1.X)) pt(f.Intersection1.number, f.Intersection1.X, f.Intersection1.Y, "1");
            if (present(f.Intersection2.X)) pt(f.Intersection2.number, f.Intersection2.X, f.Intersection2.Y, "1");
            ln(f.LineStart.X, f.LineStart.Y, f.LineEnd.X, f.LineEnd.Y);
            const auto c = frameCorners(f);
            // The remainder closes the frame: the last side runs from corner 3 back to corner 0.
            for (int k = 0; k < 4; ++k) ln(c[k][0], c[k][1], c[(k + 1) % 4][0], c[(k + 1) % 4][1]);
            break;
        }
        case kLineCirclePage: {
            const auto& r = task.LineCircleRows;
            // The first three rows are the line's ends and the centre, the last two the crossings.
            // The circle itself is not added.
            for (int i = 0; i < 5; ++i) pt(r[i].number, r[i].X, r[i].Y, i < 3 ? "2" : "1");
            ln(r[0].X, r[0].Y, r[1].X, r[1].Y);
            break;
        }
        case kCirclesPage: {
            const auto& r = task.CircleRows;
            // Centres first, then crossings; this page adds points and no lines.
            for (int i = 0; i < 4; ++i) pt(r[i].number, r[i].X, r[i].Y, i < 2 ? "2" : "1");
            break;
        }
        case kThreePointPage: {
            const auto& r = task.ThreePointRows;
            // The fourth row is the computed centre and gets the mark of a result.
            for (int i = 0; i < 4; ++i) pt(r[i].number, r[i].X, r[i].Y, i < 3 ? "2" : "1");
            break;
        }
        default: break;
    }
    return d;
}

}  // namespace kavro::calc
