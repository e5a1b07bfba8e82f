/*
 * Connects the crane-rail task to files, prompts, reports and chart tables. Task holds the input
 * and Results the last computation; reading, importing or clearing a task also resets Results, so
 * that reports and charts cannot show figures of a previous task. Reports and charts work from the
 * stored Results and do not compute again. Charts are built first as drawings and then replace the
 * content of their tables, after which the form sheet is written.
 */
#include "compute/special/craneframe.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "compute/basic/oldtaskfile.h"
#include "compute/special/cranereport.h"
#include "compute/special/cranesheet.h"
#include "compute/special/cranetask.h"
#include "core/edits/plotdrawing.h"
#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::crane {

namespace {

kavro::calc::CalcWindowKind CraneKind() {
    kavro::calc::CalcWindowKind k;
    k.Caption = "Suwnice";
    k.CaptionPrefix = "Suwnice";
    k.ModuleKind = kCraneModuleKind;
    k.OpenFilter = "pliki swn (*.swn)|*.swn";
    k.SaveFilter = "pliki swn (*.swn)|*.swn";
    k.DefaultExt = "swn";
    return k;
}

// Ignores case. An empty `b`, meaning no such table is set, matches nothing.
bool SameName(const std::string& a, const std::string& b) {
    return !b.empty() && kavro::text::toUpper(a) == kavro::text::toUpper(b);
}

// Fields not set here, such as the separator, keep the defaults of CraneReportFormat.
CraneReportFormat Format(const Topcja& o) {
    CraneReportFormat f;
    f.xyDecimals = o.XYDecimals;
    f.titleHeight = o.ReportTitleHeight;
    f.textHeight = o.ReportFontHeight;
    return f;
}

}  // namespace

CraneFrame::CraneFrame() : CalcFrame(CraneKind()) {}

std::string CraneFrame::CraneCaption() const {
    return "Suwnice: " +
           (TaskFileName.empty() ? std::string("Nieznany") : std::filesystem::path(TaskFileName).filename().string());
}

// Results are dropped only after a successful read; a refused file leaves them in place and
// reports its reason through the exception.
void CraneFrame::ReadTaskFile(const std::string& path) {
    std::string err;
    if (!ReadCraneTask(path, Task, err)) throw kavro::calc::TaskFileRefused(err);
    Results = CraneResults{};
}

void CraneFrame::WriteTaskFile(const std::string& path) {
    std::string err;
    if (!WriteCraneTask(path, Task, err)) throw std::runtime_error(err);
}

void CraneFrame::ClearData(bool) {
    ClearTask(Task);
    Results = CraneResults{};
}

// The lambda lets the computation ask for values without knowing about the user interface. A
// failure with an empty message is shown as nothing at all, which is how a cancelled prompt stays
// silent.
bool CraneFrame::Compute() {
    const CraneOutcome o = ComputeCrane(Task, Results, [](const std::string& prompt) {
        return kavro::ui::current().inputText("Ustawienia", prompt, "");
    });
    if (o.ok) {
        kavro::ui::showInformation(o.message);
    } else if (!o.message.empty()) {
        kavro::ui::showError(o.message);
    }
    return o.ok;
}

// While reporting_ is set, ComputeAll does nothing and ComputeWentThrough gives false, so a
// ComputeAll call made during the command neither prompts nor replaces Results. Print relies on
// the same flag.
void CraneFrame::Report() {
    reporting_ = true;
    ReportCommand();
    reporting_ = false;
}

void CraneFrame::Print() {
    reporting_ = true;
    PrintCommand();
    reporting_ = false;
}

// The inner block ends the progress gauge before the rows are changed. Without a clipboard the
// list stays empty, PasteCoordRows refuses it, and the task is not marked as modified.
bool CraneFrame::PastePoints(int cursor) {
    std::vector<PastedPoint> points;
    {
        const int n = Env.Clipboard ? static_cast<int>(Env.Clipboard->Count()) : 0;
        kavro::ui::ProgressScope gauge(n);
        for (int i = 0; i < n; ++i) {
            const ClipboardPoint& c = Env.Clipboard->Point(static_cast<std::size_t>(i));
            points.push_back({c.Numer, c.X, c.Y, c.H});
            gauge.set(i + 1);
        }
    }
    if (!PasteCoordRows(Task, cursor, points)) return false;
    MarkModified();
    return true;
}

// Every early return comes before the file name and Results are touched.
bool CraneFrame::ImportCommand() {
    if (AskUnsaved() == 3) return false;
    kavro::calc::FileDialogRequest r;
    r.caption = "Import z Kavro dla DOS";
    r.folder = TaskFolder();
    r.filter = "pliki suw (*.suw) z Kavro dla DOS|*.suw";
    r.defaultExt = "suw";
    const std::optional<std::string> path = ChooseTaskFile(r);
    if (!path) return false;
    std::string err;
    if (!ImportSuw(*path, Task, err)) {
        kavro::ui::showError(err);
        return false;
    }
    Results = CraneResults{};
    // The imported data belongs to no task file yet, so the name of the earlier task must not stay
    // attached to it; the caption then shows "Nieznany".
    TaskFileName.clear();
    Modified = false;
    return true;
}

