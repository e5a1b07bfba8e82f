#pragma once
// The values of the map-to-raster export dialog "Eksport mapy do pliku
// rastrowego" and its export: the rectangle, resolution, format and colours,
// the raster's size in pixels, the file name that follows the format, and the
// world file written beside a raster that was saved.
#include <cstdint>
#include <string>

#include "map/window/viewexport.h"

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
};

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

// Draws and saves the raster, then writes the world file when asked. Shows
// "Eksport do pliku rastrowego zakończony!" only when everything was written;
// a raster that could not be saved leaves no world file. True on success.
bool RunRasterExport(MapController& map, const RasterExportForm& f);

}  // namespace kavro::mapwindow
