/*
 * Carries a traverse between two row grids and the task data, computes it, and feeds the outcome
 * to storage, report and sketch. The grids hold what the user sees and edits, while Data also
 * keeps the stations past the shown ones. Work on Data therefore starts by gathering the grids
 * with GridToData, and a step that changes Data ends with DataToGrid. Result and Shown keep the
 * last computation, and the report and sketch writers read Result as it stands.
 */
#include "compute/traverses/traverse/window/traverseframe.h"

#include "compute/tachymetry/tachydrag.h"
#include "compute/traverses/traverse/plgtask.h"
#include "compute/traverses/traverse/traversereport.h"
#include "core/reports/markup.h"
#include "core/services/sketch/sketch.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::traverse {

kavro::calc::CalcWindowKind TraverseWindowKind() {
    return {"Ciągi poligonowe", "Ciągi poligonowe", 17, kPlgFilter, kPlgFilter, "plg"};
}

TraverseFrame::TraverseFrame()
    : CalcFrame(TraverseWindowKind()), Ties(4, kTieValueCount, -1), Grid(kGridRows, kGridValueCount, -1) {}

void TraverseFrame::error(int code) {
    if (ShowErrorCode) ShowErrorCode(code);
    else kavro::ui::showError("Błąd " + std::to_string(code));
}

void TraverseFrame::message(const std::string& text) {
    if (ShowMessage) ShowMessage(text);
    else kavro::ui::showError(text);
}

// Built afresh from Env.Options on each call, so a changed setting reaches the next computation or
// report with no copy to refresh.
TraverseOptions TraverseFrame::Options() const {
    TraverseOptions o;
    o.Geometry = kavro::geometry::GeometryOptions::From(Env.Options);
    o.XYDecimals = Env.Options.XYDecimals;
    o.AngleDecimals = Env.Options.AngleDecimals;
    return o;
}

void TraverseFrame::GridToData() {
    for (int t = 0; t < 4; ++t) {
        const kavro::calc::CalcRow& r = Ties[t];
        TraverseRow& d = Data.Ties[static_cast<std::size_t>(t)];
        d.Number = r.Number;
        d.Code = r.Code;
        d.X = r.Values[TX];
        d.Y = r.Values[TY];
        d.Angle = r.Values[TAzimuth];
    }
    // Stations beyond the grid are not touched here; Data stays their only holder.
    for (int k = 1; k <= kMaxShownStations; ++k) {
        const kavro::calc::CalcRow& s = Grid[StationGridRow(k)];
        TraverseRow& d = Data.Station(k);
        d.Number = s.Number;
        d.Code = s.Code;
        d.Angle = s.Values[GAngle];
        d.X = s.Values[GX];
        d.Y = s.Values[GY];
        // The side sits one row below its station: for k = 3 the station is grid row 4 and its
        // side row 5.
        d.Side = Grid[StationGridRow(k) + 1].Values[GSide];
    }
}

void TraverseFrame::DataToGrid() {
    for (int t = 0; t < 4; ++t) {
        kavro::calc::CalcRow& r = Ties[t];
        const TraverseRow& d = Data.Ties[static_cast<std::size_t>(t)];
        r.Number = d.Number;
        r.Code = d.Code;
        r.Values[TX] = d.X;
        r.Values[TY] = d.Y;
        r.Values[TAzimuth] = d.Angle;
    }
    for (int k = 1; k <= kMaxShownStations; ++k) {
        kavro::calc::CalcRow& s = Grid[StationGridRow(k)];
        kavro::calc::CalcRow& side = Grid[StationGridRow(k) + 1];
        const TraverseRow& d = Data.Station(k);
        s.Number = d.Number;
        s.Code = d.Code;
        // The order must follow GridValue: angle, side, X, Y. The side slot of a station row stays
        // empty because the side belongs to the row below.
        s.Values = {d.Angle, NoValue, d.X, d.Y};
        // Cells that have no meaning on a side row are blanked, so text entered there disappears
        // at the next refresh.
        side.Number.clear();
        side.Code.clear();
        side.Values = {NoValue, d.Side, NoValue, NoValue};
    }
}

