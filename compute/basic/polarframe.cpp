/*
 * Connects the polar computation to its window: commands and file operations act on the one Task,
 * and the label texts are derived from it. A computation runs inside a store batch, then refreshes
 * the label of the current mode. The report takes the length from that label, so it depends on an
 * earlier computation or mode switch. Drawing into the map computes first and then plans and
 * stores the lines.
 */
#include "compute/basic/polarframe.h"

#include "compute/basic/polardraw.h"
#include "compute/basic/polarreport.h"
#include "compute/basic/polartask.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::polar {

kavro::calc::CalcWindowKind PolarWindowKind() {
    return {"Obliczenia biegunowe", "Biegunowe", 14, "Obliczenia biegunowe|*.bgn",
            "Obliczenia biegunowe|*.bgn|Wszystkie pliki|*.*", "bgn"};
}

PolarFrame::PolarFrame() : CalcFrame(PolarWindowKind()) {}

void PolarFrame::SetMode(int mode) {
    SwitchMode(Task, mode);
    if (mode == 0) ShownLength = LengthText();
}

std::string PolarFrame::ValueCaption() const { return Task.Mode == 1 ? "Odchyłka kątowa:" : "Długość ze wsp.:"; }

std::string PolarFrame::MisclosureText() const {
    // The negated comparison also turns NaN into an empty text, which a plain >= test would let
    // through.
    if (!(Task.Misclosure < 1e12)) return {};
    const auto g = kavro::geometry::GeometryOptions::From(Env.Options);
    return FloatToText(4, kavro::geometry::GradsToAngle(g, g.AnglesInGrads, Task.Misclosure));
}

std::string PolarFrame::LengthText() const {
    const double d = StationReferenceLength(Task);
    return d < 1e12 ? FloatToText(Env.Options.XYDecimals, d) : std::string();
}

// Marks the task modified whatever the count, also when it is 0.
int PolarFrame::Renumber(long long first, long long step, const std::string& prefix, const std::string& suffix) {
    const int n = RenumberPoints(Task, first, step, prefix, suffix);
    MarkModified();
    return n;
}

// Both table checks come before the computation, so a refused command leaves the results and
// stored points untouched.
bool PolarFrame::DrawIntoMapCommand() {
    Ttabele* table = WorkTable();
    if (!table) {
        kavro::ui::showInformation("Brak zbioru roboczego. Opcja niedostępna !");
        return false;
    }
    if (!table->HasMap()) {
        kavro::ui::showInformation("Brak mapy. Opcja niedostępna !");
        return false;
    }
    // The plan reads the result columns, so they must match the present input before it is made.
    ComputeCommand();
    PolarDrawOptions o;
    o.xyDecimals = Env.Options.XYDecimals;
    o.angleDecimals = Env.Options.AngleDecimals;
    // The label offset grows with the map scale: at 1000 it is 1.2 coordinate units, at 500 it is
    // 0.6.
    o.scale = table->MapScale;
    bool ok = true;
    try {
        StorePolarDrawing(*table, PlanPolarDrawing(Task, o), Env.Options.MapFontName);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        ok = false;
    }
    // Reached after a failed drawing as well; the callback may be unset.
    if (RedrawMap) RedrawMap();
    return ok;
}

void PolarFrame::ReadTaskFile(const std::string& path) { ReadPolarTask(path, Task); }

void PolarFrame::WriteTaskFile(const std::string& path) {
    WritePolarTask(path, Task, {Env.Options.XYDecimals, Env.Options.RoundCoordinates});
}

// Keeps the chosen mode across Task.Clear(), and empties both labels so that no value of the old
// task reaches the report.
void PolarFrame::ClearData(bool) {
    const int mode = Task.Mode;
    Task.Clear();
    Task.Mode = mode;
    ShownMisclosure.clear();
    ShownLength.clear();
}

// Each BeginStore is matched by one EndStore, on the failing path too; the exception then travels
// on and the labels keep their texts.
void PolarFrame::ComputeAll() {
    BeginStore();
    try {
        ComputePolar(Task, kavro::geometry::GeometryOptions::From(Env.Options),
                     [this](const PointRecord& p, std::string& number) { return StorePointRow(p, number); });
    } catch (...) {
        EndStore();
        throw;
    }
    EndStore();
    if (Task.Mode == 1) {
        const std::string m = MisclosureText();
        // Without a misclosure, as with a single reference, the label is not touched.
        if (!m.empty()) ShownMisclosure = m;
    } else {
        ShownLength = LengthText();
    }
}

// Counts results, not input: a filled but uncomputed task has nothing to report.
bool PolarFrame::HasReportRows() const { return ReportRowCount(Task) > 0; }

namespace {

PolarReportOptions reportOptions(const PolarFrame& f, const TReportOutput& out) {
    PolarReportOptions o;
    o.xyDecimals = f.Env.Options.XYDecimals;
    o.hDecimals = f.Env.Options.HDecimals;
    o.angleDecimals = f.Env.Options.AngleDecimals;
    o.geometry = kavro::geometry::GeometryOptions::From(f.Env.Options);
    o.titleHeight = f.Env.Options.ReportTitleHeight;
    o.textHeight = f.Env.Options.ReportFontHeight;
    o.printH = f.PrintH;
    o.separator = out.CellSeparator;
    // The length is the text shown in the window, not a fresh calculation.
    o.lengthLabel = f.ShownLength;
    return o;
}

}  // namespace

void PolarFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    for (const ReportLine& l : PolarReportTitle(Task, reportOptions(*this, output)))
        WriteReportLine(l.text, l.kind, file, output);
}

void PolarFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    for (const ReportLine& l : PolarReportBody(Task, reportOptions(*this, output)))
        WriteReportLine(l.text, l.kind, file, output);
}

kavro::sketch::SketchData PolarFrame::BuildSketch() { return PolarSketch(Task); }

}  // namespace kavro::polar
