#pragma once
// Unpacks an RCF raster into an uncompressed BMP with square pixels.
#include <cstdint>
#include <string>

struct RcfBmpInfo {
    double topLeftX = 0, topLeftY = 0;
    std::int32_t paletteSize = 0;
    std::uint8_t rcfType = 0;
    double pixelSizeX = 0, pixelSizeY = 0;
    std::int32_t bmpRows = 0, bmpColumns = 0;
    double lowerLeftX = 0, lowerLeftY = 0;
    double lowerRightX = 0, lowerRightY = 0;
    double upperRightX = 0, upperRightY = 0;
    double upperLeftX = 0, upperLeftY = 0;
};

// Corner k of the raster (0 lower-left, 1 lower-right, 2 upper-left, 3
// upper-right): X when wantX, else Y.
double RcfCorner(double xTop, double yLeft, double height, double width, int k, bool wantX);

// Writes bmpFile from rcfFile. Returns false, writing nothing and leaving info
// untouched, when rcfFile is not RCF. Throws kavro::RasterError when a file
// cannot be read or written, the RCF is damaged or its extents are not
// positive; bmpFile is then left as it was.
bool ConvertRcfToBmp(const std::string& rcfFile, const std::string& bmpFile, RcfBmpInfo& info);

// The same conversion; writes the corner keys x1..y4 into section of iniFile.
bool ConvertRcfToBmpWithCorners(const std::string& rcfFile, const std::string& bmpFile, const std::string& iniFile,
                                const std::string& section);

// Widens a BMP row of w pixels of bpp bits in place to c pixels (c > w), by
// nearest neighbour.
void StretchBmpRow(std::uint8_t* row, int w, int c, int bpp);
