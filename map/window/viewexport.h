#pragma once
// A rectangle of the map drawn at the map's scale and a chosen resolution
// into a raster file (TIFF, PNG, JPEG, BMP or PDF), and its world file. TIFF is drawn and written in bands of rows, so its
// memory stays bounded whatever its size; the other formats are drawn in one
// piece and refused above a size limit.
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::gdi {
class Canvas;
}

namespace kavro::mapwindow {

class MapController;

struct RasterExportParameters {
    int Dpi = 300;
    int FileType = 1;         // 1 TIFF, 2 PNG, 3 JPEG, 4 BMP, 5 PDF
    int TiffCompression = 0;  // 0 none, 1 CCITT 1D, 2 G3 1D, 3 G3 2D, 4 G4, 5 LZW, 6 JPEG, 7 PackBits
    int PdfCompression = 0;
    int JpegQuality = 90;
    int ColourMode = 1;       // 1 colour, 2 grey, 3 black and white
    // Pixels of one band of a TIFF; of the whole image of the other formats.
    std::int64_t MaxBandPixels = 4 << 20;
    std::int64_t MaxImagePixels = 64 << 20;
    // Runs after each band is drawn (once for a picture drawn in one piece).
    std::function<void()> OnBand;
};

// Pixel size of the rectangle (X north from xMin to xMax, Y east) at the
// scale 1:`scale` and `dpi`.
struct RasterSize {
    std::int64_t Width = 0, Height = 0;
};
RasterSize RasterSizeFor(double scale, int dpi, double xMin, double yMin, double xMax, double yMax);
// Metres of the map a pixel covers at 1:`scale` and `dpi`: what the picture
// is drawn with (its size is the rectangle's rounded to whole pixels, so the
// drawing may end up to half a pixel past or short of the rectangle).
double RasterPixelSize(double scale, int dpi);

// Rows of one band of a picture `width` x `height`: about maxBandPixels
// pixels, a whole number of hatch periods (hatchSpacing rows and the 8 rows
// of a hatch brush), at least 1 and at most `height`.
int BandRows(int width, int height, std::int64_t maxBandPixels, std::int64_t hatchSpacing);

// The world file's name beside `fileName`: .tfw (TIFF and PDF), .pgw, .jgw,
// .bpw, or .wld whatever the format when `wld`.
std::string WorldFileName(const std::string& fileName, int fileType, bool wld = false);
// Writes the world file of a raster drawn with square pixels of `pixel`
// metres, its upper-left corner at (xMax, yMin), by the GIS convention (the
// file holds the centre of the upper-left pixel). Throws kavro::RasterError
// when it cannot be written.
void WriteExportWorldFile(const std::string& fileName, int fileType, bool wld, double pixel, double yMin,
                          double xMax);

// Draws and saves. An xMin of 1e20 takes the extent of the visible layers.
// A failed save shows the error, leaves no file, and gives false. Drawing
// errors reach the caller.
bool RenderMapToRaster(MapController& map, const std::string& fileName, const RasterExportParameters& p, double xMin,
                       double yMin, double xMax, double yMax);

// Any picture of width x height pixels into a raster file of p's format and
// colours: `draw` paints rows row0 .. row0 + band height - 1 of the picture
// onto a band's canvas, filled white (TIFF in bands, the other formats in one
// piece within p.MaxImagePixels). False, and no file, when it cannot be
// saved or is too large; drawing errors reach the caller, the file removed.
using BandPainter = std::function<void(kavro::gdi::Canvas& band, int row0)>;
bool WriteBandedRaster(const std::string& fileName, const RasterExportParameters& p, int width, int height,
                       const BandPainter& draw);

// The enlargement of the view in its metafile: 16, 2 when rasters are
// loaded, less when the picture would pass maxPixels or 32767 pixels a side.
int MetafileEnlargement(int width, int height, bool rastersLoaded, std::int64_t maxPixels);
// Draws the window's current view into a placeable Windows metafile: the
// view drawn at k times its size and resolution as records (lines,
// polygons, texts, fills; rasters and rich texts as pictures). False (and
// no file) when it cannot be written; drawing errors reach the caller.
bool ExportMetafile(MapController& map, const std::string& fileName);

}  // namespace kavro::mapwindow
