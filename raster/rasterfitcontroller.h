#pragma once
// The raster fitting window without widgets: the control point table, the
// loaded bitmap and its view, the fit, the task file, the report, the
// georeference imports and the grid of crosses. The Qt window TRaster
// (raster/window) shows it; tests drive it with plain values.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raster/crossgrid.h"
#include "raster/rasterfit.h"
#include "raster/rasterfittask.h"
#include "settings/options.h"

class Tlisttabele;
class Ttabele;
class ScopedTable;
struct TReportOutput;
namespace kavro::db {
class Table;
}

namespace kavro::raster {

// A file dialog request of the window.
struct FitFileRequest {
    bool save = false;
    std::string caption;
    std::string folder;
    std::string fileName;    // proposed name (save)
    std::string filter;      // "Kalibracja (*.kal)" pairs joined by ";;"
    std::string defaultExt;  // without the point
};

// What the window's "Wpasuj raster" hands to the rotation into RCF.
struct FitRotationRequest {
    std::string bitmapFile;
    RasterFit fit;
    int colourDepth = 2;
    std::string parameterText;
    std::string description;
    std::string rasterFolder;
    std::string rasterName;
    std::string outputFile;  // <rasterFolder>/<rasterName>.rcf
};

// The georeference of a CIT import as the origin dialog shows it: the
// insertion point and pixel sizes read from the file, the origin shifts and
// "UOR per SU".
struct FitCitOrigin {
    double X = 0, Y = 0, PixelX = 0, PixelY = 0;
    double Xo = 0, Yo = 0;
    int Uor = 1;
};

// What the window needs of the program, filled by its creator.
struct FitEnvironment {
    Topcja Options;
    std::string ProjectsDir;
    Tlisttabele* Tables = nullptr;     // the open project's list; none: typed coordinates only
    TReportOutput* Output = nullptr;   // none: a private one
    std::string User;
    std::string RasterFolder;          // <program>/raster
    std::string ResultsFile;           // <program>/bin/wyniki.ras
    std::function<void()> OpenReportEditor;
    std::function<std::optional<std::string>(const FitFileRequest&)> FileDialog;
    // Rotation of the fitted bitmap into an RCF; true when it was written.
    // Unset: the command says it is not available.
    std::function<bool(const FitRotationRequest&)> Rotate;
    // Bitmap and georeference side file into an RCF (caption: the progress
    // text); true when it was written. Unset: the imports say so.
    std::function<bool(const std::string& bmp, const std::string& geo, const std::string& rcf,
                       const std::string& caption, int colours)>
        ConvertToRcf;
    // The origin dialog of a CIT import; its values are used however it was
    // closed. Unset: the file's own values.
    std::function<void(FitCitOrigin&)> AskCitOrigin;
    // Sets Rotate and ConvertToRcf to the program's resampling and bitmap
    // conversion (with the progress gauge of the user interface).
    void UseRasterConversions();
};

// Where the view draws the bitmap in an image of the given size.
struct FitView {
    int extentW = 0, extentH = 0;  // visible bitmap extent in bitmap pixels
    int firstCol = 0, firstRow = 0;
    int offsetX = 0, offsetY = 0;  // screen position of the drawn bitmap's top-left corner
    int hMax = 0, hPos = 0, hLargeStep = 0;
    int vMax = 0, vPos = 0, vLargeStep = 0;
    // Source window and its size on the screen.
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
};

struct FitMarker {
    int x = 0, y = 0, radius = 10;
    std::string label;
};

enum class FitImport { TfwTif, Cit, GeoTif, GeoCit };

// The mean-error line of the description: "mt=" and the first 10 characters
// of the value with 10 decimals, in place of the first "mt=" line.
std::string UpdateMeanErrorLine(const std::string& description, double meanError);
// The raster name of a picked file: its name up to the first ".", at most 20
// characters.
std::string RasterNameOfFile(const std::string& path);

class RasterFitController {
public:
    explicit RasterFitController(FitEnvironment env);
    ~RasterFitController();
    RasterFitController(const RasterFitController&) = delete;
    RasterFitController& operator=(const RasterFitController&) = delete;

    FitEnvironment Env;

    FitRows Rows = EmptyFitRows();
    FitKind Kind = FitKind::Helmert;
    int ColourDepth = 2;
    int ActiveRow = 0;     // 0-based row of the table's active cell
    std::string Description;
    std::optional<RasterFit> LastFit;
    GridParameters Grid;
    CrossGrid Crosses;     // the last "Siatka krzyży"

