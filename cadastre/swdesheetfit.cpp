#include "cadastre/swdesheetfit.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/ui/ui.h"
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

std::string FitPointFilePath(const std::string& projectDir, const std::string& task) {
    std::string name = task;
    for (char& c : name)
        if (c == '.') c = '-';
    return (fs::path(projectDir) / (name + ".kal")).string();
}

SwdSheetFit::SwdSheetFit(kavro::raster::RasterFitController& c, SheetFitEnvironment env)
    : c_(c), env_(std::move(env)) {}

void SwdSheetFit::Open() {
    c_.Kind = FitKind::Affine;
    c_.SetColourDepth(2);
    c_.Rows = kavro::raster::EmptyFitRows();
    kavro::raster::FitTask t;
    if (!kavro::raster::ReadFitTask(FitPointFilePath(env_.Sheet.ProjectDir, env_.Task), t)) return;
    c_.Rows = t.rows;
    c_.Kind = t.kind;
    rasterFile_ = t.rasterFile;
    std::error_code ec;
    if (rasterFile_.empty() || !fs::is_regular_file(rasterFile_, ec)) return;
    if (env_.Confirm && env_.Confirm("Wczytać raster: " + rasterFile_ + "?")) c_.LoadRaster(rasterFile_);
}

bool SwdSheetFit::SavePoints() {
    kavro::raster::FitTask t;
    t.kind = c_.Kind;
    t.rows = c_.Rows;
    t.rasterFile = rasterFile_;
    const std::string path = FitPointFilePath(env_.Sheet.ProjectDir, env_.Task);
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
    rasterFile_ = path;
    return true;
}

void SwdSheetFit::ClearRows() { c_.Rows = kavro::raster::EmptyFitRows(); }

bool SwdSheetFit::Compute(bool showMessage) {
    const bool ok = c_.Compute(showMessage);
    FillFittedResiduals(c_.Rows, ok && c_.LastFit ? c_.LastFit->residuals : std::vector<FitResidual>{});
    return ok;
}

bool SwdSheetFit::FitRaster() {
    if (!Compute(false) || !c_.LastFit) return false;
    if (c_.BitmapWidth() <= 0 || c_.BitmapHeight() <= 0 || !c_.Env.Rotate) return false;
    kavro::raster::FitRotationRequest q;
    q.bitmapFile = c_.DisplayedFile();
    q.fit = *c_.LastFit;
    q.colourDepth = c_.ColourDepth;
    q.parameterText = c_.LastFit->text;
    q.rasterFolder = env_.Sheet.RasterFolder;
    q.rasterName = SheetRasterName(env_.Task);
    q.outputFile = (fs::path(q.rasterFolder) / (q.rasterName + ".rcf")).string();
    if (!c_.Env.Rotate(q)) return false;
    std::string error;
    if (!FittedSheetOutputs(env_.Sheet, env_.Task, error)) {
        kavro::ui::showError(error);
        return false;
    }
    return true;
}

int SwdSheetFit::FitTasks(const std::vector<std::string>& tasks) {
    std::error_code ec;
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
        env.Confirm = [](const std::string&) { return true; };
        SwdSheetFit f(c, std::move(env));
        f.Open();
        c.SetColourDepth(c_.ColourDepth);
        if (f.FitRaster()) ++done;
    }
    return done;
}

bool SwdSheetFit::ConvertCitCommand() {
    const auto path = env_.AskCitFile ? env_.AskCitFile() : std::nullopt;
    return path && ConvertCit(*path);
}

bool SwdSheetFit::ConvertCit(const std::string& citFile) {
    kavro::raster::CitHeader header;
    std::string why;
    if (!kavro::raster::ReadCitHeaderFile(citFile, header, why)) {
        kavro::ui::showError(kCitParametersError);
        return false;
    }
    const kavro::raster::CitImageInfo info = kavro::raster::CitInfoFromHeader(header);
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
