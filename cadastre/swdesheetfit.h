#pragma once
// The map-sheet fitting window of the centroid module without widgets: the
// shared fitting controller of the raster folder, bound to the task it was
// opened for, with the task's fitting-point file, the residual cells of
// every fitted row, the north-up RCF, TIFF and corners of "&Wpasuj raster"
// and the CIT import.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cadastre/swdesheet.h"
#include "raster/rasterfit.h"

namespace kavro::raster {
class RasterFitController;
}

namespace kavro::swde {

// The residual cells: cleared in every row, then each row that took part in
// the fit gets its pair, in table order, gaps in the table or not.
void FillFittedResiduals(kavro::raster::FitRows& rows, const std::vector<kavro::raster::FitResidual>& residuals);

// The lines of the sheet's fitting report (markup and line kind): the task,
// its location and metryka from swd.INI, the points of the table, and the
// parameters of the last fit from `resultsFile` (wyniki.ras).
struct SheetReportLine {
    std::string text;
    std::uint8_t kind;
};
std::vector<SheetReportLine> SheetReportLines(const std::string& projectDir, const std::string& task,
                                              const kavro::raster::FitRows& rows, int decimals,
                                              const std::string& resultsFile);

// <projectDir>/<task>.kal with every "." of the task a "-".
std::string FitPointFilePath(const std::string& projectDir, const std::string& task);

// The origin shifts of a CIT sheet: the dialog is shown the insertion point
// and pixel sizes, and its shifts (those given unless it was confirmed).
using AskCitShifts = std::function<void(double insertX, double insertY, double pixelX, double pixelY,
                                        double& shiftX, double& shiftY)>;

struct SheetFitEnvironment {
    std::string Task;  // the task the window was opened for
    SheetEnvironment Sheet;
    AskCitShifts AskShifts;
    // The CIT file to import; none when the dialog was cancelled.
    std::function<std::optional<std::string>()> AskCitFile;
    // "Wczytać raster: <path>?" on opening.
    std::function<bool(const std::string& question)> Confirm;
};

class SwdSheetFit {
public:
    SwdSheetFit(kavro::raster::RasterFitController& c, SheetFitEnvironment env);

    const std::string& Task() const { return env_.Task; }
    kavro::raster::RasterFitController& Controller() const { return c_; }

    // Opening: the affine fit and colour depth 2, the task's fitting points
    // and, when confirmed, the raster they name (a missing file is skipped).
    void Open();
    // Closing: the points (and the raster's path) into the task's file.
    bool SavePoints();
    // "Wczytaj raster" with a chosen file.
    bool LoadRaster(const std::string& path);
    // "Nowe dane".
    void ClearRows();
    // "Oblicz współczynniki": the fit and its residual cells.
    bool Compute(bool showMessage);
    // "&Wpasuj raster": the fit, the task's north-up RCF, then its TIFF and
    // corners. False when a step did not happen.
    bool FitRaster();
    // "Wpasuj &lista": each task's points and raster fitted in turn, after
    // every task was checked to have both (the first that has not is named
    // and nothing is fitted). The window's own task and table stay as they
    // are. The number of tasks fitted.
    int FitTasks(const std::vector<std::string>& tasks);
    // "Drukuj wyniki wpasowania rastra" (into the report editor) and "Raport
    // z wpasowania rastra" (into the project's report register).
    bool PrintReport();
    bool Report();
    // "Konweruj plik CIT".
    bool ConvertCitCommand();
    bool ConvertCit(const std::string& citFile);

    // The shifts of the last CIT import.
    double ShiftX = 0, ShiftY = 0;

private:
    bool writeReport();

    kavro::raster::RasterFitController& c_;
    SheetFitEnvironment env_;
    std::string rasterFile_;  // the file the user loaded
};

}  // namespace kavro::swde