    const std::string& Caption() const { return caption_; }
    const std::string& RasterName() const { return rasterName_; }
    const std::string& DisplayedFile() const { return displayed_; }
    int BitmapWidth() const { return width_; }
    int BitmapHeight() const { return height_; }
    const std::string& TaskDefaultName() const { return taskDefaultName_; }
    std::string TaskFolder() const;

    // Tables.
    Ttabele* WorkTable() const;
    kavro::db::Table* BaseTable() const;

    // "Plik" commands.
    void NewTask();
    bool OpenTaskCommand();
    bool OpenTask(const std::string& path);
    bool SaveTaskCommand();
    // Writes the task; asks before replacing an existing file.
    bool SaveTaskTo(const std::string& path);
    // "Wczytaj raster": false when nothing was loaded (the view is reset anyway).
    bool LoadRasterCommand();
    bool LoadRaster(const std::string& path);
    bool RenameCommand();
    bool ImportCommand(FitImport which);
    bool Import(FitImport which, const std::string& path);

    // The colour items: 2, 16, 256, -16, -256.
    void SetColourDepth(int depth);

    // Table edits.
    void DeletePoint();
    void InsertRow();
    void DeleteRow();
    // The text shown in a cell (columns 1 to 9 of the table).
    std::string CellText(int row, int col) const;
    // Stores an edited cell; numbers are read with '.' or ','. Columns 8 and
    // 9 are read-only.
    void SetCell(int row, int col, const std::string& text);
    // The terrain number editor was changed.
    void NumberTyped() { numberTyped_ = true; }
    // End of an edit in column 1: looks the typed number up. True when found
    // (the next move into column 2 then goes to the next row's column 1).
    bool NumberEditEnded(int row);
    // Starting an edit in column 10: centres the view on the row's raster point.
    bool CentreOnRow(int row);

    // View.
    int Zoom() const { return zoom_; }
    void ZoomIn();
    void ZoomOut();
    FitView View(int imageW, int imageH);
    void ScrollHorizontal(int pos, int imageW, int imageH);
    void ScrollVertical(int pos, int imageW, int imageH);
    void CentreOn(int col, int row);
    int CentreCol() const { return centreCol_; }
    int CentreRow() const { return centreRow_; }
    // Screen point to bitmap pixel; false outside the bitmap.
    bool ScreenToPixel(const FitView& v, int sx, int sy, int& col, int& row) const;
    std::vector<FitMarker> Markers(const FitView& v) const;
    // A click on the bitmap pixel: the raster point of the first row without
    // a raster number (row 100 when rows 1 to 99 all have one). The row.
    int PointAt(int col, int row);

    // oblicz_wsp: true when a fit was made; with showMessage the parameters
    // (or why the points give no fit) are shown.
    bool Compute(bool showMessage);
    // "Wpasuj raster".
    bool FitRasterCommand();

    // Report: "Drukuj raport" and "Raport".
    bool PrintReportCommand();
    bool ReportCommand();

    // "Siatka krzyży": builds the grid after the parameters dialog (ask:
    // shows it with the current values; its answer is not looked at).
    // False when row 1 is incomplete or row 2 lies on row 1.
    bool CrossGridCommand(const std::function<void(GridParameters&)>& ask);
    // A click on the cross button of panel row i and column j (1-based).
    void CrossClicked(int i, int j);

    // Scratch BMP of a non-BMP picture (empty when none).
    const std::string& ScratchBitmap() const { return scratch_; }

private:
    std::string projectDir() const;
    void attachTables();
    std::optional<std::string> dialog(const FitFileRequest& r) const;
    bool writeReport();
    bool askReplace(const std::string& rcf) const;
    std::string newScratch(const std::string& suffix);
    void dropScratch();
    void resetView();
    bool convertPicture(const std::string& src, std::string& bmp);

    std::string caption_ = "Wpasowanie rastra";
    std::string rasterName_, displayed_, taskDefaultName_, scratch_;
    int width_ = 0, height_ = 0;
    int zoom_ = 0, centreCol_ = 0, centreRow_ = 0;
    bool numberTyped_ = false;
    std::unique_ptr<ScopedTable> workTable_;
    std::unique_ptr<kavro::db::Table> baseTable_;
    std::unique_ptr<TReportOutput> ownOutput_;
};

}  // namespace kavro::raster
