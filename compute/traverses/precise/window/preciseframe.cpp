/*
 * Keeps one levelling line in two forms, the grid rows the user edits and the line rows that the
 * computation, the task file and the report work on. A command that needs current data first
 * copies the grid into Line, and one that changes Line copies it back, so skipping either step
 * loses edits or shows old values. The computation reaches the point table and the user through
 * callbacks, and its Results stay here for the report. The report goes through a temporary file,
 * which is then filed in the registry or converted to RTF for the editor.
 */
#include "compute/traverses/precise/window/preciseframe.h"

#include "compute/traverses/precise/niptask.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "settings/reportoutput.h"
#include "core/reports/rtfconvert.h"
#include "core/services/textformat.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::precise {

namespace {

kavro::calc::CalcWindowKind preciseKind() {
    kavro::calc::CalcWindowKind k;
    k.Caption = "Niwelacja precyzyjna";
    k.CaptionPrefix = "Niwelacja precyzyjna";
    k.ModuleKind = kPreciseModuleKind;
    k.OpenFilter = "Niwelacja|*.nip|Wszystkie pliki|*.*";
    k.SaveFilter = "Niwelacja precyzyjna|*.nip|Wszystkie pliki|*.*";
    k.DefaultExt = "nip";
    return k;
}

// Gives the field's address so that one loop can copy in either direction. VRole has no double
// behind it and yields nullptr, so the loops stop before it. A value added ahead of VRole needs
// its case here, or the copies would dereference null.
double* valueOf(PreciseLevellingRow& r, int v) {
    switch (v) {
        case VDistance: return &r.Distance;
        case VLeftI: return &r.LeftI;
        case VRightI: return &r.RightI;
        case VLeftII: return &r.LeftII;
        case VRightII: return &r.RightII;
        case VIntermediateLeftI: return &r.IntermediateLeftI;
        case VIntermediateRightI: return &r.IntermediateRightI;
        case VIntermediateLeftII: return &r.IntermediateLeftII;
        case VIntermediateRightII: return &r.IntermediateRightII;
        case VDh: return &r.Dh;
        case VFdh: return &r.Fdh;
        case VH: return &r.H;
        case VReducedI: return &r.ReducedI;
        case VReducedII: return &r.ReducedII;
        case VReducedIntermediateI: return &r.ReducedIntermediateI;
        case VReducedIntermediateII: return &r.ReducedIntermediateII;
        default: return nullptr;
    }
}

// The journal off while the window writes, as it was afterwards.
struct JournalOff {
    // A null output is accepted and nothing is switched. Guards may nest, as when printing
    // computes and the user agrees to file the report: the inner one saves and restores false, and
    // the outer one brings back the first value.
    explicit JournalOff(TReportOutput* o) : out(o), saved(o && o->ResultsJournal) {
        if (out) out->ResultsJournal = false;
    }
    ~JournalOff() {
        if (out) out->ResultsJournal = saved;
    }
    TReportOutput* out;
    bool saved;
};

}  // namespace

PreciseFrame::PreciseFrame() : CalcFrame(preciseKind()), Rows(kGridRows, kRowValueCount, -1) {
    Line.Settings.HeightDecimals = Env.Options.HDecimals;
}

// Grid row 0 fills line row 1 and grid row 698 fills line row 699. Line row 700 is not touched, so
// a row pushed down there survives the copy.
void PreciseFrame::RowsToLine() {
    for (int i = 0; i < kGridRows; ++i) {
        const kavro::calc::CalcRow& g = Rows[i];
        PreciseLevellingRow& r = Line.Rows[i + 1];
        r.Number = g.Number;
        r.Code = g.Code;
        for (int v = 0; v < VRole; ++v) *valueOf(r, v) = g.Values[static_cast<std::size_t>(v)];
        const double role = g.Values[VRole];
        // The role travels through the grid as a double: 1 is back, 2 is fore, anything else is
        // intermediate. LineToRows writes the enum's own number, so Back must stay 1 and Fore 2
        // for the round trip to hold.
        r.role = role == 1 ? Role::Back : role == 2 ? Role::Fore : Role::Intermediate;
    }
}

void PreciseFrame::LineToRows() {
    for (int i = 0; i < kGridRows; ++i) {
        kavro::calc::CalcRow& g = Rows[i];
        PreciseLevellingRow& r = Line.Rows[i + 1];
        g.Number = r.Number;
        g.Code = r.Code;
        for (int v = 0; v < VRole; ++v) g.Values[static_cast<std::size_t>(v)] = *valueOf(r, v);
        g.Values[VRole] = static_cast<double>(r.role);
    }
}

