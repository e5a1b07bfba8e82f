/*
 * Runs the fitting of a task's scanned sheet on top of a RasterFitController. Open loads the
 * task's saved points and raster, Compute fits them, and FitRaster has the raster rotated into an
 * RCF and then calls FittedSheetOutputs for the TIFF and corners. The rows, the kind of fit and
 * the last result live in the controller, so each step works on what the one before left there.
 * Both report commands go through writeReport, which computes afresh before it writes. FitTasks
 * repeats opening and fitting for a list of tasks, and ConvertCit takes a CIT file without any
 * fitting.
 */
#include "cadastre/swdesheetfit.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cadastre/swdetasks.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "raster/fitreport.h"
#include "settings/reportoutput.h"
#include "raster/citreader.h"
#include "raster/rasterfitcontroller.h"
#include "raster/rasterfittask.h"

namespace kavro::swde {

namespace fs = std::filesystem;
using kavro::raster::FitKind;
using kavro::raster::FitNoValue;
using kavro::raster::FitResidual;
using kavro::raster::FitRows;

void FillFittedResiduals(FitRows& rows, const std::vector<FitResidual>& residuals) {
    // k counts usable rows only, while the loop runs over all of them. With rows usable, unusable,
    // usable and two residuals, the first row gets residual 0, the second FitNoValue and the third
    // residual 1. An empty list clears every row.
    std::size_t k = 0;
    for (kavro::raster::TFitPoint& r : rows) {
        r.ResidualX = r.ResidualY = FitNoValue;
        // The fit takes the usable rows in table order.
        if (!r.Usable()) continue;
        if (k < residuals.size()) {
            r.ResidualX = residuals[k].dX;
            r.ResidualY = residuals[k].dY;
        }
        ++k;
    }
}

std::vector<SheetReportLine> SheetReportLines(const std::string& projectDir, const std::string& task,
                                              const FitRows& rows, int decimals, const std::string& resultsFile) {
    constexpr const char* kText = "^b\"0\"h\"2.2\"^";
    std::vector<SheetReportLine> out;
    out.push_back({"^j\"0\"b\"1\"h\"3\"t\"1\"^WPASOWANIE RASTRA: " + task, kReportTitle});
    TBigIniFile ini(SwdIniPath(projectDir));
    // Looks for the number under which the task is listed, since its other keys are that number
    // plus a letter, such as "3w" or "3o". A task not in the list gets no lines on place and
    // district; the report goes on without them.
    for (int n = 1; n <= 2048; ++n) {
        const std::string k = std::to_string(n);
        if (ini.ReadString("Zadania", k, "") != task) continue;
        auto v = [&](const char* suffix) { return ini.ReadString("Zadania", k + suffix, ""); };
        out.push_back({kText + std::string("Województwo: ") + v("w") + "; Powiat: " + v("p") + "; Gmina: " + v("g"),
                       kReportBody});
        out.push_back({kText + std::string("Obręb: ") + v("o") + "; AM: " + v("a"), kReportBody});
        break;
    }
    out.push_back({kText + std::string("Data skanowania: ") + ini.ReadString(task, "data_s", ""), kReportBody});
    out.push_back({kText + std::string("Data kalibracji: ") + ini.ReadString(task, "data_k", ""), kReportBody});
    out.push_back({kText + std::string("Skala mapy rastrowe 1: ") + ini.ReadString(task, "skala", ""), kReportBody});
    out.push_back({kText + std::string("Układ współrzędnych: ") + CoordinateSystemCaption(ini.ReadInteger(task, "cb", -1)),
                   kReportBody});
    out.push_back({" ", kReportBody});
    // The points as the fitting report of the raster folder lays them out.
    kavro::raster::FitReportData d;
    // d holds only a pointer to the caller's rows, residual columns included, so
    // FillFittedResiduals must have run for them to show. Compute sees to that.
    d.rows = &rows;
    d.decimals = decimals;
    const std::vector<kavro::raster::FitReportLine> points = kavro::raster::FitReportLines(d);
    // Takes over the fitting report without its first line and up to the first line that is just
    // ^j"0"^, that one included. What would follow is left out; the parameters are added below
    // from the results file.
    for (std::size_t i = 1; i < points.size(); ++i) {
        out.push_back({points[i].text, points[i].kind});
        if (points[i].text == "^j\"0\"^") break;
    }
    TBigIniFile results(resultsFile);
    // The values are copied as the text in the results file, without new rounding; a missing key
    // prints as "a1=" with nothing after it.
    auto key = [&](const char* k) { return std::string(k) + "=" + results.ReadString("RAS", k, ""); };
    // Without a key T the default "H" applies and the Helmert parameters are listed; any other
    // value means the affine ones.
    if (results.ReadString("RAS", "T", "H") != "H") {
        out.push_back({"Parametry transformacji (transformacja afiniczna)", kReportBody});
        for (const char* k : {"a1", "a2", "a3", "b1", "b2", "b3"}) out.push_back({key(k), kReportBody});
    } else {
        out.push_back({"Parametry transformacji (transformacja Helmerta)", kReportBody});
        for (const char* k : {"u", "v", "mx", "my", "mt"}) out.push_back({key(k), kReportBody});
    }
    return out;
}

std::string FitPointFilePath(const std::string& projectDir, const std::string& task) {
    // Points become "-" as in SheetRasterName, but the name is not cut, so tasks alike in their
    // first 20 characters do not share a point file for that reason.
    std::string name = task;
    for (char& c : name)
        if (c == '.') c = '-';
    return (fs::path(projectDir) / (name + ".kal")).string();
}

SwdSheetFit::SwdSheetFit(kavro::raster::RasterFitController& c, SheetFitEnvironment env)
    : c_(c), env_(std::move(env)) {}

void SwdSheetFit::Open() {
    // The start values come before the file is read, so a task without a readable point file opens
    // as an affine fit with empty rows.
    c_.Kind = FitKind::Affine;
    c_.SetColourDepth(2);
    c_.Rows = kavro::raster::EmptyFitRows();
    kavro::raster::FitTask t;
    if (!kavro::raster::ReadFitTask(FitPointFilePath(env_.Sheet.ProjectDir, env_.Task), t)) return;
    c_.Rows = t.rows;
    c_.Kind = t.kind;
    // Kept even if the raster is missing or the user declines to load it, so that SavePoints
    // writes the path back and does not lose it.
    rasterFile_ = t.rasterFile;
    std::error_code ec;
    if (rasterFile_.empty() || !fs::is_regular_file(rasterFile_, ec)) return;
    // Without a Confirm function the raster is not loaded.
    if (env_.Confirm && env_.Confirm("Wczytać raster: " + rasterFile_ + "?")) c_.LoadRaster(rasterFile_);
}

bool SwdSheetFit::SavePoints() {
    kavro::raster::FitTask t;
    t.kind = c_.Kind;
    t.rows = c_.Rows;
    t.rasterFile = rasterFile_;
    const std::string path = FitPointFilePath(env_.Sheet.ProjectDir, env_.Task);
    // Coordinates are saved with the decimals set in the program's options, the same count the
    // report uses.
    if (!kavro::raster::WriteFitTask(path, t, c_.Env.Options.XYDecimals)) {
        kavro::ui::showError("Nie można zapisać pliku " + path);
        return false;
    }
    return true;
}

bool SwdSheetFit::LoadRaster(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    if (!c_.LoadRaster(path)) return false;
    // A bitmap whose header gives no size cannot be fitted.
    if (c_.BitmapWidth() <= 0 || c_.BitmapHeight() <= 0) {
        kavro::ui::showError("Nie można odczytać obrazu " + path);
        return false;
    }
    // Set only once the raster is loaded and has a size, so after a failure SavePoints still
    // stores the former path.
    rasterFile_ = path;
    return true;
}

// Only the rows are emptied; the kind of fit and the raster stay.
void SwdSheetFit::ClearRows() { c_.Rows = kavro::raster::EmptyFitRows(); }

bool SwdSheetFit::Compute(bool showMessage) {
    const bool ok = c_.Compute(showMessage);
    // A failed fit passes an empty list, which wipes the residuals of an earlier one so that they
    // do not stand beside changed points.
    FillFittedResiduals(c_.Rows, ok && c_.LastFit ? c_.LastFit->residuals : std::vector<FitResidual>{});
    return ok;
}

bool SwdSheetFit::FitRaster() {
    // The fit is computed again because the rows may have changed since the last one; the second
    // test guards the use of *c_.LastFit below.
    if (!Compute(false) || !c_.LastFit) return false;
    if (c_.BitmapWidth() <= 0 || c_.BitmapHeight() <= 0 || !c_.Env.Rotate) return false;
    kavro::raster::FitRotationRequest q;
    q.bitmapFile = c_.DisplayedFile();
    q.fit = *c_.LastFit;
    q.colourDepth = c_.ColourDepth;
    q.parameterText = c_.LastFit->text;
    q.rasterFolder = env_.Sheet.RasterFolder;
    q.rasterName = SheetRasterName(env_.Task);
    // Must be the path FittedSheetOutputs builds from the same folder and task, since that reads
    // back the file Rotate writes here.
    q.outputFile = (fs::path(q.rasterFolder) / (q.rasterName + ".rcf")).string();
    if (!c_.Env.Rotate(q)) return false;
    std::string error;
    // Runs only after Rotate succeeded, as it needs the new RCF. If it fails, the RCF stays.
    if (!FittedSheetOutputs(env_.Sheet, env_.Task, error)) {
        kavro::ui::showError(error);
        return false;
    }
    return true;
}

bool SwdSheetFit::writeReport() {
    // The results journal stays off from the first fitting report on.
    c_.Env.Output->ResultsJournal = false;
    // The fit is recomputed; its outcome does not stop the report.
    Compute(false);
    try {
        TReportFile file;
        OpenReportFile(file, *c_.Env.Output, env_.Sheet.ProjectDir);
        for (const SheetReportLine& l :
             SheetReportLines(env_.Sheet.ProjectDir, env_.Task, c_.Rows, c_.Env.Options.XYDecimals, c_.Env.ResultsFile))
            WriteReportLine(l.text, l.kind, file, *c_.Env.Output);
        // Closed inside the try, so an exception on closing is shown and counts as a failed report
        // too.
        file.Close();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

bool SwdSheetFit::PrintReport() {
    if (!writeReport()) return false;
    try {
        // Works on the file writeReport has just filled, so the order of the two steps is fixed.
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), env_.Sheet.ProjectDir);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    // The editor is optional: without it the RTF is still made and the result is true.
    if (c_.Env.OpenReportEditor) c_.Env.OpenReportEditor();
    return true;
}

bool SwdSheetFit::Report() {
    if (!writeReport()) return false;
    ReportSaveContext ctx;
    ctx.projectDir = env_.Sheet.ProjectDir;
    ctx.options = &c_.Env.Options;
    ctx.user = c_.Env.User;
    try {
        // A result of 0 means nothing was saved; it becomes false without a message here, while an
        // exception shows its text.
        return SaveReportToRegistry(0, "", "", ctx) != 0;
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}

int SwdSheetFit::FitTasks(const std::vector<std::string>& tasks) {
    std::error_code ec;
    // All tasks are checked before the first is fitted. If the third of five lacks its points or
    // raster, the result is 0 and no raster has been touched.
    for (const std::string& task : tasks) {
        kavro::raster::FitTask t;
        if (!kavro::raster::ReadFitTask(FitPointFilePath(env_.Sheet.ProjectDir, task), t)) {
            kavro::ui::showInformation("Brak pliku z punktami wpasowania dla zadania: " + task);
            return 0;
        }
        if (t.rasterFile.empty()) {
            kavro::ui::showInformation("Nie ma zdefiniowanego pliku rastra dla zadania: " + task);
            return 0;
        }
        if (!fs::is_regular_file(t.rasterFile, ec)) {
            kavro::ui::showInformation("Brak pliku: " + t.rasterFile + ". Zadanie: " + task);
            return 0;
        }
    }
    int done = 0;
    for (const std::string& task : tasks) {
        // Each task in a fitting of its own, without the raster question.
        kavro::raster::RasterFitController c(c_.Env);
        SheetFitEnvironment env = env_;
        env.Task = task;
        // Stands in for the question to the user; with the answer yes, Open loads each raster by
        // itself.
        env.Confirm = [](const std::string&) { return true; };
        SwdSheetFit f(c, std::move(env));
        f.Open();
        // Has to follow Open, which sets the depth to 2 and would undo the one chosen in the
        // window.
        c.SetColourDepth(c_.ColourDepth);
        // A task that fails is not counted and does not stop the others, so the result can be
        // below the number of tasks.
        if (f.FitRaster()) ++done;
    }
    return done;
}

bool SwdSheetFit::ConvertCitCommand() {
    // No path, because the choice was cancelled or there is no function to ask with, gives false
    // without a message.
    const auto path = env_.AskCitFile ? env_.AskCitFile() : std::nullopt;
    return path && ConvertCit(*path);
}

bool SwdSheetFit::ConvertCit(const std::string& citFile) {
    kavro::raster::CitHeader header;
    std::string why;
    // Read here only to offer the shifts; ImportCitSheet reads the header again for itself.
    if (!kavro::raster::ReadCitHeaderFile(citFile, header, why)) {
        kavro::ui::showError(kCitParametersError);
        return false;
    }
    const kavro::raster::CitImageInfo info = kavro::raster::CitInfoFromHeader(header);
    // The shifts from the header are set first, so they hold when there is no AskShifts.
    ShiftX = info.ShiftX;
    ShiftY = info.ShiftY;
    if (env_.AskShifts)
        env_.AskShifts(info.UpperLeftEasting, info.UpperLeftNorthing, info.ColumnPixelSize, info.RowPixelSize, ShiftX,
                       ShiftY);
    std::string error;
    const CitSheetStatus s = ImportCitSheet(env_.Sheet, env_.Task, citFile, ShiftX, ShiftY, error);
    if (s == CitSheetStatus::Done) return true;
    kavro::ui::showError(error);
    return false;
}

}  // namespace kavro::swde
