/*
 * Holds one intersection task and turns grid positions into fields of it. Page selects the part
 * that the page fetch, clearing, computation, report and sketch act on, so it has to be set before
 * they run. An edited number cell raises NumberEdited, and a successful fetch fills the point and
 * lowers it again. The computation runs between BeginStore and EndStore and works on Task
 * directly, from which the report and sketch are then built.
 */
#include "compute/basic/lineintersectcalc.h"

#include <utility>

#include "core/services/textformat.h"
#include "map/sheets/sheets.h"
#include "platform/text/codepage.h"

namespace kavro::calc {

namespace {

CalcWindowKind intersectionKind() {
    CalcWindowKind k;
    k.Caption = "Przecięcia";
    k.CaptionPrefix = "Przecięcia";
    k.ModuleKind = 8;
    k.OpenFilter = "Przecięcia|*.prz|Wszystkie pliki|*.*";
    k.SaveFilter = "Przecięcia|*.prz|Wszystkie pliki|*.*";
    k.DefaultExt = "prz";
    return k;
}

}  // namespace

IntersectionCalc::IntersectionCalc() : CalcFrame(intersectionKind()) {}

void IntersectionCalc::CellEdited(bool numberCell) {
    MarkModified();
    if (numberCell) NumberEdited = true;
}

// Three grid rows make one pair: the first line, the second line and the result point. Row 7, for
// example, is pair 2 (7 / 3) and its second line (7 % 3 = 1), so column 5 there reads EndNumber2.
// The result row has its single point in column 1.
bool IntersectionCalc::FetchLinePoint(int gridRow, int column) {
    if (gridRow < 0 || gridRow >= 3 * kLineRowCount) return false;
    LineRow& r = Task.LineRows[static_cast<std::size_t>(gridRow / 3)];
    const int line = gridRow % 3;
    if (line == 2 && column != 1) return false;
    std::string* number = nullptr;
    std::string* code = nullptr;
    double* X = nullptr;
    double* Y = nullptr;
    const bool start = column == 1;
    if (!start && column != 5) return false;
    if (line == 0) {
        number = start ? &r.StartNumber1 : &r.EndNumber1;
        code = start ? &r.StartCode1 : &r.EndCode1;
        X = start ? &r.StartX1 : &r.EndX1;
        Y = start ? &r.StartY1 : &r.EndY1;
    } else if (line == 1) {
        number = start ? &r.StartNumber2 : &r.EndNumber2;
        code = start ? &r.StartCode2 : &r.EndCode2;
        X = start ? &r.StartX2 : &r.EndX2;
        Y = start ? &r.StartY2 : &r.EndY2;
    } else {
        number = &r.ResultNumber;
        code = &r.ResultCode;
        X = &r.ResultX;
        Y = &r.ResultY;
    }
    // The fetch fills a local record, so an empty number or a failed fetch leaves the row as it
    // was, with NumberEdited still set.
    PointRecord p;
    p.number = *number;
    if (p.number.empty() || !FetchPoint(p)) return false;
    *code = kavro::text::leftChars(p.code, kLineCodeLength);
    *X = p.X;
    *Y = p.Y;
    NumberEdited = false;
    return true;
}

// inputs is the number of leading records that take a fetch: on the circles page records 0 and 1
// pass and 2 is refused. The lines page ends in the default branch, as its points go through
// FetchLinePoint.
bool IntersectionCalc::FetchPagePoint(int record) {
    PointRecord* target = nullptr;
    int inputs = 0;
    switch (Page) {
        case kSheetFramePage: {
            PointRecord* frame[4] = {&Task.Frame.LineStart, &Task.Frame.LineEnd, &Task.Frame.Intersection1,
                                     &Task.Frame.Intersection2};
            if (record >= 0 && record < 4) target = frame[record];
            inputs = 4;
            break;
        }
        case kLineCirclePage: target = &Task.LineCircleRows[0]; inputs = 3; break;
        case kCirclesPage: target = &Task.CircleRows[0]; inputs = 2; break;
        case kThreePointPage: target = &Task.ThreePointRows[0]; inputs = 3; break;
        default: return false;
    }
    if (record < 0 || record >= inputs || !target) return false;
    // The frame case has already picked its record, while the other pages still point at their
    // first one.
    if (Page != kSheetFramePage) target += record;
    PointRecord p;
    p.number = target->number;
    if (p.number.empty() || !FetchPoint(p)) return false;
    if (Page == kSheetFramePage) {
        *target = p;
    } else {
        // The H field holds a shift or a radius there.
        target->X = p.X;
        target->Y = p.Y;
        target->code = p.code;
    }
    NumberEdited = false;
    return true;
}

// The trimmed text stays in the task even when it names no sheet; the corners change after a
// successful parse. X runs north and Y east, so the lower right corner takes the south X and the
// east Y.
bool IntersectionCalc::SheetDesignationEdited() {
    SheetFrameTask& f = Task.Frame;
    f.SheetDesignation = TrimSpaces(f.SheetDesignation);
    if (f.SheetDesignation.empty()) return false;
    kavro::map::SheetExtent e;
    if (!kavro::map::ParseSheetName(kavro::map::SheetScheme::Zones1965, f.SheetDesignation, e)) return false;
    f.FrameLowerRightX = e.xSouth;
    f.FrameUpperLeftY = e.yWest;
    f.FrameUpperLeftX = e.xNorth;
    f.FrameLowerRightY = e.yEast;
    MarkModified();
    return true;
}

void IntersectionCalc::DeleteLinePair(int gridRow) {
    if (Page != kLinesPage || gridRow < 0 || gridRow >= 3 * kLineRowCount) return;
    auto& rows = Task.LineRows;
    // A click on one row of a pair removes the whole pair: rows 6, 7 and 8 give index 2. The
    // resize adds an empty pair at the end, which keeps the kLineRowCount entries that
    // FetchLinePoint indexes.
    rows.erase(rows.begin() + gridRow / 3);
    rows.resize(kLineRowCount);
    MarkModified();
}

// A value above 1e15 stands for an absent radius.
std::string IntersectionCalc::RadiusText() const {
    return Task.CircleRadius <= 1e15 ? FloatToText(Env.Options.XYDecimals, Task.CircleRadius) : std::string();
}

void IntersectionCalc::ReadTaskFile(const std::string& path) { ReadIntersectionTaskFile(path, Task); }

void IntersectionCalc::WriteTaskFile(const std::string& path) {
    SaveIntersectionTaskFile(path, Task, Env.Options.XYDecimals);
}

void IntersectionCalc::ClearData(bool allPages) {
    if (allPages) Task.Clear();
    else Task.ClearPage(Page);
}

void IntersectionCalc::ComputeAll() {
    BeginStore();
    // number is passed by reference so that StorePointRow can hand a changed number back to the
    // computation.
    ComputeIntersectionPage(Task, Page, RotateAboutStart, settings(),
                            [this](PointRecord p, std::string& number) { return StorePointRow(std::move(p), number); });
    EndStore();
}

bool IntersectionCalc::HasReportRows() const { return Page != kLinesPage || LineRowCount(Task) > 0; }

void IntersectionCalc::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteIntersectionReportTitle(file, output, Task, Page, settings());
}

void IntersectionCalc::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    // The later rows' sketches: the page is computed already.
    WriteIntersectionReportBody(file, output, Task, Page, settings(),
                                [this](TReportFile& f) { WriteSketchIntoReport(f, false); });
}

kavro::sketch::SketchData IntersectionCalc::BuildSketch() { return IntersectionSketch(Task, Page); }

}  // namespace kavro::calc