std::string PreciseFrame::SettingsFile() const { return ProgramBinFile("init.INI"); }

void PreciseFrame::ReadWindowSettings() {
    try {
        // The qualified name picks the free function; unqualified, it would find this method.
        Window = kavro::precise::ReadWindowSettings(SettingsFile());
    } catch (const std::exception&) {
        Window = {};
    }
    Line.Settings.SecondRunForIntermediates = Window.SecondRun;
    Line.Settings.ReadingDecimals = Window.ReadingDecimals;
}

void PreciseFrame::WriteWindowSettings() {
    // While the window is open these two settings live in Line, so they are collected only now. A
    // failed write is shown as a warning and does not leave this method.
    Window.SecondRun = Line.Settings.SecondRunForIntermediates;
    Window.ReadingDecimals = Line.Settings.ReadingDecimals;
    try {
        kavro::precise::WriteWindowSettings(SettingsFile(), Window);
    } catch (const std::exception& e) {
        ui::showWarning(e.what());
    }
}

PreciseSettings PreciseFrame::taskDefaults() const {
    PreciseSettings d;
    // The choice of the second run carries over from the line now open; the height decimals come
    // from the options, not from that line.
    d.SecondRunForIntermediates = Line.Settings.SecondRunForIntermediates;
    d.HeightDecimals = Env.Options.HDecimals;
    return d;
}

void PreciseFrame::ReadTaskFile(const std::string& path) {
    ReadNipTask(path, Line, taskDefaults());
    // The results belong to the line just replaced, and a report made from them would mix two
    // tasks.
    Results = PreciseResults{};
    LineToRows();
}

void PreciseFrame::WriteTaskFile(const std::string& path) {
    // Edits since the last copy exist only in the grid and would be missing from the file.
    RowsToLine();
    WriteNipTask(path, Line, {TaskCoordinateDecimals(), Line.Settings.HeightDecimals});
}

void PreciseFrame::ClearData(bool) {
    Line.Clear();
    LineToRows();
}

void PreciseFrame::ComputeAll() {
    RowsToLine();
    PreciseHost host;
    host.Find = [this](PointRecord& r) { return FetchPoint(r); };
    host.AskText = [](const std::string& caption) { return ui::current().inputText(caption, "H = ", ""); };
    host.Inform = [](const std::string& t) { ui::showInformation(t); };
    host.Warn = [](const std::string& t) { ui::showWarning(t); };
    host.BeginStore = [this] { BeginStore(); };
    host.Store = [this](const PointRecord& r, std::string& number) { return StorePointRow(r, number); };
    host.EndStore = [this] { EndStore(); };
    // The callbacks capture this object and are used within this call. If it throws, the copy back
    // below is skipped, and PreciseComputeCommand makes it instead.
    ComputePreciseLine(Line, host, ReportRun, Results);
    LineToRows();
}

void PreciseFrame::PreciseComputeCommand() {
    try {
        ComputeAll();
    } catch (const std::exception& e) {
        try {
            // The computation may have stopped between BeginStore and EndStore, so the store is
            // closed here. A second exception is swallowed to let the first one reach the user.
            EndStore();
        } catch (...) {
        }
        LineToRows();
        ui::showError(e.what());
        return;
    }
    // PreciseReportCommand sets ReportTag because it files the report itself; without the test the
    // user would be asked as well and the report could be filed twice.
    if (!ReportTag && AskSaveReport("Obliczenia", "Pyt_rap", false)) FileReport();
}

bool PreciseFrame::FileReport() {
    JournalOff off(Env.Output);
    if (!WriteReport()) {
        ui::showWarning("Nie można zapisać pliku raportu " + ReportTempFile() + ". Raport nie został zapisany.");
        return false;
    }
    ReportSaveContext ctx;
    ctx.projectDir = ProjectDir();
    ctx.options = &Env.Options;
    ctx.user = Env.User;
    try {
        SaveReportToRegistry(0, "", "", ctx);
    } catch (const std::exception& e) {
        ui::showWarning(e.what());
        return false;
    }
    return true;
}

void PreciseFrame::PreciseReportCommand() {
    ReportTag = true;
    ReportRun = true;
    // A std::exception from the computation is handled inside this call, so both flags are still
    // reset after it.
    PreciseComputeCommand();
    ReportTag = false;
    ReportRun = false;
    FileReport();
}