void TraverseFrame::Compute(bool store) {
    // Restored at the end, so that computing and refilling the grids does not by itself change
    // whether the task counts as modified.
    const bool modified = Modified;
    GridToData();
    Result = ComputeTraverse(Data, Options());
    if (Result.ErrorCode) error(Result.ErrorCode);
    else if (!Result.Message.empty()) message(Result.Message);
    // Without a computed result the old misclosures are dropped, or they would stand beside data
    // they do not belong to.
    if (Result.Computed) Shown = FormatMisclosures(Result, Options());
    else Shown = MisclosureTexts();
    // The test is on the recognised kind, not on Computed, so these two conditions must not be
    // merged.
    if (store && Result.Kind != TraverseKind::None) {
        BeginStore();
        try {
            StoreTraversePoints(Data, Result,
                                [this](const PointRecord& p, std::string& number) { return StorePointRow(p, number); });
        } catch (...) {
            // EndStore has to match BeginStore on the failing path too. The grids are refreshed
            // before the exception goes on, so they agree with Data.
            EndStore();
            DataToGrid();
            throw;
        }
        EndStore();
    }
    DataToGrid();
    Modified = modified;
}

// Storing is held back in two cases: while SketchOnlyCommand has lowered the flag, and while a
// sketch is being made for a report.
void TraverseFrame::ComputeAll() { Compute(storeOnCompute_ && !kavro::sketch::SketchForReport); }

void TraverseFrame::SketchOnlyCommand() {
    // ComputeAll reads this flag. It is raised again on both ways out; otherwise one failed sketch
    // would stop later computations from storing points.
    storeOnCompute_ = false;
    try {
        SketchCommand();
    } catch (...) {
        storeOnCompute_ = true;
        throw;
    }
    storeOnCompute_ = true;
}

void TraverseFrame::InsertStation(int gridRow) {
    // Edits still in the grid are gathered first, or DataToGrid would overwrite them. The change
    // is made in Data because the list of stations goes on past the grid. Either row of a pair
    // names the same station: rows 4 and 5 both give 3.
    GridToData();
    Data.InsertRow(StationOfGridRow(gridRow));
    DataToGrid();
    MarkModified();
}

void TraverseFrame::DeleteStation(int gridRow) {
    GridToData();
    Data.DeleteRow(StationOfGridRow(gridRow));
    DataToGrid();
    MarkModified();
}

bool TraverseFrame::DropTachyRow(int gridRow, const kavro::tachy::TachyDrag& drag) {
    if (gridRow < 0 || gridRow >= kGridRows) return false;
    // A drop on a side row counts for the station above it. Only the grid is written; Data takes
    // the values at the next GridToData.
    const int k = StationOfGridRow(gridRow);
    kavro::calc::CalcRow& s = Grid[StationGridRow(k)];
    s.Number = text::leftChars(drag.Row.Number, kNumberLength);
    s.Code = text::leftChars(drag.Row.Code, kCodeLength);
    const double d = drag.Row.Distance;
    // A distance of 1e10 or more, or one that is not a number, fails the comparison and leaves the
    // side empty.
    Grid[StationGridRow(k) + 1].Values[GSide] = d < 1e10 ? d : NoValue;
    MarkModified();
    return true;
}

void TraverseFrame::ReadTaskFile(const std::string& path) {
    const PlgReadResult r = ReadPlgTask(path, Data);
    if (!r.Ok) message(r.Message);
    // Done after a failed read as well, so the grid shows whatever Data then holds.
    DataToGrid();
}

void TraverseFrame::WriteTaskFile(const std::string& path) {
    GridToData();
    WritePlgTask(path, Data, TaskCoordinateDecimals());
}

void TraverseFrame::ClearData(bool) {
    Data.Clear();
    // The report and sketch read Result, so it is reset together with the data it was computed
    // from. The argument makes no difference here.
    Result = TraverseResult();
    Shown = MisclosureTexts();
    DataToGrid();
}

bool TraverseFrame::HasReportRows() const { return Result.Kind != TraverseKind::None; }

namespace {

TraverseReportOptions reportOptions(const TraverseFrame& f, const TReportOutput& out) {
    TraverseReportOptions o;
    o.Traverse = f.Options();
    o.TitleHeight = f.Env.Options.ReportTitleHeight;
    o.TextHeight = f.Env.Options.ReportFontHeight;
    o.Separator = out.CellSeparator;
    return o;
}

}  // namespace

void TraverseFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    for (const ReportLine& l : TraverseReportTitle(Result, reportOptions(*this, output)))
        WriteReportLine(l.text, l.kind, file, output);
}

void TraverseFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    // The data as the computation left them (the report's sketch computes again).
    GridToData();
    for (const ReportLine& l : TraverseReportBody(Data, Result, reportOptions(*this, output)))
        WriteReportLine(l.text, l.kind, file, output);
}

kavro::sketch::SketchData TraverseFrame::BuildSketch() {
    GridToData();
    // Result comes from the last Compute; only the data are gathered anew, so a computation has to
    // precede this for the two to agree.
    return TraverseSketch(Data, Result);
}

}  // namespace kavro::traverse
