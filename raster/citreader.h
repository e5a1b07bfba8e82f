#pragma once
// Intergraph CIT rasters: bilevel pictures in CCITT group 4 (data type 24),
// with the georeference of their header.
#include <cstdint>
#include <functional>
#include <string>

class QImage;

namespace kavro::raster {

// What the header says of the picture.
struct CitHeader {
    int DataType = 0;
    std::uint32_t Width = 0, Height = 0;  // pixels per line, lines
    int Orientation = 0;                   // scan-line orientation code
    int GridFileVersion = 0;
    double Matrix[16] = {};                // the 4 x 4 transformation, row by row
    std::uint32_t DataOffset = 0;          // first byte of the picture data
    // The placement of the picture: upper-left corner of its first pixel
    // (easting, northing) and the pixel sizes along a row and down a column,
    // both positive for a north-up sheet; 0, 0 and 1, 1 without a matrix.
    double UpperLeftEasting = 0, UpperLeftNorthing = 0;
    double ColumnPixelSize = 1, RowPixelSize = 1;
};

// The image information the sheet windows take from a CIT file: the
// placement in the file's units and the origin shifts proposed to the origin
// dialog (none in the file, so 0).
struct CitImageInfo {
    double ShiftX = 0, ShiftY = 0;
    double ColumnPixelSize = 0, UpperLeftEasting = 0;
    double RowPixelSize = 0, UpperLeftNorthing = 0;
};
CitImageInfo CitInfoFromHeader(const CitHeader& h);
// The world file of the picture, its upper-left corner moved by the origin
// shifts (X along the northing, Y along the easting): six lines of 15
// decimals, the last two the centre of the upper-left pixel.
std::string CitWorldFileText(const CitImageInfo& info, double shiftX, double shiftY);

// Bounds of what a file makes the reader allocate.
struct CitLimits {
    std::uint64_t MaxFileBytes = 512ull << 20;
    std::uint64_t MaxPixels = 4'000'000'000ull;
};

// The header of a CIT file in memory; false, with the reason in `error`, for
// anything but a 2-D raster header of a data type this reader decodes.
bool ParseCitHeader(const std::string& bytes, CitHeader& header, std::string& error);

// The picture of a CIT file in memory as a 1-bit image (index 0 white,
// 1 black) and its header. False, with `error` set, when the header is not
// one of group 4 or the data do not decode to the whole picture.
bool DecodeCit(const std::string& bytes, QImage& image, CitHeader& header, std::string& error,
               const CitLimits& limits = {});

// The same from a file.
bool ReadCitFile(const std::string& fileName, QImage& image, CitHeader& header, std::string& error,
                 const CitLimits& limits = {});
// Only the header of a file (its first block).
bool ReadCitHeaderFile(const std::string& fileName, CitHeader& header, std::string& error);

// A group-4 CIT file of a bilevel picture placed by its upper-left corner
// and pixel sizes. `row(y)` gives row y packed eight pixels a byte, first
// pixel in the high bit, set bits black. "" when it cannot be encoded.
using CitRow = std::function<const std::uint8_t*(int y)>;
std::string EncodeCit(int width, int height, const CitRow& row, double upperLeftEasting = 0,
                      double upperLeftNorthing = 0, double columnPixelSize = 1, double rowPixelSize = 1);

}  // namespace kavro::raster