void PreciseFrame::PrecisePrintCommand() {
    JournalOff off(Env.Output);
    ReportRun = true;
    PreciseComputeCommand();
    ReportRun = false;
    if (!WriteReport()) {
        ui::showWarning("Nie można zapisać pliku raportu " + ReportTempFile() + ".");
        return;
    }
    try {
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), ProjectDir());
    } catch (const std::exception& e) {
        ui::showWarning(e.what());
        return;
    }
    if (Env.OpenReportEditor) Env.OpenReportEditor();
}

std::vector<ReportLine> PreciseFrame::reportLines() const {
    PreciseReportInput in;
    // Points into Line, so the input must not outlive this call.
    in.Rows = &Line.Rows;
    in.Results = Results;
    in.Settings = Line.Settings;
    in.OptionsHeightDecimals = Env.Options.HDecimals;
    in.TitleHeight = Env.Options.ReportTitleHeight;
    in.TextHeight = Env.Options.ReportFontHeight;
    in.Sections = Sections;
    return PreciseReportLines(in);
}

void PreciseFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    const std::vector<ReportLine> lines = reportLines();
    // The first two lines are the title and WriteReportBody starts at index 2. PreciseReportLines
    // has to keep that order, or lines move between title and body.
    for (std::size_t i = 0; i < 2 && i < lines.size(); ++i) WriteReportLine(lines[i].Text, lines[i].Kind, file, output);
}

void PreciseFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const std::vector<ReportLine> lines = reportLines();
    for (std::size_t i = 2; i < lines.size(); ++i) WriteReportLine(lines[i].Text, lines[i].Kind, file, output);
}

bool PreciseFrame::InsertLine(int row) {
    RowsToLine();
    // Row 699 would leave the grid and row 700 would be lost, so data in either one refuses the
    // insertion.
    if (Line.Rows[kGridRows].HasData() || Line.Rows[kMaxRows].HasData()) {
        ui::showWarning(kInsertRefused);
        return false;
    }
    const int first = row + 1;
    if (first < 1 || first > kGridRows) return false;
    // Runs from the bottom up so that each row is read before it is overwritten. Inserting at grid
    // row 1 moves line rows 2..699 to 3..700 and blanks row 2.
    for (int i = kMaxRows; i > first; --i) Line.Rows[i] = Line.Rows[i - 1];
    Line.Rows[first] = PreciseLevellingRow{};
    LineToRows();
    MarkModified();
    return true;
}

void PreciseFrame::DeleteLine(int row) {
    RowsToLine();
    const int first = row + 1;
    if (first < 1 || first > kGridRows) return;
    // Runs downwards for the same reason; row 700 comes back into the grid as row 699.
    for (int i = first; i < kMaxRows; ++i) Line.Rows[i] = Line.Rows[i + 1];
    Line.Rows[kMaxRows] = PreciseLevellingRow{};
    LineToRows();
    MarkModified();
}

void PreciseFrame::AskInterval(bool upper) {
    int& value = upper ? Line.Settings.UpperDifference : Line.Settings.LowerDifference;
    const std::optional<std::string> answer =
        ui::current().inputText("Przediał różnicy p-l", upper ? "Wartość górna = " : "Wartość dolna = ",
                                std::to_string(value));
    // A cancelled question leaves the bound as it was.
    if (answer) value = ParseLeadingInteger(*answer);
}

std::array<DifferencePanel, 4> PreciseFrame::Panels(int row) const {
    PreciseLevellingRow r;
    if (row >= 0 && row < kGridRows) {
        // Reads the grid, not Line, so the panels follow typed readings that have not been copied
        // yet. A row outside the grid gives the panels of an empty row.
        const kavro::calc::CalcRow& g = Rows[row];
        r.LeftI = g.Values[VLeftI];
        r.RightI = g.Values[VRightI];
        r.LeftII = g.Values[VLeftII];
        r.RightII = g.Values[VRightII];
        r.IntermediateLeftI = g.Values[VIntermediateLeftI];
        r.IntermediateRightI = g.Values[VIntermediateRightI];
        r.IntermediateLeftII = g.Values[VIntermediateLeftII];
        r.IntermediateRightII = g.Values[VIntermediateRightII];
    }
    return RightLeftCheck(r, Line.Settings.LowerDifference, Line.Settings.UpperDifference);
}

}  // namespace kavro::precise