// Relies on CraneReportLines putting the title first whenever it returns any lines.
// WriteReportBody builds the same list and starts at index 1, so a line added before the title
// would be printed as the title.
void CraneFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    const std::vector<CraneReportLine> lines = CraneReportLines(Task, Results, Format(Env.Options));
    if (!lines.empty()) WriteReportLine(lines[0].text, lines[0].kind, file, output);
}

void CraneFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const std::vector<CraneReportLine> lines = CraneReportLines(Task, Results, Format(Env.Options));
    for (std::size_t i = 1; i < lines.size(); ++i) WriteReportLine(lines[i].text, lines[i].kind, file, output);
}

// Expects Env.Tables to be set, which DrawCharts checks beforehand. The work and base tables are
// refused outright, since drawing replaces what a table holds.
bool CraneFrame::DrawChart(const std::string& name, const kavro::edits::PlotDrawing& d) {
    const Topcja& o = Env.Options;
    if (SameName(name, o.WorkTableName) || SameName(name, o.BaseTableName)) {
        kavro::ui::showError("Tabela " + name + " jest tabelą roboczą lub bazową; wykres nie może jej zastąpić.");
        return false;
    }
    const std::string project = ProjectDir();
    const std::filesystem::path folder = kavro::store::MapFolderPath(project, name);
    const std::string mark = (folder / kCraneChartMark).string();
    try {
        // Without o.db the table is created and no question is asked. An existing table without
        // the mark file was not drawn by this window, so the user must agree before its content is
        // replaced.
        if (!std::filesystem::exists(folder / "o.db")) {
            EnsureTableAndMap(project, name, Env.Tables);
        } else if (!std::filesystem::exists(mark) &&
                   !kavro::ui::askYesNo("Tabela " + name +
                                        " nie jest wykresem suwnicy. Usunąć jej punkty i zawartość warstw "
                                        "wykresu, aby narysować w niej wykres?")) {
            return false;
        }
        ScopedTable table(*Env.Tables, name);
        if (!table) {
            kavro::ui::showError("Nie można otworzyć tabeli " + name);
            return false;
        }
        // Written before the drawing is replaced, so if that step throws, the next attempt finds
        // the mark and does not ask again.
        std::ofstream(mark, std::ios::trunc) << "[Wykres]\r\nSuwnice=1\r\n";
        kavro::edits::ReplacePlotDrawing(*table, d);
        table->FlushTables();
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string(e.what()) + " (" + name + ")");
        return false;
    }
    return true;
}

// Draws the height chart, the horizontal chart and then the sheet, stopping at the first chart
// that fails. If the horizontal chart fails after the height chart went through, heightChart is
// true while drawn stays false.
ChartOutcome CraneFrame::DrawCharts(const std::function<bool(CraneScales&)>& askScales) {
    ChartOutcome out;
    const CraneExtremes e = FindExtremes(Results.rows);
    // Written as negated comparisons so that a NaN extreme also counts as nothing to draw.
    if (!Results.valid || (!(e.maxHeight > 0) && !(e.maxHorizontal > 0))) {
        kavro::ui::showInformation("Nie wykonano obliczeń");
        return out;
    }
    if (!Env.Tables) {
        kavro::ui::showError("Brak otwartego projektu.");
        return out;
    }
    CraneScales s = DefaultCraneScales(e);
    s.FitFromBottom = true;
    // A cancelled dialog leaves the stored Scales as they were. Without a callback the defaults
    // are used unchanged.
    if (askScales && !askScales(s)) return out;
    Scales = s;
    const int dec = Task.options.CorrectionDecimals;
    const std::string font = Env.Options.MapFontName;
    if (s.VertScale != 0) {
        if (!DrawChart(kHeightChart, BuildHeightChart(Results, s, dec, font))) return out;
        out.heightChart = true;
    }
    // Also runs with HorScale 0: the drawing then has only its layers, and it still replaces the
    // earlier chart.
    if (!DrawChart(kHorizontalChart, BuildHorizontalChart(Task, Results, s, dec, font))) return out;
    out.drawn = true;
    const std::string sheet = CraneSheetFile(TaskFileName);
    // The charts are already stored at this point, so a failed sheet is only reported: drawn stays
    // true and formSheet stays empty.
    try {
        std::filesystem::create_directories(std::filesystem::path(sheet).parent_path());
        WriteCraneSheet(CraneSheetItems(Task, Results, s, dec), sheet);
        out.formSheet = sheet;
    } catch (const std::exception& ex) {
        kavro::ui::showError("Nie można zapisać formularza " + sheet + " (" + ex.what() + ")");
    }
    return out;
}

}  // namespace kavro::crane
