#pragma once
// The values of the map-to-raster export dialog "Eksport mapy do pliku
// rastrowego" and its export: the rectangle, resolution, format and colours,
// the raster's size in pixels, the file name that follows the format, and the
// world file written beside a raster that was saved; the settings kept
// between runs, the extent of a map sheet, the raster's georeference and
// its report.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/reports/register.h"
#include "map/window/viewexport.h"

struct TReportOutput;

namespace kavro::mapwindow {

class MapController;

struct RasterExportForm {
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    std::string DpiText = "200";
    int Format = 1;           // 1 tiff, 2 png, 3 jpg, 4 bmp, 5 pdf
    int TiffCompression = 5;  // "LZW"
    int PdfCompression = 5;   // "LZW"
    std::string JpegQualityText = "75";
    int Colours = 1;          // 1 colour, 2 grey, 3 black and white
    bool WorldFile = true;
    bool WldExtension = false;
    std::string FileName;
    std::string SheetText;         // "Godło:"
    int DpiPosition = 200;         // the arrows of "DPI:", 10 to 600
    int JpegQualityPosition = 75;  // the arrows of "Jakość jpg:", 1 to 100
};

inline constexpr int kDpiArrowMin = 10, kDpiArrowMax = 600;
inline constexpr int kQualityArrowMin = 1, kQualityArrowMax = 100;

// The settings kept in section "Texp_raster_dlg" of the program folder's
// opcje.ini (the form-sheet export keeps its own there too): the DPI text
// and arrows, both compressions, the sheet designation, the JPEG quality
// text and arrows, the format and colour buttons and the world-file
// switch. Reading keeps what the file lacks or cannot give; writing
// failures are ignored (the settings are a convenience).
void ReadRasterExportSettings(const std::string& iniFile, RasterExportForm& f);
void WriteRasterExportSettings(const std::string& iniFile, const RasterExportForm& f);

// "Wyznacz z godła >>": the commas of the designation become points; the
// extent becomes that of the sheet it names (1965 zones or 2000 system).
// False, the extent unchanged, for a designation that names no sheet.
bool SetExtentFromSheet(RasterExportForm& f);

// Where the raster lies: its corners come from the extent; the size of a
// pixel in X (north) and Y is the one the picture is drawn with, scale x
// 0.0254 / DPI, as the world file holds it (kNoPixel without pixels).
inline constexpr double kNoPixel = 1e20;
struct RasterGeoreference {
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    double PixelX = kNoPixel, PixelY = kNoPixel;
    double Width = 0, Height = 0;  // Y max - Y min, X max - X min
};
RasterGeoreference RasterGeoreferenceOf(const RasterExportForm& f, double scale);

// A coordinate of the report: fixed with `decimals` decimals, right-aligned
// in 17 characters and cut to them; 17 blanks for an absent value.
std::string FormatReportCoordinate(double value, int decimals);

struct RasterReportLine {
    std::string Text;
    std::uint8_t Kind = 0;
    bool operator==(const RasterReportLine&) const = default;
};
// "PARAMETRY RASTRA": the corners in a table and the pixel and raster sizes.
std::vector<RasterReportLine> RasterReportLines(const RasterExportForm& f, double scale, int xyDecimals);

struct RasterReportEnvironment {
    TReportOutput* Output = nullptr;  // its journal switch is turned off
    ReportSaveContext Save;           // the XY decimals come from Save.options
};
// "Raport": writes the report into a new wyniki.tmp and files it in the
// project's report register; the register's row, 0 when nothing was filed.
// A failure is shown.
std::int32_t WriteRasterReport(const RasterExportForm& f, double scale, const RasterReportEnvironment& env);

// The form as the dialog opens for the map: the extent of its visible
// layers, both compressions LZW.
RasterExportForm InitialRasterExportForm(MapController& map);
// The view image of the map window: X max and Y min at its top-left corner, X min
// and Y max at its bottom-right one.
void SetExtentToView(RasterExportForm& f, MapController& map);

// The resolution: the DPI text as a whole number; below 10, or no number, 100.
int DpiOf(const std::string& text);
// The JPEG quality: 75 when the text is no number; otherwise 1 to 100.
int JpegQualityOf(const std::string& text);
RasterSize RasterSizeOf(const RasterExportForm& f, double scale);
RasterExportParameters ParametersOf(const RasterExportForm& f);

// The format an edited file name selects by its extension (TIF, TIFF, JPG,
// JPEG, PNG, BMP in any case); `current` for any other. A name without
// extension gets the one of the current format.
int FormatOfFileName(std::string& fileName, int current);
// The file name with its extension replaced by the format's.
std::string FileNameForFormat(const std::string& fileName, int format);

// What the dialog is given besides the map.
struct RasterExportEnvironment {
    std::string SettingsFile;   // the program folder's opcje.ini; empty: nothing kept
    std::string AnimationFile;  // bin/work.gif, shown while an export works
    RasterReportEnvironment Report;
};

// Draws and saves the raster, then writes the world file when asked. Shows
// "Eksport do pliku rastrowego zakończony!" only when everything was written;
// a raster that could not be saved leaves no world file. True on success.
// `onBand` runs after each band of the picture is drawn, `done` when the
// drawing and writing are over, before the outcome is shown.
bool RunRasterExport(MapController& map, const RasterExportForm& f, const std::function<void()>& onBand = {},
                     const std::function<void()>& done = {});

}  // namespace kavro::mapwindow
