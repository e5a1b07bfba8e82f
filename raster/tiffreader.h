#pragma once
// Reads TIFF rasters row by row through libtiff, band by band of strips or
// tiles: 1, 4 and 8 bits of grey or palette, 8-bit RGB and JPEG as stored,
// every other layout libtiff decodes (16 bits, planes, YCbCr, ...) through its
// RGBA decoding; and the GeoTIFF placement.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "raster/rcf.h"

// Columns and rows of the first image; 1 x 1 when the file cannot be read.
void ReadTiffSize(const std::string& fileName, int& columns, int& rows);

// The GeoTIFF tags of the first image directory.
struct GeoTiffTags {
    bool hasKeys = false, hasTiePoint = false, hasScale = false;
    double I = 0, J = 0, X = 0, Y = 0;  // tie point: raster (I, J) at easting X, northing Y
    double ScaleX = 0, ScaleY = 0;
    bool pixelIsPoint = false;          // raster type key: the tie point is a pixel centre
};
// Found when the directory holds a tie point or a key directory.
bool ReadGeoTiffTags(const std::string& fileName, GeoTiffTags& out);
// Corner placement from the tags for a raster of the size; false without a
// tie point and a scale.
bool PlacementFromGeoTiff(const GeoTiffTags& t, int columns, int rows, RasterPlacement& out);

class TiffReader {
public:
    // rasterColour: the colour of the dark pixels of a bilevel image.
    explicit TiffReader(const std::string& fileName, TColor rasterColour = 0);
    ~TiffReader();
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    // False also once a block took longer than the time limit to decode: the
    // file is then refused and error() says why.
    bool valid() const { return valid_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bits_; }

    // Columns [first, end) that PixelColour will be asked for: tiles that
    // lie wholly outside them are not decoded. All columns at first.
    void SetColumns(int first, int end);
    // Seconds one block may take to decode (10 unless set).
    void SetBlockTimeLimit(double seconds);
    // Reads row (0 = top), in any order; false when it cannot be read.
    bool ReadRow(int row);
    TColor PixelColour(int x) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool valid_ = false;
    std::string error_;
    int width_ = 0, height_ = 0, bits_ = 0;
};
