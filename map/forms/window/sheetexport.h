#pragma once
// A whole form sheet drawn into a raster file at a chosen resolution, with a
// margin round its items, and a world file that places the raster on the
// map of one of its work fields.
#include <string>

#include "map/forms/sheetdraw.h"

class Tlisttabele;

namespace kavro::forms {

struct SheetExportOptions {
    std::string FileName;
    int Dpi = 200;
    int FileType = 1;  // 1 TIFF, 2 PNG, 3 JPEG, 4 BMP, 5 PDF
    int TiffCompression = 5, PdfCompression = 5;
    int JpegQuality = 75;
    int MarginMm = 10;
    bool MarginIsNumber = true;  // false: the typed margin is no whole number, nothing is exported
    int ColourMode = 1;  // 1 colour, 2 grey, 3 black and white
    bool WorldFile = false;
    std::string MapName;  // the work field the world file follows
};

enum class ExportOutcome { Written, Empty, Failed };

struct SheetExportResult {
    ExportOutcome Outcome = ExportOutcome::Failed;
    ExportGeometry Geometry;
    bool WorldFileWritten = false;
};

// The format of a file name's extension (.tif, .tiff, .png, .jpg, .jpeg,
// .bmp, .pdf in any case); 1 for any other.
int ExportFileType(const std::string& fileName);
// The world file's name beside the raster: its extension replaced by ".tfw".
std::string SheetWorldFileName(const std::string& fileName);
// Six lines, each number in fixed notation with 15 decimal places.
std::string WorldFileText(const std::array<double, 6>& terms);

// Draws and saves; an empty sheet writes nothing. The world file is written
// only beside a raster that was saved and only when the named work field
// has a placement (its table in the project, a box of some size).
SheetExportResult ExportSheet(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options,
                              const SheetExportOptions& e);

}  // namespace kavro::forms
