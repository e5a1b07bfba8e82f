#pragma once
// From a bitmap to an RCF raster: pixel for pixel with a side file, or
// resampled through an affine map into a north-up raster. Plain functions over
// values; the bitmap is read by rows and the RCF written by rows.
#include <functional>
#include <string>

#include "raster/rcf.h"

class BmpReader;

// RCF type for a colour argument: 16 -> 2, 256 -> 3, -16 -> 4, -256 -> 5,
// anything else -> 1 (bilevel).
int RcfTypeForColours(int colours);

// Affine map from bitmap positions to map coordinates:
//   X = c[0] + c[2] * i + c[4] * j,  Y = c[1] + c[3] * i + c[5] * j,
// with i counted upward from the bottom edge and j rightward from the left
// edge, in pixels: (0, 0) is the lower-left corner of the bitmap and the
// pixel in row r from the top and column k covers i in [rows - r - 1,
// rows - r], j in [k, k + 1].
struct ResampleCoefficients {
    double c[6] = {0, 0, 1, 0, 0, 1};
};

// The north-up output grid of a resampling.
struct ResampleGrid {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    int rows = 0, cols = 0;
    double PX = 0, PY = 0;  // output pixel height and width in map units
    RasterPlacement placement() const { return {maxX, minY, maxX - minX, maxY - minY}; }
};

// Rounds to nearest (halves to even), clamped to +-2147483646.
int RoundClamp(double v);

// The grid covering the images of the bitmap's corners, with square-ish cells
// of the mean pixel step, at most maxRows x maxCols (larger cells when
// limited). Throws kavro::RasterError when the map is singular or not finite.
ResampleGrid ComputeResampleGrid(const ResampleCoefficients& k, int bmpRows, int bmpCols, int maxRows, int maxCols);

// Called once per output row with the number of rows done; returns false to
// cancel.
using RowProgress = std::function<bool(int done, int total)>;

enum class WarpStatus {
    Done,       // the RCF was written
    NotBitmap,  // not a BMP of 1, 4, 8 or 24 bits: nothing written
    Cancelled,  // nothing written; an older file of the name stays
};

struct ResampleJob {
    ResampleCoefficients coefficients;
    int rcfType = 1;
    std::string text;      // RCF text block
    bool reducedSize = true;  // the writer's reduced profile
    int maxRows = 16368, maxCols = 32759;
};

// Resamples the bitmap into rcfFile: each output pixel takes the colour of the
// source pixel under its centre, white outside the bitmap. Throws
// kavro::RasterError when a file cannot be read or written or the map is
// singular; rcfFile is then left as it was. The bitmap is read by rows,
// those last used kept within 64 MiB.
WarpStatus ResampleBitmapToRcf(const std::string& bmpFile, const ResampleJob& job, const std::string& rcfFile,
                               const RowProgress& progress = {}, ResampleGrid* grid = nullptr);

// Placement of a bitmap of the given size from a world file (the centre of
// the upper-left pixel, as every GIS writes it) or from its corner form (D
// exactly -1: lines A and E hold the right and bottom edges, C and F the left
// and top). Throws kavro::RasterError when the file cannot be read or holds
// fewer than six numbers.
RasterPlacement ReadWorldFileIntoRcf(const std::string& fileName, int bmpColumns, int bmpRows);
// The same from the text of the file.
RasterPlacement WorldTextIntoRcf(const std::string& text, int bmpColumns, int bmpRows);

// Placement from a corner file: line 5 the first corner, line 6 the top-left
// corner and line 7 the opposite corner, each as two values. askSwap is asked
// whether X and Y are to be exchanged. Throws kavro::RasterError when the file
// cannot be read or a value is not a number.
RasterPlacement ReadGeoFileIntoRcf(const std::string& fileName, const std::function<bool()>& askSwap);
RasterPlacement GeoTextIntoRcf(const std::string& text, const std::function<bool()>& askSwap);

// The question of a corner file.
extern const char* const kSwapXYQuestion;

// Converts a bitmap pixel for pixel into an RCF of the type of `colours`,
// rows limited to 16368 (by nearest row); the placement from the side file
// (".GEO" in any case: a corner file, asking askSwap; anything else a world
// file). Throws kavro::RasterError when a file cannot be read or written, the
// side file is unreadable or the bitmap is wider than an RCF can hold.
WarpStatus BitmapToRcf(BmpReader& bmp, const std::string& geoFile, const std::string& rcfFile,
                       const std::string& text, int colours, const RowProgress& progress = {},
                       const std::function<bool()>& askSwap = {});
WarpStatus BitmapToRcf(const std::string& bmpFile, const std::string& geoFile, const std::string& rcfFile,
                       const std::string& text, int colours, const RowProgress& progress = {},
                       const std::function<bool()>& askSwap = {});

// The conversion with the progress gauge of the user interface (cancel there
// stops it) and its question; Caption names the job. Returns true only when
// the RCF was written; a file that is not a bitmap, a cancel or an error is
// reported to the user and gives false.
bool ConvertBitmapToRcf(const std::string& bmpFile, const std::string& geoFile, const std::string& rcfFile,
                        const std::string& rcfText, const std::string& caption, int colours);

// A fitted bitmap turned north-up into <folder>/<name>.rcf. The fit gives
// terrain X = a1 + a2 x + a3 y, Y = b1 + b2 x + b3 y, with raster x upward
// from the bottom edge and y rightward from the left edge of the bitmap, in
// pixels. Rows and columns are each limited to 65520 (larger cells then).
struct RotationJob {
    std::string bitmapFile;
    double a1 = 0, a2 = 1, a3 = 0, b1 = 0, b2 = 0, b3 = 1;
    int colours = 2;           // 2, 16, 256, -16, -256
    std::string description;   // the RCF text block
    std::string rasterFolder;  // created when missing
    std::string rasterName;
};
constexpr int kMaxRotatedSize = 65520;

std::string RotatedRasterFile(const RotationJob& job);
// Throws kavro::RasterError as ResampleBitmapToRcf does, and when the folder
// cannot be made.
WarpStatus RotateRasterToRcf(const RotationJob& job, const RowProgress& progress = {}, ResampleGrid* grid = nullptr);
// The same with the progress gauge of the user interface (cancel there stops
// it); a failure is reported to the user. True only when the RCF was written.
// The gauge's line of the rotation: "Czas : " + the elapsed time (hh:mm:ss) +
// " - " + done / total in percent ("%5.2f") + "%".
std::string RotationCaption(double elapsedSeconds, int done, int total);
bool RotateRasterToRcfWithProgress(const RotationJob& job);
