#pragma once
// The outputs of a task's map sheet: the north-up RCF in the program's
// raster folder, the group-4 TIFF in the project's SWDE folder and the
// sheet's corners in the task's section of swd.INI; from a fitted raster or
// from an Intergraph CIT file that carries its own georeference.
#include <functional>
#include <string>

#include "raster/citreader.h"

namespace kavro::swde {

// The raster name of a task: every "." a "-", at most 20 characters.
std::string SheetRasterName(const std::string& task);
// <projectDir>/SWDE/<task>.TIF, the task name unchanged.
std::string SheetTiffPath(const std::string& projectDir, const std::string& task);

// Corners 1 lower-left, 2 lower-right, 3 upper-left, 4 upper-right; x the
// northing, y the easting.
struct SheetCorners {
    double x[4] = {}, y[4] = {};
};
// The corners of a CIT sheet of width x height pixels, its upper-left corner
// moved by the origin shifts (X along the northing, Y along the easting).
SheetCorners CitSheetCorners(const kavro::raster::CitImageInfo& info, double shiftX, double shiftY, int width,
                             int height);
// Keys "x1", "y1" ... "x4", "y4" of the task's section.
void WriteSheetCorners(const std::string& swdIni, const std::string& task, const SheetCorners& c);

// A bitmap row by row (0 = top) into a group-4 TIFF of 300 dpi, grey and
// colour cut at half luminance. False, with no file left, when the bitmap
// cannot be read or the TIFF cannot be written.
bool WriteSheetTiff(const std::string& bmpFile, const std::string& tiffFile, std::string& error);

// What the sheet steps need of the program.
struct SheetEnvironment {
    std::string ProjectDir;
    std::string RasterFolder;  // <program>/raster
    // The bitmap and its world file into the RCF in 16 grey levels (caption:
    // the progress text); true when it was written.
    std::function<bool(const std::string& bmp, const std::string& world, const std::string& rcf,
                       const std::string& caption)>
        ConvertToRcf;
};

// The TIFF step of a fitted sheet: <RasterFolder>/<name>.rcf back into a
// bitmap (its corners into swd.INI), then the task's TIFF. Scratch files are
// private and gone afterwards. False, with `error`, when a step fails.
bool FittedSheetOutputs(const SheetEnvironment& env, const std::string& task, std::string& error);

// The CIT import of a task's sheet, after its parameters were read and the
// origin shifts chosen: decodes the file, writes the RCF through
// ConvertToRcf, the TIFF and the corners. The messages of the window:
// "Błąd w czasie odczytu parametrów pliku CIT" for a file whose header is
// not one of group 4, "Błąd w czasie konwersji pliku CIT" for data that do
// not decode (then no RCF, TIFF or corners).
enum class CitSheetStatus { Done, BadParameters, BadConversion, RcfNotWritten, TiffNotWritten };
CitSheetStatus ImportCitSheet(const SheetEnvironment& env, const std::string& task, const std::string& citFile,
                              double shiftX, double shiftY, std::string& error);
extern const char* const kCitParametersError;
extern const char* const kCitConversionError;

}  // namespace kavro::swde
